// A window's life: the view behaviour, preparing, opening, closing and
// reopening, the child and inner windows.
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/TableRegistry.h"
#include "platform/StringTable.h"
#include "wnd/EngineViews.h"
#include "wnd/ViewHandler.h"
#include "wnd/WndBase.h"

namespace {

// "Окно %d: база %d не описана в регистре баз"
constexpr int kMsgNoSuchBase = 580;

// The old value is cleared first, so nothing of it remains under the new one.
void CopyInto(CValue& target, const CValue& source) {
  target.Clear();
  target.Assign(source);
}

// Runs a block with (mode as a logical, the window).
bool RunWithMode(CCodeArray& code, int mode, CWndBase* window, CValue& result) {
  CValue modeArg(mode != 0);
  CValue windowArg(window);
  return EvalCode(code, &result, 2, &modeArg, &windowArg);
}

}  // namespace

// The description is read first, and a failure there stops everything. The application is asked
// for a view before the engine. Having no view is accepted unless due was raised.
bool CWndBase::CreateViewHandler() {
  if (!LoadDescription(false)) return false;
  if (!View()) {
    bool due = false;
    if (!(g_pSystemApp && g_pSystemApp->CreateViewHandler(this, &due)))
      m_pViewHandler.reset(CreateEngineViewHandler(m_number, due));
    if (due && !View()) return false;
  }
  if (View()) View()->m_pOwner = this;
  return true;
}

// Runs at opening with mode 0 and at reopening with mode 1. The init block and the view can each
// refuse, and only then is the start key settled. An init block must give a true value; one that
// fails to run refuses as well.
bool CWndBase::Prepare(int mode) {
  m_curRow = 0;
  m_curCol = 0;
  ResetCode();
  if (m_forChoice) SetSysVar(SysVar::Ret_Search, CValue());
  if (EvalHasCode(m_initCode)) {
    CValue result;
    if (!RunWithMode(m_initCode, mode, this, result) || !result.Deref().GetLogical()) return false;
  }
  if (View() && !View()->CanShow(mode)) return false;
  // The argument of a choice window replaces the start key, so the key block and the view's
  // OnPrepared are skipped. CloseNow copies m_savedStartKey back for a choice window.
  if (m_forChoice && m_argument.Type() != VT_EMPTY) {
    CopyInto(m_savedStartKey, m_startKey);
    CopyInto(m_startKey, m_argument);
    return true;
  }
  if (EvalHasCode(m_keyCode)) {
    CValue result;
    if (!RunWithMode(m_keyCode, mode, this, result)) return false;
    CopyInto(m_startKey, result);
  }
  if (View()) View()->OnPrepared(&m_startKey);
  return true;
}

void CWndBase::ResetCode() {
  for (CCodeArray* code : {&m_initCode, &m_keyCode, &m_headCode, &m_inCode, &m_outCode,
                           &m_addCode, &m_afterAddCode, &m_delCode, &m_dispCode, &m_postCode,
                           &m_resetCode, &m_firstCode})
    EvalResetFieldRefs(code);
}

// Stops at the first base that is missing and names it together with the window.
bool CWndBase::BasesKnown() const {
  for (int base : m_baseNumbers)
    if (!GetTable(base)) {
      ShowMessage(plat::LoadTemplate(kMsgNoSuchBase, {static_cast<int>(m_number), base}));
      return false;
    }
  return true;
}

