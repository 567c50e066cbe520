#pragma once
// The chart of accounts and the analytic plan as delivered: a program
// folder laid out from the built data set in a temporary folder (drive C),
// the register of bases loaded by the accounting application (which gives
// the plans their handlers and tree sources), the example organisation
// selected, the clock at 15 March 2004. Bases 25 and 26 are held open in
// order 1, as a journal pass holds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "acct/AccountCode.h"
#include "acct/AcctPlanHandler.h"
#include "acct/AcctPlanTree.h"
#include "acct/AnalPlanHandler.h"
#include "acct/AnalPlanTree.h"
#include "app/FirmRegHandler.h"
#include "app/ProgramFolder.h"
#include "acct/AcctApp.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "tests/app/dataset_fixture.h"
#include "tests/app/app_fixture.h"

namespace accttest {

using namespace plat::literals;

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSettings_ = plat::SetSettings(&settings_);
    previousClock_ = plat::SetClock(plat::FixedClock({2004, 3, 15}));
    ASSERT_TRUE(PrepareProgramFolder((temp_.path() / "tesk").string(), TESK_DATA_DIR));
    ResetTables(0);
    apptest::RegisterDeliveredNames(evaluator_);
    app_ = InitAcctApp();
    ASSERT_TRUE(app_->LoadBasesRegister());
    auto* firms = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
    ASSERT_NE(firms, nullptr);
    ASSERT_TRUE(firms->SelectFirm());
    bases_ = std::make_unique<CTableUseScope>();
    bases_->Add(CAcctPlanHandler::kBase, 1);
    bases_->Add(CAnalPlanHandler::kBase, 1);
    ASSERT_TRUE(bases_->Open(false));
    for (const auto& m : ui_->messages) ADD_FAILURE() << plat::AnsiToUtf8(m.text);
    ui_->ClearRecords();
  }
  void TearDown() override {
    bases_.reset();
    app_->DeleteWindows(0);
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
    app_.reset();
    plat::SetClock(previousClock_);
    plat::SetSettings(previousSettings_);
    plat::ClearDriveRoots();
  }

  CDbTable& Chart() { return *GetTable(CAcctPlanHandler::kBase); }
  CDbTable& Plan() { return *GetTable(CAnalPlanHandler::kBase); }
  CAcctPlanHandler& ChartHandler() { return *dynamic_cast<CAcctPlanHandler*>(Chart().m_pHandler); }
  CAnalPlanHandler& PlanHandler() { return *dynamic_cast<CAnalPlanHandler*>(Plan().m_pHandler); }
  CAcctPlanTree& ChartTree() { return *dynamic_cast<CAcctPlanTree*>(Chart().m_pTreeSource); }
  CAnalPlanTree& PlanTree() { return *dynamic_cast<CAnalPlanTree*>(Plan().m_pTreeSource); }

  // Stands on the record of a key in order 1 of a base (padded to width).
  static bool StandOn(CDbTable& t, const std::string& key, int width) {
    t.SetOrder(1);
    return t.Seek(CAcctPlanHandler::Widen(key, width), true, tbl::kSeekExact);
  }
  bool OnAccount(const std::string& key) { return StandOn(Chart(), key, CAcctPlanHandler::kKeyWidth); }
  bool OnNode(const std::string& key) { return StandOn(Plan(), key, CAnalPlanHandler::kKeyWidth); }

  // Every record of the chart as N_UPCOUNT|N_COUNT|TYPE_C, in order 1.
  std::vector<std::string> ChartRows() {
    std::vector<std::string> rows;
    CDbTable& t = Chart();
    const long record = t.GetRecNo();
    const int order = t.SetOrder(1);
    for (t.GoTop(); !t.IsEof(); t.Skip())
      rows.push_back(t.GetFieldRawByName("N_UPCOUNT") + "|" + t.GetFieldRawByName("N_COUNT") + "|" +
                     t.GetFieldRawByName("TYPE_C"));
    t.SetOrder(order);
    t.GoTo(record);
    return rows;
  }

  // Every record of the chart byte for byte, in record order.
  std::vector<std::string> ChartBytes() {
    std::vector<std::string> records;
    CDbTable& t = Chart();
    const long record = t.GetRecNo();
    const int order = t.SetOrder(0);
    for (t.GoTop(); !t.IsEof(); t.Skip()) records.push_back(t.GetBuffer());
    t.SetOrder(order);
    t.GoTo(record);
    return records;
  }

  // The texts of the messages shown, in UTF-8.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(plat::AnsiToUtf8(m.text));
    return out;
  }

  plat::ScopedHeadlessUi ui_;
  plat::MemorySettings settings_;
  datatest::TempFolder temp_;
  CEvaluator evaluator_;
  std::unique_ptr<CAcctApp> app_;
  std::unique_ptr<CTableUseScope> bases_;

 private:
  plat::ISettings* previousSettings_ = nullptr;
  plat::ClockSource previousClock_;
};

}  // namespace accttest
