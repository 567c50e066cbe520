// The windows' key map, the path of a window action through the view
// behaviour and the post block, the actions themselves and the end of a
// choice.
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "platform/FrameHost.h"
#include "platform/Ui.h"
#include "wnd/Frame.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kFormKind = 5;
constexpr int kMsgCloseChild = 759;  // "Закройте вложенное Окно!"
constexpr int kMsgSaved = 771;       // "Запись выполнена"
constexpr int kUsersWindow = 14;

// One key with its command alone and with Ctrl; 0 means that the key has no command in that state.
struct KeyCommands {
  int key;
  int plain;
  int withCtrl;
};

// Commands that stand for window actions are the action number plus 32770: Return gives 32787,
// action 17, and Escape 32785, action 15.
constexpr KeyCommands kKeyMap[] = {
    {plat::kVkBack, 0, 32804},       {plat::kVkReturn, 32787, 32789},
    {plat::kVkEscape, 32785, 32785}, {plat::kVkPrior, 32782, 32783},
    {plat::kVkNext, 32781, 32784},   {plat::kVkEnd, 32778, 32780},
    {plat::kVkHome, 32777, 32779},   {plat::kVkLeft, 32774, 32774},
    {plat::kVkUp, 32775, 32775},     {plat::kVkRight, 32773, 32773},
    {plat::kVkDown, 32776, 32776},   {plat::kVkInsert, 32812, 32807},
    {plat::kVkDelete, 32790, 32798}, {plat::kVkN, 0, 32811},
    {plat::kVkS, 0, 32814},          {plat::kVkAdd, 32771, 32799},
    {plat::kVkSubtract, 32772, 32786}, {plat::kVkF2, 32795, 32797},
    {plat::kVkF7, 32803, 32803},     {plat::kVkF8, 32796, 32802},
    {plat::kVkF11, 32999, 32806},    {plat::kVkF12, 32800, 32801},
};

}  // namespace

// Shift matters for F6 only, and Ctrl wins when both are held. A key that is not in the map gives
// 0.
int CWndBase::KeyToCommand(int key, bool ctrl, bool shift) {
  if (key == plat::kVkF6) {
    if (ctrl) return 32793;
    if (shift) return 32794;
    // F6 toggles the current row: 32792 is action 22, which unselects it, and 32791 is action 21,
    // which selects it.
    return IsRowSelected(m_curRow) ? 32792 : 32791;
  }
  // This must stand before the map search, which would otherwise give a form the print commands
  // 32800 and 32801.
  if (key == plat::kVkF12 && m_kind == kFormKind) return 0;
  for (const KeyCommands& entry : kKeyMap) {
    if (entry.key == key) return ctrl ? entry.withCtrl : entry.plain;
  }
  return 0;
}

void CWndBase::DoAction(int action) {
  if (!m_frame) return;
  // The position is taken before EndEdit, so a move made while the edit ends also counts as a
  // change in the comparison below.
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
  EndEdit();
  CloseFindDialog();
  // Every action passes the view behaviour and the post block first, in
  // the order of its keys: each waits in the queue for its own post step.
  // Only the action that the post step sends back, and what it runs in
  // turn, goes on at once.
  if (!m_runningPosted && (View() || EvalHasCode(m_postCode))) {
    m_pendingActions.push_back(action);
    m_deferredAction = true;
    plat::FrameHost().PostCommand(m_frame, kCmdPostBlock);
    return;
  }
  bool repaint = false;
  // False means that the action has ended, perhaps with the window closed, so neither the refresh
  // nor the position update may follow.
  if (!RunAction(action, repaint)) return;
  if (m_curRow != m_prevRow || m_curCol != m_prevCol || repaint) Refresh(repaint, false);
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
}

