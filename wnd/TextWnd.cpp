#include "wnd/TextWnd.h"

#include "app/SystemApp.h"
#include "core/Fonts.h"
#include "core/Messages.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "wnd/Doc.h"
#include "wnd/PanelView.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

constexpr int kMsgReadOnly = 500;      // "Корректировка запрещена"
constexpr int kMsgChangedAsk = 762;    // "%s был изменен и не записан\n Записать?"
constexpr int kMsgNotWrittenKept = 1900;
constexpr int kMsgNotWrittenLost = 1901;
constexpr int kScreenPixelsPerInch = 96;

bool IsTableKind(int kind) { return kind == 2 || kind == 3; }
bool IsEditorMove(int command) {
  return command == 0 || (command >= 32773 && command <= 32784) || command == 32790;
}

}  // namespace

CWndBase* CTextWnd::CellCaller() const {
  CWndBase* caller = m_pCaller;
  if (!caller) return nullptr;
  // The panel's entries only name the windows they open: none is a text.
  if (caller->m_number == 1 && dynamic_cast<CPanelView*>(caller->View())) return nullptr;
  // Both table kinds: the write-back stores into either, so either is read.
  if (IsTableKind(caller->m_kind) && dynamic_cast<CTblWnd*>(caller)) return caller;
  return caller->m_kind == 5 ? caller : nullptr;
}

bool CTextWnd::Prepare(int mode) {
  if (!CWndBase::Prepare(mode)) return false;
  // Without a cell the window shows the text it kept from the last time.
  if (CWndBase* caller = CellCaller()) {
    m_text = CValue("");
    if (auto* table = dynamic_cast<CTblWnd*>(caller); table && caller->m_kind != 5) {
      CValue cell;
      table->GetColumnValue(cell, -1);
      if (cell.Deref().IsText()) m_text = CValue(cell.Deref().String());
    } else {
      std::string cell;
      if (caller->GetCurrentCellText(cell)) m_text = CValue(cell);
      m_editing = true;
    }
  }
  m_endOfRows = m_text.IsEmpty();
  return true;
}

bool CTextWnd::StoreIntoCaller(const std::string& text) {
  CWndBase* caller = CellCaller();
  if (!caller) return true;
  if (auto* table = dynamic_cast<CTblWnd*>(caller); table && caller->m_kind != 5) {
    if (table->m_readOnly) return false;
    return table->SetColumnValue(table->m_curCol, CValue(text), false, true);
  }
  return caller->SetCurrentCellText(text);
}

bool CTextWnd::WriteBack(bool ask) {
  if (!m_pEditor || !(m_modified || m_pEditor->IsModified())) return true;
  const std::string text = m_pEditor->GetText();
  bool store = true;
  if (ask) store = AskYesNo(plat::LoadTemplate(kMsgChangedAsk, {std::string("Текст"_w)}), 0, true);
  if (store && !StoreIntoCaller(text)) return false;
  // A No leaves the window's own text (without a cell: the one kept) as it was.
  if (store) m_text = CValue(text);
  m_modified = false;
  TheDoc().SetModifiedFlag(false);
  m_pEditor->SetModified(false);
  return true;
}

void CTextWnd::ReportNotWritten(bool kept) {
  ShowMessage(nullptr, kept ? kMsgNotWrittenKept : kMsgNotWrittenLost);
}

void CTextWnd::Close() {
  if (m_textClosing) return;
  m_textClosing = true;
  const bool wasEditing = m_editing;
  m_editing = false;
  if (!WriteBack(true)) {
    const bool exiting = g_pSystemApp && g_pSystemApp->m_exiting;
    if (m_userClosing && m_open && !exiting) {
      // The user may try again or copy the text: nothing of it goes.
      ReportNotWritten(true);
      m_editing = wasEditing;
      m_textClosing = false;
      return;
    }
    ReportNotWritten(false);
  }
  if (CellCaller()) m_text = CValue("");
  CWndBase::Close();
  // The view goes with the frame: nothing reaches it any more.
  if (!m_open) m_pEditor = nullptr;
  m_textClosing = false;
}

void CTextWnd::GetCopyText(std::string& out) {
  out = m_pEditor ? m_pEditor->SelectedText() : std::string();
}

bool CTextWnd::GoOut() {
  m_userClosing = true;
  Close();
  m_userClosing = false;
  return true;
}

bool CTextWnd::QueryFrameClose() {
  if (!m_open) return true;
  // Closing the window closes its frame too; a window that stays open keeps it.
  GoOut();
  return false;
}

bool CTextWnd::Substitute(bool) {
  if (WriteBack(false)) return true;
  ReportNotWritten(true);
  return false;
}

bool CTextWnd::FindValue(const std::string& text, bool forward, bool ignoreCase, int*) {
  return m_pEditor && m_pEditor->Find(text, forward, !ignoreCase);
}

bool CTextWnd::ReplaceValue(const std::string& find, const std::string& replace, bool ignoreCase,
                            int*) {
  if (!m_pEditor) return false;
  if (m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return false;
  }
  const std::string selected = m_pEditor->SelectedText();
  if (selected.size() != find.size() ||
      plat::FindInText(selected, find, 0, true, !ignoreCase) != 0)
    return false;
  m_pEditor->ReplaceSelection(replace);
  m_modified = true;
  return true;
}

void CTextWnd::PasteText(const std::string& text) {
  if (m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return;
  }
  if (m_pEditor) m_pEditor->ReplaceSelection(text);
}

bool CTextWnd::Build(bool reset) {
  if (reset) m_level = 1;
  return true;
}

int CTextWnd::SaveLevel(int n) {
  m_level = n;
  return 0;
}

void CTextWnd::Refresh(bool repaint, bool newFont) {
  if (!m_pEditor) return;
  if (newFont) m_pEditor->SetFont(ViewFont(), true);
  if (repaint) m_pEditor->Repaint();
  CWndBase::Refresh(repaint, newFont);
}

int CTextWnd::GetRowCount() {
  if (m_pEditor) return m_pEditor->LineCount();
  return m_text.IsEmpty() ? 0 : 1;
}

int CTextWnd::EditorKeyCommand(int key, bool ctrl, bool shift) {
  const int command = KeyToCommand(key, ctrl, shift);
  return IsEditorMove(command) ? 0 : command;
}

void CTextWnd::UpdatePosition() {
  if (!m_pEditor) return;
  int line = 0;
  int column = 0;
  m_pEditor->CaretPosition(line, column);
  if (line != m_curRow || column != m_curCol) m_statusUpdate = true;
  m_curRow = line;
  m_curCol = column;
}

plat::LogFont CTextWnd::ViewFont() const {
  plat::LogFont font;
  // A font text that does not read leaves the editor's default font.
  if (!TextToFont(m_fontText, font)) return plat::LogFont{};
  FontHeightToTenthPoints(font, kScreenPixelsPerInch);
  return font;
}

void CTextWnd::InitEditor() {
  if (!m_pEditor) return;
  m_pEditor->SetFont(ViewFont(), false);
  m_pEditor->SetText(m_text.Deref().IsText() ? m_text.Deref().String() : std::string());
  m_pEditor->SetModified(false);
  m_pEditor->SetReadOnly(m_readOnly);
}
