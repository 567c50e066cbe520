#pragma once
// Accelerator table 128 and the application event filter that applies it.
// The filter looks at every key bound for the main window or a widget in
// it (never a dialog of its own, modal or not) before that widget sees it:
// a key of the table posts its command and goes no further, so no
// character follows it, in-place editors included. The keys are read as
// the program's virtual-key codes, so the table works whichever keyboard
// layout is active and Qt's own shortcuts never take its keys.
#include <QObject>
#include <functional>

class QWidget;

namespace gui {

// The command of a key with exactly these modifiers, 0 when none.
int AcceleratorCommand(int virtualKey, bool ctrl, bool alt, bool shift);

class CAcceleratorFilter : public QObject {
 public:
  // post receives the commands; main is the main window.
  CAcceleratorFilter(QWidget* main, std::function<void(int)> post);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* main_;
  std::function<void(int)> post_;
};

}  // namespace gui
