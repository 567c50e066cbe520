// The default data set as the build wrote it, and the data tool's write and
// dump over small sources of the tests' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Files.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "platform/Text.h"
#include "db/UpdateRegisters.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "tableengine/Engine.h"
#include "dataset_fixture.h"
#include "tests/app/app_fixture.h"

namespace fs = std::filesystem;
using datatest::ReadAll;
using datatest::RunTool;
using datatest::TempFolder;
using datatest::WriteAll;

namespace {

struct Placement {
  std::string path;  // relative program path, '\' separated
  // Stays true for a FILE line; a TEMPLATE line sets it by its " ROWS" ending.
  bool rows = true;
};

// What a dump of a file placed by the source must print: the source without
// comments and placement lines (memo lines kept), without its rows for a
// template copy that takes none.
std::string Expected(const std::string& source, bool rows, std::vector<Placement>* places) {
  std::string out;
  std::istringstream in(source);
  std::string line;
  // Carries the memo state from line to line: inside a memo, a line that starts with '#' or "FILE
  // " is text and must be kept.
  bool inMemo = false;
  while (std::getline(in, line)) {
    if (inMemo) {
      // The closing ">>" ends the state but is still copied, since the dump prints it too.
      inMemo = line != ">>";
      out += line + "\n";
      continue;
    }
    // A comment may be indented. A blank line gives npos and falls through to be kept.
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] == '#') continue;
    if (line.rfind("FILE ", 0) == 0 || line.rfind("TEMPLATE ", 0) == 0) {
      if (places) {
        Placement p;
        // The rest after the first blank: "FILE WORK\LEDGER" gives "WORK\LEDGER".
        p.path = line.substr(line.find(' ') + 1);
        if (line[0] == 'T') {
          // The ending " ROWS" has five characters. Asking for more than five keeps substr in
          // range and leaves a path that is not empty once the ending is cut off.
          p.rows = p.path.size() > 5 && p.path.substr(p.path.size() - 5) == " ROWS";
          if (p.rows) p.path.resize(p.path.size() - 5);
        }
        places->push_back(p);
      }
      continue;
    }
    // A field line such as "NOTE <<" opens a memo. The state is set after the line was judged, so
    // it takes effect from the next line.
    inMemo = line.size() > 3 && line.substr(line.size() - 3) == " <<";
    out += line + "\n";
  }
  if (!rows) {
    // The cut keeps the newline it found. "INDEX CODE\n\nRECORD" becomes "INDEX CODE\n\n", and the
    // step below then drops the second newline.
    const std::size_t cut = out.find("\nRECORD");
    if (cut != std::string::npos) out.resize(cut + 1);
    // The blank line that stands before the first row goes with the rows.
    if (out.size() > 1 && out.compare(out.size() - 2, 2, "\n\n") == 0) out.pop_back();
  }
  return out;
}

// Turns a program path into a disk path: "WORK\LEDGER" with ".DBF" becomes WORK/LEDGER.DBF under
// the folder. The place is taken by value because its separators are changed here.
fs::path DiskFile(const fs::path& folder, std::string place, const char* ext) {
  std::replace(place.begin(), place.end(), '\\', '/');
  return folder / (place + ext);
}

