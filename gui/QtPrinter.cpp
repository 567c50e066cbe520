/*
 * Measures and prints forms through one QPrinter, which stands for a system queue or, while pdf_
 * is set, supplies the page layout for PDF files. Geometry and the measuring surface both take
 * their figures from it, so they change with the printer chosen. StartDocument hands out a
 * document whose painter is already active; the caller draws on its Surface and finishes with End
 * or Abort, and a document destroyed while still painting aborts itself. UsePdf, SelectQueue and
 * SetupDialog switch between queue and PDF, and keep pdf_ and the full-page mode in step.
 */
#include "gui/QtPrinter.h"

#include <optional>

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QSaveFile>

#include "core/Files.h"
#include "gui/QtSurface.h"
#include "gui/QtText.h"
#include "platform/Literal.h"
#include "platform/Path.h"

using namespace plat::literals;

namespace gui {
namespace {

// Used both for the printer that forms are measured on and for the writer that draws the file:
// dots worked out on one fit the other only while the two agree.
constexpr int kPdfDpi = 600;

// Custom means that the code has no Qt size here; SetPaper then leaves the sheet alone.
QPageSize::PageSizeId PageSizeOf(int paper) {
  switch (paper) {
    case plat::kPaperA5: return QPageSize::A5;
    case plat::kPaperA3: return QPageSize::A3;
    case plat::kPaperA4: return QPageSize::A4;
    default: return QPageSize::Custom;
  }
}

// The painter must end before its image goes: the members are built in
// this order and taken down in reverse.
struct MeasuringDevice {
  // QImage keeps its resolution in dots per metre, and the added half rounds to the nearest: 600
  // dpi gives 600 / 0.0254 + 0.5 = 23622.5, cut to 23622, which Qt reads back as 600.
  explicit MeasuringDevice(int dpiX, int dpiY) : image(8, 8, QImage::Format_RGB32) {
    image.setDotsPerMeterX(static_cast<int>(dpiX / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpiY / 0.0254 + 0.5));
    image.fill(Qt::white);
    // Active already here, because the QtSurface constructor that runs next reads the painter's
    // transform and sets a pen on it.
    painter.begin(&image);
  }
  QImage image;
  QPainter painter;
};

// MeasuringDevice must stay the first base: QtSurface is given a reference to its painter and uses
// it while being built.
class PrinterMeasure : private MeasuringDevice, public QtSurface {
 public:
  PrinterMeasure(int dpiX, int dpiY)
      : MeasuringDevice(dpiX, dpiY), QtSurface(MeasuringDevice::painter, true) {}
  ~PrinterMeasure() override { MeasuringDevice::painter.end(); }
};

// A document on a queue: the painter on the printer itself.
class QueueDocument : public plat::IPrintDocument {
 public:
  explicit QueueDocument(QPrinter& printer) : printer_(printer) {}
  // After End or Abort the painter is inactive and nothing happens here; a document dropped
  // halfway is cancelled instead of printed in part.
  ~QueueDocument() override {
    if (painter_.isActive()) Abort();
  }
  bool Begin() {
    // Starting the painter opens the print job. The surface follows only on success, so Surface
    // may be called only after Begin has returned true.
    if (!painter_.begin(&printer_)) return false;
    surface_.emplace(painter_, true, &printer_);
    return true;
  }
  plat::ISurface& Surface() override { return *surface_; }
  bool End() override { return painter_.end(); }
  void Abort() override {
    // The abort comes while the painter is still active; ending the painter first would complete
    // the job and let it print.
    printer_.abort();
    if (painter_.isActive()) painter_.end();
  }

 private:
  QPrinter& printer_;
  QPainter painter_;
  std::optional<QtSurface> surface_;  // made once the painter is active
};

// A document of the PDF printer: written into a new file that takes the
// place of the chosen one only at End.
class PdfDocument : public plat::IPrintDocument {
 public:
  // The writer keeps the address of file_, so file_ has to be declared before it and destroyed
  // after it.
  PdfDocument(const QString& file, const QPageLayout& layout, const QString& title)
      : file_(file), writer_(&file_) {
    writer_.setResolution(kPdfDpi);
    writer_.setPageLayout(layout);
    writer_.setTitle(title);
    writer_.setCreator(QApplication::applicationName());
  }
  ~PdfDocument() override {
    if (painter_.isActive()) Abort();
  }
  bool Begin() {
    // If the painter fails once the file is open, the caller drops the document and QSaveFile
    // discards its temporary file; the chosen file stays as it was.
    if (!file_.open(QIODevice::WriteOnly) || !painter_.begin(&writer_)) return false;
    surface_.emplace(painter_, true, &writer_);
    return true;
  }
  plat::ISurface& Surface() override { return *surface_; }
  bool End() override {
    // Ending the painter writes the closing part of the PDF, so it must come before the commit;
    // otherwise an incomplete file would replace the old one.
    const bool drawn = painter_.end();
    if (!drawn) {
      file_.cancelWriting();
      return false;
    }
    return file_.commit();
  }
  void Abort() override {
    if (painter_.isActive()) painter_.end();
    file_.cancelWriting();
  }

