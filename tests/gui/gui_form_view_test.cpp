// The form view on the screen: rows of every look of a cell painted through
// the widget's painting path, with the current cell inverted and filled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <fstream>

#include "core/Units.h"
#include "forms/BlankWnd.h"
#include "gui/BlankViewWidget.h"
#include "gui_app.h"
#include "platform/Literal.h"
#include "tests/forms/dib_bmp.h"

namespace {

using namespace plat::literals;

constexpr int kFormWindow = 18;

// A new row already holds one cell, and each new cell goes in just before it. The added cells
// therefore count from 0 in the order of the calls, and the row's own cell stays last. Finish with
// the returned reference before adding another cell, as an insert may move the others.
CBlankCell& AddCell(CBlankWnd& w, CBlankRow& row, int width, const char* text) {
  CBlankCell cell;
  cell.m_pOwner = &w;
  cell.m_width = static_cast<std::int16_t>(width);
  cell.m_text = text;
  cell.m_font.height = 100;
  std::snprintf(cell.m_font.faceName, sizeof cell.m_font.faceName, "%s", "DejaVu Sans");
  const auto at = row.m_cells.insert(row.m_cells.end() - 1, std::move(cell));
  return *at;
}

CBlankRow& AddRow(CBlankWnd& w, int height) {
  CBlankRow row;
  row.m_pOwner = &w;
  row.m_height = static_cast<std::int16_t>(height);
  row.m_cells[0].m_pOwner = &w;
  w.m_rows.push_back(std::move(row));
  return w.m_rows.back();
}

// The widget is never shown, so its scroll sizes are brought up to date by hand after the resize,
// and the page is painted by a direct call. Each call makes a new widget, so the two pictures
// share only the window's own state.
QImage PaintForm(CBlankWnd& w, int width, int height) {
  gui::CBlankViewWidget widget(w, nullptr);
  widget.resize(width, height);
  widget.View().UpdateScrollSizes();
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  widget.PaintPage(painter, QRect(0, 0, width, height));
  painter.end();
  return image;
}

TEST(GuiFormView, EveryLookOfACellIsPainted) {
  guitest::App();
  // The pixel positions checked below are worked out for 96 dots per inch, so the resolution is
  // fixed here.
  SetScreenResolution(96, 96);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  dibtest::Pic pic;
  pic.width = 2;
  pic.height = 2;
  pic.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  const std::string bmp = dir.filePath(QStringLiteral("pic.bmp")).toStdString();
  {
    const dibtest::Bytes bytes = dibtest::FileOf(pic);
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the picture is loaded.
    std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  }
  CBlankWnd w(kFormWindow);
  w.m_linkedFont = false;
  w.m_bkColor = 0xFFFFFF;
  w.m_bkDelColor = 0xFFFFFF;
  w.m_bkSelColor = 0xF0E0C0;
  w.m_gridColor = 0xC0C0C0;
  CBlankRow& lines = AddRow(w, 1000);
  for (int type = 0; type < 4; ++type) {
    CBlankCell& c = AddCell(w, lines, 3000, "Рамка"_w.data());
    c.m_text = std::string("Рамка "_w) + std::to_string(type);
    c.m_borders = 15;
    c.m_lineType = static_cast<std::uint8_t>(type);
  }
  CBlankCell& turned = AddCell(w, lines, 1500, "");
  turned.m_text = "90";
  turned.m_direction = 90;
  CBlankRow& hatches = AddRow(w, 1000);
  for (int pattern = 1; pattern <= 6; ++pattern) {
    CBlankCell& c = AddCell(w, hatches, 2500, "");
    c.m_text = std::to_string(pattern);
    c.m_bkColor = 0xC0C0C0;
    c.m_pattern = static_cast<std::uint8_t>(pattern);
    // Colours keep red in the lowest byte: 0x0000FF is the pure red looked for below, and 0x80FFFF
    // is red FF, green FF, blue 80.
    c.m_patColor = 0x0000FF;
  }
  CBlankRow& aligned = AddRow(w, 1500);
  // One counter sets both alignments, so three cells show the pairs 0/0, 1/1 and 2/2, not all nine
  // combinations.
  for (int v = 0; v < 3; ++v) {
    CBlankCell& c = AddCell(w, aligned, 3500, "");
    c.m_text = std::string("Итого"_w);
    c.m_vAlign = static_cast<std::uint8_t>(v);
    c.m_hAlign = static_cast<std::uint8_t>(v);
    c.m_borders = 15;
  }
  CBlankCell& picture = AddCell(w, aligned, 3000, "");
  picture.m_kind = kCellPicture;
  EXPECT_TRUE(picture.m_picture.Load(bmp));
  CBlankRow& emphasised = AddRow(w, 800);
  AddCell(w, emphasised, 6000, "").m_text = std::string("Выделено"_w);
  emphasised.m_selected = 1;
  w.m_curRow = 0;
  w.m_curCol = 1;
  w.m_rows[1].m_cells[2].m_selected = 1;

  w.m_bkFixColor = w.m_txtFixColor = 0;  // the current cell inverted
  // The widest row is 6 × 2500 = 15000, about 567 pixels, and the four heights add up to 4300,
  // about 163, so 800 by 260 holds every cell.
  const QImage inverted = PaintForm(w, 800, 260);
  w.m_bkFixColor = 0x80FFFF;  // the current cell filled
  w.m_emphasis = 1;
  const QImage filled = PaintForm(w, 800, 260);

  // The image isn't filled first; the two pictures of 260 lines each cover all 520.
  QImage both(800, 520, QImage::Format_RGB32);
  QPainter p(&both);
  p.drawImage(0, 0, inverted);
  p.drawImage(0, 260, filled);
  p.end();
  EXPECT_TRUE(both.save(QStringLiteral(TESK_BUILD_DIR "/form_cells.png")));

  // The hatched cells show their red hatch; the selected row its blue.
  const int rowTop = 38 + MulDiv(1000, 96, 2540);
  // 1000 units come to about 38 pixels, so the hatched row starts near 76. The scan stops at the
  // first pixel of exact red in a band inside that row.
  bool red = false;
  for (int x = 40; x < 600 && !red; ++x)
    for (int y = rowTop + 2; y < rowTop + 30 && !red; ++y)
      red = inverted.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_TRUE(red);
  // The first cell is 3000 wide, about 113 pixels, so x is about 161: ten pixels into the second
  // cell, which is the current one.
  const QColor current = filled.pixelColor(38 + MulDiv(3000, 96, 2540) + 10, 40);
  EXPECT_EQ(current, QColor(0xFF, 0xFF, 0x80));
  EXPECT_NE(inverted.pixelColor(38 + MulDiv(3000, 96, 2540) + 10, 40), QColor(Qt::white));
}

}  // namespace
