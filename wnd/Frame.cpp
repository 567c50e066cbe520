// The frame's command table, its update rules, its closing and its help.
#include "wnd/Frame.h"

#include "app/MenuData.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "wnd/Calculator.h"
#include "wnd/FndDlg.h"
#include "wnd/TblWnd.h"
#include "wnd/ViewHandler.h"
#include "wnd/WndBase.h"

namespace {

bool IsTableKind(int kind) { return kind == 2 || kind == 3; }
// Both ends belong to the range.
bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// The logical a block gives for window; false when it failed (a failed
// allowance refuses), start when the result is not a logical.
bool RunAllowance(CCodeArray& code, CWndBase* window, bool start) {
  // A block already marked as failed refuses without being run again.
  if (EvalHasFailed(code)) return false;
  CValue arg(window);
  CValue result;
  if (!EvalCode(code, &result, 1, &arg)) return false;
  const CValue& value = result.Deref();
  return value.Type() == VT_LOGICAL ? value.GetLogical() : start;
}

}  // namespace

// Whatever follows the cut is dropped, so repeated updates replace the value instead of adding to
// it. With the value 10, "Size\told" and "Size\t{8}" both become "Size\t{10}", and "Size{8}"
// becomes "Size{10}".
std::string ExpandMenuText(const std::string& text, const std::string& value) {
  const std::size_t cut = text.find_first_of("\t{");
  if (cut == std::string::npos) return text;
  std::string out = text.substr(0, cut);
  out += text[cut] == '\t' ? "\t{" : "{";
  out += value;
  out += '}';
  return out;
}

CFrame::~CFrame() {
  if (m_pFindDlg) {
    // The dialog must not outlive its frame.
    m_pFindDlg->m_pOwner = nullptr;
    plat::FrameHost().CloseFindDialog(m_pFindDlg->m_handle);
  }
}

// False tells the caller that the command was not served, which is also the answer when the frame
// has no window.
bool CFrame::OnCommand(int id) {
  CWndBase* window = m_pWindow;
  if (!window) return false;
  if (InRange(id, kCmdFirstMenu, kCmdLastMenu)) {
    window->MenuCommand(id, false);
    return true;
  }
  if (InRange(id, kCmdFirstAction, kCmdLastAction)) {
    // Turns the command into an action number starting at 1: 32771 gives 1 and 32814 gives 44.
    window->DoAction(id - (kCmdFirstAction - 1));
    return true;
  }
  switch (id) {
    case kCmdEditCopy: window->CopyToClipboard(); return true;
    case kCmdEditPaste: window->PasteFromClipboard(); return true;
    case kCmdPostBlock: window->RunPostBlock(0); return true;
    case kCmdFind: window->Find(false); return true;
    case kCmdReplace: window->Find(true); return true;
    case kCmdCalculator: OnCalculator(); return true;
    case plat::kCmdFrameShown:
      if (window->View()) window->View()->OnShown();
      return true;
    case plat::kCmdUpdateStatus:
      if (!m_closing) window->UpdateStatus();
      return true;
    default: return false;
  }
}

// The numbers served by OnCommand are ruled here as well, so a command added there needs a branch
// here.
bool CFrame::OnUpdateCommand(CCmdUi& ui) {
  if (!m_pWindow) return false;
  const int id = ui.id;
  if (InRange(id, kCmdFirstMenu, kCmdLastMenu)) {
    OnUpdateMenuCommand(ui);
  } else if (id == kCmdFind || id == kCmdReplace) {
    OnUpdateFind(ui);
  } else if (InRange(id, kCmdFirstAction, kCmdLastAction)) {
    OnUpdateWindowAction(ui);
  } else if (id == kCmdEditCopy || id == kCmdEditPaste || id == kCmdPostBlock || id == kCmdCalculator ||
             id == plat::kCmdFrameShown || id == plat::kCmdUpdateStatus) {
    ui.enabled = true;
  } else {
    return false;
  }
  return true;
}

void CFrame::OnCalculator() {
  CWndBase* window = m_pWindow;
  // Nothing is pasted unless the calculator returns true. A read-only window is passed on as false
  // in the first argument.
  if (!RunCalculator(!window->m_readOnly, window)) return;
  CValue result = CalculatorResult();
  // A text window takes a number as it is shown; a cell takes it plain.
  const bool display = window->m_kind == 1 && result.Deref().Type() == VT_NUMBER;
  window->PasteText(result.Text(display));
}

