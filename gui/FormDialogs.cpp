#include "gui/FormDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Messages.h"
#include "gui/QtText.h"
#include "gui/WndDialogs.h"
#include "platform/Literal.h"

using namespace plat::literals;

namespace gui {
namespace {

// The template numbers of the dialogs, for their help.
constexpr int kPageSetupTemplate = 107;
constexpr int kRowParamTemplate = 113;
constexpr int kPrintParamTemplate = 114;

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  box->addButton(ToQt("Отмена"_w), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

// Sets an edit's text without moving a cursor the user placed.
void ShowText(QLineEdit* edit, const std::string& text) {
  const QString shown = ToQt(text);
  if (edit->text() != shown) edit->setText(shown);
}

// A refused value: its edit gets the focus with its text selected.
void FocusEdit(QLineEdit* edit) {
  if (!edit) return;
  edit->setFocus();
  edit->selectAll();
}

}  // namespace

// ---- the row parameters ---------------------------------------------------------

CRowParamDlgView::CRowParamDlgView(plat::IRowParamDialogClient& rules, QWidget* parent)
    : QDialog(parent), rules_(rules) {
  using Client = plat::IRowParamDialogClient;
  setWindowTitle(ToQt("Параметры строки"_w));

  auto* print = new QGroupBox(ToQt("Печать"_w), this);
  auto* printLayout = new QVBoxLayout(print);
  printOn_ = new QButtonGroup(this);
  const char* prints[] = {"На всех листах", "Только на 1-м листе", "Только на последнем"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(prints[i]), print);
    printOn_->addButton(radio, i);
    printLayout->addWidget(radio);
  }

  auto* functions = new QGroupBox(ToQt("Функции"_w), this);
  auto* functionsLayout = new QFormLayout(functions);
  function_ = new QComboBox(functions);
  function_->setObjectName(QStringLiteral("function"));
  for (const std::string& item : rules.FunctionItems()) function_->addItem(ToQt(item));
  repeat_ = new QLineEdit(functions);
  repeat_->setObjectName(QStringLiteral("repeat"));
  repeatLabel_ = new QLabel(ToQt("Число повторов:"_w), functions);
  functionsLayout->addRow(function_);
  functionsLayout->addRow(repeatLabel_, repeat_);

  height_ = new QLineEdit(this);
  height_->setObjectName(QStringLiteral("height"));
  forSelected_ = new QCheckBox(ToQt("Высота для выделенных"_w), this);
  formula_ = new QLineEdit(this);
  formula_->setObjectName(QStringLiteral("formula"));
  formula_->setMaxLength(rules.MaxFormulaLength());
  auto* fields = new QFormLayout;
  fields->addRow(ToQt("Высота (мм)"_w), height_);
  fields->addRow(QString(), forSelected_);
  fields->addRow(ToQt("Формула"_w), formula_);

  auto* groups = new QHBoxLayout;
  groups->addWidget(print);
  groups->addWidget(functions);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(fields);
  layout->addWidget(OkCancel(this));

  connect(printOn_, &QButtonGroup::idClicked, this, [this](int id) {
    rules_.PrintOnChosen(id);
    ShowValues();
  });
  connect(function_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    rules_.FunctionChosen(index);
    ShowValues();
  });
  connect(forSelected_, &QCheckBox::clicked, this, [this](bool on) {
    rules_.HeightForSelectedSet(on);
    ShowValues();
  });
  for (int control : {Client::kHeight, Client::kFormula, Client::kRepeat}) {
    connect(EditOf(control), &QLineEdit::textEdited, this, [this, control](const QString& text) {
      rules_.Typed(control, FromQt(text));
      ShowValues(control);
    });
  }

  auto* help = new CDialogHelp(*this, kRowParamTemplate);
  help->SetControls({{printOn_->button(0), Client::kPrintAll},
                     {printOn_->button(1), Client::kPrintFirst},
                     {printOn_->button(2), Client::kPrintLast},
                     {function_, Client::kFunction},
                     {repeat_, Client::kRepeat},
                     {height_, Client::kHeight},
                     {forSelected_, Client::kHeightForSelected},
                     {formula_, Client::kFormula}});
  ShowValues();
  FocusEdit(height_);
}

QLineEdit* CRowParamDlgView::EditOf(int control) const {
  using Client = plat::IRowParamDialogClient;
  switch (control) {
    case Client::kHeight: return height_;
    case Client::kFormula: return formula_;
    case Client::kRepeat: return repeat_;
    default: return nullptr;
  }
}