// A round trip over the built set: each source names where its copies went, each copy is dumped,
// and the dump must equal the source as Expected reduces it. The list of files is gathered on the
// way, to be held against what is on disk.
TEST(DataSet, DumpOfEveryWrittenFileGivesItsSourceBack) {
  TempFolder scratch;
  const fs::path data = TESK_DATA_DIR;
  // The update register has no source that places it, so it is entered by hand.
  std::vector<fs::path> expectedFiles = {data / "WORK/BSUPD.DBF"};
  int dumped = 0;
  for (const auto& e : fs::directory_iterator(fs::path(TESK_SOURCE_DIR) / "res/data")) {
    if (e.path().extension() != ".txt") continue;
    SCOPED_TRACE(e.path().string());
    const std::string source = ReadAll(e.path());
    std::vector<Placement> places;
    // Called for its list of places alone; the text is made again below for each copy, because
    // copies may differ in whether they take rows.
    Expected(source, true, &places);
    ASSERT_FALSE(places.empty());
    for (const Placement& p : places) {
      const fs::path dbf = DiskFile(data, p.path, ".DBF");
      expectedFiles.push_back(dbf);
      const datatest::ToolRun r = RunTool("dump " + dbf.string(), scratch.path());
      EXPECT_EQ(r.rc, 0) << r.err;
      // Every key compiles as the program compiles it.
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out, Expected(source, p.rows, nullptr)) << p.path;
      ++dumped;
    }
  }
  // Guards against a loop that found few sources or none and so passed without testing much.
  EXPECT_GT(dumped, 4);
  // Nothing else was written but the update register.
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(data))
    if (e.path().extension() == ".DBF") found.push_back(e.path());
  // Directory order is not specified, so both lists are sorted first. A file placed by two sources
  // would stand twice among the expected ones and fail here.
  std::sort(found.begin(), found.end());
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(found, expectedFiles);
  EXPECT_TRUE(fs::is_directory(data / "TMP"));
}

// The built set copied into a folder of the test's own, on drive C, with the
// folders of a program folder before its first selection.
class BuiltSet : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(TESK_DATA_DIR, folder_.path() / "data", fs::copy_options::recursive);
    plat::SetDriveRoot('C', (folder_.path() / "data").string());
    CEvaluator& e = evaluator_;
    apptest::RegisterDeliveredNames(e);
    // The path expressions in BS_NAME are evaluated against these variables, so they have to be
    // set before a test calls GetFilePath.
    e.SetVarText("Sys_Dir", "C:\\");
    e.SetVarText("Tmpl_Dir", "C:\\TEMPL\\");
    e.SetVarText("Net_Dir", "C:\\WORK\\");
    e.SetVarText("Work_Dir", "C:\\WORK\\");
    e.SetVarText("Y_DIR", "C:\\WORK\\2004\\");
    ASSERT_NE(bases_.Open("C:\\BASES", "BASES", true, true, 1), 0);
  }

  // A table object described by the current row of BASES.
  void Describe(CDbTable& t) {
    // Fills just what the tests below need: the number, the version, sharing and the compiled path
    // from which GetFilePath builds its result. It returns void because the ASSERT macros need
    // that, and a failure leaves this function, not the calling test.
    t.m_tableNumber = bases_.GetFieldIntByName("BS_ID");
    t.m_version = bases_.GetFieldDoubleByName("BS_VER");
    t.m_sharedWanted = bases_.GetLogicalByName("BS_SHARED");
    ASSERT_TRUE(EvalCompileBlock(bases_.GetFieldStringByName("BS_NAME"), t.m_pathCode))
        << bases_.GetFieldStringByName("BS_NAME");
  }

  // Members are destroyed in reverse order: bases_ goes first, while its folder, the evaluator and
  // the headless UI still exist.
  plat::ScopedHeadlessUi ui_;
  CEvaluator evaluator_;
  TempFolder folder_;
  CDbTable bases_;
};

// Walks BASES and looks for the files each row promises, with exactly as many index files as
// BS_IDX says.
TEST_F(BuiltSet, EveryRegisteredBaseHasItsFileAndItsOwnIndexes) {
  int rows = 0;
  for (bases_.GoTop(false); !bases_.IsEof(); bases_.Skip(1, false), ++rows) {
    CDbTable t;
    Describe(t);
    SCOPED_TRACE(t.m_tableNumber);
    EXPECT_FALSE(bases_.GetFieldStringByName("BS_APP").empty());  // a blank would mean mode 0
    // A base without a path expression (the utility base) has no file of
    // its own: opening it asks for one.
    if (plat::TrimRight(bases_.GetFieldStringByName("BS_NAME")).empty()) continue;
    const int ownIndexes = bases_.GetFieldIntByName("BS_IDX");
    int sets = 0;
    // A base may have its file under either code, so a missing one is passed over here and the
    // count after the loop demands at least one.
    for (int code : {0, 1}) {
      const std::string base = t.GetFilePath(code);
      if (!FileExists(base + ".DBF")) continue;
      ++sets;
      // Index files are named by the number of underscores after the base name, starting from
      // none. The loop runs one step too far on purpose: with two own indexes, X.NTX and X_.NTX
      // must exist and X__.NTX must not.
      for (int n = 0; n <= ownIndexes; ++n)
        EXPECT_EQ(FileExists(base + std::string(static_cast<std::size_t>(n), '_') + ".NTX"),
                  n < ownIndexes)
            << base << " index " << n;
    }
    EXPECT_GT(sets, 0);
  }
  EXPECT_GE(rows, 4);
  EXPECT_TRUE(ui_->messages.empty());
}

