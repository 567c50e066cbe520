/*
 * Brings up a whole accounting run in the constructor and takes it down in the destructor, so a
 * benchmark keeps one ExampleOrg alive while it uses the bases. The set-up stops at the first step
 * that fails and leaves the outcome in ok(), to be checked before use. Settings, clock and tables
 * are shared by the whole program, so two such objects must not overlap.
 */
#pragma once
// The accounting benchmarks over the delivered data set: the data laid out
// in a scratch program folder, the example organisation selected in March
// 2004 and "00" logged in, all taken down at the end.
#include <unistd.h>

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
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Clock.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"

namespace acctbench {

class ExampleOrg {
 public:
  explicit ExampleOrg(const std::string& name) {
    namespace fs = std::filesystem;
    path_ = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(path_);
    previous_ = plat::SetSettings(&settings_);
    oldClock_ = plat::SetClock(plat::FixedClock({2004, 3, 15}));
    InstallBuiltins();
    // Two levels up from the program: build/bench/x leads to build/gui/data.
    const fs::path data = fs::canonical("/proc/self/exe").parent_path().parent_path() / "gui/data";
    ResetTables(0);
    app_ = InitAcctApp();
    period_ = std::make_unique<CWorkPeriod>();
    evaluator_ = std::make_unique<CAcctEvaluator>();
    // The whole && chain is the condition, so base 9 is looked up only once all three steps have
    // succeeded.
    auto* firms = PrepareProgramFolder((path_ / "tesk").string(), data.string()) && app_->LoadBasesRegister() &&
                          app_->LoadVariables(true)
                      ? dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler)
                      : nullptr;
    ok_ = firms && firms->SelectFirm() && app_->LoadVariables(false);
    // The constructor still completes, so the destructor runs and undoes the partial set-up.
    if (!ok_) return;
    period_->SetYearDir(true);
    SetSysVarText(SysVar::User_Code, "00");
  }
  ~ExampleOrg() {
    // Bases are closed and dropped while the application, evaluator and period still exist for
    // their handlers.
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
    evaluator_.reset();
    app_.reset();
    period_.reset();
    plat::SetClock(oldClock_);
    // Must come before settings_ is destroyed with the members, or the program would keep a
    // dangling pointer.
    plat::SetSettings(previous_);
    plat::ClearDriveRoots();
    std::filesystem::remove_all(path_);
  }
  ExampleOrg(const ExampleOrg&) = delete;
  ExampleOrg& operator=(const ExampleOrg&) = delete;
  bool ok() const { return ok_; }
  // The headless UI that answers the questions.
  plat::HeadlessUi& Ui() { return *ui_; }

 protected:
  bool ok_ = false;

 private:
  plat::ScopedHeadlessUi ui_;
  plat::MemorySettings settings_;
  plat::ISettings* previous_ = nullptr;
  plat::ClockSource oldClock_;
  std::filesystem::path path_;
  std::unique_ptr<CAcctApp> app_;
  std::unique_ptr<CWorkPeriod> period_;
  std::unique_ptr<CEvaluator> evaluator_;
};

}  // namespace acctbench
