/*
 * Joins a form view, which knows nothing of Qt, to a scroll area. Qt's paint, mouse and key events
 * are turned into calls on the view, and the view calls back through the widget interface for
 * scrolling, repainting, cursors and posted commands. The scroll bars hold the scroll position,
 * and painting reads it from them. The view's window pointer can be null, so event handlers and
 * posted calls test Window() before they use the view.
 */
#include "gui/BlankViewWidget.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "forms/BlankWnd.h"
#include "gui/KeyMap.h"
#include "platform/FrameHost.h"
#include "wnd/Frame.h"

namespace gui {

CBlankViewWidget::CBlankViewWidget(CBlankWnd& window, CFrame* frame, QWidget* parent)
    : QAbstractScrollArea(parent), frame_(frame), screenImage_(1, 1, QImage::Format_RGB32) {
  setObjectName(QStringLiteral("formView"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  const int dpi = viewport()->logicalDpiY();
  // Converts dots per inch to dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780. The image
  // gets this resolution before the painter opens on it, so that text measured there matches the
  // viewport.
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  screenImage_.setDotsPerMeterX(dotsPerMeter);
  screenImage_.setDotsPerMeterY(dotsPerMeter);
  screenPainter_ = std::make_unique<QPainter>(&screenImage_);
  screen_ = std::make_unique<QtSurface>(*screenPainter_, false);
  // The scroll offset is applied while painting, so a moved bar needs the whole viewport drawn
  // again.
  connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, viewport(),
          [this] { viewport()->update(); });
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, viewport(),
          [this] { viewport()->update(); });
  // The view comes last: it receives this widget and may call back from OnCreate, when the bars
  // and the measuring surface must already exist.
  view_ = std::make_unique<CBlankView>(&window, this);
  view_->OnCreate();
}

// The view is told first, while ScreenSurface() still has a surface to return. Then the surface
// goes before the painter it draws with, and the painter ends before its image is destroyed.
CBlankViewWidget::~CBlankViewWidget() {
  view_->OnDestroy();
  screen_.reset();
  screenPainter_->end();
}

void CBlankViewWidget::OnInitialUpdate() {
  if (Window()) view_->OnInitialUpdate();
}

bool CBlankViewWidget::OnViewCommand(int id) { return Window() && view_->OnCommand(id); }

// A command whose dialog is not there is disabled; the others follow the
// window's own rules (a read-only form, a row end).
bool CBlankViewWidget::OnUpdateViewCommand(CCmdUi& ui) {
  // True means the state was settled here, by disabling the command. For an enabled command the
  // answer is false and ui stays untouched.
  if (!Window() || view_->IsCommandEnabled(ui.id)) return false;
  ui.enabled = false;
  return true;
}

// ---- what the view asks --------------------------------------------------------------

plat::Rect CBlankViewWidget::ClientRect() {
  const QRect r = viewport()->rect();
  return {0, 0, r.width(), r.height()};
}

int CBlankViewWidget::ScrollX() { return horizontalScrollBar()->value(); }

int CBlankViewWidget::ScrollY() { return verticalScrollBar()->value(); }

// A bar clamps the value to its current range, so after a change of page size SetScrollSizes has
// to be called before this.
void CBlankViewWidget::SetScrollPosition(int x, int y) {
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

// The page size is kept because UpdateBars needs it again at each resize. Steps are raised to at
// least 1, so a zero from the view still leaves bars that move.
void CBlankViewWidget::SetScrollSizes(int width, int height, int pageX, int pageY, int lineX,
                                      int lineY) {
  scrollWidth_ = width;
  scrollHeight_ = height;
  horizontalScrollBar()->setPageStep(std::max(pageX, 1));
  verticalScrollBar()->setPageStep(std::max(pageY, 1));
  horizontalScrollBar()->setSingleStep(std::max(lineX, 1));
  verticalScrollBar()->setSingleStep(std::max(lineY, 1));
  UpdateBars();
}

// The range is the part of the page that does not fit: a page 1000 wide in a viewport of 600
// scrolls from 0 to 400, and one that fits gets 0 to 0. Shrinking the range also pulls in a
// position that lies beyond it, which triggers a repaint through valueChanged.
void CBlankViewWidget::UpdateBars() {
  const QSize size = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, scrollWidth_ - size.width()));
  verticalScrollBar()->setRange(0, std::max(0, scrollHeight_ - size.height()));
}

