#include "gui/QtPrinter.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinterInfo>

#include "gui/QtSurface.h"
#include "gui/QtText.h"

namespace gui {
namespace {

constexpr int kPdfDpi = 600;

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
  explicit MeasuringDevice(int dpiX, int dpiY) : image(8, 8, QImage::Format_RGB32) {
    image.setDotsPerMeterX(static_cast<int>(dpiX / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpiY / 0.0254 + 0.5));
    image.fill(Qt::white);
    painter.begin(&image);
  }
  QImage image;
  QPainter painter;
};

class PrinterMeasure : private MeasuringDevice, public QtSurface {
 public:
  PrinterMeasure(int dpiX, int dpiY)
      : MeasuringDevice(dpiX, dpiY), QtSurface(MeasuringDevice::painter, true) {}
  ~PrinterMeasure() override { MeasuringDevice::painter.end(); }
};

}  // namespace

QtPrinter::QtPrinter() : printer_(QPrinter::HighResolution) {
  const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
  if (!queue.isNull()) {
    printer_.setPrinterName(queue.printerName());
  } else {
    pdf_ = true;
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setResolution(kPdfDpi);
    printer_.setFullPage(true);
    // In millimetres, so that the sheet measures as the form sizes it.
    printer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  }
  const QPageSize::PageSizeId id = printer_.pageLayout().pageSize().id();
  paper_ = id == QPageSize::A5 ? plat::kPaperA5 : id == QPageSize::A3 ? plat::kPaperA3 : plat::kPaperA4;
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

plat::PageGeometry QtPrinter::Geometry() const {
  const int dpi = printer_.resolution();
  const QPageLayout layout = printer_.pageLayout();
  // From millimetres: the sheet's points would round A4 to 209.9 mm.
  const auto dots = [dpi](qreal mm) { return qRound(mm / 25.4 * dpi); };
  const QRectF full = layout.fullRect(QPageLayout::Millimeter);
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

std::unique_ptr<plat::ISurface> QtPrinter::MeasuringSurface() {
  const int dpi = printer_.resolution();
  return std::make_unique<PrinterMeasure>(dpi, dpi);
}

}  // namespace gui
