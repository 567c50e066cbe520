/*
 * Turns Qt key, focus and cursor events into calls on the edit models and writes the models'
 * answers back into the widgets. In the value editors a key first goes through HandleKey, which
 * can copy the widget's text and selection into the model, let the model act and show the result;
 * a key it leaves alone falls to the Qt base class. The widgets raise m_showing while they are
 * filled from the model, so their own signals do not come back as edits. Closed editors swallow
 * keys, because the widget lives on until deleteLater takes effect.
 */
#include "gui/GridEditors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTimer>

#include "gui/KeyMap.h"
#include "gui/QtText.h"
#include "platform/Literal.h"
#include "platform/Ui.h"
#include "wnd/TblView.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace gui {

namespace {

// Whether a typed text is all CP1251.
bool InCodePage(const QString& text) { return ToQt(FromQt(text)) == text; }

}  // namespace

// Qt's widgets turn these keys into focus moves inside event(), before keyPressEvent is reached,
// so the overrides of event() ask this first.
QKeyEvent* TabPress(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return nullptr;
  auto* key = static_cast<QKeyEvent*>(event);
  return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ? key : nullptr;
}

// ---- the value editor -----------------------------------------------------------------

void CCellEditDriver::Beep() { plat::Ui().Beep(); }

void CCellEditDriver::SendToParent(int command) {
  if (m_pView) m_pView->OnCommand(command);
}

// Text and selection are handed over together, so the model's offsets fit its text. A CP1251 text
// has one byte per widget character, so the positions need no conversion.
void CCellEditDriver::TakeWidget() {
  int start = 0;
  int end = 0;
  WidgetSelection(start, end);
  m_model.TakeWidgetState(WidgetText(), start, end);
}

// Works in three stages: keys that can end the edit, then paste, then ordinary input. When the
// model filters, it makes the change itself; otherwise the widget does.
bool CCellEditDriver::HandleKey(QKeyEvent* event) {
  if (m_closed) return true;
  const int key = VirtualKeyOf(*event);
  if (key == plat::kVkTab || key == plat::kVkReturn || key == plat::kVkEscape ||
      key == plat::kVkF11) {
    TakeWidget();
    m_model.OnKeyDown(key);  // may end the edit: the view then closes this editor
    // m_closed can still be read here because the grid's CloseEditor removes the widget with
    // deleteLater, not at once.
    if (!m_closed) ShowModel();
    return true;
  }
  if (event->matches(QKeySequence::Paste)) {
    // Pasted text goes through the filter as if typed.
    TakeWidget();
    const std::string text = FromQt(QApplication::clipboard()->text());
    if (m_model.Filters()) {
      m_model.InsertTyped(text);
      ShowModel();
      return true;
    }
    return false;
  }
  const QString text = event->text();
  // Backspace arrives as the text "\b", so it counts as input although it is not printable.
  const bool printable = !text.isEmpty() && (text[0].isPrint() || text[0] == QChar('\b'));
  if (m_model.Filters()) {
    TakeWidget();
    if (printable && !(event->modifiers() & Qt::ControlModifier)) {
      for (char ch : FromQt(text)) m_model.OnChar(ch);
      ShowModel();
      return true;
    }
    // Keys without usable text are offered as virtual keys; zero means there is none. If the model
    // declines, the widget acts and its cursor signal brings the new state back through
    // TakeWidget.
    if (key && m_model.OnKeyDown(key)) {
      ShowModel();
      return true;
    }
    return false;
  }
  // Without a filter the widget inserts the text itself, so a character outside the code page has
  // to be stopped here.
  if (printable && text[0] != QChar('\b') && !InCodePage(text)) {
    Beep();
    return true;
  }
  return false;
}

CCellLineEdit::CCellLineEdit(CTblView* view, bool password, QWidget* parent)
    : QLineEdit(parent), CCellEditDriver(view) {
  setFrame(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  if (password) setEchoMode(QLineEdit::Password);
  // Caret moves made by the mouse or by the widget itself reach the model here; the m_showing test
  // keeps out those caused by ShowModel.
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
    if (!Closed() && !m_showing) TakeWidget();
  });
}

void CCellLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  Model().OnSetFocus();
}

void CCellLineEdit::focusOutEvent(QFocusEvent* event) {
  Model().OnKillFocus();
  QLineEdit::focusOutEvent(event);
}

void CCellLineEdit::ShowModel() {
  const CCellEdit& m = Model();
  const QScopedValueRollback<bool> showing(m_showing, true);
  // The limit is set before the text, because QLineEdit cuts its text to the limit in force. A
  // limit of 0 or less means none, and 32767 is QLineEdit's own default.
  setMaxLength(m.TextLimit() > 0 ? m.TextLimit() : 32767);
  setText(ToQt(m.m_text));
  if (m.m_selStart == m.m_selEnd) setCursorPosition(m.m_selEnd);
  else setSelection(m.m_selStart, m.m_selEnd - m.m_selStart);
}

std::string CCellLineEdit::WidgetText() const { return FromQt(text()); }

void CCellLineEdit::WidgetSelection(int& start, int& end) const {
  if (hasSelectedText()) {
    start = selectionStart();
    end = start + static_cast<int>(selectedText().size());
  } else {
    // Without a selection both ends are the caret position.
    start = end = cursorPosition();
  }
}

void CCellLineEdit::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event)) QLineEdit::keyPressEvent(event);
}

