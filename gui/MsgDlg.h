#pragma once
// CMsgDlg: the message dialog with a text and a progress bar (range 0 to 100
// or as set, stepped by its step, starting again past the end).
// - As the progress box it is modal, starts its work once it is shown (a
//   second start while the work runs is ignored) and closes when the work
//   returns; Esc and the close box never close it, Esc is left to the work's
//   polling.
// - In the wait mode it is modal without a close box and ticks once a second
//   from the first showing; a tick that answers false closes it, and so does
//   Esc, as cancelled. A tick that opens a box of its own lets further ticks
//   through that box's loop; the tick decides what they do.
#include <QDialog>
#include <functional>

#include "platform/Ui.h"

class QLabel;
class QProgressBar;

namespace gui {

class CMsgDlg : public QDialog, public plat::IProgressBox {
  Q_OBJECT

 public:
  explicit CMsgDlg(QWidget* parent);

  void SetCaption(std::string_view caption) override;
  void SetText(std::string_view text) override;
  void SetStep(int step) override { step_ = step; }
  void StepProgress() override;
  void SetRange(int range) override;

  // Runs the dialog modally with work started once it is shown.
  void RunWork(const std::function<void(plat::IProgressBox&)>& work);
  // Runs the dialog modally in the wait mode; true when a tick ended it.
  bool RunWait(int range, const std::function<bool(plat::IProgressBox&)>& tick);

  QLabel* Text() const { return text_; }
  QProgressBar* Bar() const { return bar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Start();
  void ScheduleTick();
  void Tick();

  QLabel* text_ = nullptr;
  QProgressBar* bar_ = nullptr;
  std::function<void(plat::IProgressBox&)> work_;
  int step_ = 1;
  bool running_ = false;
  bool finished_ = false;
  std::function<bool(plat::IProgressBox&)> tick_;
  bool waitMode_ = false;
  bool waiting_ = false;  // ticks are due
};

}  // namespace gui
