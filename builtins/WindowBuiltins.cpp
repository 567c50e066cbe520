// The object functions on a window's own state and actions: its flags and
// values, its columns and cells, its rows, the commands it posts, the
// windows it opens and the bases it holds. A window function without a
// window gives 528, a table-window function without a table window 529.
#include <cstdint>
#include <memory>
#include <string>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/Objects.h"
#include "core/DbInterface.h"
#include "core/Messages.h"
#include "platform/FrameHost.h"
#include "platform/Ui.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

namespace bi {

namespace {

// The column a table function works on: a number within the columns, else
// the current column (-1 when the window has none).
int ColumnArg(CTblWnd& w, const CArgList& a, int i) {
  // A column number outside the table is not an error; it falls back to the current column, which
  // is itself checked against the count.
  const int n = w.GetColumnCount();
  if (IsNumberArg(a, i)) {
    const int c = Arg(a, i).GetInt();
    if (c >= 0 && c < n) return c;
  }
  return w.m_curCol >= 0 && w.m_curCol < n ? w.m_curCol : -1;
}

// Puts the window's row-loop flag, the current base and the current row
// back, and reloads the rows, however a run over the rows ends.
class RowRunScope {
 public:
  // The old row, base and flag are saved in the initialisers, before the body moves to the first
  // row of the window's own base. The window must have a table, as m_pTable is used unchecked.
  explicit RowRunScope(CTblWnd& w)
      : m_w(w), m_row(w.m_curRow), m_base(g_CurBase), m_wasRunning(w.m_rowLoopRunning) {
    w.m_pTable->Select();
    g_CurBase = w.m_pTable->GetTableNumber();
    w.GoFirstRow();
    w.m_rowLoopRunning = true;
  }
  ~RowRunScope() {
    m_w.m_rowLoopRunning = m_wasRunning;
    g_CurBase = m_base;
    // Set once before the reload and again after it, as reloading can move the row; the second
    // time the row may no longer exist, hence the test.
    m_w.SetCurrentRow(m_row);
    m_w.Reload(nullptr, true, false);
    if (m_w.GetRowCount() > m_row) m_w.SetCurrentRow(m_row);
  }
  RowRunScope(const RowRunScope&) = delete;
  RowRunScope& operator=(const RowRunScope&) = delete;

