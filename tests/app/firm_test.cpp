// Selecting the working organisation: its folders, made on the way, its
// variables, the application told once; a folder that cannot be made
// changes nothing.
#include "app/FirmRegHandler.h"
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

// Counts the calls of the hook, so a test can tell a selection that went through (one more call)
// from a refused one (the count stands still).
class CountingApp : public CSystemApp {
 public:
  int opened = 0;
  void OnDatabaseOpened() override { ++opened; }
};

class FirmTest : public AppTest {
 protected:
  // The register must be written before LoadBasesRegister reads it, and table 9 has its handler
  // only after that load. The load succeeds without FIRMS.DBF, so each test writes its own rows
  // afterwards.
  void SetUp() override {
    AppTest::SetUp();
    WriteBases({Base("09", "FIRMS", "|n| Sys_Dir + 'FIRMS'")});
    ASSERT_TRUE(app_.LoadBasesRegister());
    handler_ = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
    ASSERT_NE(handler_, nullptr);
  }
  void WriteFirms(const std::vector<Row>& rows) {
    MakeTable("C:\\FIRMS.DBF",
              {{"F_NAME", "C", 30, 0}, {"F_BOSS", "C", 20, 0}, {"F_TEL", "C", 12, 0},
               {"F_FAX", "C", 12, 0}, {"F_ADDRESS", "C", 40, 0}, {"F_PATH", "C", 40, 0},
               {"F_TWO", "C", 40, 0}, {"F_WORK", "C", 40, 0}, {"F_SUM", "N", 8, 2}},
              rows);
    // Select seeks by this key, and it also gives order 1, the order in which a selection without
    // an open base takes its first row.
    MakeIndex("C:\\FIRMS.DBF", "C:\\FIRMS.NTX", "F_NAME");
  }
  // Selects the organisation of that name, with base 9 held open meanwhile.
  bool Select(const std::string& name) {
    // The scope must be open before the Seek, as SelectFirm goes by the row found here; with base
    // 9 closed it would take the first row instead. EXPECT is used because gtest's ASSERT macros
    // cannot stand in a function that returns a value.
    CTableUseScope scope(9, 1);
    EXPECT_TRUE(scope.Open(false));
    EXPECT_TRUE(GetTable(9)->Seek(name));
    return handler_->SelectFirm();
  }
  // A snapshot by value, so the variables of one selection can still be compared after the next
  // one has run.
  struct Vars {
    std::string net, work, two, firm;
    bool isTwo;
  };
  static Vars Now() {
    return {SysVarText(SysVar::Net_Dir), SysVarText(SysVar::Work_Dir),
            SysVarText(SysVar::Two_Dir), CValue(*SysVarValue(SysVar::Firm)).Text(),
            SysVarLogical(SysVar::IsTwo)};
  }

  CountingApp app_;
  CFirmRegHandler* handler_ = nullptr;
};

}  // namespace

TEST_F(FirmTest, SelectionSetsTheFoldersAndMakesThem) {
  // D: is mapped to a folder inside the test's own one, so D:\LOCAL appears on disk as
  // DDRIVE/LOCAL. Only the root is made here; LOCAL is left for the selection to make.
  plat::SetDriveRoot('D', (dir_ / "DDRIVE").string());
  std::filesystem::create_directories(dir_ / "DDRIVE");
  WriteFirms({{{"F_NAME", "A"}, {"F_PATH", "C:\\ACC\\FIRM1"}},
              {{"F_NAME", "B"}, {"F_PATH", "C:\\ACC\\FIRM2"}, {"F_WORK", "D:\\LOCAL"},
               {"F_TWO", "C:\\ACC\\TWO"}},
              {{"F_NAME", "C"}, {"F_PATH", "C:\\ACC\\FIRM3"}}});
  struct Case {
    const char* name;
    Vars want;
    const char* madeOnDisk;
  };
  // Variables end in a backslash even where the record has none: C:\ACC\FIRM1 gives C:\ACC\FIRM1\.
  // An empty F_WORK takes the data folder, and IsTwo is true just where F_TWO is filled. The order
  // matters: C must follow B to show that B's second folder is cleared.
  const Case cases[] = {
      {"A", {"C:\\ACC\\FIRM1\\", "C:\\ACC\\FIRM1\\", "", "A", false}, "ACC/FIRM1"},
      {"B", {"C:\\ACC\\FIRM2\\", "D:\\LOCAL\\", "C:\\ACC\\TWO\\", "B", true}, "DDRIVE/LOCAL"},
      // No second folder: the previous organisation's is not kept.
      {"C", {"C:\\ACC\\FIRM3\\", "C:\\ACC\\FIRM3\\", "", "C", false}, "ACC/FIRM3"},
  };
  int opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Select(c.name));
    // The expected count grows with each case, 1, 2, 3, so a double or a missing call fails at the
    // case that caused it.
    EXPECT_EQ(app_.opened, ++opened);
    const Vars v = Now();
    EXPECT_EQ(v.net, c.want.net);
    EXPECT_EQ(v.work, c.want.work);
    EXPECT_EQ(v.two, c.want.two);
    EXPECT_EQ(std::string(plat::TrimRight(v.firm)), c.want.firm);
    EXPECT_EQ(v.isTwo, c.want.isTwo);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / c.madeOnDisk));
  }
  EXPECT_EQ(handler_->m_selected, 3);
}

