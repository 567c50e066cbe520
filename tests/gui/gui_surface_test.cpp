// The Qt drawing surface (offscreen): the hatch patterns' directions, a
// page with every primitive and a printed grid page into an image and into
// a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

#include "core/Units.h"
#include "gui/QtSurface.h"
#include "platform/DrawFlags.h"
#include "platform/Literal.h"
#include "tests/gui/gui_app.h"
#include "tests/wnd/walk_fixture.h"

using namespace plat::literals;

namespace {

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// How the dark pixels of a hatch continue: +1 when each one has a dark
// neighbour below to the right (falling from left to right), -1 below to the
// left (rising), 0 otherwise.
int Slope(int pattern) {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    gui::QtSurface dc(painter, false);
    dc.HatchRect({0, 0, 32, 32}, 0, pattern);
  }
  int falling = 0, rising = 0, dark = 0;
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) {
      if (!Dark(image, x, y)) continue;
      ++dark;
      falling += Dark(image, x + 1, y + 1);
      rising += Dark(image, x - 1, y + 1);
    }
  if (dark == 0) return 99;
  if (falling == dark && rising < dark) return 1;
  if (rising == dark && falling < dark) return -1;
  return 0;
}

TEST(QtSurface, ForwardHatchFallsFromLeftToRightAndBackwardRises) {
  guitest::App();
  EXPECT_EQ(Slope(plat::kHatchForward), 1);
  EXPECT_EQ(Slope(plat::kHatchBackward), -1);
  EXPECT_EQ(gui::HatchBrushStyle(plat::kHatchHorizontal), Qt::HorPattern);
  EXPECT_EQ(gui::HatchBrushStyle(plat::kHatchVertical), Qt::VerPattern);
  EXPECT_EQ(gui::HatchBrushStyle(plat::kHatchCross), Qt::CrossPattern);
  EXPECT_EQ(gui::HatchBrushStyle(plat::kHatchDiagCross), Qt::DiagCrossPattern);
  EXPECT_EQ(gui::HatchBrushStyle(0), Qt::NoBrush);
  EXPECT_EQ(gui::HatchBrushStyle(7), Qt::NoBrush);
}

