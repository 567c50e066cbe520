/*
 * Builds the modal dialogs for a table column, the window parameters and the colours, with the
 * swatch lists and the context help they share. A dialog fills its controls from a request held by
 * reference and writes to it in accept, so cancelling leaves the caller's values as they were. The
 * column dialog checks a copy before storing it, and the colour dialog edits a copy throughout.
 * CQtWndDialogs runs the dialogs over the active window and turns their outcome into a bool.
 */
#include "gui/WndDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "core/Messages.h"
#include "gui/CalcDlg.h"
#include "gui/QtColor.h"
#include "gui/QtSurface.h"
#include "gui/QtText.h"
#include "platform/Literal.h"
#include "platform/StdColors.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"

using namespace plat::literals;

namespace gui {
namespace {

QString Tr(std::string_view ansi) { return ToQt(ansi); }

QDialogButtonBox* OkCancel(QDialog* dialog, std::string_view cancel) {
  auto* box = new QDialogButtonBox(dialog);
  box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  box->addButton(ToQt(cancel), QDialogButtonBox::RejectRole);
  // accept is virtual, so OK runs the dialog's own override, which may refuse to close.
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

// A check box in group's layout, set and enabled as given.
QCheckBox* Check(std::string_view text, QGroupBox* group, bool checked, bool enabled = true) {
  auto* box = new QCheckBox(ToQt(text), group);
  box->setChecked(checked);
  box->setEnabled(enabled);
  // The group must have its layout before the first call; the callers create it right after the
  // group.
  group->layout()->addWidget(box);
  return box;
}

// The template numbers of the dialogs, for their help.
constexpr int kColumnTemplate = 108;
constexpr int kColorTemplate = 111;
constexpr int kWndParamTemplate = 112;

// Draws the items of a swatch list; every item 20 pixels high.
class CSwatchDelegate : public QStyledItemDelegate {
 public:
  CSwatchDelegate(bool pattern, QObject* parent) : QStyledItemDelegate(parent), pattern_(pattern) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The base colour covers any selection highlight; a selected item is marked by DrawSwatch's
    // dotted rectangle instead.
    painter->fillRect(option.rect, option.palette.base());
    DrawSwatch(*painter, option.rect, pattern_, index.data(Qt::UserRole),
               option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {std::max(option.rect.width(), 40), CSwatchCombo::kItemHeight};
  }

 private:
  bool pattern_;
};

}  // namespace

// ---- help -----------------------------------------------------------------------------

CDialogHelp::CDialogHelp(QDialog& dialog, int templateId)
    : QObject(&dialog), dialog_(dialog), template_(templateId) {
  dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  // The dialog is watched too, but carries no control number, so ControlOf gives 0 for it. As a
  // child of the dialog, this object is deleted with it.
  dialog.installEventFilter(this);
}

void CDialogHelp::SetControl(QWidget* control, int controlId) {
  // The number travels on the widget as a dynamic property, so there is no table to keep in step
  // when a control goes away.
  control->setProperty("helpControl", controlId);
  control->installEventFilter(this);
}

void CDialogHelp::SetControls(std::initializer_list<std::pair<QWidget*, int>> controls) {
  for (const auto& [control, id] : controls) SetControl(control, id);
}

// Climbs from watched to the nearest object that carries a number. Reaching the dialog, or running
// out of parents, gives 0, which stands for no control.
int CDialogHelp::ControlOf(QObject* watched) const {
  // A part of a control (a combo's line, a spin's edit) asks for the control.
  for (QObject* o = watched; o && o != &dialog_; o = o->parent()) {
    const QVariant id = o->property("helpControl");
    if (id.isValid()) return id.toInt();
  }
  return 0;
}

bool CDialogHelp::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // A key no control took reaches the dialog.
      auto* key = static_cast<QKeyEvent*>(event);
      // F1 is taken at the dialog alone, so a press that passes through a watched control first is
      // not answered twice. With Ctrl or Alt it is left to others.
      if (watched != &dialog_ || key->key() != Qt::Key_F1 ||
          (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
      if (key->modifiers() & Qt::ShiftModifier) QWhatsThis::enterWhatsThisMode();
      else AskDialogHelp(template_, true, 0);
      return true;
    }
    case QEvent::QueryWhatsThis:
      // The help cursor shows over a control that has a topic.
      if (ControlHelpContext(ControlOf(watched)) == 0) return false;
      event->accept();
      return true;
    case QEvent::WhatsThis:
      // A click in help mode; one on no control of ours asks nothing.
      AskDialogHelp(template_, false, ControlOf(watched));
      // Qt offers a help event to the parent widgets in turn until it is both handled and
      // accepted, so returning true alone would not stop it here.
      event->accept();
      return true;
    default:
      return false;
  }
}

// ---- the swatch lists ----------------------------------------------------------------

void DrawSwatch(QPainter& p, const QRect& item, bool pattern, const QVariant& value, bool focus) {
  // The painter belongs to the caller, so its pen and brush are put back at the end.
  p.save();
  // An item of 40 by 20 gives a frame of 36 by 16 and an inside of 34 by 14. A one-pixel pen makes
  // drawRect cover one pixel more than the rectangle's size, hence the extra -1 on the right and
  // bottom here and in the focus rectangle.
  const QRect frame = item.adjusted(2, 2, -2, -2);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame.adjusted(0, 0, -1, -1));
  const QRect inside = frame.adjusted(1, 1, -1, -1);
  // value is a colour or a pattern number depending on pattern. The hatch is drawn over whatever
  // background the caller has filled.
  if (!pattern) p.fillRect(inside, ToQColor(value.toUInt()));
  else if (value.toInt() != 0) p.fillRect(inside, QBrush(Qt::black, HatchBrushStyle(value.toInt())));
  if (focus) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(item.adjusted(1, 1, -2, -2));
  }
  p.restore();
}

