// The shell over a program folder laid out from the delivered data set:
// the register of bases, the variables bases, the example organisation and
// the year folder, as a first start meets them.
#include "app/FirmRegHandler.h"
#include "app/Period.h"
#include "app/ProgramFolder.h"
#include "app/SystemApp.h"
#include "platform/Text.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

class DeliveredDataTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    home_ = dir_ / "home";
    std::string cause;
    ASSERT_TRUE(LayOutProgramFolder(home_.string(), TESK_DATA_DIR, &cause)) << cause;
    MapProgramDrives(home_.string());
  }
  std::filesystem::path home_;
};

}  // namespace

TEST_F(DeliveredDataTest, AFirstStartLoadsTheBasesSelectsTheExampleAndSetsTheYear) {
  CSystemApp app;
  CPeriod period;
  ASSERT_TRUE(app.LoadBasesRegister());
  EXPECT_EQ(GetTableArray().size(), 72u);  // the goods' monthly average prices, base 71, come last
  for (auto [n, alias] : {std::pair{1, "BASES"}, {9, "FIRMS"}, {12, "VARS"}, {14, "FVARS"}})
    EXPECT_EQ(GetTable(n)->m_alias, alias);
  EXPECT_EQ(GetTable(12)->GetFilePath(0), "C:\\VARS");
  ASSERT_TRUE(app.LoadVariables(true));

  auto* firms = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
  ASSERT_NE(firms, nullptr);
  ASSERT_TRUE(firms->SelectFirm());
  EXPECT_EQ(SysVarText(SysVar::Net_Dir), "C:\\WORK\\");
  EXPECT_EQ(std::string(plat::TrimRight(SysVarText(SysVar::Firm))), "ООО \"Пример\""_w);
  EXPECT_EQ(Column("C:\\FIRMS.DBF", "F_PATH"), std::vector<std::string>{"C:\\WORK"});

  // The organisation's variables are made from their template in its folder.
  ASSERT_TRUE(app.LoadVariables(false));
  EXPECT_TRUE(std::filesystem::exists(home_ / "WORK" / "FVARS.DBF"));
  period.SetYearDir(true);
  EXPECT_TRUE(std::filesystem::is_directory(home_ / "WORK" / "2004"));
  EXPECT_EQ(period.m_caption, "Март 2004 г."_w);
  EXPECT_TRUE(ui_->messages.empty());
}
