#include "gui/ChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QStyle>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include "gui/ViewWidgets.h"
#include "wnd/Frame.h"

namespace gui {

namespace {

// The style of a frame that the user may not close: its caption bar has no
// close button, drawn or hit. (An MDI frame with a caption always has a
// system menu, and the styles draw the close button with it.)
class CNoCloseStyle : public QProxyStyle {
 public:
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    if (control == CC_TitleBar) {
      if (const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option)) {
        QStyleOptionTitleBar without(*bar);
        without.subControls &= ~SC_TitleBarCloseButton;
        QProxyStyle::drawComplexControl(control, &without, painter, widget);
        return;
      }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
  SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   const QPoint& pos, const QWidget* widget) const override {
    const SubControl hit = QProxyStyle::hitTestComplexControl(control, option, pos, widget);
    return control == CC_TitleBar && hit == SC_TitleBarCloseButton ? SC_TitleBarLabel : hit;
  }
};

}  // namespace

plat::Rect ToRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const plat::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

CChildFrame::CChildFrame(plat::IFrameClient& client, plat::FrameHandle handle, int window,
                         const plat::FrameStyle& style)
    : client_(client),
      frame_(dynamic_cast<CFrame*>(&client)),
      handle_(handle),
      window_(window),
      style_(style) {
  setObjectName(QStringLiteral("childFrame%1").arg(window));
  auto* body = new QFrame;
  body->setObjectName(QStringLiteral("frameBody"));
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  body_ = body;
  setWidget(body_);
  // A document's icon rather than Qt's own on the system-menu button.
  QIcon icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
  setWindowIcon(icon.isNull() ? QMdiSubWindow::style()->standardIcon(QStyle::SP_FileIcon) : icon);
  ApplyFlags();
  if (!style_.closable) {
    auto* noClose = new CNoCloseStyle;
    noClose->setParent(this);
    setStyle(noClose);
    // Qt's system menu has no next-window item: only the close item goes.
    for (QAction* a : systemMenu()->actions())
      if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4)) systemMenu()->removeAction(a);
  }
}

void CChildFrame::SetView(QWidget* view) {
  if (view_) {
    body_->layout()->removeWidget(view_);
    view_->deleteLater();
  }
  view_ = view;
  if (view_) body_->layout()->addWidget(view_);
}

void CChildFrame::ApplyFlags() {
  auto* body = static_cast<QFrame*>(body_);
  Qt::WindowFlags flags = Qt::SubWindow;
  if (!style_.captionBar) {
    // No caption: the thin border of a dialog frame, drawn by the body.
    flags |= Qt::FramelessWindowHint;
    body->setFrameStyle(QFrame::Panel | QFrame::Raised);
    body->setLineWidth(2);
  } else {
    body->setFrameStyle(QFrame::NoFrame);
    if (!style_.minimizeBox || !style_.closable) {
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
      if (style_.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
      if (style_.closable) flags |= Qt::WindowCloseButtonHint;
    }
  }
  setWindowFlags(flags);
}

void CChildFrame::ApplyStyle(bool captionBar) {
  if (style_.captionBar == captionBar) return;
  style_.captionBar = captionBar;
  const bool shown = isVisible();
  const QRect at = geometry();
  ++placing_;
  ApplyFlags();  // hides the frame
  setGeometry(at);
  if (shown) show();
  --placing_;
  last_ = geometry();
}

void CChildFrame::Place(const QRect& rect) {
  ++placing_;
  setGeometry(rect);
  --placing_;
  last_ = geometry();
}

void CChildFrame::ShowPlaced(const QRect& rect) {
  ++placing_;
  if (rect.isEmpty()) {
    // Never stored: a usable size at the MDI area's own place.
    resize(400, 300);
  } else {
    setGeometry(rect);
  }
  show();
  --placing_;
  last_ = geometry();
  InitialUpdate();
}

QMargins CChildFrame::ClientMargins() const {
  const int body = static_cast<const QFrame*>(body_)->frameWidth();
  return contentsMargins() + QMargins(body, body, body, body);
}

QSize CChildFrame::ClientSize() const {
  const QMargins m = ClientMargins();
  return size().shrunkBy(m);
}

void CChildFrame::InitialUpdate() {
  if (IViewWidget* hooks = ViewHooksOf(view_)) hooks->OnInitialUpdate();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  // The frame goes only through the host, which tells its client first.
  event->ignore();
  if (closing_ || !style_.closable) return;
  if (onUserClose) onUserClose(*this);
}

void CChildFrame::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  ReportMove();
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  ReportMove();
}

void CChildFrame::ReportMove() {
  // Only the user's moves of a normal frame; restoring a maximised frame
  // gives back the rectangle it had, which is no move.
  if (placing_ || closing_ || !isVisible() || isMaximized() || isMinimized()) return;
  const QRect now = geometry();
  if (now == last_) return;
  last_ = now;
  client_.OnFrameMoved(ToRect(now));
}

}  // namespace gui
