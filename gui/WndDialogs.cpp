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
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Messages.h"
#include "gui/CalcDlg.h"
#include "gui/QtColor.h"
#include "gui/QtSurface.h"
#include "gui/QtText.h"
#include "platform/Literal.h"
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
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

// A check box in group's layout, set and enabled as given.
QCheckBox* Check(std::string_view text, QGroupBox* group, bool checked, bool enabled = true) {
  auto* box = new QCheckBox(ToQt(text), group);
  box->setChecked(checked);
  box->setEnabled(enabled);
  group->layout()->addWidget(box);
  return box;
}

QIcon Swatch(std::uint32_t colour) {
  // A black frame inset by 2, then the colour inset by 1 more.
  QPixmap pixmap(40, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.drawRect(QRect(2, 2, 40 - 5, 20 - 5));
  p.fillRect(QRect(3, 3, 40 - 6, 20 - 6), ToQColor(colour));
  return QIcon(pixmap);
}

}  // namespace

// ---- the column dialog ----------------------------------------------------------

CColumnDlg::CColumnDlg(plat::ColumnDialogRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
  setWindowTitle(Tr("Столбец Таблицы"_w));
  const CColumnControls controls = ColumnControlsOf(request.typeLetter);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(ToQt(request.name), this);
  name_->setMaxLength(kColumnNameMax);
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
  form->addRow(Tr("Тип:"_w), new QLabel(ToQt(controls.typeText), this));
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
    align_->addButton(radio, i);
    shownLayout->addWidget(radio);
    radio->setChecked(request.alignment == i);
  }
  auto* params = new QGroupBox(Tr("Параметры"_w), this);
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
}

void CColumnDlg::accept() {
  plat::ColumnDialogRequest r = request_;
  bool lengthOk = false;
  bool decimalsOk = false;
  r.name = FromQt(name_->text());
  r.length = length_->text().trimmed().toInt(&lengthOk);
  r.decimals = decimals_->text().trimmed().toInt(&decimalsOk);
  if (!lengthOk) r.length = 0;        // refused as out of range
  if (!decimalsOk) r.decimals = -1;
  r.separator = FromQt(separator_->text());
  r.wordWrap = wordWrap_->isChecked();
  r.totals = totals_->isChecked();
  r.disabled = disabled_->isChecked();
  r.hideZeros = hideZeros_->isChecked();
  r.alignment = align_->checkedId();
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
  names_ = Check("Названия Столбцов"_w, group, request.columnNames, request.columnChecks);
  footers_ = Check("Подвалы Столбцов"_w, group, request.columnFooters, request.columnChecks);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(OkCancel(this, "Отменить"_w));
}

void CWndParamDlg::accept() {
  request_.title = title_->isChecked();
  request_.autosize = autosize_->isChecked();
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
    p.fillRect(r, Qt::white);
    r.adjust(3, 3, -3, -3);
  }
  p.fillRect(r, ToQColor(m_background));
  if (m_pattern != 0) p.fillRect(r, QBrush(ToQColor(m_text), HatchBrushStyle(m_pattern)));
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  p.setFont(font);
  p.setPen(ToQColor(m_text));
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_ownText);
}

CColorDlg::CColorDlg(plat::ColorDialogRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), edited_(request) {
  setWindowTitle(Tr("Настройка Цвета"_w));
  textColors_.FillStandard();
  backColors_.FillStandard();
  auto* forGroup = new QGroupBox(Tr("Цвет для"_w), this);
  auto* forLayout = new QVBoxLayout(forGroup);
  list_ = new QListWidget(forGroup);
  for (const plat::ColorElement& e : edited_.elements)
    list_->addItem(ToQt(plat::LoadString(e.textId)));
  forLayout->addWidget(list_);

  textCombo_ = new QComboBox(this);
  backCombo_ = new QComboBox(this);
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
  connect(textCombo_, qOverload<int>(&QComboBox::activated), this,
          [this](int item) { Choose(true, item); });
  connect(backCombo_, qOverload<int>(&QComboBox::activated), this,
          [this](int item) { Choose(false, item); });
  connect(textOther_, &QPushButton::clicked, this, [this] { Other(true); });
  connect(backOther_, &QPushButton::clicked, this, [this] { Other(false); });
  if (!edited_.elements.empty()) list_->setCurrentRow(0);
}

void CColorDlg::FillCombo(QComboBox* combo, const CColorList& list) {
  filling_ = true;
  combo->clear();
  combo->setIconSize(QSize(40, 20));
  for (std::uint32_t c : list.Items()) combo->addItem(Swatch(c), QString(), QVariant::fromValue(c));
  filling_ = false;
}

void CColorDlg::ShowElement(int row) {
  if (row < 0 || row >= static_cast<int>(edited_.elements.size())) return;
  plat::ColorElement& e = edited_.elements[static_cast<std::size_t>(row)];
  // The grid shows on the work area's current background.
  if (e.textId == kGridElement && !edited_.elements.empty())
    e.background = edited_.elements[0].background;
  const int textItem = textColors_.SelectColor(e.text);
  const int backItem = backColors_.SelectColor(e.background);
  FillCombo(textCombo_, textColors_);
  FillCombo(backCombo_, backColors_);
  textCombo_->setCurrentIndex(textItem);
  backCombo_->setCurrentIndex(backItem);
  textCombo_->setEnabled(e.textChangeable);
  textOther_->setEnabled(e.textChangeable);
  backCombo_->setEnabled(e.backgroundChangeable);
  backOther_->setEnabled(e.backgroundChangeable);
  sample_->m_ownText = ToQt(plat::LoadString(e.textId));
  sample_->m_text = e.text;
  sample_->m_background = e.background;
  sample_->update();
}

void CColorDlg::Choose(bool text, int item) {
  const int row = list_->currentRow();
  if (filling_ || row < 0 || row >= static_cast<int>(edited_.elements.size())) return;
  const CColorList& colours = text ? textColors_ : backColors_;
  if (item < 0 || item >= static_cast<int>(colours.Items().size())) return;
  plat::ColorElement& e = edited_.elements[static_cast<std::size_t>(row)];
  (text ? e.text : e.background) = colours.Items()[static_cast<std::size_t>(item)];
  ShowElement(row);
}

void CColorDlg::Other(bool text) {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(edited_.elements.size())) return;
  plat::ColorElement& e = edited_.elements[static_cast<std::size_t>(row)];
  std::uint32_t colour = text ? e.text : e.background;
  if (!plat::Ui().ChooseColor(colour)) return;
  CColorList& colours = text ? textColors_ : backColors_;
  Choose(text, colours.SelectColor(colour));
}

void CColorDlg::accept() {
  request_ = edited_;
  QDialog::accept();
}

// ---- the installed dialogs ---------------------------------------------------------

bool CQtWndDialogs::ColumnDialog(plat::ColumnDialogRequest& request) {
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
  return dialog.Substituted();
}

}  // namespace gui
