// The start-up chain over the delivered data set, headless (the register of
// bases, BSREG, the variables, the menus, the windows register, the
// organisation), and a rebuild of the run-time menus.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "acct/AcctApp.h"
#include "acct/AcctEvaluator.h"
#include "acct/WorkPeriod.h"
#include "app/Period.h"
#include "app/ProgramFolder.h"
#include "app/RegKeys.h"
#include "app/SystemApp.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "db/BaseRegister.h"
#include "db/TableRegistry.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;

// A program folder laid out from the data set the build wrote beside the program.
struct Folder {
  Folder() {
    path = fs::temp_directory_path() / ("tesk_app_bench_" + std::to_string(getpid()));
    fs::remove_all(path);
    const fs::path data = fs::canonical("/proc/self/exe").parent_path().parent_path() / "gui/data";
    ok = PrepareProgramFolder((path / "tesk").string(), data.string());
    CRegKeys keys;
    int mode = CSystemApp::kNormalStart;
    keys.Open("Main", &mode, true, nullptr);
    keys.WriteSetup(CSystemApp::kNormalStart);
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
  bool ok = false;
};

void BM_StartUpChain(benchmark::State& state) {
  plat::ScopedHeadlessUi ui;
  plat::ScopedHeadlessFrameHost host;
  plat::MemorySettings settings;
  plat::ISettings* previous = plat::SetSettings(&settings);
  InstallBuiltins();
  {
    Folder folder;
    if (!folder.ok) state.SkipWithError("no data set");
    // The objects of the program's run: the accounting application's.
    CAcctApp app;
    CWorkPeriod period;
    CAcctEvaluator evaluator;
    for (auto _ : state) {
      CBsReg openBases;
      ResetTables(0);
      benchmark::DoNotOptimize(app.StartUp());
      state.PauseTiming();
      app.ExitInstance();
      state.ResumeTiming();
    }
  }
  plat::SetSettings(previous);
  plat::ClearDriveRoots();
}
BENCHMARK(BM_StartUpChain)->Unit(benchmark::kMillisecond);

void BM_RebuildMenus(benchmark::State& state) {
  plat::ScopedHeadlessUi ui;
  plat::MemorySettings settings;
  plat::ISettings* previous = plat::SetSettings(&settings);
  InstallBuiltins();
  {
    Folder folder;
    CSystemApp app;
    CEvaluator evaluator;
    ResetTables(0);
    if (!folder.ok || !app.LoadBasesRegister() || !app.CreateMainMenu())
      state.SkipWithError("menus did not build");
    for (auto _ : state) app.RebuildMenus();
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
  }
  plat::SetSettings(previous);
  plat::ClearDriveRoots();
}
BENCHMARK(BM_RebuildMenus)->Unit(benchmark::kMillisecond);

}  // namespace
