#include "platform/HeadlessPrinter.h"

#include <utility>

#include "platform/RecordingSurface.h"

namespace plat {
namespace {

IPrinter* g_printer = nullptr;

HeadlessPrinter& DefaultPrinter() {
  static HeadlessPrinter printer;
  return printer;
}

// The sheet in tenths of a millimetre.
std::pair<int, int> SheetTenthsMm(int paper) {
  switch (paper) {
    case kPaperA5: return {1480, 2100};
    case kPaperA3: return {2970, 4200};
    default: return {2100, 2970};
  }
}

int TenthsMmToDots(int tenths, int dpi) {
  return static_cast<int>((static_cast<long long>(tenths) * dpi + 127) / 254);
}

}  // namespace

IPrinter& Printer() { return g_printer ? *g_printer : DefaultPrinter(); }

IPrinter* SetPrinter(IPrinter* printer) {
  IPrinter* previous = g_printer;
  g_printer = printer;
  return previous;
}

PageGeometry HeadlessPrinter::Geometry() const {
  if (fixed) return *fixed;
  auto [w, h] = SheetTenthsMm(paper_);
  if (orientation_ == kLandscape) std::swap(w, h);
  PageGeometry g;
  g.dpiX = g.dpiY = dpi;
  g.physicalWidth = g.printableWidth = TenthsMmToDots(w, dpi);
  g.physicalHeight = g.printableHeight = TenthsMmToDots(h, dpi);
  return g;
}

std::unique_ptr<ISurface> HeadlessPrinter::MeasuringSurface() {
  const PageGeometry g = Geometry();
  auto surface = std::make_unique<RecordingSurface>(g.dpiX, g.dpiY, true);
  surface->charWidth = charWidth;
  surface->charHeight = charHeight;
  return surface;
}

ScopedHeadlessPrinter::ScopedHeadlessPrinter() : previous_(SetPrinter(&printer_)) {}
ScopedHeadlessPrinter::~ScopedHeadlessPrinter() { SetPrinter(previous_); }

}  // namespace plat
