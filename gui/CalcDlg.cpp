/*
 * Puts a calculator's rules on the screen: the dialog owns the widgets, while the rules own the
 * expression, result, decimals, font and saved rectangle. The expression is not forwarded as it is
 * typed; it is copied into the rules just before an action that needs it and again on closing.
 * After an action ShowFields reads the result and decimals back. A successful substitution closes
 * the dialog, and every way out passes through done(), which saves the state once.
 */
#include "gui/CalcDlg.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Fonts.h"
#include "core/Units.h"
#include "gui/QtFontMetrics.h"
#include "gui/QtText.h"
#include "gui/WndDialogs.h"
#include "platform/Literal.h"
#include "wnd/Calculator.h"

using namespace plat::literals;

namespace gui {

namespace {

constexpr int kMaxExpression = 300;
constexpr int kCalcTemplate = 110;  // for its help
constexpr int kScreenDpi = 96;  // when the screen's own is not known

// The fields' font from a W_FONT text; the dialog's own for none or one
// that does not parse.
QFont FieldFont(const std::string& text, const QFont& fallback) {
  plat::LogFont font;
  // An empty text is caught before parsing. For a font that parses, the height is converted at the
  // screen's resolution before the Qt font is made from it, with 96 used until that resolution is
  // known.
  if (text.empty() || !TextToFont(text, font)) return fallback;
  FontHeightToTenthPoints(font, g_ScreenDpiY > 0 ? g_ScreenDpiY : kScreenDpi);
  return ToQFont(font);
}

}  // namespace

CCalcDlg::CCalcDlg(plat::ICalculatorRules& rules, QWidget* parent) : QDialog(parent), rules_(rules) {
  setWindowTitle(ToQt("Калькулятор"_w));
  expression_ = new QLineEdit(this);
  expression_->setMaxLength(kMaxExpression);
  result_ = new QLineEdit(this);
  result_->setReadOnly(true);
  decimals_ = new QSpinBox(this);
  // Seven values that wrap around. SpinTo recognises a wrap by a difference of 6, so a change to
  // this range has to be made there too.
  decimals_->setRange(0, 6);
  decimals_->setWrapping(true);
  auto* evaluate = new QPushButton(ToQt("Вычислить"_w), this);
  substitute_ = new QPushButton(ToQt("Подставить"_w), this);
  auto* font = new QPushButton(ToQt("Шрифт"_w), this);
  // Plain Enter is meant to evaluate. A push button in a dialog is auto-default and would take
  // Enter over while it has the focus, so that is turned off for the other two.
  evaluate->setDefault(true);
  substitute_->setAutoDefault(false);
  font->setAutoDefault(false);
  // Asked once, when the dialog opens; a later change in the rules does not reach the button.
  substitute_->setEnabled(rules_.SubstitutionAllowed());

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(ToQt("Выражение"_w), this), 0, 0);
  grid->addWidget(expression_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(ToQt("Результат"_w), this), 1, 0);
  grid->addWidget(result_, 1, 1);
  grid->addWidget(new QLabel(ToQt("Знаков"_w), this), 1, 2);
  grid->addWidget(decimals_, 1, 3);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(evaluate);
  buttons->addWidget(substitute_);
  buttons->addWidget(font);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(evaluate, &QPushButton::clicked, this, &CCalcDlg::Evaluate);
  connect(substitute_, &QPushButton::clicked, this, &CCalcDlg::Substitute);
  connect(font, &QPushButton::clicked, this, &CCalcDlg::ChooseFont);
  connect(decimals_, &QSpinBox::valueChanged, this, &CCalcDlg::SpinTo);
  expression_->installEventFilter(this);

  auto* help = new CDialogHelp(*this, kCalcTemplate);
  help->SetControls({{expression_, 1071}, {result_, 1072}, {decimals_, 1073}, {evaluate, 1078},
                     {substitute_, 1080}, {font, 1075}});

  expression_->setText(ToQt(rules_.Expression()));
  ShowFields();
  // The font is applied before placing, because PlaceAt measures the dialog and a larger font
  // needs more room.
  ApplyFont();
  PlaceAt(rules_.SavedRect());
  expression_->setFocus();
}

