/*
 * Exercises the table engine through its public calls, on real files in a temporary folder:
 * navigation, index seeks, memos, table creation, damaged files and error callbacks. Calls act on
 * the current work area, so the order of opening, selecting and closing matters in every test.
 * Several tests close the table and then open the index file directly to walk its tree, which
 * checks what was written and not only what the engine reports. Others corrupt or build files byte
 * by byte to test how they are opened.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>

#include "engine_fixture.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "tableengine/Ntx.h"

using namespace enginetest;
using namespace plat::literals;

namespace {

// In a record the deletion mark is byte 0, CODE starts at 1, SUM at 7 and DAT at 19, 27 bytes in
// all. The tests rely on this when they index into Record().
const std::vector<TestField> kCodeTable = {{"CODE", "C", 6, 0}, {"SUM", "N", 12, 2}, {"DAT", "D", 8, 0}};

}  // namespace

TEST_F(EngineTest, CreatesTableAndNavigatesEmptyAndOneRecord) {
  ASSERT_TRUE(Make("T.DBF", kCodeTable));
  ASSERT_GT(tbl::Open(Path("T.DBF"), "T", 2), 0);
  EXPECT_EQ(tbl::FieldCount(), 3);
  EXPECT_EQ(tbl::FieldName(2), "SUM");
  EXPECT_EQ(tbl::FieldType("sum"), "N");
  EXPECT_EQ(tbl::FieldWidth("SUM"), 12);
  EXPECT_EQ(tbl::FieldDecimals("SUM"), 2);
  EXPECT_EQ(tbl::RecordLength(), 1 + 6 + 12 + 8);
  // Empty: both flags, record 1, a blank buffer.
  EXPECT_EQ(tbl::RecCount(), 0);
  EXPECT_TRUE(tbl::Eof());
  EXPECT_TRUE(tbl::Bof());
  EXPECT_EQ(tbl::RecNo(), 1);
  EXPECT_EQ(Record(), std::string(27, ' '));

  ASSERT_TRUE(AddRow({"A1", "       12.50", "20240131"}));
  EXPECT_EQ(tbl::RecCount(), 1);
  EXPECT_EQ(tbl::RecNo(), 1);
  EXPECT_EQ(Record().substr(1, 6), "A1    ");
  // Moving back from the first record sets the begin flag and stays on it. Moving forward from the
  // last goes to the position after it, here 2, where the buffer is blank.
  tbl::Skip(-1);
  EXPECT_TRUE(tbl::Bof());
  EXPECT_FALSE(tbl::Eof());
  EXPECT_EQ(tbl::RecNo(), 1);
  tbl::Skip(1);
  EXPECT_TRUE(tbl::Eof());
  EXPECT_EQ(tbl::RecNo(), 2);
  EXPECT_EQ(Record(), std::string(27, ' '));
  EXPECT_TRUE(tbl::GoTo(2));
  EXPECT_TRUE(tbl::Eof());
  // A deleted record is reached by GoTo even while hiding is on, and
  // skipped by GoTop.
  tbl::GoTo(1);
  ASSERT_TRUE(tbl::Delete());
  // The only record is deleted and hidden, so the top of the table is also its end.
  tbl::GoTop();
  EXPECT_TRUE(tbl::Eof());
  EXPECT_TRUE(tbl::GoTo(1));
  EXPECT_FALSE(tbl::Eof());
  EXPECT_EQ(Record()[0], '*');
  tbl::SetHideDeleted(0);
  tbl::GoTop();
  EXPECT_EQ(tbl::RecNo(), 1);
  tbl::Close();

  // The file is a classic table: version, count, lengths, CP866 driver byte.
  std::string f = ReadFileBytes(Path("T.DBF"));
  ASSERT_GE(f.size(), 32u);
  EXPECT_EQ(static_cast<unsigned char>(f[0]), 0x03);
  EXPECT_EQ(f[4], 1);
  EXPECT_EQ(static_cast<unsigned char>(f[29]), 0x26);
  // A single end-of-file byte follows the last record.
  EXPECT_EQ(f.back(), 0x1A);
}

TEST_F(EngineTest, SeekModesOverPrefixKeys) {
  ASSERT_TRUE(Make("S.DBF", kCodeTable));
  ASSERT_GT(tbl::Open(Path("S.DBF"), "S", 2), 0);
  ASSERT_TRUE(AddRow({"02"}));
  ASSERT_TRUE(AddRow({"0101"}));
  ASSERT_TRUE(AddRow({"01"}));
  ASSERT_TRUE(tbl::CreateIndex(Path("S.NTX"), "CODE"));
  struct Case {
    const char* key;
    int mode;
    int found;
    long recno;  // 0: at the end
  };
  // In index order the keys are 01 (record 3), 0101 (record 2) and 02 (record 1). Mode 0 accepts a
  // prefix, so 010 finds record 2. Mode 1 wants the whole key, trailing blanks aside. Mode 2
  // accepts a prefix too, but on a miss stops at the next greater key: 011 returns 0 and stands on
  // record 1. With nothing greater, as for 03, it goes to the end.
  const Case cases[] = {
      {"01", 0, 1, 3},    {"010", 0, 1, 2},  {"03", 0, 0, 0},  {"", 0, 1, 3},
      {"01", 1, 1, 3},    {"010", 1, 0, 0},  {"0101", 1, 1, 2}, {"010", 2, 1, 2},
      {"011", 2, 0, 1},   {"03", 2, 0, 0},   {"0", 0, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " mode " + std::to_string(c.mode));
    EXPECT_EQ(tbl::Seek(c.key, c.mode), c.found);
    if (c.recno == 0) {
      EXPECT_TRUE(tbl::Eof());
      // Three records, so the end position is number 4.
      EXPECT_EQ(tbl::RecNo(), 4);
      EXPECT_EQ(Record(), std::string(27, ' '));
      EXPECT_EQ(tbl::CurrentKey(), std::string(6, ' '));
    } else {
      EXPECT_EQ(tbl::RecNo(), c.recno);
    }
  }
  // A deleted exact match moves on to the next matching record, or fails.
  tbl::Seek("01");
  // Record 3 is now hidden. The prefix seek goes on to 0101 in record 2, while the exact seek has
  // no other 01 to turn to.
  tbl::Delete();
  EXPECT_EQ(tbl::Seek("01"), 1);
  EXPECT_EQ(tbl::RecNo(), 2);
  EXPECT_EQ(tbl::Seek("01", 1), 0);
  EXPECT_TRUE(tbl::Eof());
  // Order navigation and the order 0 seek.
  tbl::GoTop();
  EXPECT_EQ(tbl::RecNo(), 2);
  tbl::Skip(1);
  EXPECT_EQ(tbl::RecNo(), 1);
  // Asking for more steps than there are stops on the first visible record and sets the begin
  // flag.
  tbl::Skip(-5);
  EXPECT_TRUE(tbl::Bof());
  EXPECT_EQ(tbl::RecNo(), 2);
  EXPECT_EQ(tbl::CurrentKey(), "0101  ");
  EXPECT_EQ(tbl::OrderKeyExpression(), "CODE");
  // Order 0 is the plain record order, which has no keys: a seek fails and goes to the end,
  // without reporting an error.
  tbl::SetOrder(0);
  EXPECT_EQ(tbl::Seek("01"), 0);
  EXPECT_TRUE(tbl::Eof());
  EXPECT_TRUE(Reported::Codes().empty());
}

TEST_F(EngineTest, KeyChangesMoveRecordsAndPackZapRebuild) {
  ASSERT_TRUE(Make("K.DBF", kCodeTable));
  ASSERT_GT(tbl::Open(Path("K.DBF"), "K", 2), 0);
  ASSERT_TRUE(tbl::CreateIndex(Path("K.NTX"), "CODE+DTOS(DAT)"));
  for (const char* c : {"B", "D", "A", "C"}) ASSERT_TRUE(AddRow({c}));
  // Rename record 1 ("B") to "E": it moves to the end of the order.
  tbl::GoTo(1);
  std::string r = Record();
  // Byte 1 is the first letter of CODE, after the deletion mark.
  r[1] = 'E';
  ASSERT_TRUE(tbl::WriteRecord(r.data()));
  EXPECT_EQ(tbl::Seek("B"), 0);
  EXPECT_EQ(tbl::Seek("E"), 1);
  // Spells out the first letters of the visible records in the current order. It moves the
  // position to the end, so code after it must go to a record again.
  auto order = [] {
    std::string s;
    for (tbl::GoTop(); !tbl::Eof(); tbl::Skip(1)) s += Record()[1];
    return s;
  };
  EXPECT_EQ(order(), "ACDE");
  tbl::GoTo(2);
  tbl::Delete();  // "D"
  tbl::GoTo(3);
  tbl::Delete();  // "A"
  EXPECT_EQ(order(), "CE");
  tbl::SetHideDeleted(0);
  EXPECT_EQ(order(), "ACDE");  // deleted records keep their keys
  tbl::SetHideDeleted(1);
  ASSERT_TRUE(tbl::Pack());
  EXPECT_EQ(tbl::RecCount(), 2);
  EXPECT_EQ(order(), "CE");
  ASSERT_TRUE(tbl::Reindex());
  EXPECT_EQ(tbl::Seek("C"), 1);
  // Packing closed the gaps: of records E, D, A, C only E and C remain, so C moved from number 4
  // to 2.
  EXPECT_EQ(tbl::RecNo(), 2);
  ASSERT_TRUE(tbl::Zap());
  EXPECT_EQ(tbl::RecCount(), 0);
  EXPECT_TRUE(tbl::Eof());
  EXPECT_EQ(tbl::Seek("C"), 0);
  // The emptied index must still take new keys.
  ASSERT_TRUE(AddRow({"Z"}));
  EXPECT_EQ(tbl::Seek("Z"), 1);
  tbl::Close();
  // The index on disk passes the walk.
  tbl::NtxIndex n;
  // The index evaluates its key expression on raw record bytes, so it needs the fields' offsets:
  // 1, then 1 + 6 = 7, then 7 + 12 = 19.
  std::vector<tbl::FieldDesc> fields = {{"CODE", 'C', 1, 6, 0}, {"SUM", 'N', 7, 12, 2}, {"DAT", 'D', 19, 8, 0}};
  ASSERT_TRUE(n.Open(Path("K.NTX"), fields, tbl::NtxMode::kExclusive));
  EXPECT_TRUE(n.Check(1));
}

TEST_F(EngineTest, LongKeyOverTwoFields) {
  ASSERT_TRUE(Make("BSUPD.DBF", {{"BS_ID", "C", 2, 0}, {"BS_NAME", "C", 255, 0}}));
  ASSERT_GT(tbl::Open(Path("BSUPD.DBF"), "BSUPD", 0), 0);
  ASSERT_TRUE(AddRow({"02", std::string(250, 'x') + "END"}));
  ASSERT_TRUE(AddRow({"01", "NAME"}));
  ASSERT_TRUE(tbl::CreateIndex(Path("BSUPD.NTX"), "BS_ID+BS_NAME"));
  // The key has the full width of both fields, 2 + 255, whatever the length of their contents.
  EXPECT_EQ(tbl::CurrentKey().size(), 257u);
  std::string key = "02" + std::string(250, 'x') + "END";
  // The text sought is 255 characters long against a key of 257; the exact mode disregards the two
  // trailing blanks.
  EXPECT_EQ(tbl::Seek(key, 1), 1);
  EXPECT_EQ(tbl::RecNo(), 1);
  EXPECT_EQ(tbl::Seek("01NAME"), 1);
  EXPECT_EQ(tbl::RecNo(), 2);
}

TEST_F(EngineTest, MemoRoundTrips) {
  ASSERT_TRUE(Make("M.DBF", {{"NAME", "C", 10, 0}, {"NOTE", "M", 10, 0}}));
  ASSERT_GT(tbl::Open(Path("M.DBF"), "M", 0), 0);
  const std::string cyr("Привет, мир! Ёё №"_w);
  struct Case {
    std::string text;
    int translate;
    bool stored;
  };
  const Case cases[] = {
      {"", 1, true},
      {"a\x1A" "b", 1, false},  // the end mark cannot be stored anywhere in a text
      {cyr, 1, true},
      {cyr, 0, true},
      {std::string(2000, 'q'), 1, true},
      {"a\x1A\x1A" "b", 1, false},
      {"ends\x1A", 0, false},
  };
  ASSERT_TRUE(AddRow({"R"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    tbl::SetTranslate(c.translate);
    // Gives the field a known text first, so that a refused write can be seen to leave the old one
    // in place.
    ASSERT_TRUE(tbl::MemoWrite("NOTE", 3072, "previous"));
    EXPECT_EQ(tbl::MemoWrite("NOTE", 3072, c.text), c.stored ? 1 : 0);
    const char* got = tbl::MemoRead("note");
    // An empty memo is read as null, which has to be told apart before a string is built from it.
    std::string back = got ? std::string(got, tbl::MemoLength(got)) : std::string();
    tbl::MemoRelease(got);
    EXPECT_EQ(back, c.stored ? c.text : "previous");
    if (c.text.empty()) {
      EXPECT_EQ(got, nullptr);
    }
  }
  // Translation on: the DBT holds CP866; off: the bytes as given.
  tbl::SetTranslate(1);
  ASSERT_TRUE(tbl::MemoWrite("NOTE", 3072, cyr));
  // With translation off on reading, the stored bytes come back as they are, which shows what the
  // write had converted.
  tbl::SetTranslate(0);
  const char* raw = tbl::MemoRead("NOTE");
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(std::string(raw), plat::AnsiToOem(cyr));
  tbl::MemoRelease(raw);
  EXPECT_TRUE(Reported::Codes().empty());
}

TEST_F(EngineTest, CreateFieldRefusesImpossibleFields) {
  struct Case {
    const char* name;
    const char* type;
    int width;
    int dec;
    int ok;
  };
  // Pairs on both sides of each limit: text widths 255 and 256, names of ten and eleven
  // characters, numbers 19 and 20 wide. A number of width 3 with 2 decimals is refused, since the
  // point and decimals leave no place for a digit. Dates, logicals and memos have one accepted
  // width here, and a name may not begin with a digit.
  const Case cases[] = {
      {"NAME", "C", 255, 0, 1},  {"NAME", "C", 256, 0, 0}, {"NAME", "C", 0, 0, 0},
      {"LONGNAME10", "C", 5, 0, 1}, {"LONGNAME_11", "C", 5, 0, 0}, {"", "C", 5, 0, 0},
      {"N", "N", 19, 2, 1},       {"N", "N", 20, 0, 0},     {"N", "N", 3, 2, 0},
      {"D", "D", 8, 0, 1},        {"D", "D", 6, 0, 0},      {"L", "L", 1, 0, 1},
      {"L", "L", 2, 0, 0},        {"M", "Memo", 10, 0, 1},  {"M", "M", 4, 0, 0},
      {"X", "Q", 5, 0, 0},        {"1A", "C", 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + c.type + std::to_string(c.width));
    ASSERT_TRUE(tbl::CreateBegin(Path("C.DBF"), "C", 1, 1));
    EXPECT_EQ(tbl::CreateField(c.name, c.type, c.width, c.dec), c.ok);
    // The creation announced one field, so when that field is refused the end of the creation
    // fails as well.
    EXPECT_EQ(tbl::CreateEnd(), c.ok);
    // A successful creation leaves the new table open in the current area.
    if (c.ok) tbl::Close();
  }
}

TEST_F(EngineTest, DamagedTablesAreRefusedUntouched) {
  ASSERT_TRUE(Make("G.DBF", kCodeTable));
  ASSERT_GT(tbl::Open(Path("G.DBF"), "G", 2), 0);
  ASSERT_TRUE(AddRow({"A"}));
  ASSERT_TRUE(AddRow({"B"}));
  tbl::Close();
  const std::string good = ReadFileBytes(Path("G.DBF"));
  struct Case {
    const char* what;
    std::size_t at;
    std::string bytes;
    std::size_t cut;  // truncate to this size when nonzero
  };
  // Each row breaks one header value: nine records claimed where there are two, a record length of
  // 5 instead of 27, a header length of 16, below the fixed 32 bytes, a file ending inside the
  // field list, and a wrong byte after the three 32-byte field entries, at offset 128. The strings
  // holding zero bytes are given their lengths, since a plain literal would end at the first zero.
  const Case cases[] = {
      {"count too large", 4, std::string("\x09\0\0\0", 4), 0},
      {"record length too small", 10, std::string("\x05\0", 2), 0},
      {"header length too small", 8, std::string("\x10\0", 2), 0},
      {"truncated", 0, "", 40},
      {"no terminator", 32 + 3 * 32, "X", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    if (c.cut) bad.resize(c.cut);
    // For the truncated case both position and text are empty, so this changes nothing.
    bad.replace(c.at, c.bytes.size(), c.bytes);
    {
      std::ofstream out(Path("BAD.DBF"), std::ios::binary | std::ios::trunc);
      out << bad;
    }
    Reported::Codes().clear();
    EXPECT_EQ(tbl::Open(Path("BAD.DBF"), "BAD", 0), 0);
    ASSERT_EQ(Reported::Codes().size(), 1u);
    EXPECT_EQ(Reported::Codes()[0], tbl::kErrDamagedTable);
    // Refusing a table must not write to it, so the file is compared byte for byte.
    EXPECT_EQ(ReadFileBytes(Path("BAD.DBF")), bad);
  }
  Reported::Codes().clear();
  EXPECT_EQ(tbl::Open(Path("MISSING.DBF"), "X", 0), 0);
  // A file that is not there gets a different code from a damaged one, so a handler can tell the
  // two apart.
  EXPECT_EQ(Reported::Codes(), std::vector<int>{tbl::kErrOpen});
}

// A table from elsewhere: an unknown version byte, a DOS character field of
// 300 (length + 256 * decimals) and a type letter of another dialect.
TEST_F(EngineTest, OpensForeignVersionsAndDosLongFields) {
  // The header is 32 bytes, two field entries of 32 and one closing byte: 97.
  std::string h(97, '\0');
  h[0] = static_cast<char>(0xF5);
  h[4] = 1;                                   // one record
  h[8] = 97;                                  // header length
  // The record length, 309, is stored low byte first: 53, then 1, since 1 * 256 + 53 = 309.
  h[10] = static_cast<char>((1 + 300 + 8) & 0xFF);
  h[11] = static_cast<char>((1 + 300 + 8) >> 8);
  h.replace(32, 4, "LONG");
  h[32 + 11] = 'C';
  // The width is split over two bytes, 44 in the width byte and 1 in the decimals byte: 44 + 256 *
  // 1 = 300. The decimals byte is thus used up, and the field reports 0 decimals.
  h[32 + 16] = 300 - 256;
  h[32 + 17] = 1;
  h.replace(64, 3, "AMT");
  h[64 + 11] = 'F';
  h[64 + 16] = 8;
  h[96] = 0x0D;
  // The y is the 300th character of the field, so losing the high part of the width would shift or
  // drop it.
  const std::string rec = " " + std::string(299, 'x') + "y" + "    1.50";
  {
    std::ofstream out(Path("F.DBF"), std::ios::binary);
    out << h << rec << '\x1A';
  }
  ASSERT_GT(tbl::Open(Path("F.DBF"), "F", 0), 0);
  EXPECT_EQ(tbl::FieldWidth("LONG"), 300);
  EXPECT_EQ(tbl::FieldDecimals("LONG"), 0);
  EXPECT_EQ(tbl::FieldType("AMT"), "F");
  EXPECT_EQ(tbl::RecordLength(), 309);
  EXPECT_EQ(Record(), rec);
  // Reading a memo from a field of another type gives null and reports nothing.
  EXPECT_EQ(tbl::MemoRead("LONG"), nullptr);
  EXPECT_TRUE(Reported::Codes().empty());
}

// The callback may close and reopen the very table whose call failed.
TEST_F(EngineTest, DamagedIndexReportedAndRebuiltFromTheCallback) {
  ASSERT_TRUE(Make("I.DBF", kCodeTable));
  ASSERT_GT(tbl::Open(Path("I.DBF"), "I", 2), 0);
  for (const char* c : {"B", "A", "C"}) ASSERT_TRUE(AddRow({c}));
  ASSERT_TRUE(tbl::CreateIndex(Path("I.NTX"), "CODE"));
  tbl::Close();
  {
    int fd = ::open(Path("I.NTX").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "\xFF\xFF", 2, 0), 2);  // the signature
    ::close(fd);
  }
  // The hook is a plain function pointer, so its lambda cannot capture; the paths reach it through
  // static variables.
  static std::string table;
  table = Path("I.DBF");
  static std::string index;
  index = Path("I.NTX");
  Reported::Hook() = [](tbl::ErrorInfo* e) {
    if (!tbl::IsIndexErrorCode(e->code)) return;
    // What the database layer does: reopen without the index, rebuild it,
    // reopen with it.
    tbl::Close();
    ASSERT_GT(tbl::Open(table, "I", 2), 0);
    ASSERT_TRUE(tbl::CreateIndex(index, "CODE"));
    tbl::Close();
    ASSERT_GT(tbl::Open(table, "I", 2), 0);
  };
  ASSERT_GT(tbl::Open(Path("I.DBF"), "I", 2), 0);
  // The call that met the damage still fails, although the callback has rebuilt the index by then.
  // The caller has to open it again.
  EXPECT_EQ(tbl::OpenIndex(Path("I.NTX")), 0);
  ASSERT_EQ(Reported::Codes().size(), 1u);
  EXPECT_EQ(Reported::Codes()[0], tbl::kErrIndexHeader);
  Reported::Hook() = nullptr;
  // The callback left the table open without its index, so this open attaches the rebuilt one.
  ASSERT_TRUE(tbl::OpenIndex(Path("I.NTX")));
  EXPECT_EQ(tbl::Seek("C"), 1);
  EXPECT_EQ(tbl::RecNo(), 3);
}

// A damaged page is met by a seek: the index code reaches the callback, the
// index stays open, and Reindex called from the callback mends it from the
// table alone.
TEST_F(EngineTest, DamagedIndexPageFoundReportedAndRebuilt) {
  ASSERT_TRUE(Make("P.DBF", {{"K", "C", 8, 0}}));
  ASSERT_GT(tbl::Open(Path("P.DBF"), "P", 0), 0);
  ASSERT_TRUE(tbl::CreateIndex(Path("P.NTX"), "K"));
  // Enough keys to fill many pages, so that the damaged one is a leaf and not the whole tree.
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(AddRow({std::to_string(10000 + i)}));
  ASSERT_TRUE(tbl::Reindex());  // a bulk build: the first page is the leaf of the smallest keys
  tbl::Close();
  {
    int fd = ::open(Path("P.NTX").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // The header takes the first 1024 bytes, so this offset is the start of the first page. A
    // count of 65535 is far more than a page can hold.
    ASSERT_EQ(::pwrite(fd, "\xFF\xFF", 2, 1024), 2);  // its count
    ::close(fd);
  }
  Reported::Hook() = [](tbl::ErrorInfo* e) {
    if (tbl::IsIndexErrorCode(e->code)) {
      EXPECT_EQ(tbl::Reindex(), 1);
    }
  };
  ASSERT_GT(tbl::Open(Path("P.DBF"), "P", 0), 0);
  ASSERT_TRUE(tbl::OpenIndex(Path("P.NTX")));  // only the header is checked
  // The seek that ran into the bad page reports a miss, even though the index is mended before it
  // returns. The same seek succeeds when repeated below.
  EXPECT_EQ(tbl::Seek("10000"), 0);
  EXPECT_EQ(Reported::Codes(), std::vector<int>{tbl::kNtxBadPage});
  EXPECT_EQ(tbl::OrderCount(), 1);
  Reported::Hook() = nullptr;
  EXPECT_EQ(tbl::Seek("10000"), 1);
  EXPECT_EQ(tbl::RecNo(), 1);
  long n = 0;
  for (tbl::GoTop(); !tbl::Eof(); tbl::Skip(1)) ++n;
  // A full walk shows that no record was lost or listed twice in the rebuild.
  EXPECT_EQ(n, 3000);
  EXPECT_EQ(Reported::Codes().size(), 1u);
}

TEST_F(EngineTest, AreasReuseNumbersAndAllowDuplicateAliases) {
  ASSERT_TRUE(Make("A.DBF", kCodeTable));
  int a = tbl::Open(Path("A.DBF"), "TEMP", 0);
  int b = tbl::Open(Path("A.DBF"), "TEMP", 1);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  // With the alias used twice, the lower area answers. The letter case of an alias does not
  // matter.
  EXPECT_EQ(tbl::AreaOfAlias("temp"), a);
  // Select returns the area that was current before, which is the one opened last.
  EXPECT_EQ(tbl::Select(a), b);
  EXPECT_EQ(tbl::AreaOfAlias(), a);
  tbl::Close();
  // The lowest free number is given out again, here the one just closed.
  EXPECT_EQ(tbl::Open(Path("A.DBF"), "OTHER", 0), a);
  // An exclusive open is refused while the file is open elsewhere.
  EXPECT_EQ(tbl::Open(Path("A.DBF"), "X", 2), 0);
  EXPECT_EQ(Reported::Codes(), std::vector<int>{tbl::kErrOpen});
  // Translation set between the begin and the end of a creation belongs to
  // the new table only.
  tbl::Select(a);
  tbl::SetTranslate(0);
  ASSERT_TRUE(tbl::CreateBegin(Path("N.DBF"), "N", 1, 1));
  tbl::SetTranslate(1);
  ASSERT_TRUE(tbl::CreateField("F", "C", 4, 0));
  ASSERT_TRUE(tbl::CreateEnd());
  // The creation has left the new table current; area a, checked after it is closed, keeps its own
  // setting.
  EXPECT_EQ(tbl::Translate(), 1);
  tbl::Close();
  tbl::Select(a);
  EXPECT_EQ(tbl::Translate(), 0);
}

TEST_F(EngineTest, BTreeStaysValidAfterManyChanges) {
  ASSERT_TRUE(Make("B.DBF", {{"K", "C", 8, 0}}));
  ASSERT_GT(tbl::Open(Path("B.DBF"), "B", 2), 0);
  ASSERT_TRUE(tbl::CreateIndex(Path("B.NTX"), "K"));
  // A fixed seed repeats the same sequence of keys on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  const int n = 100000;
  std::string rec(9, ' ');
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(tbl::AppendBlank(), -1);
    // The size 9 counts the closing zero, which lands on the string's own terminator, so the eight
    // digits fill bytes 1 to 8 exactly. Drawing 100000 keys from 50000 values forces many
    // duplicates.
    std::snprintf(rec.data() + 1, 9, "%08u", static_cast<unsigned>(rng() % 50000));
    ASSERT_TRUE(tbl::WriteRecord(rec.data()));
  }
  // Rewriting a record with another key takes the old key out and puts the new one in, so the tree
  // must cope with removals as well as insertions.
  for (int i = 0; i < n / 4; ++i) {
    tbl::GoTo(static_cast<long>(rng() % n) + 1);
    std::snprintf(rec.data() + 1, 9, "%08u", static_cast<unsigned>(rng() % 50000));
    ASSERT_TRUE(tbl::WriteRecord(rec.data()));
  }
  tbl::SetHideDeleted(0);
  std::string prev;
  long seen = 0;
  for (tbl::GoTop(); !tbl::Eof(); tbl::Skip(1), ++seen) {
    std::string k = tbl::CurrentKey();
    // Equal neighbours are allowed because the index keeps duplicate keys.
    ASSERT_LE(prev, k);
    prev = k;
  }
  EXPECT_EQ(seen, n);
  tbl::Close();
  tbl::NtxIndex idx;
  ASSERT_TRUE(idx.Open(Path("B.NTX"), {{"K", 'C', 1, 8, 0}}, tbl::NtxMode::kExclusive));
  EXPECT_TRUE(idx.Check(n));
}

// In exclusive use a new record's keys reach the indexes with its first
// write; whatever the program does in between must find the record under
// the key it has, and the first write must leave no blank key behind.
TEST_F(EngineTest, AnAppendedRecordIsInItsOrdersWhateverComesBeforeItsFirstWrite) {
  const std::vector<tbl::FieldDesc> fields = {{"CODE", 'C', 1, 6, 0}, {"SUM", 'N', 7, 12, 2}, {"DAT", 'D', 19, 8, 0}};
  auto order = [] {
    std::string s;
    for (tbl::GoTop(); !tbl::Eof(); tbl::Skip(1)) s += Record()[1];
    return s;
  };
  auto reopen = [this] {
    tbl::Close();
    ASSERT_GT(tbl::Open(Path("A.DBF"), "A", 2), 0);
    ASSERT_TRUE(tbl::OpenIndex(Path("A.NTX")));
    ASSERT_TRUE(tbl::OpenIndex(Path("A2.NTX")));
  };
  // Each case runs its action between the append and the first write; the outcome must be the same
  // for them all.
  const struct {
    const char* what;
    std::function<void()> between;
  } cases[] = {
      {"nothing", [] {}},
      {"a seek", [] { EXPECT_EQ(tbl::Seek(" "), 1); }},
      {"a skip", [] { EXPECT_TRUE(tbl::Skip(-1)); }},
      {"a move", [] { EXPECT_TRUE(tbl::GoTo(1)); }},
      {"a commit", [] { EXPECT_TRUE(tbl::Commit()); }},
      {"a file lock", [] { EXPECT_TRUE(tbl::LockFile()); }},
      {"another order", [] { EXPECT_TRUE(tbl::SetOrder(2)); }},
      {"closing and opening again", reopen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp ran once for the whole test, so every case makes its own empty folder. The previous
    // case has closed its table by then.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    ASSERT_TRUE(Make("A.DBF", kCodeTable));
    ASSERT_GT(tbl::Open(Path("A.DBF"), "A", 2), 0);
    ASSERT_TRUE(tbl::CreateIndex(Path("A.NTX"), "CODE"));
    ASSERT_TRUE(tbl::CreateIndex(Path("A2.NTX"), "DTOS(DAT)+CODE"));
    for (const char* code : {"B", "D"}) ASSERT_TRUE(AddRow({code}));
    ASSERT_EQ(tbl::AppendBlank(), -1);
    c.between();
    // The action may have left another order active or moved the position, so the order is set and
    // the record sought afresh.
    tbl::SetOrder(1);
    EXPECT_EQ(order(), " BD");  // the blank key comes first
    ASSERT_EQ(tbl::Seek(" "), 1);
    // The blank key must lead to the appended record, number 3, even though nothing has been
    // written to it yet.
    ASSERT_EQ(tbl::RecNo(), 3);
    std::string r = Record();
    r[1] = 'C';
    ASSERT_TRUE(tbl::WriteRecord(r.data()));
    EXPECT_EQ(order(), "BCD");
    tbl::SetOrder(2);
    // The dates are blank in the three records, so CODE alone decides the second order too.
    EXPECT_EQ(order(), "BCD");
    tbl::Close();
    for (const char* file : {"A.NTX", "A2.NTX"}) {
      tbl::NtxIndex n;
      ASSERT_TRUE(n.Open(Path(file), fields, tbl::NtxMode::kExclusive));
      // The walk is given the number of records, so a blank key left behind beside the new one
      // would show as a fourth.
      EXPECT_TRUE(n.Check(3)) << file;
    }
  }
}

// Appends one after another, each written only after the next was made,
// and a pack and an emptying while a record's keys are due.
TEST_F(EngineTest, RecordsAppendedBeforeTheirWritesKeepTheirKeysThroughPackAndZap) {
  ASSERT_TRUE(Make("A.DBF", kCodeTable));
  ASSERT_GT(tbl::Open(Path("A.DBF"), "A", 2), 0);
  ASSERT_TRUE(tbl::CreateIndex(Path("A.NTX"), "CODE"));
  auto order = [] {
    std::string s;
    for (tbl::GoTop(); !tbl::Eof(); tbl::Skip(1)) s += Record()[1];
    return s;
  };
  ASSERT_EQ(tbl::AppendBlank(), -1);
  // The second append comes while the first record is still unwritten, so the keys of record 1
  // must not be lost when the position moves on.
  ASSERT_EQ(tbl::AppendBlank(), -1);
  std::string r = Record();
  r[1] = 'B';
  ASSERT_TRUE(tbl::WriteRecord(r.data()));
  // Writes go to the current record, which is number 2 after the appends.
  ASSERT_TRUE(tbl::GoTo(1));
  r[1] = 'A';
  ASSERT_TRUE(tbl::WriteRecord(r.data()));
  EXPECT_EQ(order(), "AB");
  ASSERT_EQ(tbl::AppendBlank(), -1);
  ASSERT_TRUE(tbl::Pack());
  // The blank record was never written but is not deleted either, so packing keeps it, and its key
  // sorts first.
  EXPECT_EQ(order(), " AB");
  ASSERT_EQ(tbl::AppendBlank(), -1);
  ASSERT_TRUE(tbl::Zap());
  // A key still due for the emptied record must not turn up in the index afterwards.
  EXPECT_EQ(order(), "");
  ASSERT_TRUE(AddRow({"Z"}));
  EXPECT_EQ(tbl::Seek("Z"), 1);
}
