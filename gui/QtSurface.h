#pragma once
// The drawing surface over a QPainter on any paint device: a QPrinter for
// paper, a QPdfWriter for a PDF file, a QImage for tests and previews.
// Lengths are the device's own units; fonts are made for the device, so a
// height in tenths of a point comes out the same size on every device.
#include <QFont>
#include <QPainter>

#include "platform/Font.h"
#include "platform/Surface.h"

class QPagedPaintDevice;

namespace gui {

// The registers' hatch pattern numbers (1 to 6) as Qt brush styles; any
// other number gives Qt::NoBrush. Forward (3) falls from left to right,
// backward (4) rises.
Qt::BrushStyle HatchBrushStyle(int pattern);

class QtSurface : public plat::ISurface, public plat::IFontMetrics {
 public:
  // painter must be active on device; pages is the device when it has pages.
  QtSurface(QPainter& painter, bool printing, QPagedPaintDevice* pages = nullptr);

  int DpiX() const override;
  int DpiY() const override;
  bool IsPrinting() const override { return printing_; }
  plat::Rect ClipBox() const override;
  void SetOrigin(int x, int y) override;
  bool NewPage() override;
  plat::Pen SelectPen(const plat::Pen& pen) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void FillRect(const plat::Rect& r, std::uint32_t color) override;
  void HatchRect(const plat::Rect& r, std::uint32_t color, int pattern) override;
  void FrameRect(const plat::Rect& r) override;
  void InvertRect(const plat::Rect& r) override;
  void SetFont(const plat::LogFont& font) override;
  void SetTextColor(std::uint32_t color) override;
  int DrawText(std::string_view text, const plat::Rect& r, int flags,
               int* width = nullptr) override;
  void TextOut(int x, int y, std::string_view text) override;
  plat::IFontMetrics& Metrics() override { return *this; }
  void DrawImage(const plat::Image& image, const plat::Rect& r) override;

  bool TextExtent(const plat::LogFont& font, std::string_view text, int& width,
                  int& height) override;
  void DialogBaseUnits(int& width, int& height) override;

 private:
  QFont FontFor(const plat::LogFont& font) const;

  QPainter& painter_;
  QPagedPaintDevice* pages_;
  bool printing_;
  plat::Pen pen_;
  plat::LogFont font_;
  std::uint32_t textColor_ = 0;
  int originX_ = 0;
  int originY_ = 0;
  QTransform base_;  // the painter's own transform when the surface was made
};

}  // namespace gui
