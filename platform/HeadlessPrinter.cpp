/*
 * Prints into memory: the printer turns paper, orientation and dpi into a page geometry, and
 * StartDocument adds a record that a RecordedDocument then fills page by page. The document draws
 * on itself as a recording surface and moves the collected lines into the record at each page end.
 * It refers back to the printer, which must therefore outlive it.
 */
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

// Adding half of 254 rounds to the nearest dot: 2100 tenths at 600 dpi give 1260127 / 254 = 4961.
// The product is formed in 64 bits so that it does not overflow an int.
int TenthsMmToDots(int tenths, int dpi) {
  return static_cast<int>((static_cast<long long>(tenths) * dpi + 127) / 254);
}

// Each page goes into the printer's record when the next one begins and at
// the end; the record is found by its index, as documents may grow.
class RecordedDocument : public IPrintDocument, private RecordingSurface {
 public:
  // Takes the last record as its own, so StartDocument must add that record first.
  RecordedDocument(HeadlessPrinter& printer, const PageGeometry& g)
      : RecordingSurface(g.dpiX, g.dpiY, true), printer_(printer), documents_(printer.documents),
        index_(documents_.size() - 1) {
    const int charW = printer.charWidth;
    const int charH = printer.charHeight;
    charWidth = charW;
    charHeight = charH;
  }
  // A document dropped without End or Abort counts as aborted.
  ~RecordedDocument() override {
    if (!done_) Abort();
  }
  ISurface& Surface() override { return *this; }
  bool End() override {
    // Here the callback runs before the last page is stored, whereas NewPage stores its page
    // first.
    if (!done_ && printer_.onPageDone) printer_.onPageDone();
    Keep();
    documents_[index_].ended = true;
    return true;
  }
  void Abort() override {
    Keep();
    documents_[index_].aborted = true;
  }

 private:
  bool NewPage() override {
    documents_[index_].pages.push_back(std::move(calls));
    // A moved-from vector has unspecified contents, so it is cleared before the next page begins.
    calls.clear();
    if (printer_.onPageDone) printer_.onPageDone();
    return true;
  }
  // Stores the last page once, however the document finishes. Without any NewPage the record holds
  // one page, possibly empty.
  void Keep() {
    if (done_) return;
    done_ = true;
    documents_[index_].pages.push_back(std::move(calls));
    calls.clear();
  }

  HeadlessPrinter& printer_;
  std::vector<HeadlessPrinter::Document>& documents_;
  std::size_t index_;
  bool done_ = false;
};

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
  // The sides are swapped before conversion: landscape A4 at 600 dpi is 7016 by 4961 dots.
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

std::unique_ptr<IPrintDocument> HeadlessPrinter::StartDocument(const std::string& title) {
  if (refuseDocuments) return nullptr;
  documents.push_back({title, {}, false, false});
  return std::make_unique<RecordedDocument>(*this, Geometry());
}

// Needs an exact match; an unknown queue leaves the name unchanged.
bool HeadlessPrinter::SelectQueue(const std::string& queue) {
  for (const std::string& q : queues) {
    if (q == queue) {
      name = queue;
      return true;
    }
  }
  return false;
}

bool HeadlessPrinter::SetupDialog() {
  // Cancelled dialogs count too.
  ++setupDialogs;
  if (setupAnswers.empty()) return false;
  std::optional<std::string> answer = std::move(setupAnswers.front());
  setupAnswers.pop_front();
  if (!answer) return false;
  name = *answer;
  return true;
}

ScopedHeadlessPrinter::ScopedHeadlessPrinter() : previous_(SetPrinter(&printer_)) {}
ScopedHeadlessPrinter::~ScopedHeadlessPrinter() { SetPrinter(previous_); }

}  // namespace plat
