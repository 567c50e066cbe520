#include "gui/KeyPoll.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>

#include "gui/KeyMap.h"

namespace gui {

CKeyPoller::CKeyPoller() = default;

CKeyPoller::~CKeyPoller() {
  if (filtering_ && filtering_ == QCoreApplication::instance()) filtering_->removeEventFilter(this);
}

bool CKeyPoller::Poll(int virtualKey) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // The filter goes on the application the first time it is needed, so the
  // poller may be made before the application.
  if (filtering_ != app) {
    app->installEventFilter(this);
    filtering_ = app;
  }
  State state;
  state.key = virtualKey;
  state.loopLevel = QThread::currentThread()->loopLevel();
  State* outer = active_;
  active_ = &state;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  active_ = outer;
  // Key presses behind the first one go back to the queue in their order.
  for (Deferred& d : state.deferred) {
    if (d.receiver) QCoreApplication::postEvent(d.receiver, d.event.release());
  }
  return state.hit;
}

bool CKeyPoller::eventFilter(QObject* watched, QEvent* event) {
  State* s = active_;
  // Only events of the poll itself: a modal box opened by a dispatched key
  // runs a loop of its own, whose keys are its own.
  if (!s || QThread::currentThread()->loopLevel() != s->loopLevel) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (type == QEvent::ShortcutOverride) {
    // The polled key must not trigger a shortcut on its way to the filter.
    if (!s->seenKey && VirtualKeyOf(*key) == s->key) {
      key->accept();
      return true;
    }
    return false;
  }
  if (s->seenKey) {
    s->deferred.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(key->clone())});
    return true;
  }
  s->seenKey = true;
  if (VirtualKeyOf(*key) == s->key) {
    s->hit = true;
    return true;
  }
  return false;
}

}  // namespace gui