CSwatchCombo::CSwatchCombo(bool pattern, QWidget* parent) : QComboBox(parent), pattern_(pattern) {
  // The delegate draws the items of the open list; paintEvent draws the closed box. The combo does
  // not own a delegate it is given, so the parent argument sees to its deletion.
  setItemDelegate(new CSwatchDelegate(pattern, this));
}

QSize CSwatchCombo::sizeHint() const {
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // The items have no text to measure, so a fixed content of 72 by 20 is used, to which the style
  // adds its frame and arrow.
  return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(72, kItemHeight), this);
}

QSize CSwatchCombo::minimumSizeHint() const { return sizeHint(); }

void CSwatchCombo::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  // With nothing selected the box stays bare.
  if (currentIndex() < 0) return;
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // Only the edit field is painted over, so the style's arrow and border remain.
  p.fillRect(field, palette().base());
  DrawSwatch(p, field, pattern_, currentData(Qt::UserRole), hasFocus());
}

// Appends what list_ has beyond the combo's count, so item i stays entry i of list_. With 3 items
// shown and 4 in the list, just entry 3 is added; a call with nothing new adds nothing. Items are
// not removed or reordered here, so list_ may only grow at its end.
void CColorCombo::Sync() {
  for (int i = count(); i < static_cast<int>(list_.Items().size()); ++i)
    addItem(QString(), QVariant::fromValue(list_.Items()[static_cast<std::size_t>(i)]));
}

void CColorCombo::AddColor(int index) {
  list_.AddColor(index);
  Sync();
}

void CColorCombo::FillStandard() {
  list_.FillStandard();
  Sync();
}

int CColorCombo::SelectColor(std::uint32_t colour) {
  const int item = list_.SelectColor(colour);
  // SelectColor may have just appended the colour, so the combo must catch up before the index is
  // used.
  Sync();
  setCurrentIndex(item);
  return item;
}

// An item out of range has no data and reads as 0, which is black.
std::uint32_t CColorCombo::ColorAt(int item) const { return itemData(item, Qt::UserRole).toUInt(); }

void CPatternCombo::FillPatterns() {
  clear();
  // The :: is needed, since this method's name hides the free function that gives the pattern
  // numbers.
  for (int p : ::FillPatterns()) addItem(QString(), p);
  setCurrentIndex(0);
}

int CPatternCombo::CurrentPattern() const { return currentIndex() < 0 ? 0 : currentData().toInt(); }

// ---- the column dialog ----------------------------------------------------------

