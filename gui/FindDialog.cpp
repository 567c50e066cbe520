/*
 * Builds a modeless box for finding or replacing and passes each button press to the client as a
 * bare action code; the client reads the texts and flags through State(). The mode is fixed at
 * construction and decides which widgets exist, so later code tests pointers such as with_, up_
 * and replace_ for null instead of asking for the mode. Cancel, Esc and the window's close button
 * all lead to End(), which ended_ lets run once.
 */
#include "gui/FindDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/QtText.h"
#include "platform/Literal.h"

using namespace plat::literals;

namespace gui {

CFindDialog::CFindDialog(QWidget* parent, plat::IFindClient& client,
                         const plat::FindDialogState& state)
    : QDialog(parent), client_(client), replaceMode_(state.replaceMode) {
  setObjectName(QStringLiteral("findDialog"));
  setModal(false);
  setWindowTitle(ToQt(replaceMode_ ? "Заменить"_w : "Найти"_w));

  auto* fields = new QFormLayout;
  what_ = new QLineEdit(ToQt(state.findText));
  fields->addRow(ToQt("Что:"_w), what_);
  if (replaceMode_) {
    with_ = new QLineEdit(ToQt(state.replaceText));
    fields->addRow(ToQt("Чем:"_w), with_);
  }
  matchCase_ = new QCheckBox(ToQt("С учетом регистра"_w));
  matchCase_->setChecked(state.matchCase);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  if (replaceMode_) {
    left->addWidget(matchCase_);
  } else {
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(matchCase_, 0, Qt::AlignBottom);
    auto* direction = new QGroupBox(ToQt("Направление"_w));
    auto* dirLayout = new QHBoxLayout(direction);
    up_ = new QRadioButton(ToQt("Вверх"_w));
    down_ = new QRadioButton(ToQt("Вниз"_w));
    (state.down ? down_ : up_)->setChecked(true);
    dirLayout->addWidget(up_);
    dirLayout->addWidget(down_);
    bottom->addWidget(direction);
    left->addLayout(bottom);
  }
  left->addStretch();

  auto* buttons = new QVBoxLayout;
  findNext_ = new QPushButton(ToQt("Найти далее"_w));
  findNext_->setDefault(true);
  buttons->addWidget(findNext_);
  connect(findNext_, &QPushButton::clicked, this, [this] { Act(plat::FindAction::kFindNext); });
  if (replaceMode_) {
    replace_ = new QPushButton(ToQt("Заменить"_w));
    replaceAll_ = new QPushButton(ToQt("Заменить все"_w));
    buttons->addWidget(replace_);
    buttons->addWidget(replaceAll_);
    connect(replace_, &QPushButton::clicked, this, [this] { Act(plat::FindAction::kReplace); });
    connect(replaceAll_, &QPushButton::clicked, this,
            [this] { Act(plat::FindAction::kReplaceAll); });
  }
  auto* cancel = new QPushButton(ToQt("Отмена"_w));
  buttons->addWidget(cancel);
  buttons->addStretch();
  connect(cancel, &QPushButton::clicked, this, [this] { End(); });

  // Nothing to find while the text is empty.
  auto enable = [this] {
    const bool any = !what_->text().isEmpty();
    findNext_->setEnabled(any);
    if (replace_) replace_->setEnabled(any);
    if (replaceAll_) replaceAll_->setEnabled(any);
  };
  connect(what_, &QLineEdit::textChanged, this, enable);
  // The initial text was set before textChanged was connected, so the buttons need this first
  // call.
  enable();

  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(buttons);
  what_->selectAll();
  what_->setFocus();
}

plat::FindDialogState CFindDialog::State() const {
  plat::FindDialogState s;
  s.findText = FromQt(what_->text());
  if (with_) s.replaceText = FromQt(with_->text());
  s.matchCase = matchCase_->isChecked();
  // With no radio buttons, up_ is null and the test stops before down_, which is null too, is
  // touched.
  s.down = !up_ || down_->isChecked();  // replace always searches forward
  s.replaceMode = replaceMode_;
  return s;
}

void CFindDialog::Act(plat::FindAction action) {
  // Guards the time between End() and the deferred deletion, when the object still exists.
  if (ended_ || what_->text().isEmpty()) return;
  client_.OnFindAction(action);
}

void CFindDialog::End() {
  if (ended_) return;
  // Set before the callbacks run, so that a call of End() from inside onEnded or the client
  // returns at once.
  ended_ = true;
  hide();
  if (onEnded) onEnded(State());
  // The client hears of the end while the dialog still exists, so State() can still be read from
  // this call.
  client_.OnFindAction(plat::FindAction::kTerminate);
  deleteLater();
}

void CFindDialog::enterEvent(QEnterEvent* event) {
  QDialog::enterEvent(event);
  if (!ended_) client_.OnFindPointer();
}

void CFindDialog::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing the window itself; End() hides it and schedules the
  // deletion.
  event->ignore();
  End();
}

void CFindDialog::reject() { End(); }

}  // namespace gui
