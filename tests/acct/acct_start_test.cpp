// The accounting application's start on a program folder laid out from the
// built data set, on 15 March 2004: what the start-up leaves for the
// accounting.
#include <gtest/gtest.h>

#include <set>

#include "acct/AcctSettings.h"
#include "app/FirmRegHandler.h"
#include "app/ProgramFolder.h"
#include "core/SysVars.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/acct/acct_fixture.h"
#include "wnd/FieldFmtHandler.h"

using namespace plat::literals;

namespace accttest {
namespace {

class AcctStartTest : public AcctTest {
 protected:
  void SetUp() override {
    AcctTest::SetUp();
    const std::string home = (dir_ / "home").string();
    std::string cause;
    ASSERT_TRUE(LayOutProgramFolder(home, TESK_DATA_DIR, &cause)) << cause;
    MapProgramDrives(home);
    ASSERT_TRUE(app_->LoadBasesRegister());
    ASSERT_TRUE(app_->LoadVariables(true));
    auto* firms = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
    ASSERT_NE(firms, nullptr);
    ASSERT_TRUE(firms->SelectFirm());
    ASSERT_TRUE(app_->LoadVariables(false));
  }
};

TEST_F(AcctStartTest, TheStartLeavesTheAccountingReady) {
  EXPECT_NE(dynamic_cast<CFieldFmtHandler*>(GetTable(32)->m_pHandler), nullptr);
  EXPECT_EQ(GetTable(46)->m_pHandler, nullptr);
  // The example's variables set the settings an accountant sets.
  std::set<std::string> names;
  {
    CTableUseScope scope(14, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& vars = *GetTable(14);
    for (vars.GoTop(); !vars.IsEof(); vars.Skip())
      names.insert(std::string(plat::TrimRight(vars.GetFieldStringByName("VAR_NAME"))));
  }
  for (const char* name : {"Ch_Kas", "Rec_Main", "IS_ACC", "IS_FIFO", "DIR_TMP", "DOS_DIR"})
    EXPECT_TRUE(names.count(name)) << name;
  EXPECT_EQ(AcctSettingText(AcctSetting::Ch_Kas), "50");
  EXPECT_TRUE(AcctSettingLogical(AcctSetting::IS_FIFO));
  // The period is active, its year folder made and its caption built.
  EXPECT_TRUE(g_pPeriod->m_active);
  EXPECT_EQ(SysVarText(SysVar::Y_DIR), "C:\\WORK\\2004\\");
  EXPECT_EQ(g_pPeriod->m_caption, "Март 2004 г."_w);
  EXPECT_TRUE(g_pPeriod->OnCommand(39, 2));
  EXPECT_EQ(g_pPeriod->m_caption, "Апрель 2004 г."_w);
}

TEST_F(AcctStartTest, AStoredSettingReplacesItsDefault) {
  {
    CTableUseScope scope(14, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& vars = *GetTable(14);
    ASSERT_TRUE(vars.Seek("Ch_Kas"));
    vars.SetFieldTextByName("VAR_VALUE", "'51'");
    ASSERT_TRUE(vars.Commit(true));
  }
  ASSERT_TRUE(app_->LoadVariables(false));
  EXPECT_EQ(AcctSettingText(AcctSetting::Ch_Kas), "51");
}

}  // namespace
}  // namespace accttest
