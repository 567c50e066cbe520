// The application's printer over Qt (offscreen): there is always one, its
// geometry comes from the page layout, and its measuring surface measures
// at the printer's resolution.
#include <gtest/gtest.h>

#include <QPrinterInfo>

#include "gui/QtPrinter.h"
#include "platform/Literal.h"
#include "tests/gui/gui_app.h"

TEST(GuiPrinter, ThereIsAlwaysAPrinterWithAPageToMeasure) {
  guitest::App();
  gui::QtPrinter printer;
  EXPECT_TRUE(printer.HasPrinter());
  EXPECT_FALSE(printer.Name().empty());
  const plat::PageGeometry g = printer.Geometry();
  EXPECT_GT(g.dpiY, 0);
  EXPECT_GT(g.physicalHeight, g.physicalWidth);
  EXPECT_LE(g.printableWidth, g.physicalWidth);
  if (QPrinterInfo::defaultPrinter().isNull()) {
    // The PDF printer: A4 at 600 dpi without unprintable borders.
    EXPECT_TRUE(printer.IsPdf());
    EXPECT_EQ(g, (plat::PageGeometry{600, 600, 4961, 7016, 0, 0, 4961, 7016}));
  }
  printer.SetOrientation(plat::kLandscape);
  printer.SetPaper(plat::kPaperA5);
  EXPECT_EQ(printer.Orientation(), plat::kLandscape);
  EXPECT_EQ(printer.Paper(), plat::kPaperA5);
  EXPECT_GT(printer.Geometry().physicalWidth, printer.Geometry().physicalHeight);
  EXPECT_LT(printer.Geometry().physicalWidth, g.physicalHeight);
}

TEST(GuiPrinter, TheMeasuringSurfaceMeasuresAtThePrintersResolution) {
  guitest::App();
  gui::QtPrinter printer;
  plat::LogFont font{};
  font.height = 100;
  std::snprintf(font.faceName, sizeof font.faceName, "%s", "Arial");
  const auto measure = [&](int dpi) {
    printer.Device().setResolution(dpi);
    auto surface = printer.MeasuringSurface();
    EXPECT_TRUE(surface->IsPrinting());
    EXPECT_EQ(surface->DpiY(), dpi);
    int w = 0, h = 0;
    EXPECT_TRUE(surface->Metrics().TextExtent(font, "Measured text", w, h));
    return w;
  };
  const int at300 = measure(300);
  const int at600 = measure(600);
  EXPECT_GT(at300, 0);
  EXPECT_NEAR(at600, 2 * at300, at300 / 10 + 2);
}
