#include "gui/MsgDlg.h"

#include <QCloseEvent>
#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/QtText.h"

namespace gui {

CMsgDlg::CMsgDlg(QWidget* parent) : QDialog(parent) {
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setMinimumWidth(360);
  text_->setWordWrap(true);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  layout->addWidget(text_);
  layout->addWidget(bar_);
}

void CMsgDlg::SetCaption(std::string_view caption) { setWindowTitle(ToQt(caption)); }

void CMsgDlg::SetText(std::string_view text) {
  text_->setText(ToQt(text.substr(0, plat::kProgressTextMax)));
  text_->repaint();
}

void CMsgDlg::StepProgress() {
  int next = bar_->value() + step_;
  if (next > bar_->maximum()) next = bar_->minimum() + (next - bar_->maximum() - 1);
  bar_->setValue(next);
  bar_->repaint();
}

void CMsgDlg::SetRange(int range) {
  bar_->setRange(0, std::max(range, 1));
  bar_->setValue(0);
}

void CMsgDlg::RunWork(const std::function<void(plat::IProgressBox&)>& work) {
  work_ = work;
  finished_ = false;
  exec();
}

bool CMsgDlg::RunWait(int range, const std::function<bool(plat::IProgressBox&)>& tick) {
  tick_ = tick;
  SetRange(range);
  step_ = 1;
  waitMode_ = true;
  // A caption without a close box or system menu: Esc is the way out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  return exec() == QDialog::Accepted;
}

void CMsgDlg::ScheduleTick() {
  // A new timer each second: a repeating timer is not delivered again while
  // its own tick runs, and the tick counts the seconds that pass meanwhile.
  QTimer::singleShot(1000, this, &CMsgDlg::Tick);
}

void CMsgDlg::Tick() {
  if (!waiting_) return;
  ScheduleTick();
  if (!tick_ || tick_(*this)) return;
  waiting_ = false;
  accept();
}

void CMsgDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (waitMode_) {
    if (!waiting_) {
      waiting_ = true;
      ScheduleTick();
    }
    return;
  }
  // Once the dialog is on the screen, as a posted command would.
  QTimer::singleShot(0, this, &CMsgDlg::Start);
}

void CMsgDlg::Start() {
  if (running_ || finished_) return;
  running_ = true;
  if (work_) work_(*this);
  running_ = false;
  finished_ = true;
  accept();
}

void CMsgDlg::closeEvent(QCloseEvent* event) {
  if (!finished_ && !waitMode_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CMsgDlg::reject() {
  if (waitMode_) {
    waiting_ = false;
    QDialog::reject();
  } else if (finished_) {
    QDialog::reject();
  }
}

}  // namespace gui