// Goes from the bases to the update register by key, then compares the number of records, so that
// both a missing entry and a surplus one are found.
TEST_F(BuiltSet, EveryDeliveredFileOfAnUpdatedBaseIsUpToDateInTheUpdateRegister) {
  CBsUpd reg;
  CDbTable upd;
  ASSERT_NE(upd.Open("C:\\WORK\\BSUPD", "BSUPDN", true, true, 1), 0);
  long expected = 0;
  for (bases_.GoTop(false); !bases_.IsEof(); bases_.Skip(1, false)) {
    // Rows with BS_APP of 3 or more are left out, and the final count proves that the register has
    // no entries for them.
    if (bases_.GetFieldIntByName("BS_APP") >= 3) continue;
    CDbTable t;
    Describe(t);
    const std::string file = t.GetFilePath(2) + ".DBF";
    // A base without a file at this path has no entry to look for and does not count.
    if (!FileExists(file)) continue;
    ++expected;
    SCOPED_TRACE(file);
    // The key is the base number in two digits followed by the entry name that CBsUpd makes of the
    // file. The seek is exact, so a key that merely begins alike does not pass.
    ASSERT_TRUE(upd.Seek(dbi::TwoDigits(t.m_tableNumber) + reg.EntryName(true, file), false,
                         tbl::kSeekExact));
    EXPECT_DOUBLE_EQ(upd.GetFieldDouble(CBsUpd::kLastVer), t.m_version);
    EXPECT_TRUE(upd.GetLogical(CBsUpd::kOk));
  }
  EXPECT_GT(expected, 0);
  // With each expected entry found above, an equal count leaves no room for extra records.
  EXPECT_EQ(upd.GetRecCount(), expected);
}

// A source in the dump's form, with every kind of value.
const char* const kLedger =
    "FIELD CODE C 4 0\n"
    "FIELD AMOUNT N 8 2\n"
    "FIELD DAY D 8 0\n"
    "FIELD DONE L 1 0\n"
    "FIELD NOTE M 10 0\n"
    "INDEX CODE\n"
    "INDEX AMOUNT\n"
    "\n"
    "RECORD\n"
    "CODE = B\n"
    "AMOUNT = 5.00\n"
    "DAY = 20040315\n"
    "DONE = T\n"
    "NOTE = Счёт C:\\ACC\\1\n"
    "\n"
    "RECORD\n"
    "CODE =  A\n"
    "AMOUNT = 10.25\n"
    "DONE = F\n"
    "NOTE <<\n"
    "первая строка\n"
    "\n"
    "третья\n"
    ">>\n"
    "\n"
    "RECORD\n"
    "CODE = C\n"
    "AMOUNT = -1.50\n";

