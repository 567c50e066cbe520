// One screen of a form of 60 rows of 10 cells (each with a text, a result,
// a border and a fill) painted through the form view widget into a
// 1280 x 1024 image (offscreen), and one hit test with the current cell's
// update on the last cell of the last row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "core/Units.h"
#include "forms/BlankWnd.h"
#include "gui/BlankViewWidget.h"
#include "platform/HeadlessUi.h"

namespace {

// A shared fixture creates an offscreen application, fills a form and puts it in a view widget of
// fixed size. One benchmark paints the widget's page into an image; the other asks the widget's
// view for a cell's rectangle, hits a point inside it and makes the cell found current.
char g_arg0[] = "form_view_bench";
int g_argc = 1;
char* g_argv[] = {g_arg0, nullptr};

struct Fixture {
  plat::ScopedHeadlessUi ui;
  std::unique_ptr<QApplication> app;
  CBlankWnd form{18};
  // Declared last, so it is destroyed before the form and the application it uses.
  std::unique_ptr<gui::CBlankViewWidget> widget;
  Fixture() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(g_argc, g_argv);
    // A fixed resolution keeps the pixel sizes of cells the same on every machine.
    SetScreenResolution(96, 96);
    form.m_linkedFont = false;
    // In hundredths of a millimetre, a sheet of 297 x 210 mm. Ten cells of 2700 take 27,000 of its
    // width.
    form.m_paperWidth = 29700;
    form.m_paperHeight = 21000;
    for (int r = 0; r < 60; ++r) {
      CBlankRow& row = form.m_rows.emplace_back();
      row.m_pOwner = &form;
      row.m_height = 600;
      for (int c = 0; c < 10; ++c) {
        CBlankCell cell;
        cell.m_pOwner = &form;
        cell.m_width = 2700;
        cell.m_kind = kCellTextResult;
        cell.m_text = "Sum " + std::to_string(c) + ": ";
        cell.m_result = std::to_string(r * 100 + c) + ".50";
        cell.m_borders = 15;
        cell.m_bkColor = 0xE0E0E0;
        cell.m_font.height = 100;
        std::snprintf(cell.m_font.faceName, sizeof cell.m_font.faceName, "%s", "DejaVu Sans");
        // A new row already holds its end cell; inserting before it keeps it last.
        row.m_cells.insert(row.m_cells.end() - 1, std::move(cell));
      }
      // The loop above never touched the row's end cell, so the owner is set on all cells here.
      for (CBlankCell& cell : row.m_cells) cell.m_pOwner = &form;
    }
    widget = std::make_unique<gui::CBlankViewWidget>(form, nullptr);
    widget->resize(1280, 1024);
    // The scroll sizes are worked out once the rows exist and the widget has its final size.
    widget->View().UpdateScrollSizes();
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void BM_PaintOneScreen(benchmark::State& state) {
  Fixture& f = TheFixture();
  QImage image(1280, 1024, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    f.widget->PaintPage(painter, QRect(0, 0, 1280, 1024));
    // Painting must be finished before the image's bits are read.
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond);

void BM_HitTestLastCell(benchmark::State& state) {
  Fixture& f = TheFixture();
  CBlankView& view = f.widget->View();
  const plat::Rect cell = view.CellRect(59, 9);
  for (auto _ : state) {
    // CellRect counts from the form's origin and HitTest from the visible area, so the scroll
    // offset is taken off. The added 5 and 3 pixels put the point inside the cell, clear of its
    // border.
    const CBlankHit hit = view.HitTest(cell.left + 5 - f.widget->ScrollX(),
                                       cell.top + 3 - f.widget->ScrollY());
    view.UpdateCurrentCell(hit.row, hit.cell);
    benchmark::DoNotOptimize(hit.cell);
  }
}
BENCHMARK(BM_HitTestLastCell)->Unit(benchmark::kMicrosecond);

}  // namespace
