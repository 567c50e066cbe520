#pragma once
// The help mode of Shift+F1: the help cursor and its message in the message
// line until Esc or a click. A click asks the widget under the pointer, then
// its parents, for a help id (a frame: its window's; a status pane or bar;
// a toolbar button), the first that answers winning, -1 when none does; a
// click on the menu bar opens that menu instead. Other mouse input to the
// main window goes nowhere while the mode lasts.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace gui {

class CMFrame;

class CHelpMode : public QObject {
 public:
  explicit CHelpMode(CMFrame& frame);
  ~CHelpMode() override;

  bool Active() const { return active_; }
  void Start();
  // Ends the mode; help is asked for id unless it is 0.
  void End(int id);
  // The help id that a click on widget at global asks for; 0 when the
  // click opened a menu instead.
  int HitTest(QWidget* widget, const QPoint& global);

  // Receives the id of a click that found one (-1: none answered).
  std::function<void(int)> onHelp;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CMFrame& frame_;
  bool active_ = false;
  QString previous_;  // the message line before the mode
};

}  // namespace gui