// Writes one small source and dumps it three ways: plain, with its own orders, and with one index
// file named.
TEST(DataTool, WritesAndDumpsEveryKindOfValueAndListsKeysInIndexOrder) {
  TempFolder scratch;
  WriteAll(scratch.path() / "src/ledger.txt", std::string("# a ledger\nFILE WORK\\LEDGER\n") + kLedger);
  const datatest::ToolRun w =
      RunTool("write " + (scratch.path() / "src").string() + " " + (scratch.path() / "out").string(),
              scratch.path());
  ASSERT_EQ(w.rc, 0) << w.err;
  const std::string dbf = (scratch.path() / "out/WORK/LEDGER.DBF").string();
  const datatest::ToolRun plain = RunTool("dump " + dbf, scratch.path());
  EXPECT_EQ(plain.rc, 0) << plain.err;
  // The comment and the FILE line are gone, the rest is unchanged. The second and third records
  // name no DAY, so a blank value must be left out of the dump and not printed empty.
  EXPECT_EQ(plain.out, kLedger);

  const datatest::ToolRun orders = RunTool("dump --orders " + dbf, scratch.path());
  // Each line is a record number and its key. In the first order " A" leads, because a blank sorts
  // before letters. In the second, numbers are zero-filled to the field's width, and -1.50 becomes
  // ",9998.49": the digits of 00001.50 are complemented to nine, with a comma for the leading 0. A
  // comma sorts before the digits, so the negative amount comes first.
  EXPECT_EQ(orders.out, std::string(kLedger) +
                            "\nORDER 1 CODE\n2  A\n1 B\n3 C\n"
                            "\nORDER 2 AMOUNT\n3 ,9998.49\n1 00005.00\n2 00010.25\n");
  // A named index file alone.
  const datatest::ToolRun named =
      RunTool("dump --orders " + dbf + " " + (scratch.path() / "out/WORK/LEDGER_.NTX").string(),
              scratch.path());
  // LEDGER_.NTX is the second index of the table, but named alone it becomes order 1, and the
  // index on CODE is not listed beside it.
  EXPECT_NE(named.out.find("INDEX AMOUNT\n\nRECORD"), std::string::npos) << named.out;
  EXPECT_NE(named.out.find("\nORDER 1 AMOUNT\n3 "), std::string::npos) << named.out;
}

// Exit code 0 is not enough: output on either stream, such as a warning, fails the test as well.
TEST(DataTool, WritesTheDeliveredSetWithoutAWord) {
  TempFolder scratch;
  const datatest::ToolRun r =
      RunTool("write " + (fs::path(TESK_SOURCE_DIR) / "res/data").string() + " " +
                  (scratch.path() / "out").string(),
              scratch.path());
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

// The second order of the analytic plan: the parent's key, then the name.
TEST(DataTool, TheAnalyticPlanListsEachParentsObjectsByName) {
  TempFolder scratch;
  const datatest::ToolRun r =
      RunTool("dump --orders " + (fs::path(TESK_DATA_DIR) / "WORK/ACLASS.DBF").string(), scratch.path());
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.err, "");
  // The heading is searched for with its number and full key, so a change of the key expression
  // fails here before the rows are looked at.
  const std::string head = "\nORDER 2 UP_NODE+SUBSTR(N_NAME,1,20)\n";
  const std::size_t at = r.out.find(head);
  ASSERT_NE(at, std::string::npos) << r.out;
  std::istringstream lines(r.out.substr(at + head.size()));
  std::string line;
  std::vector<std::pair<std::string, std::string>> keys;  // parent, name (CP1251)
  // The blank line before a following order ends this one.
  while (std::getline(lines, line) && !line.empty()) {
    // The record number is cut off at the first blank. In CP1251 a character is one byte, so the
    // cut at 16 below falls between characters, and the comparison follows the bytes of the key.
    const std::string key = plat::Utf8ToAnsi(line.substr(line.find(' ') + 1));
    ASSERT_GT(key.size(), 16u) << line;
    keys.emplace_back(key.substr(0, 16), key.substr(16));
  }
  std::size_t records = 0;
  // Counts the rows printed before the order's heading. When none is left, find gives npos, which
  // is not below at, and the loop ends.
  for (std::size_t p = r.out.find("\nRECORD"); p < at; p = r.out.find("\nRECORD", p + 1)) ++records;
  EXPECT_EQ(keys.size(), records);
  // Pairs compare by parent first and by name within one parent, which is the order the index
  // promises; equal pairs are allowed.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << r.out.substr(at);
}