void CRowParamDlgView::ShowValues(int typing) {
  using Client = plat::IRowParamDialogClient;
  for (int control : {Client::kHeight, Client::kFormula, Client::kRepeat}) {
    QLineEdit* edit = EditOf(control);
    if (control != typing) ShowText(edit, rules_.Text(control));
    edit->setEnabled(rules_.IsEnabled(control));
  }
  repeatLabel_->setEnabled(repeat_->isEnabled());
  const int printOn = rules_.PrintOn();
  for (int i = 0; i < 3; ++i) {
    QAbstractButton* radio = printOn_->button(i);
    radio->setEnabled(rules_.IsEnabled(Client::kPrintAll + i));
  }
  if (printOn >= 0 && printOn < 3) {
    printOn_->button(printOn)->setChecked(true);
  } else {
    printOn_->setExclusive(false);
    for (QAbstractButton* radio : printOn_->buttons()) radio->setChecked(false);
    printOn_->setExclusive(true);
  }
  function_->setCurrentIndex(rules_.FunctionIndex());
  function_->setEnabled(rules_.IsEnabled(Client::kFunction));
  forSelected_->setChecked(rules_.HeightForSelected());
  forSelected_->setEnabled(rules_.IsEnabled(Client::kHeightForSelected));
}

void CRowParamDlgView::accept() {
  int refused = 0;
  if (!rules_.Ok(&refused)) return FocusEdit(EditOf(refused));  // the dialog stays open
  QDialog::accept();
}

void CRowParamDlgView::reject() {
  rules_.Cancel();
  QDialog::reject();
}

// ---- the page setup -----------------------------------------------------------------

CPageSetupDlgView::CPageSetupDlgView(plat::IPageSetupDialogClient& rules, QWidget* parent)
    : QDialog(parent), rules_(rules) {
  using Client = plat::IPageSetupDialogClient;
  setWindowTitle(ToQt("Параметры страницы"_w));
  auto* paper = new QGroupBox(ToQt("Ориентация"_w), this);
  auto* paperLayout = new QVBoxLayout(paper);
  orientation_ = new QButtonGroup(this);
  auto* portrait = new QRadioButton(ToQt("&Вертикальная"_w), paper);
  auto* landscape = new QRadioButton(ToQt("&Горизонтальная"_w), paper);
  portrait->setObjectName(QStringLiteral("portrait"));
  landscape->setObjectName(QStringLiteral("landscape"));
  orientation_->addButton(portrait, 0);
  orientation_->addButton(landscape, 1);
  paperLayout->addWidget(portrait);
  paperLayout->addWidget(landscape);
  paperLayout->addStretch();

  auto* margins = new QGroupBox(ToQt("Поля (мм)"_w), this);
  auto* marginsLayout = new QFormLayout(margins);
  const auto addEdit = [&](QLineEdit*& edit, const char* name, std::string_view label) {
    edit = new QLineEdit(margins);
    edit->setObjectName(QString::fromLatin1(name));
    auto* text = new QLabel(ToQt(label), margins);
    text->setBuddy(edit);
    marginsLayout->addRow(text, edit);
  };
  addEdit(left_, "left", "&Левое:"_w);
  addEdit(top_, "top", "В&ерхнее:"_w);
  addEdit(right_, "right", "&Правое:"_w);
  addEdit(bottom_, "bottom", "&Нижнее:"_w);

  auto* groups = new QHBoxLayout;
  groups->addWidget(paper);
  groups->addWidget(margins);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(OkCancel(this));

  connect(orientation_, &QButtonGroup::idClicked, this, [this](int id) { Turn(id == 1); });
  for (int control : {Client::kLeft, Client::kTop, Client::kRight, Client::kBottom}) {
    connect(EditOf(control), &QLineEdit::textEdited, this, [this, control](const QString& text) {
      rules_.Typed(control, FromQt(text));
      ShowValues(control);
    });
  }

  auto* help = new CDialogHelp(*this, kPageSetupTemplate);
  help->SetControls({{portrait, Client::kPortrait}, {landscape, Client::kLandscape},
                     {left_, Client::kLeft}, {top_, Client::kTop}, {right_, Client::kRight},
                     {bottom_, Client::kBottom}});
  ShowValues();
  FocusEdit(left_);
}

QLineEdit* CPageSetupDlgView::EditOf(int control) const {
  using Client = plat::IPageSetupDialogClient;
  switch (control) {
    case Client::kLeft: return left_;
    case Client::kTop: return top_;
    case Client::kRight: return right_;
    case Client::kBottom: return bottom_;
    default: return nullptr;
  }
}

void CPageSetupDlgView::ShowValues(int typing) {
  using Client = plat::IPageSetupDialogClient;
  for (int control : {Client::kLeft, Client::kTop, Client::kRight, Client::kBottom})
    if (control != typing) ShowText(EditOf(control), rules_.Text(control));
  orientation_->button(rules_.Landscape() ? 1 : 0)->setChecked(true);
}

void CPageSetupDlgView::Turn(bool landscape) {
  int refused = 0;
  if (!rules_.OrientationChosen(landscape, &refused)) FocusEdit(EditOf(refused));
  ShowValues();
}

void CPageSetupDlgView::accept() {
  int refused = 0;
  if (!rules_.Ok(&refused)) return FocusEdit(EditOf(refused));  // the dialog stays open
  QDialog::accept();
}

void CPageSetupDlgView::reject() {
  rules_.Cancel();
  QDialog::reject();
}