// Access, bases and Prepare are settled before m_open is set. CloseNow therefore skips the view's
// OnClose and the out block when Prepare fails, but still releases the bases.
bool CWndBase::Open(CWndBase* caller, bool forChoice, const CValue* argument, bool autoChoice) {
  if (!CreateViewHandler()) return false;
  if (m_open) return false;
  const std::string user = g_pSystemApp ? g_pSystemApp->CurrentUserCode() : std::string();
  // 1 refuses the window, 2 makes it read-only, and 3 is assumed when no user is signed in.
  int access = 3;
  if (!user.empty() && g_pSystemApp) {
    access = g_pSystemApp->CheckAccess(m_number, g_pSystemApp->m_printRunState == 0);
    if (access == 1) return false;
  }
  m_access = access;
  m_openInner = false;
  m_endOfRows = true;
  if (!m_scope.IsActive()) {
    if (!BasesKnown() || !m_scope.Open(true, false, false, nullptr)) return false;
  }
  m_forChoice = forChoice;
  m_autoChoice = autoChoice;
  if (argument) CopyInto(m_argument, *argument);
  else m_argument.Clear();
  m_pCaller = caller;
  if (!Prepare(0)) {
    CloseNow();
    return false;
  }
  if (access == 2) m_readOnly = true;
  // A system window can be changed only by user 00, whatever the access says.
  if (m_system && !m_readOnly && user != "00") m_readOnly = true;
  m_modified = false;
  if (forChoice && autoChoice && !m_openInner) {
    Substitute(true);
    // If m_autoChoice still stands after Substitute, the choice is complete and the window is
    // never shown. This returns true with m_open false, a pair that OpenWindow tests for.
    if (m_autoChoice && !m_openInner) {
      CloseNow();
      return true;
    }
  }
  if (forChoice) m_statusMode = kStatusChoice;
  m_open = true;
  if (caller) caller->m_pChild = this;
  if (m_openInner && !OpenLinked()) {
    // Everything taken is given back, window 1 included.
    if (m_pChild) m_pChild->Close();
    CloseNow();
    return false;
  }
  return true;
}

void CWndBase::Close() {
  // CloseNow raises this flag, so a Close called from the out block or the view during closing
  // returns at once.
  if (m_closing) return;
  const unsigned closes = m_closeCount;
  if (m_pChild) m_pChild->Close();
  // The child's close may have closed this window as well (an inner window's
  // caller): then nothing is left to do.
  if (closes != m_closeCount) return;
  if (m_number == 1) {
    // The panel stays; only its frame goes, for a reload of the windows.
    CPanelView* panel = dynamic_cast<CPanelView*>(View());
    if (!(g_pSystemApp && g_pSystemApp->m_exiting) && panel && panel->m_reloadRequest && m_frame) {
      panel->m_reloadRequest = false;
      ApplyMenuStates(false);
      ReleaseFrame();
    }
    return;
  }
  CloseNow();
}

// The fields are emptied before the host is called, so code that runs while the frame closes no
// longer finds it here. A frame already closing is not asked a second time.
void CWndBase::ReleaseFrame() {
  const plat::FrameHandle frame = m_frame;
  m_frame = 0;
  m_pFrame = nullptr;
  if (frame && !m_frameClosing) plat::FrameHost().CloseFrame(frame);
}

// The order matters: menu states are put back while m_frame is still set, the out block runs while
// the bases are still held, and the caller is told last.
void CWndBase::CloseNow() {
  ++m_closeCount;
  plat::IFrameHost& host = plat::FrameHost();
  if (m_forChoice) CopyInto(m_startKey, m_savedStartKey);
  m_closing = true;
  m_modalRun = false;
  if (m_frame) ApplyMenuStates(false);
  if (m_open) {
    if (View()) View()->OnClose();
    if (EvalHasCode(m_outCode)) RunWithWindow(m_outCode, nullptr);
  }
  m_statusMode = 0;
  m_auxScope.Release();
  m_scope.Release();
  m_open = false;
  // Read before ReleaseFrame, which zeroes m_frame.
  const bool hadFrame = m_frame != 0;
  ReleaseFrame();
  CWndBase* caller = m_pCaller;
  if (caller && caller->m_pChild == this) {
    if (caller->View()) caller->View()->OnChildClosed();
    // Unlinked before the caller's Close, which would otherwise find this window as its child and
    // close it again. A caller that only led to this inner window closes with it.
    caller->m_pChild = nullptr;
    if (caller->m_openInner) caller->Close();
    else if (caller->m_modalRun && hadFrame) host.EnableFrames(caller->m_number, false);
  }
  m_pCaller = nullptr;
  m_closing = false;
  // Drops any read-only state that access or the user added and returns to the value kept in
  // m_regReadOnly.
  m_readOnly = m_regReadOnly;
}