TEST_F(FirmTest, AnEmptyDataFolderBecomesTheProgramsWorkFolder) {
  const std::string name("Ромашка"_w), boss("Иванов"_w), address("Москва"_w);
  WriteFirms({{{"F_NAME", name}, {"F_BOSS", boss}, {"F_TEL", "123"}, {"F_ADDRESS", address},
               {"F_SUM", "12.5"}}});
  // Base 9 is not open: the selection takes the first row in order 1.
  ASSERT_TRUE(handler_->SelectFirm());
  // The selection leaves the base as it found it, closed.
  EXPECT_FALSE(GetTable(9)->IsOpen());
  EXPECT_EQ(SysVarText(SysVar::Net_Dir), "C:\\WORK\\");
  EXPECT_EQ(SysVarText(SysVar::Work_Dir), "C:\\WORK\\");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "WORK"));
  // The chosen folder is also written back to the record, there without the closing backslash that
  // the variables carry.
  EXPECT_EQ(Column("C:\\FIRMS.DBF", "F_PATH")[0], "C:\\WORK");
  EXPECT_EQ(Column("C:\\FIRMS.DBF", "F_WORK")[0], "C:\\WORK");
  // A_Firm holds every field in field order, texts trimmed.
  const CValue* a = SysVarValue(SysVar::A_Firm);
  // Nine is the number of fields in WriteFirms; the indexes below follow that order, so a field
  // inserted there shifts them.
  ASSERT_EQ(a->ArrayCount(), 9);
  EXPECT_EQ(a->ArrayItem(0)->String(), name);
  EXPECT_EQ(a->ArrayItem(1)->String(), boss);
  EXPECT_EQ(a->ArrayItem(2)->String(), "123");
  // F_FAX was not given in the row; an empty field still takes its place in the array.
  EXPECT_EQ(a->ArrayItem(3)->String(), "");
  EXPECT_EQ(a->ArrayItem(4)->String(), address);
  EXPECT_EQ(a->ArrayItem(5)->String(), "C:\\WORK");
  EXPECT_DOUBLE_EQ(a->ArrayItem(8)->GetNumber(), 12.5);
  EXPECT_EQ(app_.opened, 1);
}

TEST_F(FirmTest, AFolderThatCannotBeMadeChangesNothing) {
  // B has an empty F_PATH, which a successful selection would fill in, and a work folder on Q:, a
  // drive this test gives no root.
  WriteFirms({{{"F_NAME", "A"}, {"F_PATH", "C:\\ACC\\FIRM1"}},
              {{"F_NAME", "B"}, {"F_WORK", "Q:\\LOCAL"}}});
  ASSERT_TRUE(Select("A"));
  const Vars before = Now();
  // Drops whatever the first selection recorded, so the single message counted below belongs to B.
  ui_->ClearRecords();
  EXPECT_FALSE(Select("B"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(552, {"Q:\\LOCAL\\"}));
  const Vars after = Now();
  EXPECT_EQ(after.net, before.net);
  EXPECT_EQ(after.work, before.work);
  EXPECT_EQ(after.firm, before.firm);
  // Still the one call made for A; the refused selection did not reach the hook.
  EXPECT_EQ(app_.opened, 1);
  EXPECT_EQ(Column("C:\\FIRMS.DBF", "F_PATH")[1], "");  // the record too
  EXPECT_EQ(handler_->m_selected, 1);
}
