/*
 * Feeds OnIdle from the event loop. When the dispatcher is about to block, Schedule queues a Pass
 * if wanted_ is set; the answer from OnIdle either keeps wanted_ or clears it. Input, Wake and the
 * timer set it again. The application object must exist before this one is built.
 */
#include "gui/IdleDriver.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>

#include "app/SystemApp.h"

namespace gui {

namespace {
constexpr int kVkF1 = 0x70;
}

CIdleDriver::CIdleDriver(CSystemApp& app) : app_(app) {
  quiet_.start();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // The count runs on from its last value, as no input came.
    wanted_ = true;
    Schedule();
  });
  blockHook_ = connect(QAbstractEventDispatcher::instance(),
                       &QAbstractEventDispatcher::aboutToBlock, this, [this] { Schedule(); });
  QCoreApplication::instance()->installEventFilter(this);
}

CIdleDriver::~CIdleDriver() {
  disconnect(blockHook_);
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool CIdleDriver::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Seen once, by the widget that has the focus.
      if (watched->isWidgetType() && key->key() == Qt::Key_F1) {
        const Qt::KeyboardModifiers m = key->modifiers();
        app_.PreTranslateKey(kVkF1, key->isAutoRepeat(), m & Qt::ShiftModifier,
                             m & Qt::ControlModifier, m & Qt::AltModifier);
      }
      [[fallthrough]];
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
      count_ = 0;
      quiet_.restart();
      wanted_ = true;
      updateDue_ = true;
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CIdleDriver::Schedule() {
  if (!wanted_ || scheduled_) return;
  scheduled_ = true;
  // Going through a timer lets the loop take other events between passes.
  QTimer::singleShot(0, this, [this] { Pass(); });
}

void CIdleDriver::WatchFirst() {
  // Qt runs the filter installed last first, so this moves ours to the front.
  QCoreApplication::instance()->removeEventFilter(this);
  QCoreApplication::instance()->installEventFilter(this);
}

void CIdleDriver::Wake() {
  count_ = 0;
  wanted_ = true;
  updateDue_ = true;
}

void CIdleDriver::Pass() {
  scheduled_ = false;
  if (updateDue_) {
    // Cleared first, so a Wake from the callback is kept for the next pass.
    updateDue_ = false;
    if (onIdleUpdate) onIdleUpdate();
  }
  app_.m_quietMs = static_cast<long>(quiet_.elapsed());
  CSystemApp::IdleAnswer answer;
  const bool more = app_.OnIdle(count_++, &answer);
  if (!more || answer.waitForEvent) wanted_ = false;
  // A negative value arms nothing; 500 asks for a pass in half a second, replacing a timer still
  // running.
  if (answer.timerMs >= 0) timer_.start(static_cast<int>(answer.timerMs));
}

}  // namespace gui