 private:
  CTblWnd& m_w;
  int m_row;
  int m_base;
  bool m_wasRunning;
};

}  // namespace

// Declares w in the handler and returns from the handler when there is no window. It expands to
// several statements and uses ev, so it belongs at the top level of a handler and not behind an if
// without braces.
#define BI_WINDOW(w)                      \
  CWndBase* w = ObjectWindow(ev);         \
  if (!w) return kMsgNoWindow
#define BI_TABLE(w)                       \
  CTblWnd* w = ObjectTable(ev);           \
  if (!w) return kMsgNoTable

// ---- window properties ---------------------------------------------------------

BI_HANDLER(FnModify) {
  BI_WINDOW(w);
  LogicalProperty(w->m_modified, a, r);
  return 0;
}

BI_HANDLER(FnSafety) {
  BI_WINDOW(w);
  // Asked before the field is touched, so a refused call changes nothing.
  if (const int refused = RefuseSetting(ev, a, 0)) return refused;
  LogicalProperty(w->m_readOnly, a, r);
  return 0;
}

BI_HANDLER(FnAct) {
  (void)a;
  BI_WINDOW(w);
  r.SetLogical(w->m_open);
  return 0;
}

BI_HANDLER(FnId) {
  (void)a;
  BI_WINDOW(w);
  r = CValue(static_cast<int>(w->m_number));
  return 0;
}

BI_HANDLER(FnType) {
  (void)a;
  BI_WINDOW(w);
  r = CValue(static_cast<int>(w->m_kind));
  return 0;
}

BI_HANDLER(FnLastRow) {
  BI_WINDOW(w);
  NumberProperty(w->m_prevRow, a, r);
  return 0;
}

BI_HANDLER(FnLastCol) {
  BI_WINDOW(w);
  NumberProperty(w->m_prevCol, a, r);
  return 0;
}

BI_HANDLER(FnNext) {
  BI_WINDOW(w);
  // The old value is taken before the new one is stored. One byte is kept: 258 is stored as 2.
  r = CValue(static_cast<int>(w->m_innerWindow));
  if (IsNumberArg(a, 0)) w->m_innerWindow = static_cast<std::uint8_t>(Arg(a, 0).GetInt() & 0xFF);
  return 0;
}

BI_HANDLER(FnReinit) {
  BI_WINDOW(w);
  LogicalProperty(w->m_reloadPending, a, r);
  return 0;
}

BI_HANDLER(FnIsNext) {
  BI_WINDOW(w);
  LogicalProperty(w->m_openInner, a, r);
  return 0;
}

BI_HANDLER(FnRSearch) {
  BI_WINDOW(w);
  LogicalProperty(w->m_forChoice, a, r);
  return 0;
}

BI_HANDLER(FnIsSoft) {
  BI_WINDOW(w);
  LogicalProperty(w->m_autoChoice, a, r);
  return 0;
}

BI_HANDLER(FnSkey) {
  BI_WINDOW(w);
  ValueProperty(w->m_lastFound, a, r);
  return 0;
}

BI_HANDLER(FnCargo) {
  BI_WINDOW(w);
  ValueProperty(w->m_workValue, a, r);
  return 0;
}

BI_HANDLER(FnGetParent) {
  (void)a;
  BI_WINDOW(w);
  // A window that was not opened from another has no caller and gives 0.
  r = CValue(w->m_pCaller ? static_cast<int>(w->m_pCaller->m_number) : 0);
  return 0;
}

// ---- table-window properties ----------------------------------------------------

BI_HANDLER(FnCursor) {
  BI_TABLE(w);
  LogicalProperty(w->m_cursorShown, a, r);
  return 0;
}

BI_HANDLER(FnIsAlfa) {
  BI_TABLE(w);
  LogicalProperty(w->m_letterSearch, a, r);
  return 0;
}

BI_HANDLER(FnIsInit) {
  (void)a;
  BI_TABLE(w);
  r.SetLogical(w->m_rowsLoaded);
  return 0;
}

BI_HANDLER(FnColPos) {
  BI_TABLE(w);
  // Reports the column from before the call; a number outside the columns moves nothing.
  r = CValue(w->m_curCol);
  if (IsNumberArg(a, 0)) {
    const int c = Arg(a, 0).GetInt();
    if (c >= 0 && c < w->GetColumnCount()) w->m_curCol = c;
  }
  return 0;
}

BI_HANDLER(FnColCount) {
  (void)a;
  BI_TABLE(w);
  r = CValue(w->GetColumnCount());
  return 0;
}

BI_HANDLER(FnInSet) {
  (void)a;
  BI_TABLE(w);
  // The empty argument list makes ColumnArg take the current column.
  const int c = ColumnArg(*w, CArgList(), 0);
  r.SetLogical(c >= 0 && w->m_columns[static_cast<std::size_t>(c)].m_busy);
  return 0;
}

// ---- actions on cells ------------------------------------------------------------

BI_HANDLER(FnColValue) {
  BI_TABLE(w);
  // Reads the cell when the second argument is missing or empty, otherwise stores it. An empty
  // value can therefore not be stored this way. A store gives its success as a logical.
  const int c = IsNumberArg(a, 0) ? Arg(a, 0).GetInt() : w->m_curCol;
  CValue out;
  if (!Given(a, 1) || Arg(a, 1).Type() == VT_EMPTY) {
    // A negative column is passed on as the column count, one past the last index.
    w->GetColumnValue(out, c < 0 ? w->GetColumnCount() : c);
  } else {
    // A store through the column passes no store check of the machine.
    if (ev.IsRestricted()) return kMsgViewOnly;
    const CValue value(Arg(a, 1));
    out.SetLogical(w->SetColumnValue(c, value, ArgLogical(a, 2, false), true));
  }
  r = std::move(out);
  return 0;
}

BI_HANDLER(FnDispValue) {
  BI_TABLE(w);
  const int n = w->GetColumnCount();
  int c = IsNumberArg(a, 0) ? Arg(a, 0).GetInt() : w->m_curCol;
  // Out-of-range columns are pulled to the nearest one: of five columns, 9 becomes 4 and -3
  // becomes 0. Without columns c ends as -1 and the text stays empty.
  if (c >= n) c = n - 1;
  if (c < 0) c = n > 0 ? 0 : -1;
  std::string text;
  if (c >= 0 && w->GetRowCount() > 0) {
    w->SetCurrentRow(w->m_curRow);
    w->m_columns[static_cast<std::size_t>(c)].GetDisplayText(&text);
  }
  r.SetText(text);
  return 0;
}

BI_HANDLER(FnSet) {
  BI_TABLE(w);
  CViewHandler* view = w->View();
  if (!view || a.GetSize() < 2) return kMsgBadArgs;
  // The view gets a copy to work on, so the argument is not changed through in.
  CValue in(Arg(a, 1));
  CValue out;
  view->OnColumn(ArgInt(a, 0, 0), &out, &in, ArgLogical(a, 2, false));
  r = std::move(out);
  return 0;
}

BI_HANDLER(FnDisp) {
  BI_TABLE(w);
  CViewHandler* view = w->View();
  if (!view || !IsNumberArg(a, 0)) return kMsgBadArgs;
  CValue out;
  view->GetDisplayValue(Arg(a, 0).GetInt(), &out);
  r = std::move(out);
  return 0;
}

BI_HANDLER(FnKeyFilter) {
  BI_TABLE(w);
  // The old key is copied before the reload can replace it, and is the result.
  CValue before(w->m_scopeKey);
  if (Given(a, 0)) {
    const CValue key(Arg(a, 0));
    w->Reload(&key, false, false);
  }
  r = std::move(before);
  return 0;
}

BI_HANDLER(FnColSafety) {
  BI_TABLE(w);
  const int c = ColumnArg(*w, a, 0);
  if (const int refused = RefuseSetting(ev, a, 1)) return refused;
  if (c < 0) {
    r.SetLogical(false);
    return 0;
  }
  CColumn& col = w->m_columns[static_cast<std::size_t>(c)];
  // The result is the protection and the field is its opposite, so both directions negate. The
  // state is read before a logical second argument changes it.
  r.SetLogical(!col.m_editable);
  if (IsLogicalArg(a, 1)) col.m_editable = !Arg(a, 1).GetLogical();
  return 0;
}

// ---- runs over the rows ----------------------------------------------------------

BI_HANDLER(FnExpTable) {
  // Runs code once for each row from the first on, or for the selected rows when there is a
  // selection. The result is true when the run got past the last row, and false when the code
  // failed, gave anything but a logical true, or Esc stopped it.
  BI_TABLE(w);
  if (!w->m_pTable) return kMsgNoTable;
  if (a.empty() || !w->m_rowsLoaded || w->GetRowCount() == 0) {
    r.SetLogical(false);
    return 0;
  }
  CCodeArray code;
  const CValue& given = Arg(a, 0);
  if (given.IsText()) {
    if (!ev.Compile(given.TextView(), code)) return kMsgSyntax;
  } else if (const CCodeArray* block = given.CodePtr()) {
    // Copied, so the code stays whole even if a run changes the argument that held it.
    code = *block;
  } else {
    return kMsgSyntax;
  }
  // At most three values are passed on; further ones are ignored.
  const int count = a.GetSize() - 1 > 3 ? 3 : a.GetSize() - 1;
  CValue* x1 = count > 0 ? a[1] : nullptr;
  CValue* x2 = count > 1 ? a[2] : nullptr;
  CValue* x3 = count > 2 ? a[3] : nullptr;
  bool result = false;
  {
    // Made before the row scope and so destroyed after it: row, base and rows are put back while
    // the window is still busy.
    std::unique_ptr<CBusyScope> busy = w->BeginBusy(true);
    RowRunScope run(*w);
    const bool selection = w->HasSelection();
    for (;;) {
      bool past = false;
      // Skips unselected rows. Reaching the end while skipping counts as a complete run, so a last
      // row that is not selected does not turn the result false.
      while (selection && !w->IsRowSelected(w->m_curRow))
        if (!w->MoveDown()) {
          past = true;
          break;
        }
      if (past) {
        result = true;
        break;
      }
      CValue out;
      if (!ev.Execute(code, &out, count, x1, x2, x3)) break;
      if (out.Deref().Type() != VT_LOGICAL || !out.Deref().GetLogical()) break;
      // Not tested on the last row, where nothing is left to stop: of three rows, Esc counts after
      // the first two.
      if (w->m_curRow < w->GetRowCount() - 1 && IsKeyPressed(plat::kVkEscape)) break;
      if (!w->MoveDown()) {
        result = true;
        break;
      }
    }
  }
  // Set after both scopes have ended, since the code run for the rows can refill the result slot.
  r.SetLogical(result);
  return 0;
}

// ---- commands and other windows --------------------------------------------------

BI_HANDLER(FnObjNext) {
  (void)a;
  (void)r;
  BI_WINDOW(w);
  if (w->m_frame) plat::FrameHost().PostCommand(w->m_frame, kCmdFirstAction);
  return 0;
}

BI_HANDLER(FnDoKeys) {
  (void)r;
  BI_WINDOW(w);
  if (!w->m_frame || !IsNumberArg(a, 0)) return 0;
  const int n = Arg(a, 0).GetInt();
  // Small numbers count the actions from 1: 1 posts kCmdFirstAction, 2 the command after it.
  // Numbers from kCmdFirstAction on are posted as they are.
  plat::FrameHost().PostCommand(w->m_frame, n < kCmdFirstAction ? n + kCmdFirstAction - 1 : n);
  return 0;
}

BI_HANDLER(FnPan1) {
  BI_WINDOW(w);
  // Read before the move, so the result is the old position. Callers count rows from 1 and the
  // window from 0, so 1 selects row 0; a number outside the rows moves nothing.
  const int before = w->GetPosNumber();
  if (IsNumberArg(a, 0)) {
    const int n = Arg(a, 0).GetInt();
    if (n >= 1 && n <= w->GetRowCount()) w->SetCurrentRow(n - 1);
  }
  r = CValue(before);
  return 0;
}

BI_HANDLER(FnPan2) {
  (void)a;
  BI_WINDOW(w);
  r = CValue(w->GetPosTotal());
  return 0;
}

BI_HANDLER(FnDoSearch) {
  BI_WINDOW(w);
  if (!IsNumberArg(a, 0)) return kMsgBadArgs;
  // Copied, so the child window does not depend on the argument slot; when none was given, null is
  // passed instead of the copy.
  const CValue argument(Arg(a, 1));
  const bool ok = w->OpenChildWindow(Arg(a, 0).GetInt(), Given(a, 1) ? &argument : nullptr,
                                     ArgLogical(a, 2, false));
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnReload) {
  (void)a;
  BI_WINDOW(w);
  const bool ok = w->Reopen();
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnDoMenu) {
  BI_WINDOW(w);
  // Without a number no menu is opened and the result is false.
  const bool ok = IsNumberArg(a, 0) && w->ShowPopupMenu(Arg(a, 0).GetInt());
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnLoad) {
  BI_WINDOW(w);
  return TakeBases(w->m_scope, a, r, false);
}

BI_HANDLER(FnUnload) {
  (void)a;
  (void)r;
  BI_WINDOW(w);
  // Released while the entries are still listed; the list is emptied afterwards.
  w->m_scope.Release();
  w->m_scope.m_entries.clear();
  return 0;
}

}  // namespace bi