void CFrame::OnUpdateMenuCommand(CCmdUi& ui) {
  CWndBase* window = m_pWindow;
  CMenuCmd* entry = g_pSystemApp ? g_pSystemApp->FindCommand(ui.id) : nullptr;
  // Without an item or an entry the item keeps its state.
  if (!ui.hasItem || !entry || !window) return;
  // Without a current user code no menu command is allowed. The exclusive command is also refused
  // while a modal run is on.
  if (g_pSystemApp->CurrentUserCode().empty() ||
      (ui.id == kCmdExclusive && g_pSystemApp->m_modalDepth > 0)) {
    entry->m_enabled = 0;
    ui.enabled = false;
    return;
  }
  // The display block runs only when a menu is about to open, so other update passes don't pay for
  // it.
  if (ui.fromMenu && EvalHasCode(entry->m_dispCode)) {
    // The display block may fail quietly: the item then stays as it is.
    const bool shown = EvalShowErrors(false);
    CValue arg(window);
    CValue result;
    const bool ok = EvalCode(entry->m_dispCode, &result, 1, &arg);
    // The earlier error setting comes back whether or not the block succeeded.
    EvalShowErrors(shown);
    if (ok) {
      CValue& value = result.Deref();
      // A logical result becomes the check mark; any other result is written into the item's text.
      if (value.Type() == VT_LOGICAL) {
        ui.checked = value.GetLogical();
      } else {
        const std::string text = ExpandMenuText(ui.text, value.Text(true));
        ui.textChanged = text != ui.text;
        ui.text = text;
      }
    }
  }
  // The font command in window 19 skips the allowances below.
  if (ui.id == kCmdWindowFont && window->m_number == 19) {
    ui.enabled = true;
    return;
  }
  // The starting answer is the entry's window allowance when windows are bound to it, otherwise
  // yes. The allow block may overturn it in either direction, but the flags after it can only
  // narrow the answer.
  bool allow = entry->m_boundWindows > 0 ? entry->m_windowAllow != 0 : true;
  if (EvalHasCode(entry->m_allowCode) || EvalHasFailed(entry->m_allowCode))
    allow = RunAllowance(entry->m_allowCode, window, allow);
  // Only the first matching state counts: a read-only window that is also being edited is tested
  // against m_allowReadOnly alone.
  if (window->m_number == 1) allow = allow && entry->m_allowPanel;
  else if (window->m_regReadOnly) allow = allow && entry->m_allowReadOnly;
  else if (window->m_editing && window->m_kind != 1) allow = allow && entry->m_allowEditing;
  // A second, separate test by window kind. A table window numbered below 2 matches no branch and
  // keeps the answer it has.
  if (IsTableKind(window->m_kind) && window->m_number >= 2) allow = allow && entry->m_allowTable;
  else if (window->m_kind == 1) allow = allow && entry->m_allowText;
  else if (window->m_kind == 5) allow = allow && entry->m_allowForm;
  entry->m_enabled = allow ? 1 : 0;
  if (m_popupNumber) window->UpdateCommand(allow, *entry);
  ui.enabled = allow;
}

void CFrame::OnUpdateFind(CCmdUi& ui) {
  CWndBase* window = m_pWindow;
  if (IsTableKind(window->m_kind) && window->m_editing) {
    // The cell editor searches by itself when its column has a search block.
    bool search = false;
    if (CTblWnd* table = dynamic_cast<CTblWnd*>(window)) {
      const int column = table->m_curCol;
      // The column is checked against the count first, because the current column may lie outside
      // the list.
      search = column >= 0 && column < table->GetColumnCount() &&
               EvalHasCode(table->m_columns[column].m_pSearchCode.get());
    }
    // Replace stays disabled during cell editing, whatever the column has.
    ui.enabled = ui.id == kCmdFind && search;
    return;
  }
  // An open dialog disables both commands, so a frame has one find dialog at a time. Replace also
  // needs a window that can be written.
  ui.enabled = window->m_number >= 2 && window->HasRows() && !m_findDlgOpen &&
               (ui.id == kCmdFind || !window->m_readOnly);
}

// Actions not named here, such as 32785, stay enabled even while the window is being edited.
void CFrame::OnUpdateWindowAction(CCmdUi& ui) {
  const CWndBase* window = m_pWindow;
  const bool free = !window->m_editing;
  const int id = ui.id;
  if (id == 32771 || InRange(id, 32773, 32784)) ui.enabled = free;
  else if (id == 32772) ui.enabled = free && window->m_number >= 2;
  else if (id == 32788) ui.enabled = free && window->m_panelSwitching;
  else if (id == 32789)
    ui.enabled = free && (window->m_statusMode == kStatusChoice || window->m_offersSubstitution);
  else if (id == 32813) ui.enabled = free && window->m_windowMenu > 0;
  else ui.enabled = true;
}

bool CFrame::CanUserClose() const { return !m_pWindow || m_pWindow->m_number != 1; }

// Once closing has begun the window is not asked again; before that it may refuse.
bool CFrame::OnFrameUserClose() { return m_closing || !m_pWindow || m_pWindow->QueryFrameClose(); }

void CFrame::OnFrameClose() {
  if (m_closing) return;
  // The dialog ends as its Cancel would, so its texts are remembered.
  if (m_pFindDlg) plat::FrameHost().CloseFindDialog(m_pFindDlg->m_handle);
  // Set before the window is told, so a close that comes back from the window returns at the first
  // test.
  m_closing = true;
  if (m_pWindow) m_pWindow->OnFrameClose();
}

// Chooses the help id in order: the requested id as mapped for a popup, the tracked menu item, the
// tracked popup if it has help, and finally the window's own id. A tracked item 33005 gives 33005
// + 65536 = 98541, and popup 3 gives 99539.
int CFrame::OnCommandHelp(int requested) {
  CWndBase* window = m_pWindow;
  if (!window) return 0;
  int id = 0;
  if (requested) {
    unsigned mapped = static_cast<unsigned>(requested);
    if (g_pSystemApp && g_pSystemApp->MapPopupHelpId(&mapped)) id = static_cast<int>(mapped);
    else id = window->GetHelpId();
  } else if (g_pSystemApp && g_pSystemApp->m_trackedItem) {
    id = g_pSystemApp->m_trackedItem + kHelpIdCommand;
  } else {
    const CPopupEntry* popup =
        m_popupNumber && g_pSystemApp ? g_pSystemApp->FindPopup(m_popupNumber) : nullptr;
    id = popup && popup->m_help ? kHelpIdPopup + m_popupNumber : window->GetHelpId();
  }
  // An id of 0 opens nothing and is returned as it is.
  if (id && g_pSystemApp) g_pSystemApp->WinHelp(id);
  return id;
}

int CFrame::OnHelpHitTest() { return m_pWindow ? m_pWindow->GetHelpId() : 0; }
