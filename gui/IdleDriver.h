#pragma once
// Runs the application's idle passes from the Qt event loop: once the queue
// has emptied, pass after pass while the application asks for more and no
// event waits; an input event starts the count again and resets the quiet
// clock. A pass that waits for an event, or for the flush delay, leaves the
// processor idle: nothing runs until an event or the one timer armed.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class CSystemApp;

namespace gui {

class CIdleDriver : public QObject {
 public:
  explicit CIdleDriver(CSystemApp& app);
  ~CIdleDriver() override;

  // Runs once each time the queue has emptied after input or a posted
  // command (the update passes of the bars), before the application's pass.
  std::function<void()> onIdleUpdate;
  // Something was posted: the passes start again when the queue empties.
  void Wake();
  // Sees the input again before the filters installed after it (the
  // accelerator table takes F1 before any widget does).
  void WatchFirst();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Schedule();
  void Pass();

  CSystemApp& app_;
  QElapsedTimer quiet_;
  QTimer timer_;  // the flush delay
  long count_ = 0;
  bool wanted_ = true;
  bool scheduled_ = false;
  bool updateDue_ = true;
  QMetaObject::Connection blockHook_;
};

}  // namespace gui
