// The example organisation started as the program starts it: the data set
// laid out in a program folder, the accounting objects built, the variables
// loaded, the organisation selected and its year folder made, "00" logged in.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "acct/AcctApp.h"
#include "acct/AcctEvaluator.h"
#include "acct/WorkPeriod.h"
#include "app/FirmRegHandler.h"
#include "app/ProgramFolder.h"
#include "builtins/Builtins.h"
#include "core/SysVars.h"
#include "db/TableUseScope.h"
#include "tests/app/app_fixture.h"

namespace accttest {

class ExampleOrgTest : public apptest::AppTest {
 public:
  void SetUp() override {
    AppTest::SetUp();
    home_ = dir_ / "home";
    std::string cause;
    ASSERT_TRUE(LayOutProgramFolder(home_.string(), TESK_DATA_DIR, &cause)) << cause;
    MapProgramDrives(home_.string());
    InstallBuiltins();
    evaluator_.reset();
    app_ = InitAcctApp();
    period_ = std::make_unique<CWorkPeriod>();
    evaluator_ = std::make_unique<CAcctEvaluator>();
    ASSERT_TRUE(app_->LoadBasesRegister());
    ASSERT_TRUE(app_->LoadVariables(true));
    auto* firms = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
    ASSERT_NE(firms, nullptr);
    ASSERT_TRUE(firms->SelectFirm());
    ASSERT_TRUE(app_->LoadVariables(false));
    period_->SetYearDir(true);
    SetSysVarText(SysVar::User_Code, "00");
  }
  void TearDown() override {
    scope_.reset();
    AppTest::TearDown();
    period_.reset();
    app_.reset();
  }

 protected:
  std::filesystem::path home_;
  std::unique_ptr<CAcctApp> app_;
  std::unique_ptr<CWorkPeriod> period_;
  std::unique_ptr<CTableUseScope> scope_;
};

}  // namespace accttest