// Action 0 takes the oldest waiting action from the queue; any other number is handled directly
// and leaves the queue alone.
void CWndBase::RunPostBlock(int action) {
  if (action == 0) {
    if (m_pendingActions.empty()) {
      m_deferredAction = false;
      return;
    }
    action = m_pendingActions.front();
    m_pendingActions.pop_front();
  }
  // The behaviour filters before the block runs, so an action it turns into 0 never reaches the
  // block and nothing is sent.
  if (View()) action = View()->FilterAction(action);
  if (action != 0 && EvalHasCode(m_postCode)) {
    // Only a block that runs replaces the action.
    CValue args[2] = {CValue(this), CValue(static_cast<double>(action))};
    CValue result;
    // The block's number is the action that runs: for action 17 a result of 15 closes the window
    // instead of editing, and 0 drops the action.
    if (EvalCode(m_postCode, &result, 2, &args[0], &args[1])) action = result.Deref().GetInt();
  }
  if (action != 0 && m_frame) {
    // The old value is put back instead of false, so a post step nested in another one does not
    // switch deferral on again for the outer one.
    const bool wasRunning = m_runningPosted;
    m_runningPosted = true;
    // Turns the action back into its command, 17 into 32787. It is sent and not posted because
    // m_runningPosted is set only during this call; served later, the action would be queued
    // again.
    plat::FrameHost().SendCommand(m_frame, kCmdFirstAction - 1 + action);
    m_runningPosted = wasRunning;
  }
  m_deferredAction = !m_pendingActions.empty();
}

void CWndBase::ClearPendingActions() {
  m_pendingActions.clear();
  m_deferredAction = false;
}

void CWndBase::FitFrame() {
  if (m_autosize && m_pFrame) m_pFrame->FitToWindow();
}

bool CWndBase::RefuseWithChild() {
  if (!m_pChild) return false;
  ShowMessage(nullptr, kMsgCloseChild);
  GoInAction();
  return true;
}

void CWndBase::GoInAction() {
  // Going in with a child open brings the child chain forward (GoIn does).
  const bool childOpen = m_pChild && m_pChild->m_open;
  if (!GoIn()) return;
  if (childOpen) {
    if (m_statusMode == kStatusMoving) EndMoveMode();
    return;
  }
  // GoIn succeeded but left no child, so this window itself is shown again.
  if (!m_pChild) {
    Show(true, false);
    return;
  }
  if (m_statusMode == kStatusMoving) EndMoveMode();
  // Follows the inner windows down to the innermost one, since that is the window the user is to
  // work in.
  CWndBase* shown = m_pChild;
  while (shown->m_openInner && shown->m_pChild) shown = shown->m_pChild;
  if (shown->m_frame) plat::FrameHost().ActivateFrame(shown->m_frame);
  else shown->Show(true, false);
}

// Walks up the callers until one that runs a choice child or has a number of at most 1, keeping
// the last window passed. If A runs a choice and opened B, which opened this window, the walk
// stops at A and B is closed. If the direct caller runs the choice, its child is closed and the
// caller stays.
void CWndBase::CloseChain() {
  if (!m_pCaller) {
    Close();
    return;
  }
  CWndBase* passed = m_pCaller;
  for (CWndBase* w = m_pCaller; w && !w->m_choiceChildRunning && w->m_number > 1; w = w->m_pCaller)
    passed = w;
  if (passed->m_choiceChildRunning && passed->m_pChild) passed->m_pChild->Close();
  else passed->Close();
}

