/*
 * Shows four modal dialogs whose values live in a rules object, not in the widgets. A user's
 * change goes to the rules first, then ShowValues() reads back the texts, checks and enabled
 * states, so one change may alter other controls. OK asks the rules, which may refuse and name the
 * control at fault; Cancel tells them before the dialog closes. Each constructor builds its
 * widgets, connects them and only then fills them. The entry points at the end run a dialog on the
 * stack and return whether it was accepted.
 */
#include "gui/FormDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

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

// Adds the two buttons and wires them to the dialog. accept() and reject() are virtual, so the
// connections made through QDialog still reach the overrides in the views, where the rules are
// asked or told.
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
  // QLineEdit::setText() puts the cursor at the end and drops the selection even when the text is
  // the same, hence the comparison.
  if (edit->text() != shown) edit->setText(shown);
}

// A refused value: its edit gets the focus with its text selected.
void FocusEdit(QLineEdit* edit) {
  // EditOf() gives null for a control that has no edit; the focus then stays where it is.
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
    // The id is the number that PrintOnChosen() receives and PrintOn() returns: 0 for all sheets,
    // 1 for the first, 2 for the last.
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

  // idClicked, activated, clicked and textEdited come from the user's actions, not from
  // setChecked(), setCurrentIndex() or setText(). ShowValues() can therefore set the widgets
  // without calling back into the rules. Signals such as textChanged or toggled would break this.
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
  // The edit being typed in is named to ShowValues(), which leaves its text alone. Otherwise a
  // text that the rules hold in another form would replace the user's half-typed one and move the
  // cursor.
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
  // The first fill comes after all widgets exist, because ShowValues() uses them without null
  // tests. The focus follows it, so that the selected text is the one the rules supplied.
  ShowValues();
  FocusEdit(height_);
}

// Gives the edit of a control number. The constructor and ShowValues() use the result untested, so
// each control in their lists needs a case here; null is meant for a refused control that is not
// an edit.
QLineEdit* CRowParamDlgView::EditOf(int control) const {
  using Client = plat::IRowParamDialogClient;
  switch (control) {
    case Client::kHeight: return height_;
    case Client::kFormula: return formula_;
    case Client::kRepeat: return repeat_;
    default: return nullptr;
  }
}

// Copies the state of the rules into the widgets. The edit whose control number is passed as
// typing keeps its text but still has its enabled state updated.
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
    // Adding i to kPrintAll relies on the three print controls having consecutive numbers in the
    // order of the radio ids: id 2 is asked about as kPrintAll + 2.
    radio->setEnabled(rules_.IsEnabled(Client::kPrintAll + i));
  }
  if (printOn >= 0 && printOn < 3) {
    printOn_->button(printOn)->setChecked(true);
  } else {
    // A value outside 0..2 means that no radio is to be checked. An exclusive group refuses to
    // uncheck its checked button, so exclusivity is lifted for the loop and put back after it.
    printOn_->setExclusive(false);
    for (QAbstractButton* radio : printOn_->buttons()) radio->setChecked(false);
    printOn_->setExclusive(true);
  }
  // An index of -1 leaves the combo with nothing selected.
  function_->setCurrentIndex(rules_.FunctionIndex());
  function_->setEnabled(rules_.IsEnabled(Client::kFunction));
  forSelected_->setChecked(rules_.HeightForSelected());
  forSelected_->setEnabled(rules_.IsEnabled(Client::kHeightForSelected));
}

// The base accept(), which ends exec(), runs only once the rules agree. On refusal they write the
// control's number into refused, and its edit is focused for correction.
void CRowParamDlgView::accept() {
  int refused = 0;
  if (!rules_.Ok(&refused)) return FocusEdit(EditOf(refused));  // the dialog stays open
  QDialog::accept();
}

// Esc and the window's close button also come here through QDialog, so the rules are told of those
// ways out as well as of the Cancel button.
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
  // Id 0 is portrait and id 1 is landscape; the click handler's id == 1 and the choice of button
  // in ShowValues() both depend on it.
  orientation_->addButton(portrait, 0);
  orientation_->addButton(landscape, 1);
  paperLayout->addWidget(portrait);
  paperLayout->addWidget(landscape);
  paperLayout->addStretch();

  auto* margins = new QGroupBox(ToQt("Поля (мм)"_w), this);
  auto* marginsLayout = new QFormLayout(margins);
  // The edit is passed as a reference to the member pointer, so the call fills the member itself.
  // The buddy makes the letter after & in the label move the focus to the edit.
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
  // Typing in one margin can change what the rules give for the others, so they are all read
  // again, except the text of the edit in use.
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
  // Checking one button is enough: the exclusive group unchecks the other.
  orientation_->button(rules_.Landscape() ? 1 : 0)->setChecked(true);
}

