#pragma once
// Polling of one key inside a long loop: pending events are processed; the
// first waiting key press is taken out when it is the polled key, otherwise
// it reaches its window as usual. Later key presses stay queued for the next
// poll, so keys are neither lost nor reordered.
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;

namespace gui {

class CKeyPoller : public QObject {
  Q_OBJECT
 public:
  CKeyPoller();
  ~CKeyPoller() override;

  // True when the first waiting key press was virtualKey (it is consumed).
  bool Poll(int virtualKey);
  // Whether a Poll is processing events now.
  bool Running() const { return active_ != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Deferred {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  struct State {
    int key = 0;
    int loopLevel = 0;
    bool seenKey = false;
    bool hit = false;
    std::vector<Deferred> deferred;
  };
  State* active_ = nullptr;
  QPointer<QCoreApplication> filtering_;
};

}  // namespace gui
