// The export of a table window into a new DBF file.
#include <gtest/gtest.h>

#include "core/Files.h"
#include "platform/FileLock.h"
#include "platform/Path.h"
#include "tests/wnd/walk_fixture.h"

using namespace wndtest;

namespace {

// Exports a window's columns into a new DBF file and opens that file again to check its fields and
// values. The window stands over base 5 and the export works through base 10, the utility base,
// which has to be closed when an export starts and is closed again after it. A test builds the
// window with its rows, queues the target name, answers and keys in the fake ui and then calls
// ExportDbf, as the questions are put while that call runs. Messages are counted by number
// afterwards.
class ExportTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    GetTable(10)->m_alias = "UTIL";
  }
  // Base 5 (CODE, AMT, DAY, OK, NOTE) and a window over it whose columns
  // have every type, the second hidden.
  CTblWnd& ExportWindow(const Rows& rows) {
    MakeTable("E.DBF",
              {{"CODE", "C", 4, 0}, {"AMT", "N", 10, 2}, {"DAY", "D", 8, 0}, {"OK", "L", 1, 0},
               {"NOTE", "M", 10, 0}},
              rows);
    CDbTable& t = *GetTable(5);
    EXPECT_NE(t.Open(Path("E"), "E", true, false, 0), 0);
    window_ = std::make_unique<CTblWnd>(50, 2);
    CTblWnd& w = *window_;
    w.m_pTable = &t;
    w.m_rowsAreRecords = true;
    // Several lengths differ from what the new field gets: a number of 25 comes out as 19, a text
    // of 300 as 255, a date of 10 as 8 and a logical of 3 as 1.
    struct Col {
      const char* name;
      char type;
      int length, decimals;
    } cols[] = {{"CODE", 'C', 4, 0},  {"AMT", 'N', 10, 2}, {"DAY", 'D', 10, 0},
                {"OK", 'L', 3, 0},    {"NOTE", 'M', 40, 0}, {"AMT", 'N', 25, 2},
                {"CODE", 'X', 0, 0},  {"AMT", 'U', 300, 0}, {"AMT", 'N', 3, 0}};
    for (const Col& c : cols) {
      CColumn col;
      col.Fill(&w, c.name, c.name, c.type, c.length, c.decimals, "", "", "", "", "", -1);
      col.m_width = 10;
      col.m_ordinal = static_cast<std::uint8_t>(w.m_columns.size());
      w.m_columns.push_back(std::move(col));
    }
    // A hidden column gives no field but still uses up its number, so the fields go from F1 to F3.
    w.m_columns[1].m_hidden = true;
    w.m_columns[6].m_length = 0;  // a length of 0 gives 1
    // The display texts of the X and U columns are what is exported.
    w.m_columns[6].m_pDispCode = CompileColumnBlock("|w| 'X'");
    w.m_columns[7].m_pDispCode = CompileColumnBlock("|w| E->CODE + '!'");
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    return w;
  }
  int Count(int message) {
    std::string start = plat::LoadString(message);
    // A message is matched by the text before the first % sign, at most 10 characters, so it
    // counts whatever values were filled in. Without a % sign find gives npos and the 10 applies.
    start = start.substr(0, std::min<std::size_t>(start.find('%'), 10));
    int n = 0;
    for (const auto& m : ui_->messages)
      if (m.text.rfind(start, 0) == 0) ++n;
    return n;
  }
};