// Returns true when DoAction should still compare the position and refresh, false when the action
// is finished or has done its own showing. Actions that change rows or selection set repaint,
// because the position alone may not show the change.
bool CWndBase::RunAction(int action, bool& repaint) {
  CSystemApp* app = g_pSystemApp;
  switch (action) {
    case 1: GoInAction(); return false;
    case 2:
      GoOut();
      // GoOut may have closed this window, so it is shown again only while it is still open.
      if (m_open) Show(true, false);
      return false;
    case 3: MoveRight(); break;
    case 4: MoveLeft(); break;
    case 5: MoveUp(); break;
    case 6: MoveDown(); break;
    case 7: GoLineStart(); break;
    case 8: GoLineEnd(); break;
    case 9:
      GoLineStart();
      GoFirstRow();
      break;
    case 10:
      GoLastRow();
      GoLineEnd();
      break;
    case 11: PageDown(); break;
    case 12: PageUp(); break;
    case 13: GoFirstRow(); break;
    case 14: GoLastRow(); break;
    case 15:
      // In move mode the first Escape only ends the mode; the window closes on the next one.
      if (m_statusMode == kStatusMoving) EndMoveMode();
      else Close();
      return false;
    case 16: CloseChain(); return false;
    case 17:
    case 20:
      // With a child open these go into it: the child comes forward.
      if (m_pChild) {
        GoInAction();
        return false;
      }
      // Both actions open the editor, but 20, the Delete key, passes clear as true.
      EditValue(action == 20);
      break;
    case 18: SwitchPanel(); return false;
    case 19: Substitute(true); return false;
    case 21:
      if (m_multiSelect) {
        SelectRow(m_curRow);
        MoveDown();
        repaint = true;
      }
      break;
    case 22:
      UnselectRow(m_curRow);
      MoveDown();
      repaint = true;
      break;
    case 23:
      if (m_multiSelect) {
        SelectAll();
        repaint = true;
      }
      break;
    case 24:
      UnselectAll();
      repaint = true;
      break;
    case 25:
    case 26:
    case 27:
    case 32:
      if (RefuseWithChild()) return false;
      // The four actions are the combinations of two flags: 25 sets neither, 26 duplicate, 27
      // insert and 32 both.
      AddRows(1, action == 26 || action == 32, action == 27 || action == 32, false);
      FitFrame();
      repaint = true;
      break;
    case 28:
      // The row test comes first, so an empty window neither shows the message nor brings the
      // child forward.
      if (!HasRows() || RefuseWithChild()) return false;
      DeleteRows(SysVarLogical(SysVar::Mess_Del));
      FitFrame();
      repaint = true;
      break;
    case 29:
      if (EditColumns()) Show(true, false);
      return false;
    case 30:
    case 31:
      if (app) app->PrintFromWindow(this, true, action == 31, false, nullptr);
      return false;
    case 33:
      if (m_statusMode == kStatusMoving || !m_movable || m_readOnly || !HasRows()) return false;
      BeginMoveMode();
      break;
    case 34:
      // Everyone changes users from the panel; in the other windows only the
      // administrator, who edits that window's rights. Never in the users
      // window itself.
      if (!app || m_number == kUsersWindow) return false;
      if (m_number >= 2 && app->CurrentUserCode() != "00") return false;
      // The exit command is posted, so this action returns before the application begins to end.
      if (!app->Login(m_number)) plat::FrameHost().PostMainCommand(plat::kCmdAppExit);
      return false;
    // Does nothing itself, but by returning true it still lets DoAction refresh after a move made
    // by EndEdit.
    case 35: break;
    case 36: Reload(nullptr, true, true); return false;
    case 37: InsertSpecial(); break;
    case 38:
    case 39:
    case 40:
    case 41: ExtraAction(action); return false;
    case 42: plat::FrameHost().OpenMenuBar(); return false;
    case 43: ShowWindowMenu(); return false;
    case 44:
      if (SaveLayout(false)) ShowMessage(nullptr, kMsgSaved, true);
      return false;
    default: return false;
  }
  return true;
}

// Finds the action that ends a choice: first the behaviour's, then the result of W_BRESET, and
// last, for a window opened for choice, action 16 with the current row stored in Last_S. With run
// false the block and the storing still take place, but no action is started and the result is
// false.
bool CWndBase::Substitute(bool run) {
  if (GetRowCount() == 0) return false;
  int action = View() ? View()->GetChoiceAction() : 0;
  if (action == 0) {
    if (EvalHasCode(m_resetCode)) {
      CValue result;
      action = RunWithWindow(m_resetCode, &result) ? result.Deref().GetInt() : 0;
    } else if (m_forChoice) {
      CValue row;
      GetRowValues(row);
      // The row has to be stored before action 16 closes the window it is read from.
      SetSysVar(SysVar::Last_S, row);
      action = 16;
    }
  }
  if (!run) return false;
  // Action 19 is left out because it calls Substitute again, which would go round without end.
  if (action != 0 && action != 19) {
    DoAction(action);
    return true;
  }
  Refresh(true, false);
  return false;
}