// The rectangle is in viewport pixels; the scroll position is not subtracted here, so the caller
// must have done it.
void CBlankViewWidget::Invalidate(const plat::Rect& rect, bool) {
  viewport()->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void CBlankViewWidget::InvalidateAll() { viewport()->update(); }

// Paints before returning, whereas update() only queues a paint and merges it with others.
void CBlankViewWidget::RepaintNow() { viewport()->repaint(); }

void CBlankViewWidget::SetCursorShape(int shape) {
  viewport()->setCursor(shape == kCursorSizeWE   ? Qt::SizeHorCursor
                        : shape == kCursorSizeNS ? Qt::SizeVerCursor
                                                 : Qt::ArrowCursor);
}

plat::ISurface& CBlankViewWidget::ScreenSurface() { return *screen_; }

// The position is in viewport pixels. Painting everything again also removes the line from its
// previous place.
void CBlankViewWidget::ShowDragLine(bool vertical, int position) {
  dragVertical_ = vertical;
  dragLine_ = position;
  viewport()->update();
}

void CBlankViewWidget::HideDragLine() {
  dragLine_ = -1;
  viewport()->update();
}

// Runs the command from the event loop, after the current handler has returned. The widget may be
// deleted or lose its window in between, so both are checked when the timer fires, not when the
// command is posted.
void CBlankViewWidget::PostViewCommand(int command) {
  QPointer<CBlankViewWidget> self(this);
  QTimer::singleShot(0, QCoreApplication::instance(), [self, command] {
    if (self && self->Window()) self->view_->OnCommand(command);
  });
}

void CBlankViewWidget::PostKeyToView(int key) {
  QPointer<CBlankViewWidget> self(this);
  QTimer::singleShot(0, QCoreApplication::instance(), [self, key] {
    if (self && self->Window()) self->view_->OnKeyDown(key, false, false);
  });
}

// A frame that the window names and the frame host still knows gets the command through the host.
// Otherwise it goes to the frame given to the constructor, which may be null; the command is then
// dropped.
void CBlankViewWidget::PostFrameCommand(int command) {
  CBlankWnd* window = Window();
  if (!window) return;
  if (window->m_frame && plat::FrameHost().IsFrame(window->m_frame)) {
    plat::FrameHost().PostCommand(window->m_frame, command);
    return;
  }
  QPointer<CBlankViewWidget> self(this);
  CFrame* frame = frame_;
  QTimer::singleShot(0, QCoreApplication::instance(), [self, frame, command] {
    if (self && frame) frame->OnCommand(command);
  });
}

// ---- painting and input ----------------------------------------------------------------

void CBlankViewWidget::PaintPage(QPainter& painter, const QRect& clip) {
  // The clip is set in viewport coordinates, before the origin moves. With the page scrolled by
  // 120, a point at 150 on the page lands at 30 in the viewport.
  painter.setClipRect(clip);
  QtSurface surface(painter, false);
  surface.SetOrigin(-ScrollX(), -ScrollY());
  view_->OnDraw(surface);
  // The drag line is placed in viewport pixels, so whatever transform the page drawing left is
  // removed first.
  painter.resetTransform();
  if (dragLine_ >= 0) {
    painter.save();
    // Inverting the pixels keeps the line visible on light and dark parts alike. The page is drawn
    // anew under it each time, so inversions do not cancel out. The line is two pixels thick
    // around its position: 50 covers pixels 49 and 50.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const QRect line = dragVertical_ ? QRect(dragLine_ - 1, 0, 2, clip.bottom() + 1)
                                     : QRect(0, dragLine_ - 1, clip.right() + 1, 2);
    painter.fillRect(line, Qt::black);
    painter.restore();
  }
}

void CBlankViewWidget::paintEvent(QPaintEvent* event) {
  if (!Window()) return;
  QPainter painter(viewport());
  PaintPage(painter, event->rect());
}

void CBlankViewWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateBars();
}

void CBlankViewWidget::mousePressEvent(QMouseEvent* event) {
  if (!Window() || event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  view_->OnLButtonDown(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
}

// Mouse tracking is on, so moves arrive with no button pressed as well.
void CBlankViewWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!Window()) return;
  const QPoint p = event->position().toPoint();
  view_->OnMouseMove(p.x(), p.y());
}

void CBlankViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!Window() || event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  view_->OnLButtonUp(p.x(), p.y());
}

// Qt sends this in place of the second press, so the view sees down, up, double click, up.
void CBlankViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!Window() || event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  view_->OnLButtonDblClk(p.x(), p.y());
}

void CBlankViewWidget::keyPressEvent(QKeyEvent* event) {
  if (!Window()) return;
  const int key = VirtualKeyOf(*event);
  // Code 0 means the key has no virtual code. Such a key, or one the view declines, goes on to the
  // scroll area, which scrolls on the arrow and page keys.
  if (key && view_->OnKeyDown(key, event->modifiers() & Qt::ControlModifier,
                              event->modifiers() & Qt::ShiftModifier)) {
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// Unlike a press, a release goes to both the view and the base class, whatever the view does with
// it.
void CBlankViewWidget::keyReleaseEvent(QKeyEvent* event) {
  if (Window()) view_->OnKeyUp(VirtualKeyOf(*event));
  QAbstractScrollArea::keyReleaseEvent(event);
}

void CBlankViewWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (!Window()) return;
  view_->OnContextMenu();
  event->accept();
}

}  // namespace gui
