// The form window: opening a form of 100 rows of 10 result cells over a
// linked window (the load, the entry code, the fit to the headless printer,
// then a reload that evaluates every cell), and choosing the rows of a
// 50-page run of a header, a repeated block of two rows over 2,500 data rows
// and a foot, without drawing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/BlankBenchData.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"

namespace {

constexpr int kRows = 100;
constexpr int kCells = 10;
constexpr int kDataRows = 2500;
constexpr int kPages = 50;

// The window the form prints: its rows end after kDataRows steps of a block.
class DataWindow : public CWndBase {
 public:
  DataWindow() : CWndBase(25, 2) { m_open = true; }
  ~DataWindow() override { m_open = false; }
  int SaveLevel(int n) override { return n; }
  int GetLevelCount() override { return kPages; }

  int left = kDataRows;
};

struct Fixture {
  std::filesystem::path dir;
  plat::ScopedHeadlessUi ui;
  plat::ScopedHeadlessPrinter printer;
  CEvaluator* ev = nullptr;
  DataWindow data;
  CWndBase forms{17, 2};

  Fixture() {
    InstallBuiltins();
    ev = new CEvaluator;
    dir = std::filesystem::temp_directory_path() / ("form_window_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    blankbench::MakeFormBases();
    forms.m_pCaller = &data;

    CBlankWnd form;
    GetTable(15)->Append(false, true, nullptr, nullptr);
    GetTable(15)->SetFieldTextByName("FML", "Copy_Print := 1, .T.");
    GetTable(15)->Commit();
    BlankHeads()->LoadBlank(form);
    form.m_rows.assign(kRows, CBlankRow());
    for (CBlankRow& row : form.m_rows) {
      row.m_pOwner = &form;
      row.m_cells.clear();
      for (int c = 0; c < kCells; ++c) {
        CBlankCell& cell = row.m_cells.emplace_back();
        cell.m_pOwner = &form;
        cell.m_kind = kCellResult;
        cell.m_formula = "STR(12.5, 6, 2)";
      }
      row.EnsureRowEnd();
    }
    form.m_modified = true;
    BlankHeads()->SaveBlank(form);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_OpenFormWindow(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    CBlankWnd w(18);
    w.m_pCaller = &f.forms;
    GetTable(15)->GoTop();
    if (!w.Prepare(0) || !w.Reload(nullptr, false, false)) state.SkipWithError("the form did not open");
    if (w.m_rows.size() != kRows || w.m_rows.back().m_cells[0].m_result != " 12.50")
      state.SkipWithError("the cells were not evaluated");
    w.m_pCaller = nullptr;
  }
}
BENCHMARK(BM_OpenFormWindow)->Unit(benchmark::kMillisecond);

// A header, a '*' block of two rows and a foot; each pass through the block
// steps the data window on, a page holds 50 blocks, and a new page opens the
// block again at its start.
void BM_RowsOfA50PageRun(benchmark::State& state) {
  Fixture& f = F();
  CBlankWnd w(18);
  w.m_pLinked = &f.data;
  const char functions[] = {kRowPlain, kRowRepeatStart, kRowPlain, kRowPlain, kRowBlockEnd, kRowPlain};
  for (char fn : functions) {
    CBlankRow& row = w.m_rows.emplace_back();
    row.m_pOwner = &w;
    row.m_function = fn;
    if (fn == kRowPlain) {
      row.m_cells.insert(row.m_cells.begin(), CBlankCell());
      row.m_cells.front().m_pOwner = &w;
    }
  }
  long rows = 0;
  for (auto _ : state) {
    f.data.left = kDataRows;
    f.data.m_endOfRows = false;
    SetSysVarLogical(SysVar::Min_Page, true);
    w.BeginPrinting(false);
    for (int page = 1; page <= kPages; ++page) {
      w.BeginPage(page);
      w.m_currentPage = page;
      // The stacks are emptied at a page start: the block opens again.
      if (page > 1) w.SetCurrentRow(1);
      bool end = false;
      for (int n = 0; n < 50 * 2 + 2 && !end; ++n) {
        const int row = w.NextPrintRow(false, &end, n == 0, nullptr, nullptr, nullptr);
        if (row < 0) break;
        ++rows;
        if (row == 3 && --f.data.left <= 0) f.data.m_endOfRows = true;
      }
      if (end) break;
    }
  }
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RowsOfA50PageRun)->Unit(benchmark::kMillisecond);

}  // namespace