// A window that is not open counts as done. Without a user it returns false and leaves the window
// open; a refusal further on closes it.
bool CWndBase::Reopen() {
  if (!m_open) return true;
  const std::string user = g_pSystemApp ? g_pSystemApp->CurrentUserCode() : std::string();
  if (user.empty()) return false;
  EndEdit();
  std::unique_ptr<CBusyScope> busy = BeginBusy(true);
  const int access = g_pSystemApp ? g_pSystemApp->CheckAccess(m_number, true) : 3;
  m_endOfRows = true;
  // Evaluated left to right, so Prepare runs only after access, the bases and the view have
  // agreed.
  if (access != 1 && m_scope.Open(true, false, true, nullptr) && (!View() || View()->CanReopen()) &&
      Prepare(1)) {
    m_access = access;
    if (access == 2) m_readOnly = true;
    m_modified = false;
    busy.reset();
    Show(true, false);
    return true;
  }
  busy.reset();
  Close();
  return false;
}

// The choice comes back through Last_S, which is emptied first so that an old value cannot pass
// for a new one. The modal call returns when the child is done, and an empty Last_S then gives
// false.
bool CWndBase::OpenChildWindow(int number, const CValue* argument, bool autoChoice) {
  CWndBase* window = g_pSystemApp ? g_pSystemApp->GetWindow(number) : nullptr;
  if (!window) return false;
  m_choiceChildRunning = true;
  SetSysVar(SysVar::Last_S, CValue());
  const int row = m_curRow;
  const int column = m_curCol;
  m_keepPosition = false;
  const bool ok = OpenWindow(window, this, true, true, argument, autoChoice);
  m_choiceChildRunning = false;
  // The position from before the child is restored unless something raised m_keepPosition while it
  // ran.
  if (m_keepPosition) {
    m_keepPosition = false;
  } else {
    m_curRow = row;
    m_curCol = column;
  }
  const CValue* chosen = SysVarValue(SysVar::Last_S);
  return ok && chosen && chosen->Deref().Type() != VT_EMPTY;
}

bool CWndBase::OpenLinked() {
  if (m_pChild && m_pChild->m_open) {
    // Going in again with a child open: the chain comes forward, linked as it is.
    CWndBase* innermost = m_pChild;
    while (innermost->m_pChild && innermost->m_pChild->m_open) innermost = innermost->m_pChild;
    if (innermost->m_frame) plat::FrameHost().ActivateFrame(innermost->m_frame);
    return true;
  }
  m_pChild = nullptr;
  // An empty window cannot be entered, except when it is opened only to lead to its inner window.
  if (!HasRows() && !m_openInner) return false;
  if (View() && !View()->CanGoIn()) return false;
  SetSysVar(SysVar::CrgIn, CValue());
  if (EvalHasCode(m_inCode)) {
    CValue result;
    if (!RunWithWindow(m_inCode, &result)) return false;
    const CValue& r = result.Deref();
    // The block must return a real logical; a number such as 1 refuses entry.
    if (r.Type() != VT_LOGICAL || !r.GetLogical()) return false;
  }
  CWndBase* inner = m_innerWindow && g_pSystemApp ? g_pSystemApp->GetWindow(m_innerWindow) : nullptr;
  if (!inner) return false;
  m_openingOther = true;
  SetCurrentRow(m_curRow);
  // The choice mode passes to the inner window, but no argument and no automatic choice do.
  const bool ok = inner->Open(this, m_forChoice, nullptr, false);
  m_openingOther = false;
  if (ok) m_pChild = inner;
  else if (m_frame) plat::FrameHost().ActivateFrame(m_frame);
  return ok;
}

bool OpenWindow(CWndBase* window, CWndBase* caller, bool modal, bool forChoice,
                const CValue* argument, bool autoChoice) {
  if (!window) return false;
  if (caller) caller->m_openingOther = true;
  bool ok = window->Open(caller, forChoice, argument, autoChoice);
  // An automatic choice that finished inside Open: it succeeded, and there is nothing left to
  // show.
  if (ok && !window->m_open) {
    if (caller) caller->m_openingOther = false;
    return true;
  }
  CWndBase* shown = window;
  if (ok) {
    while (shown->m_openInner && shown->m_pChild) shown = shown->m_pChild;
    // The innermost window is the one shown, but on failure the outer one is closed, and its Close
    // takes the children along first.
    if (!shown->Show(true, false)) {
      window->Close();
      ok = false;
    }
  }
  // Lowered before RunModal, so the caller does not count as opening a window for the whole modal
  // run.
  if (caller) caller->m_openingOther = false;
  if (ok && modal) shown->RunModal();
  return ok;
}
