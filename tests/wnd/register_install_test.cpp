// Installing a new windows register delivered as FRSRC.DBF: the old one is
// never lost.
#include <fstream>
#include <iterator>
#include <map>

#include "core/Files.h"
#include "db/FileSets.h"
#include "tests/wnd/wnd_fixture.h"

using namespace wndtest;

namespace {

// Lays small register files on the fixture's disk, runs InstallNewRegister and compares the folder
// before and after. A test calls Old() and New() for the two sets, takes a snapshot with Files(),
// then goes through Handler(), which registers table 6 before it hands out the handler. Equal
// snapshots show that nothing was touched; Column() shows what a merge wrote. The failure step in
// dbi is a global that TearDown clears, so it cannot leak into the next test.
class RegisterInstallTest : public WndTest {
 protected:
  void TearDown() override {
    dbi::g_failStep = 0;
    WndTest::TearDown();
  }
  void Old() {
    // Number 05 occurs twice, with tops 11 and 22, so a test can tell which of the two passed its
    // layout on.
    MakeTable("C:\\FRM.DBF", WindowFields(),
              {{{"W_ID", "05"}, {"W_HEAD", "old five"}, {"W_TOP", "11"}, {"W_BKCOLOR", "99"}},
               {{"W_ID", "05"}, {"W_HEAD", "old five b"}, {"W_TOP", "22"}},
               {{"W_ID", "07"}, {"W_HEAD", "old seven"}, {"W_TOP", "33"}, {"W_FONT", "f"}}});
    MakeIndex("C:\\FRM.DBF", "C:\\FRM.NTX", "W_ID");
  }
  void New(const std::string& folder = "C:\\", bool index = true) {
    // The second 05 sets no W_TOP, so a top found there after the install came from the old
    // register; 09 has no old record at all.
    MakeTable(folder + "FRSRC.DBF", WindowFields(),
              {{{"W_ID", "07"}, {"W_HEAD", "new seven"}, {"W_TOP", "1"}},
               {{"W_ID", "05"}, {"W_HEAD", "new five"}, {"W_TOP", "2"}},
               {{"W_ID", "05"}, {"W_HEAD", "new five b"}, {"W_INC", ".F."}},
               {{"W_ID", "09"}, {"W_HEAD", "new nine"}, {"W_TOP", "4"}}});
    if (index) MakeIndex(folder + "FRSRC.DBF", folder + "FRSRC.NTX", "W_ID");
  }
  CWndRegHandler& Handler() {
    Register(6, "FRM", new CWndRegHandler);
    return WndReg();
  }
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    // Whole contents are keyed by file name, so comparing two maps finds a file added, removed or
    // changed by one byte.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    return files;
  }
  std::vector<std::string> Heads() { return Column("C:\\FRM.DBF", "W_HEAD"); }
};

}  // namespace

TEST_F(RegisterInstallTest, WithoutANewRegisterNothingChanges) {
  Old();
  const auto before = Files();
  // True means that a register is in place, not that one was installed.
  EXPECT_TRUE(Handler().InstallNewRegister());
  EXPECT_EQ(Files(), before);
}

TEST_F(RegisterInstallTest, ANewRegisterTakesThePlaceOfAMissingOneAsItIs) {
  New();
  const auto fresh = Files();
  EXPECT_TRUE(Handler().InstallNewRegister());
  const auto after = Files();
  EXPECT_EQ(after.count("FRSRC.DBF"), 0u);
  EXPECT_EQ(after.count("FRSRC.NTX"), 0u);
  EXPECT_EQ(after.at("FRM.DBF"), fresh.at("FRSRC.DBF"));
  EXPECT_EQ(after.at("FRM.NTX"), fresh.at("FRSRC.NTX"));
}