// Offers the new orientation to the rules. By then the click has already checked the radio, so the
// values are shown again even after a refusal: if landscape is refused and Landscape() is still
// false, button 0 is checked again. The refused edit keeps its selection through this as long as
// its text is unchanged, since ShowText() then leaves it alone.
void CPageSetupDlgView::Turn(bool landscape) {
  int refused = 0;
  if (!rules_.OrientationChosen(landscape, &refused)) FocusEdit(EditOf(refused));
  ShowValues();
}

// Works as in the row dialog: a refusal focuses the named margin and skips the base call, so
// exec() goes on.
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
  // The layout and the owner are parameters because the page range and the number of copies stand
  // in different groups.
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
  // This box belongs to the pages group, so it was made without addBox(), which places its boxes
  // among the options. It must still be listed here, since the connections, the help and
  // ShowValues() work from boxes_.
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
  // The init-capture copies the control number into the handler. A structured binding cannot be
  // captured plainly in C++17, and a reference to it would not outlive the loop.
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
  // The box has its real state only after ShowValues(). With all pages chosen, input starts at the
  // number of copies, otherwise at the first page.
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

// Also sets the enabled states, so that a click on one box can open or close the page edits as the
// rules decide. Setting a box here does not emit clicked, so CheckSet() is not called again.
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

// The dialog closes only if the rules take the values; otherwise the edit they name is focused and
// selected.
void CPrintParamDlgView::accept() {
  int refused = 0;
  if (!rules_.Ok(&refused)) return FocusEdit(EditOf(refused));  // the dialog stays open
  QDialog::accept();
}

void CPrintParamDlgView::reject() {
  rules_.Cancel();
  QDialog::reject();
}

// ---- the cell parameters ---------------------------------------------------------

CCellParamSheetView::CCellParamSheetView(plat::ICellParamSheetClient& rules, QWidget* parent)
    : QDialog(parent), rules_(rules), pages_(rules.Pages()) {
  using Client = plat::ICellParamSheetClient;
  setWindowTitle(ToQt("Параметры ячейки"_w));
  tabs_ = new QTabWidget(this);
  // Tabs are added in the order of pages_, so a tab's index is also its index in pages_. The tab
  // handler and accept() convert between the two on that basis. A page number that is none of the
  // first three gets the fill page.
  for (int page : pages_) {
    QWidget* face = page == Client::kSizePage     ? SizePage()
                    : page == Client::kPropPage   ? PropPage()
                    : page == Client::kBorderPage ? BorderPage()
                                                  : FillPage();
    tabs_->addTab(face, ToQt(rules.PageCaption(page)));
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(OkCancel(this));

  // The page builders have filled edits_, radios_ and boxes_ by now, so these loops cover the
  // pages that were built. Each handler captures its entry by value and does not depend on the
  // vector afterwards.
  for (const Edit& e : edits_) {
    connect(e.edit, &QLineEdit::textEdited, this, [this, e](const QString& text) {
      rules_.Typed(e.page, e.control, FromQt(text));
      ShowValues(e.edit);
    });
  }
  for (const auto& [group, control] : radios_) {
    connect(group, &QButtonGroup::idClicked, this, [this, control = control](int id) {
      rules_.Chosen(control, id);
      ShowValues();
    });
  }
  for (const auto& [box, control] : boxes_) {
    connect(box, &QCheckBox::clicked, this, [this, control = control](bool on) {
      rules_.CheckSet(control, on);
      ShowValues();
    });
  }
  // Connected after the tabs were added, because adding the first one already emits
  // currentChanged. The first page is therefore activated by hand below.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // Qt reports index -1 when there is no current tab.
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    rules_.Activate(pages_[static_cast<std::size_t>(index)]);
    ShowValues();
  });
  if (!pages_.empty()) rules_.Activate(pages_.front());
  ShowValues();
}

