/*
 * Draws lines, rectangles, text and images through a borrowed QPainter, which must be active
 * already and outlive the surface. Pen and font are kept here and set on the painter at once; the
 * text colour is applied only while text is drawn. Methods that change the painter for one drawing
 * save and restore it, so that the next call finds the selected pen and font. SetOrigin moves
 * later drawing relative to base_, the transform found on the painter at construction.
 */
#include "gui/QtSurface.h"

#include <QFontMetrics>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPen>

#include "gui/QtText.h"
#include "platform/DrawFlags.h"
#include "platform/StdColors.h"

namespace gui {

namespace {

// Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor ColorOf(std::uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

QRect RectOf(const plat::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Where flags conflict, right wins over centre and single line over word break; with none set,
// text goes to the left and top.
int QtFlagsOf(int flags) {
  int q = 0;
  if (flags & plat::kDrawRight) q |= Qt::AlignRight;
  else if (flags & plat::kDrawCenter) q |= Qt::AlignHCenter;
  else q |= Qt::AlignLeft;
  q |= (flags & plat::kDrawVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
  if (flags & plat::kDrawSingleLine) q |= Qt::TextSingleLine;
  else if (flags & plat::kDrawWordBreak) q |= Qt::TextWordWrap;
  if (flags & plat::kDrawExpandTabs) q |= Qt::TextExpandTabs;
  return q;
}

}  // namespace

Qt::BrushStyle HatchBrushStyle(int pattern) {
  // Checked before the mapping, so an unknown pattern gives NoBrush, on which HatchRect draws
  // nothing.
  if (pattern < plat::kHatchHorizontal || pattern > plat::kHatchDiagCross) return Qt::NoBrush;
  switch (plat::HatchStyleOf(pattern)) {
    case plat::kHsHorizontal: return Qt::HorPattern;
    case plat::kHsVertical: return Qt::VerPattern;
    // Forward falls from left to right ("\"), backward rises ("/").
    case plat::kHsFDiagonal: return Qt::FDiagPattern;
    case plat::kHsBDiagonal: return Qt::BDiagPattern;
    case plat::kHsCross: return Qt::CrossPattern;
    case plat::kHsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
  }
}

QtSurface::QtSurface(QPainter& painter, bool printing, QPagedPaintDevice* pages)
    : painter_(painter), pages_(pages), printing_(printing), base_(painter.transform()) {
  // Puts the surface's default pen on the painter, whatever pen it came with, so that pen_ and the
  // painter agree from the start.
  SelectPen(pen_);
  painter_.setBackgroundMode(Qt::TransparentMode);
}

int QtSurface::DpiX() const { return painter_.device() ? painter_.device()->logicalDpiX() : 96; }
int QtSurface::DpiY() const { return painter_.device() ? painter_.device()->logicalDpiY() : 96; }

plat::Rect QtSurface::ClipBox() const {
  // In the surface's units: a scaled painter (the preview) covers more of them.
  const QRect device = base_.inverted().mapRect(
      QRect(0, 0, painter_.device()->width(), painter_.device()->height()));
  // A clip is already given in the surface's units. Without one the device is mapped back: at a
  // scale of one half, 800 pixels become 1600 units, and an origin of 100 makes the box start at
  // -100.
  QRect r = painter_.hasClipping() ? painter_.clipBoundingRect().toRect()
                                   : device.translated(-originX_, -originY_);
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtSurface::SetOrigin(int x, int y) {
  originX_ = x;
  originY_ = y;
  // The shift applies before base_ and so is scaled with it: 100 units at a scale of one half move
  // the drawing 50 pixels. Each call replaces the last origin.
  painter_.setTransform(QTransform::fromTranslate(x, y) * base_);
}

// False on a surface made without a paged device, such as the measuring one.
bool QtSurface::NewPage() { return pages_ && pages_->newPage(); }

// Returns the pen that was selected, so that the caller can put it back.
plat::Pen QtSurface::SelectPen(const plat::Pen& pen) {
  const plat::Pen previous = pen_;
  pen_ = pen;
  QPen q(ColorOf(pen.color));
  q.setWidth(pen.width);
  // A flat cap ends the line at its end points; Qt's default square cap would lengthen it by half
  // the pen's width at each end.
  q.setCapStyle(Qt::FlatCap);
  q.setStyle(pen.style == plat::PenStyle::kSolid    ? Qt::SolidLine
             : pen.style == plat::PenStyle::kDotted ? Qt::DotLine
                                                    : Qt::NoPen);
  painter_.setPen(q);
  return previous;
}

void QtSurface::Line(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }

void QtSurface::FillRect(const plat::Rect& r, std::uint32_t color) {
  painter_.fillRect(RectOf(r), ColorOf(color));
}

void QtSurface::HatchRect(const plat::Rect& r, std::uint32_t color, int pattern) {
  const Qt::BrushStyle style = HatchBrushStyle(pattern);
  if (style == Qt::NoBrush) return;
  painter_.fillRect(RectOf(r), QBrush(ColorOf(color), style));
}

void QtSurface::FrameRect(const plat::Rect& r) {
  painter_.save();
  painter_.setBrush(Qt::NoBrush);
  // Qt's outline reaches one pixel beyond the size given, so with a one-pixel pen a rectangle 10
  // wide is passed as 9 and covers exactly its 10 pixels.
  painter_.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  painter_.restore();
}

// Xor with white flips the colour bits, so a second call on the same rectangle restores the
// picture. Printing surfaces skip it.
void QtSurface::InvertRect(const plat::Rect& r) {
  if (printing_) return;
  painter_.save();
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_.fillRect(RectOf(r), Qt::white);
  painter_.restore();
}

// A positive height is in tenths of a point (120 is 12 pt), a negative one in pixels (-16 is 16
// pixels), and 0 keeps Qt's default size. Weights from 700 are bold, lower positive ones normal.
QFont QtSurface::FontFor(const plat::LogFont& font) const {
  QFont q(ToQt(font.faceName[0] ? std::string_view(font.faceName) : std::string_view("Arial")));
  if (font.height > 0) q.setPointSizeF(font.height / 10.0);
  else if (font.height < 0) q.setPixelSize(-font.height);
  if (font.weight > 0) q.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
  q.setItalic(font.italic != 0);
  q.setUnderline(font.underline != 0);
  q.setStrikeOut(font.strikeOut != 0);
  // Sizes in points come out in the device's own pixels.
  return painter_.device() ? QFont(q, painter_.device()) : q;
}

void QtSurface::SetFont(const plat::LogFont& font) {
  // Kept for its escapement, which the QFont does not carry and the text methods apply by rotating
  // the painter.
  font_ = font;
  painter_.setFont(FontFor(font));
}

// The text colour is kept apart from the pen: text is drawn with it and the
// pen put back.
void QtSurface::SetTextColor(std::uint32_t color) { textColor_ = color; }

int QtSurface::DrawText(std::string_view text, const plat::Rect& r, int flags, int* width) {
  const QString s = ToQt(text);
  const int q = QtFlagsOf(flags);
  if (flags & plat::kDrawMeasureOnly) {
    // The great height keeps the rectangle's bottom from limiting the result; its width still
    // decides where lines break. Nothing is drawn, and width is filled in only on this path.
    const QRect used = painter_.boundingRect(QRect(r.left, r.top, r.Width(), 1 << 20), q, s);
    if (width) *width = used.width();
    return used.height();
  }
  painter_.save();
  painter_.setPen(ColorOf(textColor_));
  QRect box = RectOf(r);
  if (font_.escapement != 0) {
    painter_.translate(r.left, r.top);
    // Escapement counts tenths of a degree counter-clockwise, while Qt turns clockwise: 900
    // becomes -90, and the text runs upwards.
    painter_.rotate(-font_.escapement / 10.0);
    box.moveTo(0, 0);
  }
  QRect used;
  painter_.drawText(box, q, s, &used);
  painter_.restore();
  return used.height();
}

void QtSurface::TextOut(int x, int y, std::string_view text) {
  painter_.save();
  painter_.setPen(ColorOf(textColor_));
  painter_.translate(x, y);
  if (font_.escapement != 0) painter_.rotate(-font_.escapement / 10.0);
  // The given point is the top of the text but Qt draws from the baseline, hence the ascent, added
  // after the rotation so that it turns with the text.
  painter_.drawText(QPoint(0, painter_.fontMetrics().ascent()), ToQt(text));
  painter_.restore();
}

void QtSurface::DrawImage(const plat::Image& image, const plat::Rect& r) {
  // Too few pixels for the stated size draw nothing, since QImage would read past their end.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return;
  // The QImage borrows the pixels without copying them, which suffices because it does not outlive
  // this call.
  const QImage q(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                 image.width * 4, QImage::Format_RGB32);
  painter_.drawImage(RectOf(r), q);
}

// Measures with the font given and leaves the selected one alone; the height is the font's line
// height, whatever the text.
bool QtSurface::TextExtent(const plat::LogFont& font, std::string_view text, int& width,
                           int& height) {
  const QFontMetrics m(FontFor(font), painter_.device());
  width = m.horizontalAdvance(ToQt(text));
  height = m.height();
  return true;
}

// Goes by the font now set on the painter, so SetFont has to come first.
void QtSurface::DialogBaseUnits(int& width, int& height) {
  const QFontMetrics m(painter_.font(), painter_.device());
  width = m.averageCharWidth();
  height = m.height();
}

}  // namespace gui
