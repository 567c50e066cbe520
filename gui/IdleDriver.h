#pragma once
// Runs the application's idle passes from the Qt event loop: once the queue
// has emptied, pass after pass while the application asks for more and no
// event waits; an input event starts the count again and resets the quiet
// clock. A pass that waits for an event, or for the flush delay, leaves the
// processor idle: nothing runs until an event or the one timer armed.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class CSystemApp;

namespace gui {

class CIdleDriver : public QObject {
 public:
  explicit CIdleDriver(CSystemApp& app);
  ~CIdleDriver() override;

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
  QMetaObject::Connection blockHook_;
};

}  // namespace gui