void CCalcDlg::PlaceAt(const plat::Rect& saved) {
  adjustSize();  // its own size, with the fields' font
  if (saved.Width() <= 0 || saved.bottom <= saved.top) return;  // Qt centres it
  // The saved rectangle, never smaller than the dialog needs, moved onto
  // the screen: one kept on another screen or at another resolution may
  // lie off this one. The frame is not known before the dialog shows: the
  // title bar's height and a border are left for it.
  const QSize least = minimumSizeHint();
  // A saved width of 100 in a dialog that needs 300 becomes 300; the height is treated the same
  // way.
  QRect r(saved.left, saved.top, std::max(saved.Width(), least.width()),
          std::max(saved.bottom - saved.top, least.height()));
  // The screen is the one holding the rectangle's centre. If the centre lies on none, the parent's
  // screen is taken, or the primary one without a parent.
  const QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen)
    screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect area =
        screen->availableGeometry().adjusted(border, title + border, -border, -border);
    // The size is cut to the area first; otherwise the upper limit in the clamps below could fall
    // under the lower one, which std::clamp does not allow.
    r.setSize(r.size().boundedTo(area.size()));
    // QRect::right() is the last pixel inside, hence the + 1. In an area from 0 to 1919 a dialog
    // 400 wide may start at 1520 at most.
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
  }
  setGeometry(r);
}

void CCalcDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the frame is known: all of it on the screen.
  const QScreen* screen = this->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  // Shifts back by the overhang: a frame ending at 1950 on a screen ending at 1919 moves by -31,
  // and one starting at -20 on a screen starting at 0 moves by 20. If the frame is larger than the
  // screen, the left and top edges win, which keeps the title bar in reach.
  const int dx = std::max(std::min(0, area.right() - frame.right()), area.left() - frame.left());
  const int dy = std::max(std::min(0, area.bottom() - frame.bottom()), area.top() - frame.top());
  if (dx != 0 || dy != 0) move(pos() + QPoint(dx, dy));
}

// The decimals shown are remembered as the base from which SpinTo works out the next step. Signals
// are blocked because setValue would otherwise call SpinTo and pass the rules a step the user did
// not make.
void CCalcDlg::ShowFields() {
  result_->setText(ToQt(rules_.ResultText()));
  shownDecimals_ = rules_.Decimals();
  const QSignalBlocker block(decimals_);
  decimals_->setValue(shownDecimals_);
}

void CCalcDlg::ApplyFont() {
  const QFont font = FieldFont(rules_.FontText(), QDialog::font());
  expression_->setFont(font);
  result_->setFont(font);
}

// The rules compute from their own copy of the expression, so the typed text must be stored before
// Evaluate is called.
void CCalcDlg::Evaluate() {
  rules_.Expression() = FromQt(expression_->text());
  rules_.Evaluate();
  ShowFields();
  expression_->setFocus();
}

void CCalcDlg::Substitute() {
  rules_.Expression() = FromQt(expression_->text());
  ShowOrClose(rules_.Substitute());
}

// The fields are refreshed in either case, so a refused substitution leaves the dialog open with
// the rules' current result. The flag is set before done(), so Substituted() is already right when
// the dialog ends.
void CCalcDlg::ShowOrClose(bool substituted) {
  ShowFields();
  if (!substituted) return;
  substituted_ = true;
  done(Accepted);
}

void CCalcDlg::SpinTo(int value) {
  // The spin wraps on its own; the rules take the step.
  int step = value - shownDecimals_;
  // Going up from 6 to 0 gives -6 and is really a step of 1; going down from 0 to 6 gives 6 and is
  // a step of -1. Other differences pass unchanged, so typing 5 over 2 sends 3.
  if (step == 6) step = -1;
  if (step == -6) step = 1;
  rules_.SpinDecimals(step);
  ShowFields();
  expression_->setFocus();
}

// A font text that does not parse starts the choice from a default font. Cancelling returns before
// anything is stored, so the rules and fields keep their font.
void CCalcDlg::ChooseFont() {
  plat::LogFont font;
  if (!TextToFont(rules_.FontText(), font)) font = plat::LogFont{};
  FontHeightToTenthPoints(font, g_ScreenDpiY > 0 ? g_ScreenDpiY : kScreenDpi);
  if (!ChooseFontDlg(font, false)) return;
  rules_.SetFontText(FontToText(font));
  ApplyFont();
}

// The filter sees keys before the expression field does. Returning true ends the key's journey, so
// Ctrl+Enter does not also press the default button.
bool CCalcDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == expression_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (key->modifiers() & Qt::ControlModifier)) {
      rules_.Expression() = FromQt(expression_->text());
      ShowOrClose(rules_.CtrlEnter());
      return true;
    }
    if ((key->modifiers() & Qt::KeypadModifier) &&
        (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma)) {
      // The keypad's decimal key types a point whatever the layout gives.
      expression_->insert(QString(QChar(CCalculator::kKeypadDecimal)));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Runs the saving part on the first call only. The expression and rectangle are kept even when the
// dialog is cancelled. The right edge is left plus width, so 100 and 300 give 400, where
// QRect::right() would give 399 and the saved width would shrink by one at each opening.
void CCalcDlg::done(int result) {
  if (!closed_) {
    closed_ = true;
    rules_.Expression() = FromQt(expression_->text());
    const QRect r = geometry();
    rules_.Close(plat::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  }
  QDialog::done(result);
}

}  // namespace gui
