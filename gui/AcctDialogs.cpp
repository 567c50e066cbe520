/*
 * Builds two modal dialogs and the functions that run them. In the period dialog the widgets hold
 * no state that counts: a choice or a typed year goes to the rules object, and the fields are then
 * filled again from what the rules answer. The year editor is a grid cell editor that reports back
 * to its dialog through a reference, so the two classes call each other. Closing by button, Esc or
 * title bar ends in done(), which tells the rules the outcome once.
 */
#include "gui/AcctDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Messages.h"
#include "core/Value.h"
#include "gui/GridEditors.h"
#include "gui/QtFontMetrics.h"
#include "gui/QtText.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "wnd/CellEdit.h"

#include "res/icons/program128.xpm"

using namespace plat::literals;

namespace gui {

QIcon ProgramIcon() { return QIcon(QPixmap(kProgramIcon)); }

CAboutDlg::CAboutDlg(const plat::AboutRequest& request, QWidget* parent) : QDialog(parent) {
  setWindowTitle(ToQt(request.caption));
  auto* icon = new QLabel(this);
  icon->setPixmap(QPixmap(kProgramIcon));
  icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* title = new QLabel(ToQt(request.title), this);
  auto* text = new QLabel(ToQt(request.text), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(title);
  texts->addSpacing(8);
  texts->addWidget(text);
  texts->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(icon);
  body->addSpacing(12);
  body->addLayout(texts, 1);
  body->addWidget(ok, 0, Qt::AlignTop);
  setLayout(body);
  // The size hint comes from the layout, so the size can be fixed only after setLayout; fixing it
  // also stops the user from resizing the box.
  setFixedSize(sizeHint());
}

// The year editor: the grid's value editor inside the dialog. Its Enter
// sends 32996 when the text was modified; what is typed goes to the rules.
class CPeriodYearEdit : public CCellLineEdit {
 public:
  CPeriodYearEdit(CPeriodDlg& dialog, QWidget* parent)
      : CCellLineEdit(nullptr, false, parent), dialog_(dialog) {
    Model().m_inDialog = true;
  }
  // The model takes the value first and ShowModel then brings the widget in line with it; Text()
  // reads the model, not the widget.
  void SetYear(int year) {
    Model().SetValue(CValue(year), 'N', 4, 0);
    ShowModel();
  }
  // Of the commands the cell editor sends to its parent, acceptance alone matters here; the others
  // are dropped.
  void SendToParent(int command) override {
    if (command == kCmdEditAccept) dialog_.OnYearAccepted();
  }
  void NextDialogControl() override { focusNextChild(); }
  void EscapeToDialog() override { dialog_.reject(); }
  std::string Text() { return std::string(plat::Trim(Model().m_text)); }

 protected:
  // The base class handles the key first, so the model already holds the new text and its modified
  // flag when they are read. While the flag stays set, a key that changes nothing, such as an
  // arrow, sends the same text again.
  void keyPressEvent(QKeyEvent* event) override {
    CCellLineEdit::keyPressEvent(event);
    if (Model().m_modified) dialog_.OnYearTyped(Text());
  }

 private:
  CPeriodDlg& dialog_;
};

// The rules are kept by reference and must outlive the dialog. Items are added in the order the
// rules list them, because the list index is what ComboChanged receives and what QuarterIndex and
// MonthIndex return.
CPeriodDlg::CPeriodDlg(plat::IPeriodDialogClient& rules, QWidget* parent)
    : QDialog(parent), rules_(rules) {
  using Client = plat::IPeriodDialogClient;
  setWindowTitle(ToQt("Установка Периода"_w));
  year_ = new CPeriodYearEdit(*this, this);
  year_->setObjectName(QStringLiteral("year"));
  quarter_ = new QComboBox(this);
  quarter_->setObjectName(QStringLiteral("quarter"));
  for (const std::string& item : rules.QuarterItems()) quarter_->addItem(ToQt(item));
  month_ = new QComboBox(this);
  month_->setObjectName(QStringLiteral("month"));
  // Qt shows ten rows by default and scrolls the rest; with this limit a list of up to 13 entries
  // opens in full.
  month_->setMaxVisibleItems(13);
  for (const std::string& item : rules.MonthItems()) month_->addItem(ToQt(item));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(ToQt("Год"_w), this), 0, 0);
  grid->addWidget(year_, 0, 1);
  grid->addWidget(new QLabel(ToQt("Квартал"_w), this), 1, 0);
  grid->addWidget(quarter_, 1, 1);
  grid->addWidget(new QLabel(ToQt("Месяц"_w), this), 2, 0);
  grid->addWidget(month_, 2, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(ToQt("Отмена"_w), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* body = new QVBoxLayout;
  body->addLayout(grid);
  body->addWidget(buttons);
  setLayout(body);
  // The fields alone would leave the caption cut.
  setMinimumWidth(CaptionWidth(*this));

  // Only the user's choice is a change: showing the values emits nothing.
  connect(quarter_, &QComboBox::activated, this, [this](int index) {
    // The rules must take the choice before the fields are read back. The refresh covers the year
    // and both lists, so whatever the rules adjusted along with the choice shows at once.
    rules_.ComboChanged(Client::kQuarterList, index);
    ShowValues(true);
  });
  connect(month_, &QComboBox::activated, this, [this](int index) {
    rules_.ComboChanged(Client::kMonthList, index);
    ShowValues(true);
  });
  ShowValues(true);
  month_->setFocus();
}

// Copies the rules' values into the fields. Reloading the year replaces the editor's text, so the
// typed mark is cleared with it; the two must stay together, or OnYearAccepted would send a year
// nobody typed.
void CPeriodDlg::ShowValues(bool year) {
  if (year) {
    year_->SetYear(rules_.Year());
    yearTyped_ = false;
  }
  quarter_->setCurrentIndex(rules_.QuarterIndex());
  month_->setCurrentIndex(rules_.MonthIndex());
}

// Gives the rules' number for the control with the focus, or 0 for another one, such as a button.
// It asks for the dialog's own focus widget, which is known even while the window is not active.
int CPeriodDlg::FocusedControl() const {
  using Client = plat::IPeriodDialogClient;
  const QWidget* focus = focusWidget();
  if (focus == year_) return Client::kYearEditor;
  if (focus == quarter_) return Client::kQuarterList;
  if (focus == month_) return Client::kMonthList;
  return 0;
}

// Passes the text on without refreshing the fields, since a reload would overwrite the year while
// it is still being typed.
void CPeriodDlg::OnYearTyped(const std::string& text) {
  yearTyped_ = true;
  rules_.YearTyped(text);
}

// The order matters: the final text goes in first, then the acceptance, then the fields show the
// result. An untouched year is not sent as typed text, but its acceptance is still reported.
void CPeriodDlg::OnYearAccepted() {
  if (yearTyped_) rules_.YearTyped(year_->Text());
  rules_.YearAccepted(FocusedControl());
  ShowValues(true);
}

// F1 arrives here when the focused control leaves it unhandled. The accelerator filter does not
// take it, because it passes over widgets whose window is not the main one.
void CPeriodDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    rules_.Help(FocusedControl());
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog's accept and reject both come through here. The mark is set before the rules are called,
// so a second done(), even one made from within Ok or Cancel, does not report another ending.
void CPeriodDlg::done(int result) {
  if (!ended_) {
    ended_ = true;
    if (result == QDialog::Accepted) rules_.Ok();
    else rules_.Cancel();
  }
  QDialog::done(result);
}

void CAcctWndDialogs::AboutDialog(const plat::AboutRequest& request) {
  CAboutDlg dialog(request, QApplication::activeWindow());
  g_ModalBoxShown = true;
  dialog.exec();
}

// By the time exec returns, done() has already given the rules their Ok or Cancel; the result only
// repeats that outcome for the caller.
bool CAcctWndDialogs::PeriodDialog(plat::IPeriodDialogClient& client) {
  CPeriodDlg dialog(client, QApplication::activeWindow());
  g_ModalBoxShown = true;
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace gui
