// A table window over 100,000 records: a start key that takes half of them
// and a window filter that keeps about a third of those. The first screen
// (a reload that Esc stops at its first poll, then the texts of 40 rows),
// all rows with their totals, and the idle steps that load the rest.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/WndBenchData.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "wnd/TblWnd.h"

namespace {
constexpr int kRecords = 100000;

struct Fixture {
  std::filesystem::path dir;
  CEvaluator ev;
  plat::ScopedHeadlessUi ui;
  CTblWnd window{50, 2};
  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("tblwnd_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    CDbTable& t = wndbench::MakeWndBase(kRecords);
    window.m_pTable = &t;
    window.m_rowsAreRecords = true;
    for (auto [name, type, len, dec] :
         {std::tuple{"CODE", 'C', 8, 0}, {"AMT", 'N', 10, 2}, {"NAME", 'C', 12, 0},
          {"CODE", 'C', 8, 0}}) {
      CColumn c;
      c.Fill(&window, name, name, type, len, dec, "", "", "", "", "", -1);
      c.m_ordinal = static_cast<std::uint8_t>(window.m_columns.size());
      c.m_summed = type == 'N';
      window.m_columns.push_back(std::move(c));
    }
    window.SetFilter("AMT < 333");
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_FirstScreen(benchmark::State& state) {
  Fixture& f = F();
  CValue start("A");
  std::string text;
  for (auto _ : state) {
    f.ui->pendingKeys.assign(1, plat::kVkEscape);
    f.window.Reload(&start, false, false);
    for (int r = 0; r < 40 && r < f.window.GetRowCount(); ++r) {
      f.window.SetCurrentRow(r);
      for (CColumn& c : f.window.m_columns) c.GetDisplayText(&text);
    }
    benchmark::DoNotOptimize(text);
  }
  state.counters["rows"] = f.window.GetRowCount();
}
BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond);

void BM_AllRowsWithTotals(benchmark::State& state) {
  Fixture& f = F();
  CValue start("A");
  for (auto _ : state) {
    f.ui->pendingKeys.clear();
    f.window.Reload(&start, false, false);
  }
  state.counters["rows"] = f.window.GetRowCount();
}
BENCHMARK(BM_AllRowsWithTotals)->Unit(benchmark::kMillisecond);

void BM_IdleStepsAfterEsc(benchmark::State& state) {
  Fixture& f = F();
  CValue start("A");
  for (auto _ : state) {
    state.PauseTiming();
    f.ui->pendingKeys.assign(1, plat::kVkEscape);
    f.window.Reload(&start, false, false);
    state.ResumeTiming();
    while (f.window.LoadIdleRecord()) {
    }
  }
  state.counters["rows"] = f.window.GetRowCount();
}
BENCHMARK(BM_IdleStepsAfterEsc)->Unit(benchmark::kMillisecond);

}  // namespace