 private:
  QSaveFile file_;
  QPdfWriter writer_;
  QPainter painter_;
  std::optional<QtSurface> surface_;  // made once the painter is active
};

}  // namespace

QtPrinter::QtPrinter() : printer_(QPrinter::HighResolution) {
  const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
  if (!queue.isNull()) {
    printer_.setPrinterName(queue.printerName());
  } else {
    UsePdf();
  }
  const QPageSize::PageSizeId id = printer_.pageLayout().pageSize().id();
  // A default sheet other than A5 or A3 is reported as A4, while the layout that Geometry reads is
  // left alone.
  paper_ = id == QPageSize::A5 ? plat::kPaperA5 : id == QPageSize::A3 ? plat::kPaperA3 : plat::kPaperA4;
}

void QtPrinter::UsePdf() {
  pdf_ = true;
  // Read before the output format changes and set again below, so that sheet and orientation carry
  // over.
  const QPageLayout old = printer_.pageLayout();
  printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setOutputFileName(QString());
  printer_.setResolution(kPdfDpi);
  printer_.setFullPage(true);
  // In millimetres, so that the sheet measures as the form sizes it.
  const QPageSize size = old.pageSize().isValid() ? old.pageSize() : QPageSize(QPageSize::A4);
  printer_.setPageLayout(QPageLayout(size, old.orientation(), QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
}

std::string QtPrinter::Name() const {
  if (pdf_) return "PDF";
  return FromQt(printer_.printerName());
}

int QtPrinter::Orientation() const {
  return printer_.pageLayout().orientation() == QPageLayout::Landscape ? plat::kLandscape
                                                                       : plat::kPortrait;
}

void QtPrinter::SetOrientation(int orientation) {
  printer_.setPageOrientation(orientation == plat::kLandscape ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
}

void QtPrinter::SetPaper(int paper) {
  paper_ = paper;
  const QPageSize::PageSizeId id = PageSizeOf(paper);
  // A code the system does not know is kept; the sheet stays as it is.
  if (id != QPageSize::Custom) printer_.setPageSize(QPageSize(id));
}

// Turns the layout into dots: upright A4 at 600 dpi is 210 / 25.4 * 600 = 4960.6, so 4961 dots
// wide, and 7016 high. Landscape swaps the two, since fullRect follows the orientation.
plat::PageGeometry QtPrinter::Geometry() const {
  const int dpi = printer_.resolution();
  const QPageLayout layout = printer_.pageLayout();
  // From millimetres: the sheet's points would round A4 to 209.9 mm.
  const auto dots = [dpi](qreal mm) { return qRound(mm / 25.4 * dpi); };
  const QRectF full = layout.fullRect(QPageLayout::Millimeter);
  // In full-page mode the printable area is the whole sheet and both offsets are 0; otherwise the
  // offsets are the left and top margins.
  const QRectF paint = printer_.fullPage() ? full : layout.paintRect(QPageLayout::Millimeter);
  plat::PageGeometry g;
  g.dpiX = g.dpiY = dpi;
  g.physicalWidth = dots(full.width());
  g.physicalHeight = dots(full.height());
  g.offsetX = dots(paint.left());
  g.offsetY = dots(paint.top());
  g.printableWidth = dots(paint.width());
  g.printableHeight = dots(paint.height());
  return g;
}

// The surface keeps the resolution of this moment; after a change of printer a new one is needed.
std::unique_ptr<plat::ISurface> QtPrinter::MeasuringSurface() {
  const int dpi = printer_.resolution();
  return std::make_unique<PrinterMeasure>(dpi, dpi);
}

}  // namespace gui

namespace gui {

// Null means that no document was started: no file was chosen, its path could not be mapped, or
// painting could not begin.
std::unique_ptr<plat::IPrintDocument> QtPrinter::StartDocument(const std::string& title) {
  if (pdf_) {
    const std::string filter("Файлы PDF (*.pdf) |*.pdf|"_w);
    const std::string path = AskTargetFileName("pdf", filter.c_str());
    std::string disk;
    if (path.empty() || !plat::MapPath(path, disk)) return nullptr;
    QPageLayout layout = printer_.pageLayout();
    // Without margins the writer's origin is the corner of the sheet, matching the zero offsets
    // that Geometry gives in full-page mode.
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    auto doc = std::make_unique<PdfDocument>(QString::fromStdString(disk), layout, ToQt(title));
    if (!doc->Begin()) {
      CheckTargetWritable(path);
      return nullptr;
    }
    return doc;
  }
  // Set before Begin, since the job is opened there and takes its name then.
  printer_.setDocName(ToQt(title));
  // Copies are separate jobs.
  printer_.setCopyCount(1);
  // This document paints on printer_ itself and so must not outlive the QtPrinter; a PDF document
  // has its own writer and a copy of the layout.
  auto doc = std::make_unique<QueueDocument>(printer_);
  if (!doc->Begin()) return nullptr;
  return doc;
}

std::vector<std::string> QtPrinter::QueueNames() const {
  std::vector<std::string> names;
  for (const QString& q : QPrinterInfo::availablePrinterNames()) names.push_back(FromQt(q));
  return names;
}

// A name that the system does not list, compared with regard to case, changes nothing, so the
// printer in use stays.
bool QtPrinter::SelectQueue(const std::string& name) {
  const QString queue = ToQt(name);
  if (!QPrinterInfo::availablePrinterNames().contains(queue)) return false;
  pdf_ = false;
  printer_.setOutputFormat(QPrinter::NativeFormat);
  // The queue's margins count again, and Geometry reports its unprintable border.
  printer_.setFullPage(false);
  printer_.setPrinterName(queue);
  return true;
}

// The dialog edits printer_ directly; after it is accepted, pdf_ and the full-page mode are
// brought into line with the format chosen.
bool QtPrinter::SetupDialog() {
  QPrintDialog dlg(&printer_, QApplication::activeWindow());
  dlg.setWindowTitle(ToQt("Настройка принтера"_w));
  dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  if (dlg.exec() != QDialog::Accepted) return false;
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    UsePdf();
  } else {
    pdf_ = false;
    printer_.setFullPage(false);
  }
  printer_.setCopyCount(1);
  return true;
}

}  // namespace gui