TEST_F(RegisterInstallTest, TheNewRegisterKeepsTheLayoutOfTheFirstOldRecordOfEachNumber) {
  Old();
  New();
  EXPECT_TRUE(Handler().InstallNewRegister());
  EXPECT_FALSE(FileExists("C:\\FRSRC.DBF"));
  EXPECT_FALSE(FileExists("C:\\FRSRC.NTX"));
  EXPECT_EQ(Heads(), (std::vector<std::string>{"new seven", "new five", "new five b", "new nine"}));
  // By number: 07 takes 33, both 05 records take 11 from the first old 05, and 09 finds no old
  // record and keeps its own 4.
  EXPECT_EQ(Column("C:\\FRM.DBF", "W_TOP"), (std::vector<std::string>{"33", "11", "11", "4"}));
  // The old 07 set no colour and reads 0 once copied, while 09 was given nothing and stays blank.
  EXPECT_EQ(Column("C:\\FRM.DBF", "W_BKCOLOR"), (std::vector<std::string>{"0", "99", "99", ""}));
  EXPECT_EQ(Column("C:\\FRM.DBF", "W_FONT"), (std::vector<std::string>{"f", "", "", ""}));
  // Its index came with it: the new register reads.
  CDbTable* t = GetTable(6);
  ASSERT_TRUE(t->Open("C:\\FRM", "FRM", true, false, 1));
  t->SetOrder(1);
  CWndBase w(9);
  EXPECT_TRUE(WndReg().ReadWindow(&w));
  EXPECT_EQ(w.m_heading, "new nine");
}

TEST_F(RegisterInstallTest, ANewRegisterOutsideTheProgramFolderIsIgnored) {
  // The current folder is C:\; the program folder is another one.
  g_pEvaluator->SetVarText("Sys_Dir", "C:\\SYS\\");
  std::filesystem::create_directories(Disk("C:\\SYS\\X").parent_path());
  Old();
  New();
  const auto before = Files();
  EXPECT_TRUE(Handler().InstallNewRegister());
  EXPECT_EQ(Files(), before);
}

TEST_F(RegisterInstallTest, AnIncompleteNewSetIsLeftAndNamed) {
  Old();
  New("C:\\", false);
  const auto before = Files();
  EXPECT_TRUE(Handler().InstallNewRegister());
  EXPECT_EQ(Files(), before);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("FRSRC.NTX"), std::string::npos);
  // Without an old register there is none at all.
  std::filesystem::remove(Disk("C:\\FRM.DBF"));
  // The old table is gone and the new set still lacks its index, so no register is usable and the
  // result turns false.
  EXPECT_FALSE(WndReg().InstallNewRegister());
  EXPECT_TRUE(FileExists("C:\\FRSRC.DBF"));
}

TEST_F(RegisterInstallTest, AFailureAtAnyStepOfTheSwitchKeepsTheOldRegisterWhole) {
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    // Each pass needs an empty folder, or files of the pass before would count in the size check.
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
    Old();
    const auto old = Files();
    New();
    dbi::g_failStep = step;
    EXPECT_TRUE(Handler().InstallNewRegister());
    dbi::g_failStep = 0;
    const auto after = Files();
    EXPECT_EQ(after.at("FRM.DBF"), old.at("FRM.DBF"));
    EXPECT_EQ(after.at("FRM.NTX"), old.at("FRM.NTX"));
    EXPECT_TRUE(after.count("FRSRC.DBF") && after.count("FRSRC.NTX"));
    EXPECT_EQ(after.size(), 4u);  // no work or backup files left behind
  }
}

TEST_F(RegisterInstallTest, ARegisterHeldOpenElsewhereIsNotReplaced) {
  Old();
  const auto old = Files();
  New();
  CDbTable held;
  ASSERT_NE(held.Open("C:\\FRM", "HELD", true, true, 0), 0);
  // The open table blocks the switch, yet the result is true because the old register still
  // serves.
  EXPECT_TRUE(Handler().InstallNewRegister());
  held.Close();
  const auto after = Files();
  EXPECT_EQ(after.at("FRM.DBF"), old.at("FRM.DBF"));
  EXPECT_TRUE(after.count("FRSRC.DBF"));
}
