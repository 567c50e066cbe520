/*
 * Watches the whole application's events through a filter and turns one left click in the main
 * window into a help id. Start saves the status message and sets the cursor and the filter; End
 * undoes all three. eventFilter ends the mode itself, passing End 0 for Esc or else what HitTest
 * found. active_ keeps Start and End paired.
 */
#include "gui/HelpMode.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "gui/ChildFrame.h"
#include "gui/MFrame.h"
#include "gui/QtText.h"
#include "platform/StringTable.h"
#include "wnd/Frame.h"

namespace gui {

CHelpMode::CHelpMode(CMFrame& frame) : QObject(&frame), frame_(frame) {}

CHelpMode::~CHelpMode() {
  if (active_) {
    QApplication::restoreOverrideCursor();
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  }
}

void CHelpMode::Start() {
  // A second override cursor would stay behind, since End restores only one.
  if (active_) return;
  active_ = true;
  // Read before the help text replaces it, or End would put the help text back.
  previous_ = frame_.statusBar()->currentMessage();
  frame_.SetMessageText(plat::LoadString(kMsgHelpMode));
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
  QCoreApplication::instance()->installEventFilter(this);
}

void CHelpMode::End(int id) {
  if (!active_) return;
  active_ = false;
  QCoreApplication::instance()->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
  frame_.statusBar()->showMessage(previous_);
  // Called last, with the mode already undone, so the handler may call Start again; -1 is passed
  // on too.
  if (id != 0 && onHelp) onHelp(id);
}

int CHelpMode::HitTest(QWidget* widget, const QPoint& global) {
  CMainFrameRules& rules = frame_.Rules();
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      if (QAction* a = bar->actionAt(bar->mapFromGlobal(global))) bar->setActiveAction(a);
      return 0;
    }
    int id = 0;
    if (auto* child = qobject_cast<CChildFrame*>(w)) {
      id = child->Frame() ? child->Frame()->OnHelpHitTest() : 0;
    } else if (w->property("paneId").isValid()) {
      // The bar may sit several parents up; with none found, the pane asks with bar id 0.
      const QWidget* bar = w->parentWidget();
      while (bar && !bar->property("barId").isValid()) bar = bar->parentWidget();
      id = rules.StatusBarHelpId(bar ? bar->property("barId").toInt() : 0,
                                 w->property("paneId").toInt());
    } else if (w->property("barId").isValid()) {
      id = rules.StatusBarHelpId(w->property("barId").toInt(), 0);
    } else if (auto* button = qobject_cast<QToolButton*>(w);
               button && qobject_cast<QToolBar*>(button->parentWidget())) {
      QAction* a = button->defaultAction();
      id = rules.ToolBarHelpId(a ? a->data().toInt() : 0);
    }
    // 0 passes the question to the parent widget.
    if (id != 0) return id;
  }
  return -1;
}

bool CHelpMode::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        End(0);
        return true;
      }
      return false;
    case QEvent::MouseButtonPress: {
      // Qt offers a click to the native window object first; that is no widget, so it passes here
      // and is judged when the widget gets it.
      if (!widget || widget->window() != &frame_) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Another button is swallowed and leaves the mode on.
      if (mouse->button() != Qt::LeftButton) return true;
      const int id = HitTest(widget, mouse->globalPosition().toPoint());
      End(id);
      return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return widget && widget->window() == &frame_;
    default: return false;
  }
}

}  // namespace gui