// The write command refuses such a key, so the table is written without an index and the engine
// then adds one directly.
TEST(DataTool, DumpOfATableWhoseKeyDoesNotCompileFailsAndNamesIt) {
  TempFolder scratch;
  WriteAll(scratch.path() / "src/ledger.txt", "FILE WORK\\LEDGER\nFIELD CODE C 4 0\n");
  ASSERT_EQ(RunTool("write " + (scratch.path() / "src").string() + " " + (scratch.path() / "out").string(),
                    scratch.path())
                .rc,
            0);
  // An index that only the table engine could make.
  plat::SetDriveRoot('C', (scratch.path() / "out").string());
  {
    // The block ends the table object before the drive roots are cleared and before the tool, a
    // process of its own, opens the files.
    plat::ScopedHeadlessUi ui;
    CDbTable t;
    ASSERT_NE(t.Open("C:\\WORK\\LEDGER", "LEDGER", false, false, 0), 0);
    // CreateIndex is given no table, it works on the selected one.
    ASSERT_TRUE(t.Select());
    ASSERT_NE(tbl::CreateIndex("C:\\WORK\\LEDGER.NTX", "LEFT(CODE,2)"), 0);
    t.Close();
  }
  plat::ClearDriveRoots();
  const datatest::ToolRun r = RunTool("dump " + (scratch.path() / "out/WORK/LEDGER.DBF").string(),
                                      scratch.path());
  EXPECT_EQ(r.rc, 1);
  // The key is checked before anything is printed, so a failed dump leaves no partial output.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("LEDGER.DBF: key expression does not compile: LEFT(CODE,2)"), std::string::npos)
      << r.err;
}

// Forty equal bytes are no valid table. The exit code has to differ from 0, and the message must
// name the file.
TEST(DataTool, DumpOfADamagedTableFailsWithTheEnginesError) {
  TempFolder scratch;
  WriteAll(scratch.path() / "BAD.DBF", std::string(40, '\x03'));
  const datatest::ToolRun r = RunTool("dump " + (scratch.path() / "BAD.DBF").string(), scratch.path());
  EXPECT_NE(r.rc, 0);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("BAD.DBF"), std::string::npos) << r.err;
}

TEST(DataTool, ASourceErrorStopsTheToolAtItsLineAndKeepsTheOldSet) {
  const std::string head = "FILE T1\nFIELD NAME C 4 0\nFIELD N N 5 1\nFIELD D D 8 0\nFIELD L L 1 0\n";
  struct Case {
    const char* what;
    std::string source;
    std::string second;  // another source, "" for none
    std::string where;   // "file:line:"
  };
  // Each case breaks one rule. NAME holds 4 characters, so 5 are too many, in Cyrillic too. N has
  // one decimal, so "12" is refused where "12.0" would have the right form. 20040230 has the form
  // of a date but names a day that does not exist.
  const Case cases[] = {
      {"unknown field", head + "RECORD\nNAME = A\nOTHER = 1\n", "", "a.txt:8:"},
      {"value too wide", head + "RECORD\nNAME = ABCDE\n", "", "a.txt:7:"},
      {"wide in Cyrillic", head + "RECORD\nNAME = ЖЖЖЖЖ\n", "", "a.txt:7:"},
      {"bad number", head + "RECORD\nN = 1.x\n", "", "a.txt:7:"},
      {"decimals not the field's", head + "RECORD\nN = 12\n", "", "a.txt:7:"},
      {"bad date", head + "RECORD\nD = 20040230\n", "", "a.txt:7:"},
      {"bad logical", head + "RECORD\nL = Y\n", "", "a.txt:7:"},
      {"refused key", head + "INDEX NOFIELD + 1\n", "", "a.txt:6:"},
      // The table engine takes LEFT, the program's language has no such function.
      {"a key the program cannot compile", head + "INDEX LEFT(NAME,2)\n", "", "a.txt:6:"},
      {"two sources, one file", head, "# the same file\nFILE T1\nFIELD X C 1 0\n", "b.txt:2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder scratch;
    WriteAll(scratch.path() / "src/a.txt", c.source);
    if (!c.second.empty()) WriteAll(scratch.path() / "src/b.txt", c.second);
    // A file of the earlier set. It must survive a failed run, and no half-made out.new may be
    // left beside it.
    WriteAll(scratch.path() / "out/KEEP", "old set");
    const datatest::ToolRun r = RunTool(
        "write " + (scratch.path() / "src").string() + " " + (scratch.path() / "out").string(),
        scratch.path());
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(scratch.path() / "out/KEEP"), "old set");
    EXPECT_FALSE(fs::exists(scratch.path() / "out.new"));
  }
}

}  // namespace
