// The grid of a table window over 100,000 records: a screen of 40 rows by
// 12 columns painted into an offscreen image with the row cache filled
// (frames a second), and a walk through every row one row at a time with
// the cache refreshed at each step as a paint refreshes it, without drawing.
#include "db/DbCommon.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "wnd/TblWnd.h"

namespace {
constexpr int kRecords = 100000;
constexpr int kColumns = 12;
constexpr int kRows = 40;
// The four sizes below are in pixels; the fixture derives the widget's size from them, so that the
// viewport has room for 40 rows between the head and foot bands.
constexpr int kRowHeight = 20;
constexpr int kBand = 22;
constexpr int kColumnWidth = 64;

// QApplication keeps references to argc and argv, so both need to outlive it and cannot be locals
// of the fixture's constructor.
int g_argc = 1;
char g_arg0[] = "grid_bench";
char* g_argv[] = {g_arg0, nullptr};

struct Fixture {
  std::filesystem::path dir;
  CEvaluator ev;
  plat::ScopedHeadlessUi ui;
  std::unique_ptr<QApplication> app;
  CTblWnd window{50, 2};
  std::unique_ptr<gui::CGridWidget> grid;
  Fixture() {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(g_argc, g_argv);
    dir = std::filesystem::temp_directory_path() / ("grid_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    CValue s = dbi::MakeStructure({{"CODE", "C", 8, 0}, {"AMT", "N", 10, 2}, {"NAME", "C", 12, 0}});
    CreateTable("B:\\GRID", &s, false);
    tbl::Open("B:\\GRID.DBF", "GRID", 2);
    char rec[64];
    for (int i = 1; i <= kRecords; ++i) {
      tbl::AppendBlank();
      // The leading space is the DBF mark of a record that is not deleted; the fields follow
      // without separators, 8 + 10 + 12 characters, so a record takes 31 characters. Record 3 has
      // code 00000003, amount 3.75 and name BETA.
      std::snprintf(rec, sizeof rec, " %08d%10.2f%-12s", i, (i % 999) * 1.25, i % 3 ? "ALPHA" : "BETA");
      tbl::WriteRecord(rec);
    }
    tbl::CreateIndex("B:\\GRID.NTX", "CODE");
    tbl::Close();
    SetTableCount(2);
    CDbTable& t = *GetTable(1);
    t.Open("B:\\GRID", "GRID", true, false, 1);
    window.m_pTable = &t;
    window.m_rowsAreRecords = true;
    const struct {
      const char* name;
      char type;
      int length, decimals;
    } fields[] = {{"CODE", 'C', 8, 0}, {"AMT", 'N', 10, 2}, {"NAME", 'C', 12, 0}};
    for (int i = 0; i < kColumns; ++i) {
      // The three fields repeat over the twelve columns, so each is shown four times.
      const auto& f = fields[i % 3];
      CColumn c;
      c.Fill(&window, f.name, f.name, f.type, f.length, f.decimals, "", "", "", "", "", -1);
      c.m_ordinal = static_cast<std::uint8_t>(i);
      c.m_width = kColumnWidth;
      window.m_columns.push_back(std::move(c));
    }
    window.m_fontText = "-13;0;0;0;400;0;0;0;204;0;0;0;0;Arial";
    window.m_visibleColumns = kColumns;
    window.m_fixedColumns = 1;
    window.m_headShown = window.m_footShown = true;
    window.m_headHeight = window.m_footHeight = kBand;
    window.m_rowHeight = kRowHeight;
    window.m_bkColor = 0xFFFFFF;
    window.m_bkFixColor = 0x800000;
    window.m_txtFixColor = 0xFFFFFF;
    // The rows are loaded once the table and the columns are in place, and before the grid is
    // built over the window.
    window.Reload(nullptr, false, false);
    grid = std::make_unique<gui::CGridWidget>(window, nullptr);
    const int bar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Without the scroll bars this is 12 * 64 = 768 by 2 * 22 + 40 * 20 = 844 pixels; the bars'
    // extent is added so that they take nothing from the cells.
    grid->resize(kColumns * kColumnWidth + bar + 1, 2 * kBand + kRows * kRowHeight + bar);
    grid->show();
    QApplication::processEvents();
    grid->OnInitialUpdate();
  }
  ~Fixture() {
    // A widget has to go before its QApplication, and the grid also refers to the window; both
    // still exist here.
    grid.reset();
    std::filesystem::remove_all(dir);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_PaintScreen(benchmark::State& state) {
  Fixture& f = F();
  QImage image(f.grid->viewport()->size(), QImage::Format_RGB32);
  const QRect all(QPoint(0, 0), image.size());
  {
    QPainter p(&image);
    // The block ends this painter before the loop starts another, as an image takes one active
    // painter at a time.
    f.grid->PaintGrid(p, all);  // fills the cache
  }
  for (auto _ : state) {
    QPainter p(&image);
    f.grid->PaintGrid(p, all);
  }
  benchmark::DoNotOptimize(image.constBits());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  state.counters["rows"] = f.grid->View().m_visibleRows;
  state.counters["columns"] = static_cast<double>(f.grid->View().ShownColumns().size());
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMillisecond);

void BM_MoveThroughAllRows(benchmark::State& state) {
  Fixture& f = F();
  CTblView& v = f.grid->View();
  // The highest top row that still leaves a full screen below it: 100,000 rows with 40 visible
  // would give 99,960 steps.
  const int last = f.window.GetRowCount() - v.m_visibleRows;
  for (auto _ : state) {
    state.PauseTiming();
    v.m_topRow = 0;
    // The previous iteration left the cache at the end of the table; it is emptied and filled
    // again from the top outside the timing.
    v.m_cache.InvalidateFrom(0);
    v.PrepareAll();
    state.ResumeTiming();
    for (int top = 1; top <= last; ++top) {
      v.m_topRow = top;  // one row down: the slots move, one row is read
      v.PrepareAll();
    }
  }
  state.counters["rows"] = f.window.GetRowCount();
}
BENCHMARK(BM_MoveThroughAllRows)->Unit(benchmark::kMillisecond);

}  // namespace