// Builds a group whose ids follow the order of the texts from 0, and lists it for the constructor
// and ShowValues(). The ids go to Chosen() and come back from Choice(), so reordering the texts
// changes their meaning: in {left, right, centre} the centre is 2.
QButtonGroup* CCellParamSheetView::AddRadios(int control, std::initializer_list<const char*> texts,
                                             QLayout* layout, QWidget* owner) {
  auto* group = new QButtonGroup(owner);
  int id = 0;
  for (const char* text : texts) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), owner);
    group->addButton(radio, id++);
    layout->addWidget(radio);
  }
  radios_.emplace_back(group, control);
  return group;
}

// Lists the box under its control number, which is all it needs to be connected and refreshed; the
// page is not part of a box's identity, unlike an edit's.
QCheckBox* CCellParamSheetView::AddBox(int control, const char* text, QLayout* layout,
                                       QWidget* owner) {
  auto* box = new QCheckBox(QString::fromUtf8(text), owner);
  box->setObjectName(QStringLiteral("box%1").arg(control));
  layout->addWidget(box);
  boxes_.emplace_back(box, control);
  return box;
}

// The edit starts as a child of the sheet and moves to its page when the form layout holding it is
// put into the page's layout. The page number is stored because the rules identify a text by page
// and control together.
QLineEdit* CCellParamSheetView::AddEdit(int page, int control, const char* name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  edits_.push_back({edit, page, control});
  return edit;
}

QWidget* CCellParamSheetView::SizePage() {
  using Client = plat::ICellParamSheetClient;
  auto* page = new QWidget(this);
  auto* fields = new QFormLayout;
  fields->addRow(ToQt("Ширина  (мм)"_w), AddEdit(Client::kSizePage, Client::kWidth, "width"));
  fields->addRow(ToQt("Число строк"_w), AddEdit(Client::kSizePage, Client::kLines, "lines"));
  auto* across = new QGroupBox(ToQt("По горизонтали"_w), page);
  AddRadios(Client::kHAlign, {"По левому краю", "По правому краю", "По центру"},
            new QVBoxLayout(across), across);
  auto* down = new QGroupBox(ToQt("По вертикали"_w), page);
  // The bottom edge comes first here: 0 is bottom, 1 is top and 2 is centre.
  AddRadios(Client::kVAlign, {"По нижнему краю", "По верхнему краю", "По центру"},
            new QVBoxLayout(down), down);
  auto* apply = new QGroupBox(ToQt("Применить для группы"_w), page);
  auto* applyLayout = new QVBoxLayout(apply);
  AddBox(Client::kApplyWidth, "Ширина", applyLayout, apply);
  AddBox(Client::kApplyHAlign, "Горизонтальное", applyLayout, apply);
  AddBox(Client::kApplyVAlign, "Вертикальное", applyLayout, apply);
  auto* groups = new QHBoxLayout;
  groups->addWidget(across);
  groups->addWidget(down);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addLayout(groups);
  layout->addWidget(apply);
  layout->addStretch();
  return page;
}

QWidget* CCellParamSheetView::PropPage() {
  using Client = plat::ICellParamSheetClient;
  auto* page = new QWidget(this);
  QLineEdit* formula = AddEdit(Client::kPropPage, Client::kFormula, "formula");
  // The limit comes from the rules and stops longer input in the edit itself.
  formula->setMaxLength(rules_.MaxFormulaLength());
  auto* fields = new QFormLayout;
  fields->addRow(ToQt("Формула"_w), formula);
  auto* type = new QGroupBox(ToQt("Тип"_w), page);
  auto* typeLayout = new QVBoxLayout(type);
  AddRadios(Client::kType, {"Обычная", "Рисунок"}, typeLayout, type);
  typeLayout->addStretch();
  auto* display = new QGroupBox(ToQt("Отображение"_w), page);
  auto* displayLayout = new QVBoxLayout(display);
  AddRadios(Client::kDisplay,
            {"Только текст", "Только результат", "Текст + результат", "Результат + текст"},
            displayLayout, display);
  auto* groups = new QHBoxLayout;
  groups->addWidget(type);
  groups->addWidget(display);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addLayout(groups);
  AddBox(Client::kApplyDisplay, "Применить для Группы", layout, page);
  layout->addStretch();
  return page;
}

