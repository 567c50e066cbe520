// The account check of a journal pass: posting sides checked against the
// delivered chart of accounts and analytic plan, every kind of answer, with
// both bases open as a pass holds them; and account texts settled without a
// window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "acct/AccountCode.h"
#include "acct/AcctApp.h"
#include "app/FirmRegHandler.h"
#include "app/ProgramFolder.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;

// The delivered data laid out in a temporary program folder, the example
// organisation selected and bases 25 and 26 held open.
class Plans {
 public:
  Plans() {
    path_ = fs::temp_directory_path() / ("tesk_account_bench_" + std::to_string(getpid()));
    fs::remove_all(path_);
    previous_ = plat::SetSettings(&settings_);
    InstallBuiltins();
    evaluator_ = std::make_unique<CEvaluator>();
    const fs::path data = fs::canonical("/proc/self/exe").parent_path().parent_path() / "gui/data";
    ResetTables(0);
    app_ = InitAcctApp();
    auto* firms = PrepareProgramFolder((path_ / "tesk").string(), data.string()) &&
                          app_->LoadBasesRegister()
                      ? dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler)
                      : nullptr;
    scope_.Add(25, 1);
    scope_.Add(26, 1);
    ok_ = firms && firms->SelectFirm() && scope_.Open(false);
  }
  ~Plans() {
    scope_.Release();
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
    app_.reset();
    evaluator_.reset();
    plat::SetSettings(previous_);
    plat::ClearDriveRoots();
    fs::remove_all(path_);
  }
  bool ok() const { return ok_; }

 private:
  plat::ScopedHeadlessUi ui_;
  plat::MemorySettings settings_;
  plat::ISettings* previous_ = nullptr;
  fs::path path_;
  std::unique_ptr<CEvaluator> evaluator_;
  std::unique_ptr<CAcctApp> app_;
  CTableUseScope scope_;
  bool ok_ = false;
};

// 200,000 sides: accepted without and with an object, a group, a missing
// account, a wrong object, a section itself, a missing object.
void BM_CheckSides(benchmark::State& state) {
  Plans plans;
  if (!plans.ok()) state.SkipWithError("the plans did not open");
  const std::vector<std::pair<CValue, CValue>> sides = {
      {CValue("51   "), CValue("")},         {CValue("60.1 "), CValue("00010004")},
      {CValue("41.1 "), CValue("00030002")}, {CValue("60   "), CValue("")},
      {CValue("95   "), CValue("")},         {CValue("60.1 "), CValue("00020001")},
      {CValue("62.1 "), CValue("0001")},     {CValue("68.2 "), CValue("")},
      {CValue("90.1 "), CValue("")},         {CValue("76.4 "), CValue("00020003")},
  };
  constexpr int kSides = 200000;
  CAccountCode code;
  for (auto _ : state) {
    int accepted = 0;
    for (int i = 0; i < kSides; ++i) {
      const auto& side = sides[static_cast<std::size_t>(i) % sides.size()];
      accepted += code.CheckSide(side.first, side.second) ? 1 : 0;
    }
    benchmark::DoNotOptimize(accepted);
  }
  state.counters["sides"] = kSides;
}
BENCHMARK(BM_CheckSides)->Unit(benchmark::kMillisecond);

// 100,000 texts of the chart settled without a window.
void BM_ChooseWithoutWindow(benchmark::State& state) {
  Plans plans;
  if (!plans.ok()) state.SkipWithError("the plans did not open");
  const std::vector<std::string> texts = {"51", "60.1", "41,1", "68.2", "99", "60", "10.9", "62.2*"};
  constexpr int kChoices = 100000;
  for (auto _ : state) {
    int settled = 0;
    for (int i = 0; i < kChoices; ++i) {
      CAccountCode code(texts[static_cast<std::size_t>(i) % texts.size()]);
      settled += code.Choose(nullptr, true) ? 1 : 0;
    }
    benchmark::DoNotOptimize(settled);
  }
  state.counters["choices"] = kChoices;
}
BENCHMARK(BM_ChooseWithoutWindow)->Unit(benchmark::kMillisecond);

}  // namespace