CColumnDlg::CColumnDlg(plat::ColumnDialogRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
  setWindowTitle(Tr("Столбец Таблицы"_w));
  // The column's type letter decides which of the fields below can be edited.
  const CColumnControls controls = ColumnControlsOf(request.typeLetter);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(ToQt(request.name), this);
  // A longer name in the request is cut to the limit right here, before the user edits anything.
  name_->setMaxLength(kColumnNameMax);
  // This field and the table number below are for display, so they need no member: accept does not
  // read them.
  auto* field = new QLineEdit(ToQt(request.fieldName), this);
  field->setReadOnly(true);
  length_ = new QLineEdit(QString::number(request.length), this);
  length_->setReadOnly(controls.lengthReadOnly);
  decimals_ = new QLineEdit(QString::number(request.decimals), this);
  decimals_->setReadOnly(controls.decimalsReadOnly);
  separator_ = new QLineEdit(ToQt(request.separator), this);
  separator_->setEnabled(controls.separatorEnabled);
  auto* number = new QLineEdit(QString::number(request.number), this);
  number->setEnabled(false);
  form->addRow(Tr("Название:"_w), name_);
  form->addRow(Tr("Имя:"_w), field);
  auto* typeText = new QLabel(ToQt(controls.typeText), this);
  form->addRow(Tr("Тип:"_w), typeText);
  form->addRow(Tr("Длина данных:"_w), length_);
  form->addRow(Tr("Десятичных:"_w), decimals_);
  form->addRow(Tr("Разделитель Дес."_w), separator_);
  form->addRow(Tr("Номер в таблице:"_w), number);

  auto* shown = new QGroupBox(Tr("Отображение"_w), this);
  auto* shownLayout = new QVBoxLayout(shown);
  align_ = new QButtonGroup(this);
  const char* aligns[] = {"По левому краю", "По правому краю", "Центрировать"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(aligns[i]), shown);
    // The button's id is the alignment value itself, which accept reads back through checkedId. An
    // alignment outside 0 to 2 checks no button and comes back as -1.
    align_->addButton(radio, i);
    shownLayout->addWidget(radio);
    radio->setChecked(request.alignment == i);
  }
  auto* params = new QGroupBox(Tr("Параметры"_w), this);
  // The group box owns the layout, and Check finds it through the group, so no pointer is kept.
  new QVBoxLayout(params);
  wordWrap_ = Check("Переносить по словам"_w, params, request.wordWrap, controls.wordWrapEnabled);
  totals_ = Check("Поддержка Суммы"_w, params, request.totals, controls.totalsEnabled);
  disabled_ = Check("Отключить"_w, params, request.disabled);
  hideZeros_ = Check("Не отображать нули"_w, params, request.hideZeros, controls.hideZerosEnabled);

  auto* groups = new QHBoxLayout;
  groups->addWidget(shown);
  groups->addWidget(params);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(groups);
  layout->addWidget(OkCancel(this, "Отмена"_w));

  // Owned by the dialog it is given, so it is not deleted here.
  auto* help = new CDialogHelp(*this, kColumnTemplate);
  help->SetControls({{name_, 1013}, {field, 1019}, {typeText, 1023}, {length_, 1014},
                     {decimals_, 1015}, {separator_, 1079}, {number, 1024}, {wordWrap_, 1018},
                     {totals_, 1017}, {disabled_, 1016}, {hideZeros_, 1098},
                     {align_->button(0), 1020}, {align_->button(1), 1021},
                     {align_->button(2), 1022}});
}

void CColumnDlg::accept() {
  // Edits go into a copy, so a refused entry leaves the request untouched. The copy also carries
  // along what the dialog cannot change, such as the type letter and the field name.
  plat::ColumnDialogRequest r = request_;
  bool lengthOk = false;
  bool decimalsOk = false;
  r.name = FromQt(name_->text());
  // Surrounding spaces are allowed: " 12 " reads as 12, while an empty or non-numeric text fails.
  r.length = length_->text().trimmed().toInt(&lengthOk);
  r.decimals = decimals_->text().trimmed().toInt(&decimalsOk);
  if (!lengthOk) r.length = 0;        // refused as out of range
  // A failed toInt gives 0, which would look like a typed 0; -1 keeps the two apart for the check.
  if (!decimalsOk) r.decimals = -1;
  r.separator = FromQt(separator_->text());
  r.wordWrap = wordWrap_->isChecked();
  r.totals = totals_->isChecked();
  r.disabled = disabled_->isChecked();
  r.hideZeros = hideZeros_->isChecked();
  r.alignment = align_->checkedId();
  // An empty result means the values pass; otherwise it is the message to show.
  const std::string refused = ValidateColumn(r);
  if (!refused.empty()) {
    ShowMessage(refused);
    return;  // the dialog stays open
  }
  request_ = r;
  QDialog::accept();
}