TEST_F(ExportTest, EveryShownColumnBecomesALegalFieldAndTheValuesReadBack) {
  CTblWnd& w = ExportWindow({{"A", "1234.50", "20240131", "T", ""},
                             {"B", "5678", "", "F", ""},
                             {"C", "2", "20241231", "T", ""}});
  w.m_pTable->GoTo(1);
  ASSERT_TRUE(w.m_pTable->WriteMemo(4, "memo text"));
  ASSERT_TRUE(w.m_pTable->Commit(true));
  ui_->fileAnswers.push_back(Path("OUT.DBF"));
  ASSERT_TRUE(w.ExportDbf());
  EXPECT_FALSE(GetTable(10)->IsOpen());
  // The number too wide for F9 is told once, not once a row.
  EXPECT_EQ(Count(546), 1);

  CDbTable out;
  ASSERT_NE(out.Open(Path("OUT"), "OUT", false, true, 0), 0);
  CValue structure;
  out.GetStructure(&structure);
  std::vector<std::string> fields;
  for (int i = 0; i < structure.ArrayCount(); ++i) {
    const CValue& f = *structure.ArrayItem(i);
    fields.push_back(f.ArrayItem(0)->String() + " " + f.ArrayItem(1)->String() + " " +
                     std::to_string(f.ArrayItem(2)->GetInt()) + " " +
                     std::to_string(f.ArrayItem(3)->GetInt()));
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"F1 C 4 0", "F3 D 8 0", "F4 L 1 0", "F5 M 10 0",
                                              "F6 N 19 2", "F7 C 1 0", "F8 C 255 0", "F9 N 3 0"}));
  ASSERT_EQ(out.GetRecCount(), 3);
  struct Row {
    const char *code, *day;
    bool ok;
    const char* note;
    double amount;
    const char *x, *u, *narrow;
  } rows[] = {{"A", "20240131", true, "memo text", 1234.5, "X", "A   !", ""},
              {"B", "", false, "", 5678, "X", "B   !", ""},
              {"C", "20241231", true, "", 2, "X", "C   !", "2"}};
  for (long r = 1; r <= 3; ++r) {
    const Row& e = rows[r - 1];
    SCOPED_TRACE(e.code);
    out.GoTo(r);
    EXPECT_EQ(plat::TrimRight(out.GetFieldString(0)), e.code);
    // Field positions in the new file skip the hidden column: 1 is F3, the day, and 4 is F6, the
    // amount.
    EXPECT_EQ(plat::TrimRight(out.GetFieldValue(1).DateKey()), e.day);
    EXPECT_EQ(out.GetLogical(2), e.ok);
    std::string note;
    out.ReadMemo(3, &note);
    EXPECT_EQ(note, e.note);
    EXPECT_DOUBLE_EQ(out.GetFieldDouble(4), e.amount);
    EXPECT_EQ(plat::TrimRight(out.GetFieldString(5)), e.x);
    EXPECT_EQ(plat::TrimLeft(plat::TrimRight(out.GetFieldString(6))), e.u);
    EXPECT_EQ(plat::TrimLeft(plat::TrimRight(out.GetFieldString(7))), e.narrow);
  }
}

TEST_F(ExportTest, EscHalfWayTellsTheRowsWrittenAndKeepsThem) {
  Rows rows;
  for (int i = 0; i < 250; ++i) rows.push_back({std::to_string(i), "1", "", "F", ""});
  CTblWnd& w = ExportWindow(rows);
  ui_->fileAnswers.push_back(Path("OUT.DBF"));
  // The key is waiting from the start, yet it takes effect after 100 rows, and the export still
  // returns true.
  ui_->pendingKeys = {plat::kVkEscape};
  ASSERT_TRUE(w.ExportDbf());
  const std::string told = plat::LoadTemplate(1751, {100});
  bool shown = false;
  for (const auto& m : ui_->messages) shown = shown || m.text == told;
  EXPECT_TRUE(shown);
  CDbTable out;
  ASSERT_NE(out.Open(Path("OUT"), "OUT", false, true, 0), 0);
  EXPECT_EQ(out.GetRecCount(), 100);
}

TEST_F(ExportTest, ABusyUtilityBaseOrATargetInUseIsRefusedAndNothingIsReplaced) {
  CTblWnd& w = ExportWindow({{"A", "1", "", "T", ""}});
  // The utility base already open (the DBF browser): a message, false.
  CDbTable& util = *GetTable(10);
  ASSERT_NE(util.Open(Path("E"), "UTIL", true, true, 0), 0);
  ui_->fileAnswers.push_back(Path("OUT.DBF"));
  EXPECT_FALSE(w.ExportDbf());
  EXPECT_EQ(Count(1750), 1);
  EXPECT_FALSE(FileExists(Path("OUT.DBF")));
  // A name left in the queue would answer the next export's question before E.DBF does.
  ui_->fileAnswers.clear();
  util.Close();
  // The window's own base as the target, answered Yes: refused, left whole.
  ui_->ClearRecords();
  ui_->fileAnswers.push_back(Path("E.DBF"));
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  // The Yes to replacing must not be enough here: the target is the file the window itself reads
  // from.
  EXPECT_FALSE(w.ExportDbf());
  EXPECT_EQ(Count(1752), 1);
  EXPECT_TRUE(w.m_pTable->IsOpen());
  EXPECT_EQ(w.m_pTable->GetRecCount(), 1);
  EXPECT_TRUE(FileExists(Path("E.DBF")));
  // No name chosen: false, nothing made.
  EXPECT_FALSE(w.ExportDbf());
}

}  // namespace