// ---- the print options ---------------------------------------------------------

CPrintParamDlgView::CPrintParamDlgView(plat::IPrintParamDialogClient& rules, QWidget* parent)
    : QDialog(parent), rules_(rules) {
  using Client = plat::IPrintParamDialogClient;
  setWindowTitle(ToQt("Параметры печати"_w));
  auto* pages = new QGroupBox(ToQt("Страницы"_w), this);
  auto* pagesLayout = new QFormLayout(pages);
  auto* all = new QCheckBox(ToQt("Печатать все страницы"_w), pages);
  all->setObjectName(QStringLiteral("allPages"));
  pagesLayout->addRow(all);
  const auto addEdit = [&](QLineEdit*& edit, const char* name, std::string_view label,
                           QFormLayout* into, QWidget* owner) {
    edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    auto* text = new QLabel(ToQt(label), owner);
    text->setBuddy(edit);
    into->addRow(text, edit);
  };
  addEdit(first_, "firstPage", "Начать со страницы"_w, pagesLayout, pages);
  addEdit(last_, "lastPage", "Закончить страницей"_w, pagesLayout, pages);

  auto* options = new QGroupBox(ToQt("Режимы"_w), this);
  auto* optionsLayout = new QFormLayout(options);
  addEdit(copies_, "copies", "Число копий"_w, optionsLayout, options);
  const auto addBox = [&](int control, const char* name, std::string_view label) {
    auto* box = new QCheckBox(ToQt(label), options);
    box->setObjectName(QString::fromLatin1(name));
    optionsLayout->addRow(box);
    boxes_.emplace_back(box, control);
  };
  boxes_.emplace_back(all, Client::kAllPages);
  addBox(Client::kEconomy, "economy", "Экономная печать"_w);
  addBox(Client::kCalledTable, "calledTable", "Вызываемую таблицу"_w);
  addBox(Client::kNoForm, "noForm", "Печать без бланка"_w);
  addBox(Client::kSubLevels, "subLevels", "Подуровни таблицы"_w);

  auto* groups = new QHBoxLayout;
  groups->addWidget(pages);
  groups->addWidget(options);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(OkCancel(this));

  for (int control : {Client::kFirstPage, Client::kLastPage, Client::kCopies}) {
    connect(EditOf(control), &QLineEdit::textEdited, this, [this, control](const QString& text) {
      rules_.Typed(control, FromQt(text));
      ShowValues(control);
    });
  }
  for (const auto& [box, control] : boxes_) {
    connect(box, &QCheckBox::clicked, this, [this, control = control](bool on) {
      rules_.CheckSet(control, on);
      ShowValues();
    });
  }
  auto* help = new CDialogHelp(*this, kPrintParamTemplate);
  help->SetControls({{first_, Client::kFirstPage}, {last_, Client::kLastPage},
                     {copies_, Client::kCopies}});
  for (const auto& [box, control] : boxes_) help->SetControl(box, control);
  ShowValues();
  FocusEdit(all->isChecked() ? copies_ : first_);
}

QLineEdit* CPrintParamDlgView::EditOf(int control) const {
  using Client = plat::IPrintParamDialogClient;
  switch (control) {
    case Client::kFirstPage: return first_;
    case Client::kLastPage: return last_;
    case Client::kCopies: return copies_;
    default: return nullptr;
  }
}

void CPrintParamDlgView::ShowValues(int typing) {
  using Client = plat::IPrintParamDialogClient;
  for (int control : {Client::kFirstPage, Client::kLastPage, Client::kCopies}) {
    QLineEdit* edit = EditOf(control);
    if (control != typing) ShowText(edit, rules_.Text(control));
    edit->setEnabled(rules_.IsEnabled(control));
  }
  for (const auto& [box, control] : boxes_) {
    box->setChecked(rules_.Checked(control));
    box->setEnabled(rules_.IsEnabled(control));
  }
}

void CPrintParamDlgView::accept() {
  int refused = 0;
  if (!rules_.Ok(&refused)) return FocusEdit(EditOf(refused));  // the dialog stays open
  QDialog::accept();
}

void CPrintParamDlgView::reject() {
  rules_.Cancel();
  QDialog::reject();
}

// ---- the installed dialogs ----------------------------------------------------------

bool CQtWndDialogs::RowParamDialog(plat::IRowParamDialogClient& client) {
  CRowParamDlgView dialog(client, QApplication::activeWindow());
  g_ModalBoxShown = true;
  return dialog.exec() == QDialog::Accepted;
}

bool CQtWndDialogs::PrintParamDialog(plat::IPrintParamDialogClient& client) {
  CPrintParamDlgView dialog(client, QApplication::activeWindow());
  g_ModalBoxShown = true;
  return dialog.exec() == QDialog::Accepted;
}

bool CQtWndDialogs::PageSetupDialog(plat::IPageSetupDialogClient& client) {
  CPageSetupDlgView dialog(client, QApplication::activeWindow());
  g_ModalBoxShown = true;
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace gui