QWidget* CCellParamSheetView::BorderPage() {
  using Client = plat::ICellParamSheetClient;
  auto* page = new QWidget(this);
  auto* sides = new QGroupBox(ToQt("Рамка"_w), page);
  auto* sidesLayout = new QVBoxLayout(sides);
  // The sides are independent check boxes as far as Qt knows. How "no border", "around" and the
  // single lines affect each other is left to the rules, and the refresh after each click shows
  // the outcome.
  AddBox(Client::kNoBorder, "Нет рамки", sidesLayout, sides);
  AddBox(Client::kAround, "Рамка вокруг", sidesLayout, sides);
  AddBox(Client::kTop, "Линия сверху", sidesLayout, sides);
  AddBox(Client::kBottom, "Линия снизу", sidesLayout, sides);
  AddBox(Client::kLeft, "Линия слева", sidesLayout, sides);
  AddBox(Client::kRight, "Линия справа", sidesLayout, sides);
  auto* line = new QGroupBox(ToQt("Тип линии"_w), page);
  auto* lineLayout = new QVBoxLayout(line);
  AddRadios(Client::kLineType,
            {"Тонкая линия", "Пунктирная линия", "Толстая линия", "Двойная линия"}, lineLayout,
            line);
  lineLayout->addStretch();
  auto* apply = new QGroupBox(ToQt("Применить для группы"_w), page);
  auto* applyLayout = new QHBoxLayout(apply);
  AddBox(Client::kApplyBorders, "Рамка", applyLayout, apply);
  AddBox(Client::kApplyLineType, "Тип линии", applyLayout, apply);
  auto* groups = new QHBoxLayout;
  groups->addWidget(sides);
  groups->addWidget(line);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(groups);
  layout->addWidget(apply);
  layout->addStretch();
  return page;
}

// Builds the lists of colours and patterns with a printed sample. These widgets are not in the
// sheet's common lists, so the page connects them itself. It also sets textColor_, backColor_,
// pattern_ and sample_ together, which lets ShowValues() test just the first to learn whether the
// page exists.
QWidget* CCellParamSheetView::FillPage() {
  using Client = plat::ICellParamSheetClient;
  auto* page = new QWidget(this);
  textColor_ = new CColorCombo(page);
  textColor_->setObjectName(QStringLiteral("textColor"));
  backColor_ = new CColorCombo(page);
  backColor_->setObjectName(QStringLiteral("backColor"));
  pattern_ = new CPatternCombo(page);
  pattern_->setObjectName(QStringLiteral("pattern"));
  auto* textOther = new QPushButton(ToQt("Другой"_w), page);
  textOther->setObjectName(QStringLiteral("textOther"));
  auto* backOther = new QPushButton(ToQt("Другой"_w), page);
  backOther->setObjectName(QStringLiteral("backOther"));
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(ToQt("Текст"_w), page), 0, 0);
  lists->addWidget(textColor_, 0, 1);
  lists->addWidget(textOther, 0, 2);
  lists->addWidget(new QLabel(ToQt("Фон"_w), page), 1, 0);
  lists->addWidget(backColor_, 1, 1);
  lists->addWidget(backOther, 1, 2);
  lists->addWidget(new QLabel(ToQt("Узор"_w), page), 2, 0);
  lists->addWidget(pattern_, 2, 1);
  lists->setColumnStretch(1, 1);
  sample_ = new CColorSample(page);
  sample_->setObjectName(QStringLiteral("sample"));
  sample_->m_controlText = ToQt("Цвет ячейки при печати"_w);
  sample_->setMinimumSize(220, 48);
  sample_->m_whiteFrame = true;
  auto* apply = new QGroupBox(ToQt("Применить для группы"_w), page);
  auto* applyLayout = new QHBoxLayout(apply);
  AddBox(Client::kApplyBack, "Фон", applyLayout, apply);
  AddBox(Client::kApplyText, "Текст", applyLayout, apply);
  AddBox(Client::kApplyPattern, "Узор", applyLayout, apply);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(lists);
  layout->addWidget(sample_);
  layout->addWidget(apply);
  layout->addStretch();

  // Connects a combo to the rules under its list number. The inner handler copies list, as it runs
  // long after this helper is gone. activated is emitted for the user's picks, so setting the
  // index in ShowValues() does not return here.
  const auto chosen = [this](QComboBox* combo, int list) {
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, list](int item) {
      rules_.ItemChosen(list, item);
      ShowValues();
    });
  };
  chosen(textColor_, Client::kTextColor);
  chosen(backColor_, Client::kBackColor);
  chosen(pattern_, Client::kPattern);
  // The button passes its control number, and the full refresh then picks up a colour added to the
  // list as well as the new selection and sample.
  connect(textOther, &QPushButton::clicked, this, [this] {
    rules_.OtherColor(plat::ICellParamSheetClient::kTextOther);
    ShowValues();
  });
  connect(backOther, &QPushButton::clicked, this, [this] {
    rules_.OtherColor(plat::ICellParamSheetClient::kBackOther);
    ShowValues();
  });
  return page;
}