// ---- the window parameters --------------------------------------------------------

CWndParamDlg::CWndParamDlg(plat::WndParamRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
  setWindowTitle(Tr("Параметры Окна"_w));
  auto* group = new QGroupBox(Tr("Отображать"_w), this);
  new QVBoxLayout(group);
  title_ = Check("Заголовок Окна"_w, group, request.title);
  autosize_ = Check("Авторазмер"_w, group, request.autosize);
  // columnChecks greys out both column boxes together when it is false; they still show the
  // request's values.
  names_ = Check("Названия Столбцов"_w, group, request.columnNames, request.columnChecks);
  footers_ = Check("Подвалы Столбцов"_w, group, request.columnFooters, request.columnChecks);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(OkCancel(this, "Отменить"_w));

  auto* help = new CDialogHelp(*this, kWndParamTemplate);
  help->SetControls({{footers_, 1010}, {names_, 1008}, {autosize_, 1006}, {title_, 1004}});
}

void CWndParamDlg::accept() {
  request_.title = title_->isChecked();
  request_.autosize = autosize_->isChecked();
  // Boxes that were greyed out are not written back.
  if (request_.columnChecks) {
    request_.columnNames = names_->isChecked();
    request_.columnFooters = footers_->isChecked();
  }
  QDialog::accept();
}

// ---- the colour setup -----------------------------------------------------------------

void CColorSample::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  if (m_whiteFrame) {
    // White fills the whole area first, then the rectangle shrinks by 3 on each side: 220 by 48
    // leaves 214 by 42 for the colour.
    p.fillRect(r, Qt::white);
    r.adjust(3, 3, -3, -3);
  }
  p.fillRect(r, ToQColor(m_background));
  // A hatch brush paints just its lines, so the background shows between them. The text is drawn
  // after it, to lie on top.
  if (m_pattern != 0) p.fillRect(r, QBrush(ToQColor(m_text), HatchBrushStyle(m_pattern)));
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  p.setFont(font);
  p.setPen(ToQColor(m_text));
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_ownText.isEmpty() ? m_controlText : m_ownText);
}

CColorDlg::CColorDlg(plat::ColorDialogRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), edited_(request) {
  setWindowTitle(Tr("Настройка Цвета"_w));
  auto* forGroup = new QGroupBox(Tr("Цвет для"_w), this);
  auto* forLayout = new QVBoxLayout(forGroup);
  list_ = new QListWidget(forGroup);
  // The rows follow the order of edited_.elements, so a row number is also the element's index;
  // keep the list unsorted.
  for (const plat::ColorElement& e : edited_.elements)
    list_->addItem(ToQt(plat::LoadString(e.textId)));
  forLayout->addWidget(list_);

  textCombo_ = new CColorCombo(this);
  backCombo_ = new CColorCombo(this);
  textCombo_->FillStandard();
  backCombo_->FillStandard();
  textOther_ = new QPushButton(Tr("Другой"_w), this);
  backOther_ = new QPushButton(Tr("Другой"_w), this);
  auto* combos = new QFormLayout;
  combos->addRow(Tr("Текст"_w), textCombo_);
  combos->addRow(QString(), textOther_);
  combos->addRow(Tr("Фон"_w), backCombo_);
  combos->addRow(QString(), backOther_);
  auto* sampleGroup = new QGroupBox(Tr("Пример"_w), this);
  auto* sampleLayout = new QVBoxLayout(sampleGroup);
  sample_ = new CColorSample(sampleGroup);
  sample_->setMinimumSize(220, 48);
  sample_->m_whiteFrame = true;
  sampleLayout->addWidget(sample_);

  auto* right = new QVBoxLayout;
  right->addLayout(combos);
  right->addWidget(sampleGroup);
  auto* top = new QHBoxLayout;
  top->addWidget(forGroup);
  top->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(OkCancel(this, "Отмена"_w));

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { ShowElement(row); });
  // activated comes from the user's choice alone. A signal for every index change would also fire
  // when ShowElement sets the combos, and so call Choose again.
  connect(textCombo_, qOverload<int>(&QComboBox::activated), this,
          [this](int item) { Choose(true, item); });
  connect(backCombo_, qOverload<int>(&QComboBox::activated), this,
          [this](int item) { Choose(false, item); });
  connect(textOther_, &QPushButton::clicked, this, [this] { Other(true); });
  connect(backOther_, &QPushButton::clicked, this, [this] { Other(false); });
  // Selected after the connections are made, so that this change runs ShowElement and fills the
  // combos and the sample.
  if (!edited_.elements.empty()) list_->setCurrentRow(0);

  auto* help = new CDialogHelp(*this, kColorTemplate);
  help->SetControls({{list_, 1003}, {textCombo_, 1005}, {backCombo_, 1007}, {sample_, 1009},
                     {textOther_, 1012}, {backOther_, 1011}});
}