class SurfacePageTest : public wndtest::WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    guitest::App();
    SetScreenResolution(96, 96);
  }
  void TearDown() override {
    SetScreenResolution(0, 0);
    WalkTest::TearDown();
  }
  // A window of master rows with an inner window, as a form prints it.
  CTblWnd& GridWindow() {
    MakeBase({{"1", "1250.50", std::string("Иванов"_w)}, {"2", "300", std::string("Петрова"_w)}, {"3", "75.25", std::string("Сидоров"_w)}});
    MakeDetail({{"1", "a", "1000"}, {"1", "b", "250.50"}, {"3", "c", "75.25"}});
    CTblWnd& w = MakeWindow();
    w.m_innerWindow = 51;
    CTblWnd& inner = ListWindow(51, 2, {{"LINE", 'C'}, {"LINE", 'C'}, {"AMT", 'N'}}, "|m, w| T->CODE");
    inner.m_columns[1].m_heading = std::string("Строка"_w);
    inner.m_columns[2].m_heading = std::string("Сумма"_w);
    for (CColumn& c : inner.m_columns) c.m_width = 120;
    w.m_columns[0].m_width = 60;
    w.m_columns[1].m_width = 120;
    w.m_columns[1].m_heading = std::string("Сумма"_w);
    w.m_columns[2].m_width = 160;
    w.m_columns[2].m_heading = std::string("Фамилия"_w);
    w.m_headShown = w.m_footShown = true;
    w.m_headHeight = 24;
    w.m_rowHeight = 20;
    w.m_footHeight = 20;
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    return w;
  }
  // Every primitive of the surface, then a grid page of window.
  void PaintPage(plat::ISurface& dc, CTblWnd& w) {
    const double k = dc.DpiY() / 96.0;  // screen units to the device's
    auto px = [k](int v) { return static_cast<int>(v * k); };
    plat::LogFont font;
    std::snprintf(font.faceName, sizeof font.faceName, "DejaVu Sans");
    font.height = 120;  // 12 points
    dc.SetFont(font);
    dc.SetTextColor(0x000000);
    dc.TextOut(px(20), px(10), std::string("Поверхность печати: все приёмы"_w));
    font.height = 90;
    dc.SetFont(font);
    struct Flag {
      int flags;
      const char* name;
    } flags[] = {{plat::kDrawLeft, "left"},
                 {plat::kDrawCenter, "centre"},
                 {plat::kDrawRight, "right"},
                 {plat::kDrawVCenter | plat::kDrawSingleLine | plat::kDrawCenter, "v-centre"},
                 {plat::kDrawWordBreak, "word break: a long text that wraps"},
                 {plat::kDrawExpandTabs | plat::kDrawSingleLine, "tabs\there\tand"}};
    int x = px(20);
    for (const Flag& f : flags) {
      const plat::Rect r{x, px(40), x + px(100), px(90)};
      dc.FrameRect(r);
      dc.DrawText(f.name, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, f.flags);
      x += px(110);
    }
    // Measure only: the height a wrapped text needs, drawn as a box of it.
    const std::string wrapped = std::string("Текст, который переносится по словам в узкой колонке"_w);
    const int need = dc.DrawText(wrapped, {px(20), px(100), px(140), px(100)},
                                 plat::kDrawWordBreak | plat::kDrawMeasureOnly);
    dc.FillRect({px(20), px(100), px(140), px(100) + need}, 0xC0FFFF);
    dc.DrawText(wrapped, {px(20), px(100), px(140), px(100) + need}, plat::kDrawWordBreak);
    // The six hatch patterns, coloured.
    for (int pattern = 1; pattern <= 6; ++pattern) {
      const plat::Rect r{px(160 + (pattern - 1) * 60), px(100), px(210 + (pattern - 1) * 60), px(150)};
      dc.FillRect(r, 0xFFFFFF);
      dc.HatchRect(r, 0x800000, pattern);
      dc.FrameRect(r);
      dc.TextOut(r.left, r.bottom + 2, std::to_string(pattern));
    }
    // A dotted red pen, a thick blue one, and the old pen back.
    const plat::Pen old = dc.SelectPen({0x0000FF, 0, plat::PenStyle::kDotted});
    dc.Line(px(20), px(180), px(520), px(180));
    dc.SelectPen({0xFF0000, px(3), plat::PenStyle::kSolid});
    dc.Line(px(20), px(190), px(520), px(190));
    dc.SelectPen(old);
    // Turned text: 90 degrees, upwards.
    plat::LogFont turned = font;
    turned.escapement = 900;
    dc.SetFont(turned);
    dc.TextOut(px(560), px(210), std::string("Повёрнутый текст"_w));
    dc.SetFont(font);
    // A picture: a 32 x 32 colour gradient, stretched.
    plat::Image image{32, 32, {}};
    for (int y = 0; y < 32; ++y)
      for (int i = 0; i < 32; ++i)
        image.pixels.push_back(static_cast<std::uint32_t>((i * 8) << 16 | (y * 8) << 8 | 0x80));
    dc.DrawImage(image, {px(600), px(100), px(680), px(180)});
    if (!dc.IsPrinting()) dc.InvertRect({px(600), px(190), px(680), px(210)});

    // The grid page of the window: header, master rows in grey with their
    // inner rows, the footer.
    CPrintParams p;
    p.scale = k;
    w.SetPrintScale(k);
    SetSysVarLogical(SysVar::Print_Nxt, true);
    ASSERT_TRUE(w.Build(true));
    dc.SetFont(font);
    w.DrawGrid(dc, {px(20), px(220), px(520), px(600)}, p, false);
    w.ClearLevels();
  }
};

TEST_F(SurfacePageTest, APageWithEveryPrimitiveAndAGridGoesIntoAnImageAndAPdf) {
  CTblWnd& w = GridWindow();
  QImage image(1100, 1000, QImage::Format_RGB32);
  image.setDotsPerMeterX(5906);  // 150 dpi
  image.setDotsPerMeterY(5906);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    gui::QtSurface dc(painter, false);
    EXPECT_EQ(dc.DpiY(), 150);
    EXPECT_FALSE(dc.IsPrinting());
    int width = 0, height = 0;
    plat::LogFont font;
    font.height = 100;
    EXPECT_TRUE(dc.Metrics().TextExtent(font, "WWWW", width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 10);  // 10 points at 150 dpi is about 21 pixels
    PaintPage(dc, w);
  }
  EXPECT_TRUE(image.save(QStringLiteral(TESK_BUILD_DIR "/print_grid.png")));
  // The master rows are grey: the pixel inside the first master row.
  const int y = static_cast<int>((220 + 24 * 2 + 10) * 150 / 96.0);
  const int x = static_cast<int>(200 * 150 / 96.0);
  EXPECT_EQ(image.pixel(x, y), qRgb(222, 222, 222));

  const QString pdf = QStringLiteral(TESK_BUILD_DIR "/print_grid.pdf");
  QFile::remove(pdf);
  {
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    QPainter painter(&writer);
    gui::QtSurface dc(painter, true, &writer);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.DpiY(), 300);
    PaintPage(dc, w);
  }
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(bytes.contains("/Count 1"));
}

}  // namespace
