// The find and replace dialog's driver: each button of the dialog becomes
// the window's find and replace operations.
#include "wnd/FndDlg.h"

#include <set>
#include <utility>

#include "app/SystemApp.h"
#include "core/Messages.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

using namespace plat::literals;

namespace {

constexpr int kMsgNotFound = 769;
constexpr int kMsgReplaced = 770;

bool IsTableKind(int kind) { return kind == 2 || kind == 3; }

}  // namespace

// Null once the frame's destructor has cleared m_pOwner, so callers that can run that late must
// test the result.
CWndBase* CFndDlg::Window() const { return m_pOwner ? m_pOwner->m_pWindow : nullptr; }

// Does nothing for a window that is not a CTblWnd. For a table it also records the column, which
// FollowColumn later compares with the current one.
void CFndDlg::UpdateCaption() {
  CTblWnd* table = dynamic_cast<CTblWnd*>(Window());
  if (!table) return;
  m_caption = m_replaceMode ? "Замена"_w : "Поиск"_w;
  m_caption += ": Поле "_w;
  const int column = table->m_curCol;
  if (column >= 0 && column < table->GetColumnCount()) m_caption += table->m_columns[column].m_heading;
  m_searchPos = 0;
  m_column = column;
  if (m_handle) plat::FrameHost().SetFindDialogCaption(m_handle, m_caption);
}

bool CFndDlg::FollowColumn() {
  CWndBase* window = Window();
  if (!m_tableWindow || !window || window->m_curCol == m_column) return false;
  UpdateCaption();
  // With restart set, the next Find Next tests the current row too instead of stepping past it,
  // since that row was not yet searched in the new column.
  m_restart = true;
  return true;
}

void CFndDlg::OnFindAction(plat::FindAction action) {
  // The state is read before anything else because the terminate branch needs the texts and then
  // destroys this object.
  const plat::FindDialogState state = plat::FrameHost().GetFindDialogState(m_handle);
  // The end comes also when the frame has already let go (its destructor):
  // the dialog deletes itself either way.
  if (action == plat::FindAction::kTerminate) {
    if (g_pSystemApp) {
      g_pSystemApp->m_findText = state.findText;
      g_pSystemApp->m_matchCase = state.matchCase;
      // A plain find dialog leaves the remembered replace text alone.
      if (m_replaceMode) g_pSystemApp->m_replaceText = state.replaceText;
    }
    End();  // deletes this object
    return;
  }
  CWndBase* window = Window();
  if (!window) return;
  // Catches a column change that no pointer event has reported, before the button acts on an old
  // search position.
  FollowColumn();
  // The row to go back to when a search finds nothing.
  m_savedRow = window->m_curRow;
  m_savedCol = window->m_curCol;
  switch (action) {
    case plat::FindAction::kFindNext: FindNext(state); break;
    case plat::FindAction::kReplace: Replace(state); break;
    case plat::FindAction::kReplaceAll: ReplaceAll(state); break;
    case plat::FindAction::kTerminate: break;
  }
  window->Refresh(false, false);
}

void CFndDlg::End() {
  CFrame* frame = m_pOwner;
  // The frame is cleared only if it still points to this dialog.
  if (frame && frame->m_pFindDlg == this) {
    frame->m_pFindDlg = nullptr;
    frame->m_findDlgOpen = false;
  }
  delete this;
}

bool CFndDlg::SearchForward(const plat::FindDialogState& state) {
  return Window()->FindValue(state.findText, true, !state.matchCase, &m_searchPos);
}

void CFndDlg::FindNext(const plat::FindDialogState& state) {
  CWndBase* window = Window();
  m_found = false;
  // Past the row of the last match, so the same match is not found again.
  if (!m_restart && IsTableKind(window->m_kind)) {
    if (state.down) window->MoveDown();
    else window->MoveUp();
  }
  m_searchPos = 0;
  if (window->FindValue(state.findText, state.down, !state.matchCase, &m_searchPos)) {
    m_restart = false;
    m_found = true;
    return;
  }
  // The step above may already have moved the row, so it is put back before the message appears.
  window->SetCurrentRow(m_savedRow);
  ShowMessage(nullptr, kMsgNotFound);
}

