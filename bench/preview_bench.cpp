// The print preview of a form whose '*' block prints a linked table window
// of 2,000 rows, 40 rows a page (50 pages), run headless through the
// preview client on the headless printer at 600 dpi, each page drawn on a
// recording surface as the host draws it: opening the preview to its first
// page; "Следующая" from page 1 to page 50, every page laid out once; the
// pages laid out again after the print options.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/BlankBenchData.h"
#include "bench/WndBenchData.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "forms/PrintPreview.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessUi.h"
#include "platform/HeadlessWndDialogs.h"
#include "platform/Path.h"
#include "platform/RecordingSurface.h"
#include "tests/forms/blank_null_widget.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kRows = 2000;
constexpr int kPages = 50;

struct Fixture {
  std::filesystem::path dir;
  plat::ScopedHeadlessUi ui;
  plat::ScopedHeadlessPrinter printer;
  plat::ScopedHeadlessWndDialogs dialogs;
  CEvaluator* ev = nullptr;
  CTblWnd window{50, 2};
  blanktest::NullBlankWidget widget;
  CBlankWnd form{18};
  CBlankView view{&form, &widget};

  Fixture() {
    InstallBuiltins();
    ev = new CEvaluator;
    dir = std::filesystem::temp_directory_path() / ("preview_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    window.m_pTable = &wndbench::MakeWndBase(kRows);
    window.m_rowsAreRecords = true;
    // Rows of 158 printer dots at 600 dpi: 40 of them below the header fill a page.
    window.m_rowHeight = 158;
    blankbench::TableUnderGeneralForm(window, form, view, 1);
  }
  ~Fixture() {
    window.m_open = false;
    std::filesystem::remove_all(dir);
  }

  void Reset() {
    form.GoFirstRow();
    form.BeginPrinting(true);
  }
  // The page drawn as the host draws it.
  static void Draw(CMyPrev& preview) {
    plat::RecordingSurface page(preview.DpiX(), preview.DpiY(), true);
    page.clip = plat::Rect{0, 0, preview.PageWidth(), preview.PageHeight()};
    preview.DrawPage(page);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_PreviewOpensOnItsFirstPage(benchmark::State& state) {
  Fixture& f = F();
  int highest = 0;
  for (auto _ : state) {
    f.Reset();
    CMyPrev preview(f.view);
    if (!preview.Start()) state.SkipWithError("the preview did not start");
    Fixture::Draw(preview);
    highest = preview.Info().maxPage;
  }
  if (highest != 2) state.SkipWithError("more pages were laid out than the first");
}
BENCHMARK(BM_PreviewOpensOnItsFirstPage)->Unit(benchmark::kMillisecond);

// One iteration pages through the whole form; the time per page is the
// iteration's over 50.
void BM_PreviewNextPageByPage(benchmark::State& state) {
  Fixture& f = F();
  int last = 0, laidOut = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    CMyPrev preview(f.view);
    if (!preview.Start()) state.SkipWithError("the preview did not start");
    Fixture::Draw(preview);
    const int before = f.view.m_pagesOutput;
    state.ResumeTiming();
    while (preview.IsEnabled(plat::IPreviewClient::kNext)) {
      preview.Command(plat::IPreviewClient::kNext);
      Fixture::Draw(preview);
    }
    state.PauseTiming();
    last = preview.CurrentPage();
    laidOut = f.view.m_pagesOutput - before;
    state.ResumeTiming();
  }
  if (last != kPages) state.SkipWithError("not 50 pages");
  if (laidOut != kPages - 1) state.SkipWithError("a page was laid out more than once");
  state.counters["pages"] = last;
  state.counters["per_next"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (kPages - 1),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PreviewNextPageByPage)->Unit(benchmark::kMillisecond);

void BM_PreviewLaidOutAgainAfterThePrintOptions(benchmark::State& state) {
  Fixture& f = F();
  f.Reset();
  CMyPrev preview(f.view);
  if (!preview.Start()) state.SkipWithError("the preview did not start");
  Fixture::Draw(preview);
  for (auto _ : state) {
    f.dialogs->printParamAnswers.push_back([](plat::IPrintParamDialogClient&) { return true; });
    preview.Command(CMyPrev::kCmdPrintParams);
    Fixture::Draw(preview);
  }
  if (preview.CurrentPage() != 1) state.SkipWithError("not back on the first page");
}
BENCHMARK(BM_PreviewLaidOutAgainAfterThePrintOptions)->Unit(benchmark::kMillisecond);

}  // namespace
