// The row loops of the window object: a function over the selected rows, or
// once for the current row when none is selected; deleting rows and moving
// them.
#include <string>

#include "core/Messages.h"
#include "platform/FrameHost.h"
#include "platform/Literal.h"
#include "wnd/WndBase.h"

using namespace plat::literals;

namespace {

constexpr int kMsgReadOnly = 500;  // "Корректировка запрещена"

bool DeleteOne(CWndBase* window, int* row, int* count) { return window->DeleteCurrentRow(row, count); }

// Sets a window's row-loop flag while it lives, and puts the earlier state back.
class LoopRunning {
 public:
  // While the flag is set UpdateStatus does nothing, so no pending reload changes the rows under a
  // running loop. Putting back the earlier value, not false, keeps the flag set when an inner loop
  // ends inside an outer one.
  explicit LoopRunning(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
  ~LoopRunning() { m_flag = m_was; }
  LoopRunning(const LoopRunning&) = delete;
  LoopRunning& operator=(const LoopRunning&) = delete;

 private:
  bool& m_flag;
  bool m_was;
};

}  // namespace

// Returns how many calls succeeded. The function gets pointers to the loop's index and row count
// so that it can correct both when it removes rows; with no selection it gets nulls and works on
// the current row.
int CWndBase::ForEachSelectedRow(CRowFunc function) {
  LoopRunning running(m_rowLoopRunning);
  int done = 0;
  if (HasSelection()) {
    m_stopRowLoop = false;
    int count = GetRowCount();
    for (int i = 0; i < count && HasSelection(); ++i) {
      if (!IsRowSelected(i)) continue;
      // The mark is taken off before the call, since the row may be gone afterwards, and put back
      // on failure. If rows 2 and 3 of 5 are selected and removing row 2 sets i to 1 and count to
      // 4, the next step meets the former row 3 at index 2.
      UnselectRow(i);
      if (function(this, &i, &count)) {
        ++done;
      } else {
        SelectRow(i);
        if (m_stopRowLoop) break;
      }
    }
  } else if (function(this, nullptr, nullptr)) {
    ++done;
  }
  return done;
}

// The handler gets no row number, so each selected row is made current before the call and the
// earlier current row is restored at the end. The row count is read once, so the handler must not
// add or remove rows.
int CWndBase::ForEachSelectedCall(CHandlerFunc function, long a, long b, void* data) {
  CViewHandler* view = View();
  if (!view || GetRowCount() == 0) return 0;
  if (!HasSelection()) {
    SetCurrentRow(m_curRow);
    return function(view, a, b, data) ? 1 : 0;
  }
  LoopRunning running(m_rowLoopRunning);
  m_stopRowLoop = false;
  const int current = m_curRow;
  int done = 0;
  const int count = GetRowCount();
  for (int i = 0; i < count && HasSelection(); ++i) {
    if (!IsRowSelected(i)) continue;
    SetCurrentRow(i);
    UnselectRow(i);
    if (function(view, a, b, data)) {
      ++done;
    } else {
      SelectRow(i);
      if (m_stopRowLoop) break;
    }
  }
  SetCurrentRow(current);
  return done;
}

int CWndBase::ForEachRowCall(CHandlerFunc function, long a, long b, void* data) {
  CViewHandler* view = View();
  if (!view || GetRowCount() == 0) return 0;
  int done = 0;
  {
    plat::WaitCursor wait;
    std::unique_ptr<CBusyScope> busy = BeginBusy(true);
    LoopRunning running(m_rowLoopRunning);
    m_stopRowLoop = false;
    // Decided once before the loop: a handler that clears the selection on its way does not widen
    // the run to the unselected rows.
    const bool selectedOnly = HasSelection();
    const int current = m_curRow;
    for (int i = 0; i < GetRowCount(); ++i) {
      if (selectedOnly && !IsRowSelected(i)) continue;
      SetCurrentRow(i);
      if (function(view, a, b, data)) ++done;
      else if (m_stopRowLoop) break;
    }
    SetCurrentRow(current);
  }
  // Runs after the block has ended, when the row-loop flag, the busy scope and the wait cursor are
  // already released.
  Reload(nullptr, true, false);
  return done;
}

bool CWndBase::DeleteRows(bool ask) {
  // Without a view the window's own flag decides alone.
  if (m_readOnly || (View() && !View()->CanDelete())) {
    ShowMessage(nullptr, kMsgReadOnly);
    return false;
  }
  if (ask) {
    // LF then CR, as the question has always been shown.
    const std::string question = HasSelection()
                                     ? std::string("Удалить выделенные строки?\n\rСтрок: "_w) + std::to_string(m_selCount)
                                     : std::string("Удалить текущую строку?"_w);
    if (!AskYesNo(question)) return false;
  }
  plat::WaitCursor wait;
  std::unique_ptr<CBusyScope> busy = BeginBusy(true);
  return ForEachSelectedRow(&DeleteOne) > 0;
}

void CWndBase::BeginMoveMode() {
  if (!HasSelection()) {
    SetCurrentRow(m_curRow);
    SelectRow(m_curRow);
    Refresh(true, false);
  }
  m_moveList.clear();
  // Record numbers are kept, not row indexes, so the list still names the same records if the rows
  // are read again in another order.
  for (int i = 0; i < GetRowCount(); ++i)
    if (IsRowSelected(i)) m_moveList.push_back(GetRowRecNo(i));
  m_savedStatusMode = m_statusMode;
  // A non-zero mode makes GetStatusText show that string in place of the usual text, until
  // EndMoveMode restores the saved mode.
  m_statusMode = kStatusMoving;
  plat::FrameHost().ShowIdleMessage();
}

void CWndBase::EndMoveMode() {
  m_statusMode = m_savedStatusMode;
  m_moveList.clear();
  plat::FrameHost().ShowIdleMessage();
}