void CFndDlg::Replace(const plat::FindDialogState& state) {
  // m_found is the permission to replace: without a current match the button only beeps.
  if (!m_found) {
    plat::Ui().Beep();
    return;
  }
  CWndBase* window = Window();
  if (!window->ReplaceValue(state.findText, state.replaceText, !state.matchCase, &m_searchPos))
    return;
  m_searchPos = -1;
  // Moves to the next match at once, so repeated presses of Replace walk through the matches. When
  // there is none, m_found becomes false and the next press beeps.
  m_found = SearchForward(state);
  m_restart = false;
}

void CFndDlg::ReplaceAll(const plat::FindDialogState& state) {
  CWndBase* window = Window();
  m_searchPos = 0;
  int count = 0;
  // A text goes on only past the previous replacement; rows are replaced
  // once each (by record where the rows are records).
  const bool text = window->m_kind == 1;
  std::set<int> replaced;
  std::pair<int, int> last{-1, -1};
  bool found = SearchForward(state);
  while (found) {
    if (text) {
      const std::pair<int, int> here{window->m_curRow, window->m_curCol};
      // Pairs compare by row, then by column. After a replacement at (3, 5) a match at (3, 9) goes
      // on, while one at (3, 5) or (2, 40) means the search has not advanced, and the loop ends.
      if (count > 0 && here <= last) break;
    } else {
      const int record = window->GetRowRecNo(window->m_curRow);
      // insert reports false for a record already in the set, which means the search has come
      // round to a replaced row.
      if (!replaced.insert(record).second) break;
    }
    if (!window->ReplaceValue(state.findText, state.replaceText, !state.matchCase, &m_searchPos))
      break;
    ++count;
    last = {window->m_curRow, window->m_curCol};
    // The end of the rows stops the loop before another search. The flag stays set only when the
    // window has no rows left.
    if (window->m_endOfRows) {
      window->m_endOfRows = window->GetRowCount() == 0;
      break;
    }
    found = SearchForward(state);
  }
  // The position no longer stands on a match, so Replace needs a new Find Next first.
  m_found = false;
  m_restart = false;
  if (count > 0) {
    ShowInfo(plat::LoadTemplate(kMsgReplaced, {count}));
    return;
  }
  // Reached also when a match was found but its replacement was refused, since only completed
  // replacements are counted.
  window->SetCurrentRow(m_savedRow);
  ShowMessage(nullptr, kMsgNotFound);
}

// Takes over the dialog object: both failure paths delete it, and after success End does.
bool ShowFindDialog(CFndDlg* dialog, CFrame* frame, bool replace) {
  CWndBase* window = frame ? frame->m_pWindow : nullptr;
  if (!dialog || !window) {
    delete dialog;
    return false;
  }
  plat::FindDialogState state;
  state.replaceMode = replace;
  state.down = true;
  if (g_pSystemApp) {
    state.findText = g_pSystemApp->m_findText;
    state.replaceText = g_pSystemApp->m_replaceText;
    state.matchCase = g_pSystemApp->m_matchCase;
  }
  dialog->m_replaceMode = replace;
  // The mode and the owner are set before the host opens the dialog, because the host receives
  // this object as its client and may call it.
  dialog->m_pOwner = frame;
  dialog->m_tableWindow = IsTableKind(window->m_kind);
  dialog->m_handle = plat::FrameHost().OpenFindDialog(*dialog, state);
  if (!dialog->m_handle) {
    delete dialog;
    return false;
  }
  frame->m_pFindDlg = dialog;
  frame->m_findDlgOpen = true;
  // The caption waits until the handle is known, since UpdateCaption passes text to the host only
  // with a handle.
  if (dialog->m_tableWindow) dialog->UpdateCaption();
  return true;
}
