// Editing a form of 1,000 rows of 10 cells each in memory: moving 500
// selected rows before row 10, copying 500 selected rows and pasting them
// (into a form of 500 rows shown in the same window number, since a form
// holds at most 1,000 rows), and the status text of the last row's position.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "forms/BlankWnd.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/HeadlessUi.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCells = 10;
constexpr int kSelected = 500;

std::vector<CBlankRow> MakeRows(CBlankWnd& wnd, int count) {
  std::vector<CBlankRow> rows(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    CBlankRow& row = rows[static_cast<std::size_t>(r)];
    row.m_pOwner = &wnd;
    row.m_record = r + 1;
    for (int c = 0; c < kCells; ++c) {
      CBlankCell cell;
      cell.m_pOwner = &wnd;
      cell.m_text = "cell " + std::to_string(r) + "." + std::to_string(c);
      cell.m_record = r * kCells + c + 1;
      row.m_cells.insert(row.m_cells.end() - 1, cell);
    }
  }
  return rows;
}

struct Fixture {
  plat::ScopedHeadlessUi ui;
  plat::ScopedHeadlessFrameHost host;
  CSystemApp app;
  CBlankWnd wnd{18};
  std::vector<CBlankRow> rows = MakeRows(wnd, kRows);

  // The form as made, every other row selected.
  void Reset() {
    wnd.m_rows = rows;
    wnd.m_selCount = 0;
    for (int i = 0; i < kSelected; ++i) wnd.SelectRow(2 * i + 1);
    wnd.m_curRow = 10;
    wnd.m_curCol = 0;
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_MoveRows(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    f.wnd.BeginMoveMode();
    f.wnd.m_curRow = 10;
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.wnd.MoveRows());
  }
}
BENCHMARK(BM_MoveRows)->Unit(benchmark::kMillisecond);

void BM_CopyAndPasteRows(benchmark::State& state) {
  Fixture& f = Shared();
  CBlankWnd target(18);
  const std::vector<CBlankRow> half = MakeRows(target, kRows - kSelected);
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    target.m_rows = half;
    state.ResumeTiming();
    std::string text;
    f.wnd.GetCopyText(text);
    benchmark::DoNotOptimize(target.AddRows(1, false, false, true));
  }
  if (target.m_rows.size() != static_cast<std::size_t>(kRows)) state.SkipWithError("not pasted");
}
BENCHMARK(BM_CopyAndPasteRows)->Unit(benchmark::kMillisecond);

void BM_CellPosTextOnTheLastRow(benchmark::State& state) {
  Fixture& f = Shared();
  f.Reset();
  f.wnd.m_curRow = kRows - 1;
  f.wnd.m_curCol = kCells;
  std::string text;
  for (auto _ : state) {
    f.wnd.GetCellPosText(text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_CellPosTextOnTheLastRow)->Unit(benchmark::kMicrosecond);

}  // namespace
