// The window's find and replace dialog, its help ids and its clipboard.
#include "app/SystemApp.h"
#include "core/Messages.h"
#include "platform/Ui.h"
#include "wnd/FndDlg.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kMsgFindOnly = 768;  // "Возможен только поиск ... Продолжить?"
constexpr int kHelpEditing = 65798;
constexpr int kHelpText = 65797;
constexpr int kHelpOther = 65787;
constexpr int kHelpWindowBase = 131201;

}  // namespace

// True means the request was dealt with, which includes passing it to the cell editor or finding
// the dialog already open.
bool CWndBase::Find(bool replace) {
  if (!m_pFrame || !m_frame) return false;
  // Where nothing can be replaced the user is offered a plain search, posted as a separate
  // command.
  if (replace && (m_readOnly || !IsCellEditable())) {
    if (!AskYesNo(nullptr, kMsgFindOnly, true)) return false;
    plat::FrameHost().PostCommand(m_frame, kCmdFind);
    return true;
  }
  if (!replace && m_editing && (m_kind == 2 || m_kind == 3)) {
    // The cell editor searches in its own list.
    if (CTblWnd* table = dynamic_cast<CTblWnd*>(this); table && table->GetGridView())
      table->GetGridView()->SendViewCommand(kCmdFind);
    return true;
  }
  if (m_pFrame->m_findDlgOpen && m_pFrame->m_pFindDlg) return true;
  // Raised before the dialog is made and taken back if that fails, or later calls could take it
  // for open.
  m_pFrame->m_findDlgOpen = true;
  if (ShowFindDialog(new CFndDlg, m_pFrame, replace)) return true;
  m_pFrame->m_findDlgOpen = false;
  return false;
}

void CWndBase::CloseFindDialog() {
  if (!m_pFrame) return;
  CFrame* frame = m_pFrame;
  if (frame->m_findDlgOpen && frame->m_pFindDlg)
    plat::FrameHost().CloseFindDialog(frame->m_pFindDlg->m_handle);
  // Both fields are cleared even when there was no dialog to close, so the next Find starts
  // afresh.
  frame->m_findDlgOpen = false;
  frame->m_pFindDlg = nullptr;
}

int CWndBase::GetHelpId() {
  if (m_editing) return kHelpEditing;
  if (!m_helpTopic) return m_kind == 1 ? kHelpText : kHelpOther;
  int context = 0;
  if (g_pSystemApp && g_pSystemApp->GetHelpContext(this, &context)) return context;
  // Window 18 gives 131201 + 18 = 131219 when the application has no topic of its own.
  return m_number + kHelpWindowBase;
}

void CWndBase::CopyToClipboard() {
  std::string text;
  GetCopyText(text);
  if (!text.empty()) plat::Ui().SetClipboardText(text);
}

void CWndBase::PasteFromClipboard() {
  CSystemApp* app = g_pSystemApp;
  // Copied rows are pasted as a row only in the window they came from and outside cell editing;
  // otherwise the text path below is used.
  if (!m_editing && app && app->m_copySource == m_number && app->m_copyBuffer.Deref().ArrayPtr() != nullptr) {
    AddRows(1, false, false, true);
    Show(true, false);
    Refresh(true, false);
    return;
  }
  PasteText(m_editing ? std::string() : plat::Ui().ClipboardText());
}