bool CCellLineEdit::event(QEvent* event) {
  if (QKeyEvent* key = TabPress(event)) {
    keyPressEvent(key);
    return true;
  }
  return QLineEdit::event(event);
}

CCellTextEdit::CCellTextEdit(CTblView* view, QWidget* parent)
    : QPlainTextEdit(parent), CCellEditDriver(view) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setTabChangesFocus(false);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!Closed() && !m_showing) TakeWidget();
  });
}

void CCellTextEdit::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  Model().OnSetFocus();
}

void CCellTextEdit::focusOutEvent(QFocusEvent* event) {
  Model().OnKillFocus();
  QPlainTextEdit::focusOutEvent(event);
}

void CCellTextEdit::ShowModel() {
  const CCellEdit& m = Model();
  const QScopedValueRollback<bool> showing(m_showing, true);
  setPlainText(ToQt(m.m_text));
  QTextCursor c = textCursor();
  c.setPosition(m.m_selStart);
  // The first setPosition places the anchor and this one drags the caret, so the caret ends up at
  // m_selEnd.
  c.setPosition(m.m_selEnd, QTextCursor::KeepAnchor);
  setTextCursor(c);
  ensureCursorVisible();
}

std::string CCellTextEdit::WidgetText() const { return FromQt(toPlainText()); }

void CCellTextEdit::WidgetSelection(int& start, int& end) const {
  const QTextCursor c = textCursor();
  start = c.selectionStart();
  end = c.selectionEnd();
}

void CCellTextEdit::keyPressEvent(QKeyEvent* event) {
  const int limit = Model().TextLimit();
  if (!HandleKey(event)) {
    const QString typed = event->text();
    // QPlainTextEdit has no maximum length, so typing is limited here. Selected characters will be
    // replaced and do not count: with a limit of 10, a full text with 3 selected gives 7, and the
    // key passes.
    if (limit > 0 && !typed.isEmpty() && typed[0].isPrint() &&
        static_cast<int>(toPlainText().size() - textCursor().selectedText().size()) >= limit) {
      Beep();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
}

bool CCellTextEdit::event(QEvent* event) {
  if (QKeyEvent* key = TabPress(event)) {
    keyPressEvent(key);
    return true;
  }
  return QPlainTextEdit::event(event);
}

// ---- the code list ----------------------------------------------------------------------

CCellListBox::CCellListBox(CTblView* grid, QWidget* parent)
    : QComboBox(parent), m_model(this), m_pView(grid) {
  setEditable(false);
  // While the list is dropped down its view gets the keys, not the combo box, so Esc must be
  // caught there.
  view()->installEventFilter(this);
  // activated comes only from a user's choice, so setCurrentIndex in OpenCodeList does not accept
  // the edit.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (!m_closed) m_model.OnSelEndOk();
  });
}

void CCellListBox::SendToParent(int command) {
  if (m_pView) m_pView->OnCommand(command);
}

// The timer hangs on the application, not on this list, so the command still arrives if the list
// is deleted meanwhile. The parent's QPointer stands in for the view's lifetime: both go in the
// grid's destruction.
void CCellListBox::PostToParent(int command) {
  QPointer<QWidget> grid = parentWidget();
  CTblView* view = m_pView;
  QTimer::singleShot(0, QCoreApplication::instance(), [grid, view, command] {
    if (grid && view) view->OnCommand(command);
  });
}

bool CCellListBox::Key(int virtualKey) {
  if (m_closed) return true;
  return m_model.OnKeyDown(virtualKey);
}

void CCellListBox::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyOf(*event);
  if ((key == plat::kVkEscape || key == plat::kVkReturn) && Key(key)) return;
  QComboBox::keyPressEvent(event);
}

bool CCellListBox::eventFilter(QObject* watched, QEvent* event) {
  // One Esc cancels the edit even while the list is dropped down.
  if (event->type() == QEvent::KeyPress &&
      VirtualKeyOf(*static_cast<QKeyEvent*>(event)) == plat::kVkEscape) {
    hidePopup();
    Key(plat::kVkEscape);
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

// ---- the quick-search bar -------------------------------------------------------------

CQuickSearchDialog::CQuickSearchDialog(CTblWnd* window, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_model(window, this) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(new QLabel(ToQt("ПОИСК:"_w), this));
  m_pEdit = new QLineEdit(this);
  m_pEdit->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(m_pEdit);
  m_pEdit->installEventFilter(this);
  // Init comes last, when m_pEdit exists for ShowText to write to.
  m_model.Init();
}

// Closing waits for the event loop, so the key handler that asked for it returns first; exec then
// ends.
void CQuickSearchDialog::CloseBar() { QTimer::singleShot(0, this, [this] { done(0); }); }

void CQuickSearchDialog::ShowText(const std::string& text) {
  m_pEdit->setText(ToQt(text));
  m_pEdit->end(false);
}

bool CQuickSearchDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pEdit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    // The model sees the key before its text does, and a key it serves is not also typed.
    if (m_model.OnKeyDown(VirtualKeyOf(*key), ctrl, shift)) return true;
    const QString text = key->text();
    if (!text.isEmpty() && (text[0].isPrint() || text[0] == QChar('\b')) && InCodePage(text)) {
      for (char ch : FromQt(text)) m_model.OnChar(ch);
      return true;
    }
    // Tab is swallowed so that the focus stays in the edit.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace gui
