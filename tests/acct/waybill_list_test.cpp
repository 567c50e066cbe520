// The day files of the working period, their names for the base
// descriptions and the period title of the open one.
#include <filesystem>
#include <fstream>

#include "app/Period.h"
#include "tests/acct/waybill_fixture.h"

namespace accttest {
namespace {

namespace fs = std::filesystem;

using WaybillList = WaybillTest;

// Checks how ListDayFiles turns the working period and the goods folder into an ordered list of
// day files, and how Step, GTOGGLE() and the name builtins read the place in it. The tests vary
// what the listing depends on: the files on disk, the period, and the G_DIR setting. Opening a
// listed day then yields a title taken from the counter file. Expected names have a lower-case d
// even where the file was made with a capital.
const std::vector<std::string> kMarch = {
    "C:\\GOODS\\2004\\0304d.DBF", "C:\\GOODS\\2004\\0312d.DBF", "C:\\GOODS\\2004\\0319d.DBF",
    "C:\\GOODS\\2004\\0325d.DBF", "C:\\GOODS\\2004\\0331d.DBF"};

// An empty file is enough, since listing a day does not read its contents.
void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "";
}

TEST_F(WaybillList, MarchListsItsFiveDayFilesInDayOrderAndNamesTheFirst) {
  ASSERT_TRUE(Waybills().ListDayFiles(false));
  EXPECT_EQ(Waybills().Files(), kMarch);
  EXPECT_EQ(Waybills().Index(), 0);
  EXPECT_EQ(Waybills().Count(), 5);
  EXPECT_EQ(Eval("CLK_DNAME()"), kMarch[0]);
  EXPECT_EQ(Eval("CLK_LNAME()"), "C:\\GOODS\\2004\\0304L.DBF");
}

TEST_F(WaybillList, AQuarterListsMonthAfterMonthAndTriesEveryDayOfEach) {
  // A day that February lacks is tried as any other and comes after its days.
  Touch(GoodsDisk("2004") / "0231D.DBF");
  // Made after the 31st, so the order of the result comes from the day and not from when the file
  // was created.
  Touch(GoodsDisk("2004") / "0205D.DBF");
  // The period now takes in the months before March; January has no day files, so the list begins
  // in February.
  g_pPeriod->SetPeriod(0, 1, 0, false, true);
  ASSERT_TRUE(Waybills().ListDayFiles(false));
  std::vector<std::string> expected = {"C:\\GOODS\\2004\\0205d.DBF", "C:\\GOODS\\2004\\0231d.DBF"};
  expected.insert(expected.end(), kMarch.begin(), kMarch.end());
  EXPECT_EQ(Waybills().Files(), expected);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(WaybillList, TheTemporaryFolderListsItsOwnDayFiles) {
  Touch(GoodsDisk("2004.TMP") / "0302D.DBF");
  ASSERT_TRUE(Waybills().ListDayFiles(true));
  EXPECT_EQ(Waybills().Files(), std::vector<std::string>{"C:\\GOODS\\2004.TMP\\0302d.DBF"});
  EXPECT_TRUE(Waybills().FromTemporary());
}

TEST_F(WaybillList, AGoodsFolderThatNamesNoYearFolderListsNothing) {
  fs::create_directories(Disk("C:\\EMPTY"));
  const struct {
    const char* folder;
    bool temporary;
  } cases[] = {
      {"C:\\GOODS", false},   // without its backslash it names C:\GOODS2004
      {"", false},            // no goods-keeping side
      {"C:\\EMPTY\\", false}, // no year folder
      {"C:\\GOODS\\", true},  // no temporary folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // The list is filled with the five March files first, so the count of 0 below shows that a
    // failed listing empties it.
    ASSERT_TRUE(Waybills().ListDayFiles(false));
    SetAcctSetting(AcctSetting::G_DIR, CValue(std::string(c.folder)));
    EXPECT_FALSE(Waybills().ListDayFiles(c.temporary));
    EXPECT_EQ(Waybills().Count(), 0);
    EXPECT_EQ(Eval("CLK_DNAME()"), "");
    EXPECT_EQ(Eval("GTOGGLE()"), "F");
    SetAcctSetting(AcctSetting::G_DIR, CValue(std::string("C:\\GOODS\\")));
  }
}

TEST_F(WaybillList, GToggleAsksForAFileAheadOrBehindWithoutMoving) {
  ASSERT_TRUE(Waybills().ListDayFiles(false));
  const struct {
    int steps;
    const char* call;
    const char* answer;
  } cases[] = {
      {0, "GTOGGLE()", "T"},    {0, "GTOGGLE(.F.)", "F"}, {1, "GTOGGLE(.F.)", "T"},
      {1, "GTOGGLE(.T.)", "T"}, {4, "GTOGGLE()", "F"},    {4, "GTOGGLE('x')", "F"},
  };
  // Ahead is the default and .F. asks behind. At the last file 'x' answers F, which makes a
  // non-logical argument count as ahead, for a file behind does exist there.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " " + c.call);
    ASSERT_TRUE(Waybills().ListDayFiles(false));
    for (int i = 0; i < c.steps; ++i) ASSERT_TRUE(Waybills().Step(true));
    EXPECT_EQ(Eval(c.call), c.answer);
    EXPECT_EQ(Waybills().Index(), c.steps);
  }
}

TEST_F(WaybillList, OpeningADayFileTitlesItWithTheDaysItCovers) {
  OpenDay("0304");
  EXPECT_EQ(Waybills().GetTitle(), "01.03.04 : 04.03.04");
  EXPECT_EQ(Eval("CLK_GNAME()"), "01.03.04 : 04.03.04");
  EXPECT_EQ(Trimmed(Day(), "D_NUM"), "112");
  dayScope_.reset();

  CopyDay("0304", "2004.TMP", "0304");
  CopyDay("0304", "2004.TMP", "0302");
  OpenDay("0304", true);
  EXPECT_EQ(Waybills().GetTitle(), "*01.03.04 : 04.03.04*");
  dayScope_.reset();
  OpenDay("0302", true);  // a day the counter file lacks
  EXPECT_EQ(Waybills().GetTitle(), "* : *");
  dayScope_.reset();

  // Without the counter file both dates of the title stay blank, and the day still opens without a
  // message.
  fs::remove(GoodsDisk("NCOUNTS.DBF"));
  OpenDay("0312");
  EXPECT_EQ(Waybills().GetTitle(), " : ");
  EXPECT_TRUE(ui_->messages.empty());
}

}  // namespace
}  // namespace accttest