// The combo takes the items the rules' list gained; both add in one order.
void CCellParamSheetView::ShowColors(CColorCombo* combo, int list) {
  const std::vector<std::uint32_t>& items = rules_.ColorItems(list);
  // The standard colours are filled in once, and not before the rules have items of their own, so
  // the two lists start together.
  if (combo->count() == 0 && !items.empty()) combo->FillStandard();
  // Only the tail is added, since positions must match: with 16 entries in the combo and 18 in the
  // rules, items 16 and 17 are passed on.
  for (int i = combo->count(); i < static_cast<int>(items.size()); ++i)
    combo->SelectColor(items[static_cast<std::size_t>(i)]);
  // Set last, so the selection is the rules' one whatever the additions above left selected.
  combo->setCurrentIndex(rules_.SelectedItem(list));
}

// Refreshes the built pages, hidden ones included, so a tab is current when the user turns to it.
// Here the edit being typed in is given by pointer rather than by control number.
void CCellParamSheetView::ShowValues(QLineEdit* typing) {
  using Client = plat::ICellParamSheetClient;
  for (const Edit& e : edits_) {
    if (e.edit != typing) ShowText(e.edit, rules_.Text(e.page, e.control));
    // Edits on the property page stay enabled and become read-only instead, so a formula that may
    // not be changed can still be selected and copied.
    e.edit->setEnabled(rules_.IsEnabled(e.control) || e.page == Client::kPropPage);
    if (e.page == Client::kPropPage) e.edit->setReadOnly(rules_.FormulaReadOnly());
  }
  for (const auto& [group, control] : radios_) {
    const int choice = rules_.Choice(control);
    // A choice without a matching button leaves the group's checked radio as it was.
    if (QAbstractButton* radio = group->button(choice)) radio->setChecked(true);
    for (QAbstractButton* radio : group->buttons()) radio->setEnabled(rules_.IsEnabled(control));
  }
  for (const auto& [box, control] : boxes_) {
    box->setChecked(rules_.Checked(control));
    box->setEnabled(rules_.IsEnabled(control));
  }
  // Null when the rules' pages do not include the fill page.
  if (textColor_) {
    ShowColors(textColor_, Client::kTextColor);
    ShowColors(backColor_, Client::kBackColor);
    if (pattern_->count() == 0 && !rules_.PatternItems().empty()) pattern_->FillPatterns();
    pattern_->setCurrentIndex(rules_.SelectedItem(Client::kPattern));
    sample_->m_background = rules_.SampleBackground();
    sample_->m_text = rules_.SampleText();
    sample_->m_pattern = rules_.Pattern();
    // The fields above are plain assignments, so the repaint has to be requested.
    sample_->update();
  }
}

// On refusal the rules name both the page and the control, because the edit may be on a tab that
// is not showing.
void CCellParamSheetView::accept() {
  int page = 0;
  int refused = 0;
  if (rules_.Ok(&page, &refused)) return QDialog::accept();
  // The sheet stays open on the page of the refused edit.
  const auto at = std::find(pages_.begin(), pages_.end(), page);
  // Turning to another tab runs the currentChanged handler at once, which activates the page and
  // refreshes the values. The focus and selection come after it, so the refresh cannot undo them.
  if (at != pages_.end()) tabs_->setCurrentIndex(static_cast<int>(at - pages_.begin()));
  for (const Edit& e : edits_)
    if (e.page == page && e.control == refused) FocusEdit(e.edit);
}

void CCellParamSheetView::reject() {
  rules_.Cancel();
  QDialog::reject();
}

// ---- the installed dialogs ----------------------------------------------------------

bool CQtWndDialogs::RowParamDialog(plat::IRowParamDialogClient& client) {
  CRowParamDlgView dialog(client, QApplication::activeWindow());
  // Set before exec(), which blocks in its own event loop, so code run from that loop already sees
  // it. It is not cleared here afterwards.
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

// The sheet reads the client's pages once, in its constructor, so the set of tabs is fixed for
// this run.
bool CQtWndDialogs::CellParamSheet(plat::ICellParamSheetClient& client) {
  CCellParamSheetView sheet(client, QApplication::activeWindow());
  g_ModalBoxShown = true;
  return sheet.exec() == QDialog::Accepted;
}

}  // namespace gui
