// The application's printer over Qt (offscreen): there is always one, its
// geometry comes from the page layout, and its measuring surface measures
// at the printer's resolution.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QPrinterInfo>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "gui/QtPrinter.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "tests/gui/gui_app.h"

using namespace plat::literals;

TEST(GuiPrinter, ThereIsAlwaysAPrinterWithAPageToMeasure) {
  guitest::App();
  gui::QtPrinter printer;
  EXPECT_TRUE(printer.HasPrinter());
  EXPECT_FALSE(printer.Name().empty());
  // Geometry is kept by value here, so the checks after the layout changes can still compare with
  // the first page.
  const plat::PageGeometry g = printer.Geometry();
  EXPECT_GT(g.dpiY, 0);
  EXPECT_GT(g.physicalHeight, g.physicalWidth);
  EXPECT_LE(g.printableWidth, g.physicalWidth);
  // Exact numbers are expected only without a default queue, since a real printer brings its own
  // resolution and borders.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    // The PDF printer: A4 at 600 dpi without unprintable borders.
    EXPECT_TRUE(printer.IsPdf());
    // The sheet is 210 by 297 mm: 210 / 25.4 * 600 rounds to 4961 and 297 / 25.4 * 600 to 7016.
    EXPECT_EQ(g, (plat::PageGeometry{600, 600, 4961, 7016, 0, 0, 4961, 7016}));
  }
  printer.SetOrientation(plat::kLandscape);
  printer.SetPaper(plat::kPaperA5);
  EXPECT_EQ(printer.Orientation(), plat::kLandscape);
  EXPECT_EQ(printer.Paper(), plat::kPaperA5);
  EXPECT_GT(printer.Geometry().physicalWidth, printer.Geometry().physicalHeight);
  // Turning the first page alone would make the width equal its old height. A5's long side, 210 mm
  // against 297 mm for A4, shows that the paper changed as well.
  EXPECT_LT(printer.Geometry().physicalWidth, g.physicalHeight);
}

TEST(GuiPrinter, TheMeasuringSurfaceMeasuresAtThePrintersResolution) {
  guitest::App();
  gui::QtPrinter printer;
  plat::LogFont font{};
  font.height = 100;
  std::snprintf(font.faceName, sizeof font.faceName, "%s", "Arial");
  const auto measure = [&](int dpi) {
    // The resolution is set before the surface is requested, and each call requests a new surface,
    // which must report that same dpi.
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
  // The font height stays 100, yet the width must double with the resolution. A width of 500 at
  // 300 dpi allows 1000 give or take 52 at 600, leaving room for glyph rounding.
  EXPECT_NEAR(at600, 2 * at300, at300 / 10 + 2);
}

// The PDF printer asks for its file through the save dialog and writes the
// pages drawn into it only when the document ends.
TEST(GuiPrinter, ThePdfPrinterWritesTheChosenFileWholeAtTheEnd) {
  guitest::App();
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a queue is the default printer";
  plat::ScopedHeadlessUi ui;
  gui::QtPrinter printer;
  // The process id keeps runs going on at the same time from sharing a file.
  const std::string disk = std::string(TESK_BUILD_DIR) + "/printer_test_" + std::to_string(::getpid()) + ".pdf";
  std::remove(disk.c_str());
  const std::string path = plat::ProgramPath(disk);

  ui->fileAnswers = {""};
  EXPECT_EQ(printer.StartDocument("Cancelled"), nullptr);
  ASSERT_EQ(ui->fileDialogs.size(), 1u);
  EXPECT_TRUE(ui->fileDialogs[0].save);
  EXPECT_EQ(ui->fileDialogs[0].filter, std::string("Файлы PDF (*.pdf) |*.pdf|"_w));

  ui->fileAnswers = {path};
  {
    auto doc = printer.StartDocument("Three pages");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Surface().DpiX(), 600);
    doc->Surface().TextOut(100, 100, "1");
    EXPECT_TRUE(doc->Surface().NewPage());
    doc->Surface().TextOut(100, 100, "2");
    // The third page gets no text but still counts as a page below.
    EXPECT_TRUE(doc->Surface().NewPage());
    EXPECT_FALSE(std::ifstream(disk).good());  // nothing in place before the end
    EXPECT_TRUE(doc->End());
  }
  std::ifstream in(disk, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int pages = 0;
  // The line feed in the pattern keeps the page tree's "/Type /Pages" out of the count, and ++at
  // moves past each match so that the search goes on.
  for (std::size_t at = 0; (at = pdf.find("/Type /Page\n", at)) != std::string::npos; ++at) ++pages;
  EXPECT_EQ(pages, 3);

  // An existing file: No keeps it; an aborted document leaves it as it was.
  ui->fileAnswers = {path, path};
  // Answers are used in order: No makes the first start return null, Yes lets the second begin so
  // it can be aborted.
  ui->messageAnswers = {plat::MsgResult::No, plat::MsgResult::Yes};
  EXPECT_EQ(printer.StartDocument("Kept"), nullptr);
  printer.StartDocument("Dropped")->Abort();
  std::ifstream again(disk, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), pdf);
  std::remove(disk.c_str());
}

TEST(GuiPrinter, OnlyAListedQueueIsSelected) {
  guitest::App();
  gui::QtPrinter printer;
  const std::string before = printer.Name();
  EXPECT_FALSE(printer.SelectQueue("no such queue here"));
  EXPECT_EQ(printer.Name(), before);
  // With no queues installed the loop body never runs, and only the refusal above is tested.
  for (const std::string& queue : printer.QueueNames()) {
    EXPECT_TRUE(printer.SelectQueue(queue));
    EXPECT_EQ(printer.Name(), queue);
    EXPECT_FALSE(printer.IsPdf());
  }
}
