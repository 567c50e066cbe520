#include "gui/ChoiceDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/SystemApp.h"
#include "gui/QtFontMetrics.h"

namespace gui {

namespace {

// Dialog units: a quarter of the average letter width across, an eighth of
// the line height down.
struct DialogUnits {
  int baseX;
  int baseY;
  int X(int units) const { return (units * baseX + 2) / 4; }
  int Y(int units) const { return (units * baseY + 4) / 8; }
};

DialogUnits UnitsOf(const QFont& font) {
  int baseX = 0;
  int baseY = 0;
  DialogBaseUnitsOf(font, baseX, baseY);
  return {baseX > 0 ? baseX : 6, baseY > 0 ? baseY : 13};
}

// The layout in dialog units: the question on top, then the buttons 18
// units apart, 3 units of margin under the last one.
constexpr int kWidth = 159;
constexpr int kButtonLeft = 24, kButtonTop = 34, kButtonWidth = 112, kButtonHeight = 15;
constexpr int kButtonPitch = 18, kBottomMargin = 3;

}  // namespace

CChoiceDlg::CChoiceDlg(const QString& title, const QString& question, int defaultIndex,
                       const QStringList& captions, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
  const DialogUnits du = UnitsOf(font());

  question_ = new QLabel(question, this);
  question_->setObjectName(QStringLiteral("question"));
  question_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  question_->setWordWrap(true);
  question_->setGeometry(du.X(4), du.Y(3), du.X(153), du.Y(24));

  int used = 0;
  for (int i = 0; i < kMaxButtons; ++i) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("choice%1").arg(i + 1));
    b->setAutoDefault(true);  // Enter presses the button that has the focus
    b->setGeometry(du.X(kButtonLeft), du.Y(kButtonTop) + i * du.Y(kButtonPitch),
                   du.X(kButtonWidth), du.Y(kButtonHeight));
    if (i < captions.size()) {
      b->setText(captions[i]);
      ++used;
    } else {
      b->setVisible(false);
    }
    const int number = i + 1;
    connect(b, &QPushButton::clicked, this, [this, number] { OnChoice(number); });
    buttons_[i] = b;
  }

  const int lastTop = du.Y(kButtonTop) + (used > 0 ? used - 1 : 0) * du.Y(kButtonPitch);
  setFixedSize(du.X(kWidth), lastTop + du.Y(kButtonHeight) + du.Y(kBottomMargin));

  QPushButton* focus = (defaultIndex >= 0 && defaultIndex < used) ? buttons_[defaultIndex]
                                                                    : buttons_[0];
  if (used == 0) focus = nullptr;
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

QPushButton* CChoiceDlg::Button(int number) const {
  return number >= 1 && number <= kMaxButtons ? buttons_[number - 1] : nullptr;
}

int CChoiceDlg::Run() {
  chosen_ = 0;
  return exec() == QDialog::Accepted ? chosen_ : 0;
}

void CChoiceDlg::OnChoice(int number) {
  // A command from a hidden button ends the box without a choice.
  QPushButton* b = Button(number);
  if (b && !b->isHidden()) chosen_ = number;
  accept();
}

void CChoiceDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && g_pSystemApp) {
    // The box's own topic, as a popup.
    g_pSystemApp->m_popupHelp = true;
    g_pSystemApp->WinHelp(kHelpContext);
    event->accept();
    return;
  }
  if (event->modifiers() & Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Plus) {
      // Keypad '+' presses the focused button, as a posted command.
      for (int i = 0; i < kMaxButtons; ++i) {
        if (buttons_[i] == focusWidget()) {
          const int number = i + 1;
          QTimer::singleShot(0, this, [this, number] { OnChoice(number); });
          break;
        }
      }
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Minus) {
      QTimer::singleShot(0, this, &QDialog::reject);
      event->accept();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

}  // namespace gui
