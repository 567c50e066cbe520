/*
 * Adapts a QPlainTextEdit to the editor interface that a CTextWnd drives. Text is converted on the
 * way in and out, so positions count the editor's own characters and not the breaks of the stored
 * data. The constructor registers the view with the window and the destructor withdraws it. In
 * between, caret moves are reported to the window, and keys it maps to commands are posted to the
 * frame instead of running inside the key handler.
 */
#include "gui/TxtView.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>
#include <cstring>

#include "gui/KeyMap.h"
#include "gui/QtFontMetrics.h"
#include "gui/QtText.h"
#include "wnd/Frame.h"
#include "wnd/TextWnd.h"

namespace gui {

CTxtView::CTxtView(CTextWnd& window, CFrame* frame, QWidget* parent)
    : QPlainTextEdit(parent), window_(&window), frame_(frame) {
  setObjectName(QStringLiteral("textView"));
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  window.SetEditor(this);
  SetFont(window.ViewFont(), false);
  // Connected last, so the setup above reports no position to the window.
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdatePosition(); });
}

CTxtView::~CTxtView() {
  // Another view may have become the editor meanwhile; its registration must survive this one's
  // end.
  if (window_ && window_->Editor() == this) window_->SetEditor(nullptr);
}

void CTxtView::OnInitialUpdate() {
  if (window_ && window_->Editor() == this) window_->InitEditor();
}

std::string CTxtView::GetText() const { return plat::ToDataBreaks(FromQt(toPlainText())); }

void CTxtView::SetText(std::string_view text) {
  setPlainText(ToQt(plat::ToEditorBreaks(text)));
  // A loaded text counts as unmodified. setPlainText also clears the undo history, so Undo cannot
  // go back past a load.
  document()->setModified(false);
}

void CTxtView::GetSelection(int& start, int& end) const {
  const QTextCursor c = textCursor();
  start = c.selectionStart();
  end = c.selectionEnd();
}

void CTxtView::SetSelection(int start, int end) {
  // characterCount includes the final paragraph separator: "abc" gives 4, so the last valid
  // position is 3, and an empty text gives 0.
  const int last = document()->characterCount() - 1;
  QTextCursor c = textCursor();
  c.setPosition(std::clamp(start, 0, last));
  c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

std::string CTxtView::SelectedText() const {
  // The selection gives its breaks as paragraph separators.
  QString text = textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return plat::ToDataBreaks(FromQt(text));
}

bool CTxtView::Find(std::string_view text, bool forward, bool matchCase) {
  // Our own search over the text, so that case folds by the program's tables.
  const std::string hay = FromQt(toPlainText());
  const std::string wanted = plat::ToEditorBreaks(text);
  int start = 0;
  int end = 0;
  GetSelection(start, end);
  // A forward search starts behind the selection, so repeating it moves on: in "ab ab", after 0 to
  // 2 is selected, the next search starts at 2. The offset found serves directly as a document
  // position, which needs one byte of hay per character of the text.
  const int at = plat::FindInText(hay, wanted, forward ? end : start, forward, matchCase);
  if (at < 0) return false;
  SetSelection(at, at + static_cast<int>(wanted.size()));
  return true;
}

void CTxtView::ReplaceSelection(std::string_view text) {
  QTextCursor c = textCursor();
  // Replaces the selection, or inserts at the caret when there is none. Editing through the cursor
  // works on a read-only view too.
  c.insertText(ToQt(plat::ToEditorBreaks(text)));
  setTextCursor(c);
}

bool CTxtView::Undo() {
  if (!document()->isUndoAvailable()) return false;
  undo();
  return true;
}

int CTxtView::LineCount() const { return document()->blockCount(); }

void CTxtView::CaretPosition(int& line, int& column) const {
  QTextCursor c = textCursor();
  // The start of a selection is reported, not its moving end. Both numbers count from 0, and
  // moving this copy leaves the visible caret alone.
  c.setPosition(c.selectionStart());
  line = c.blockNumber();
  column = c.positionInBlock();
}

bool CTxtView::IsModified() const { return document()->isModified(); }

void CTxtView::SetModified(bool modified) { document()->setModified(modified); }

void CTxtView::SetFont(const plat::LogFont& font, bool keepMargins) {
  const qreal margin = document()->documentMargin();
  // strnlen, since a face name that fills the whole array has no terminator.
  if (strnlen(font.faceName, sizeof font.faceName) == 0)
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  else
    setFont(ToQFont(font));
  if (keepMargins) document()->setDocumentMargin(margin);
}

void CTxtView::Repaint() { viewport()->repaint(); }

void CTxtView::UpdatePosition() {
  if (window_ && window_->Editor() == this) window_->UpdatePosition();
}

void CTxtView::PostFrameCommand(int command) {
  if (!window_) return;
  if (window_->m_frame && plat::FrameHost().IsFrame(window_->m_frame)) {
    plat::FrameHost().PostCommand(window_->m_frame, command);
    return;
  }
  // The command runs later from the event loop, when the view may be gone, so self is checked
  // again then.
  QPointer<CTxtView> self(this);
  CFrame* frame = frame_;
  QTimer::singleShot(0, QCoreApplication::instance(), [self, frame, command] {
    if (self && frame) frame->OnCommand(command);
  });
}

void CTxtView::keyPressEvent(QKeyEvent* event) {
  const int key = VirtualKeyOf(*event);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int command = key && window_ ? window_->EditorKeyCommand(key, ctrl, shift) : 0;
  if (command == 0) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  // A key that gives a command still types its character (Enter breaks the
  // line, the keypad's signs type themselves); a key with Ctrl types nothing.
  const QString text = event->text();
  // Enter's text is a carriage return, which is not printable and so is named separately.
  const bool types = !ctrl && !text.isEmpty() &&
                     (text.at(0).isPrint() || text.at(0) == QLatin1Char('\r'));
  if (types) QPlainTextEdit::keyPressEvent(event);
  else event->accept();
  // Posted after the character is typed, so the command finds it in the text.
  PostFrameCommand(command);
}

}  // namespace gui