void CColorDlg::ShowElement(int row) {
  // The row is -1 when the list has no current item.
  if (row < 0 || row >= static_cast<int>(edited_.elements.size())) return;
  // A reference, so the background copied below for the grid lands in edited_ and is returned on
  // OK. If element 0 was changed to yellow, the grid turns yellow when it is next shown.
  plat::ColorElement& e = edited_.elements[static_cast<std::size_t>(row)];
  // The grid shows on the work area's current background.
  if (e.textId == kGridElement && !edited_.elements.empty())
    e.background = edited_.elements[0].background;
  // A colour outside the standard ones is appended to the combo, so each list can grow while the
  // user walks through the elements.
  textCombo_->SelectColor(e.text);
  backCombo_->SelectColor(e.background);
  textCombo_->setEnabled(e.textChangeable);
  textOther_->setEnabled(e.textChangeable);
  backCombo_->setEnabled(e.backgroundChangeable);
  backOther_->setEnabled(e.backgroundChangeable);
  sample_->m_ownText = ToQt(plat::LoadString(e.textId));
  sample_->m_text = e.text;
  sample_->m_background = e.background;
  // The sample's fields are plain data, so it has to be told to repaint.
  sample_->update();
}

void CColorDlg::Choose(bool text, int item) {
  const int row = list_->currentRow();
  const CColorCombo* combo = text ? textCombo_ : backCombo_;
  if (row < 0 || row >= static_cast<int>(edited_.elements.size())) return;
  if (item < 0 || item >= combo->count()) return;
  plat::ColorElement& e = edited_.elements[static_cast<std::size_t>(row)];
  (text ? e.text : e.background) = combo->ColorAt(item);
  // Showing the row again refreshes the sample. For the grid element it also sets the background
  // back to that of element 0.
  ShowElement(row);
}

void CColorDlg::Other(bool text) {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(edited_.elements.size())) return;
  plat::ColorElement& e = edited_.elements[static_cast<std::size_t>(row)];
  // A local copy goes to the colour chooser, so a cancelled choice changes nothing in edited_.
  std::uint32_t colour = text ? e.text : e.background;
  if (!plat::Ui().ChooseColor(colour)) return;
  // SelectColor runs first, so the item exists by the time Choose checks its number. Choose is
  // called directly because selecting from code does not emit activated.
  Choose(text, (text ? textCombo_ : backCombo_)->SelectColor(colour));
}

void CColorDlg::accept() {
  // The whole edited copy replaces the request at once, with the changes to every element.
  request_ = edited_;
  QDialog::accept();
}

// ---- the installed dialogs ---------------------------------------------------------

bool CQtWndDialogs::ColumnDialog(plat::ColumnDialogRequest& request) {
  // exec blocks until the dialog closes, so the reference it holds to request stays valid. Without
  // an active window the parent is null and the dialog stands alone.
  CColumnDlg dialog(request, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool CQtWndDialogs::WndParamDialog(plat::WndParamRequest& request) {
  CWndParamDlg dialog(request, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool CQtWndDialogs::ColorDialog(plat::ColorDialogRequest& request) {
  CColorDlg dialog(request, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool CQtWndDialogs::CalculatorDialog(plat::ICalculatorRules& calculator) {
  CCalcDlg dialog(calculator, QApplication::activeWindow());
  dialog.exec();
  // The answer is the calculator's own flag, not the code with which exec ended.
  return dialog.Substituted();
}

}  // namespace gui
