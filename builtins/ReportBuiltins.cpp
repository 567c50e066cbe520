// The built-ins with which the formulas of a printable form read the table
// window the form reports on (cells, values, totals and headings of its
// columns, a walk over its rows or its selected rows), the caption of a
// window, the text of a text window, and steer the form while it prints.
// None of them fails: without a suitable window each gives its empty result.
//
// Column numbers: the names beginning with T or C (and DSPNC) count a column
// among the shown columns, and a number past the columns gives the empty
// result; the names beginning with N take the column's index and read the
// last column for a larger one. A missing or negative number is the current
// column.
#include <climits>
#include <string>

#include "app/SystemApp.h"
#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/Objects.h"
#include "builtins/ReportWindows.h"
#include "core/SysVars.h"
#include "forms/BlankWnd.h"
#include "wnd/TblWnd.h"
#include "wnd/TextWnd.h"

namespace bi {

CWndBase* ActiveWindow() {
  if (!g_pSystemApp) return nullptr;
  return g_pSystemApp->m_pCurWindow ? g_pSystemApp->m_pCurWindow : g_pSystemApp->m_pActiveWindow;
}

CTblWnd* ActiveTable() {
  CWndBase* w = ActiveWindow();
  if (!w || (w->m_kind != 2 && w->m_kind != 3)) return nullptr;
  return dynamic_cast<CTblWnd*>(w);
}

CBlankWnd* FormWindow() {
  if (!g_pSystemApp) return nullptr;
  auto* form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindowNumber));
  return form && form->m_open ? form : nullptr;
}

namespace {

// The column a call names: -1 for the current one; beyond when a shown
// ordinal lies past the columns. An index past the columns is the last one.
struct ColumnPick {
  int column = -1;
  bool beyond = false;
};

ColumnPick PickColumn(const CTblWnd& w, const CArgList& a, int i, bool visible) {
  ColumnPick p;
  if (!IsNumberArg(a, i)) return p;
  const int n = Arg(a, i).GetInt();
  if (n < 0) return p;
  const int count = w.GetColumnCount();
  p.column = n;
  if (n >= count) {
    if (visible) p.beyond = true;
    else p.column = count - 1;
  }
  return p;
}

// T_VALUE and N_VALUE; a logical true second argument steps the walk.
int CellText(const CArgList& a, CValue& r, bool visible) {
  std::string text;
  if (CTblWnd* w = ActiveTable()) {
    const ColumnPick p = PickColumn(*w, a, 0, visible);
    const bool step = ArgLogical(a, 1, false);
    if (!p.beyond) w->GetCellText(text, p.column, step, visible);
    else if (step) w->Build(false);
  }
  r.SetText(text);
  return 0;
}

// C_VALUE and NC_VALUE; a logical true second argument steps the walk.
int CellValue(const CArgList& a, CValue& r, bool visible) {
  CTblWnd* w = ActiveTable();
  if (!w) return 0;
  const ColumnPick p = PickColumn(*w, a, 0, visible);
  CValue value;
  if (p.beyond) value.SetText("");
  else w->GetCellValue(value, p.column, visible);
  if (ArgLogical(a, 1, false)) w->Build(false);
  r = value;
  return 0;
}

int TotalText(const CArgList& a, CValue& r, bool visible) {
  std::string text;
  if (CTblWnd* w = ActiveTable()) {
    const ColumnPick p = PickColumn(*w, a, 0, visible);
    if (!p.beyond) w->GetColumnTotalText(text, p.column, visible);
  }
  r.SetText(text);
  return 0;
}

int TotalValue(const CArgList& a, CValue& r, bool visible) {
  CValue total(0);
  if (CTblWnd* w = ActiveTable()) {
    const ColumnPick p = PickColumn(*w, a, 0, visible);
    if (!p.beyond) w->GetColumnTotal(total, p.column, visible);
  }
  r = total;
  return 0;
}

// The master of a detail window: the table window that opened it as its
// inner window.
CTblWnd* MasterOf(CWndBase& w) {
  CWndBase* caller = w.m_pCaller;
  if (!caller || !caller->m_open || (caller->m_kind != 2 && caller->m_kind != 3)) return nullptr;
  if (caller->m_innerWindow != w.m_number) return nullptr;
  return dynamic_cast<CTblWnd*>(caller);
}

// The heading of column index (-1 the current one) of the active table
// window, or of its master with two or more arguments.
int Heading(const CArgList& a, CValue& r, int column) {
  std::string text;
  CTblWnd* w = ActiveTable();
  if (w && a.GetSize() >= 2)
    if (CTblWnd* master = MasterOf(*w)) w = master;
  if (w) {
    if (column < 0) column = w->m_curCol;
    if (column >= 0 && column < w->GetColumnCount())
      text = w->m_columns[static_cast<std::size_t>(column)].m_heading;
  }
  r.SetText(text);
  return 0;
}

}  // namespace

// ---- windows -------------------------------------------------------------

BI_HANDLER(FnHead) {
  (void)ev;
  CWndBase* w = nullptr;
  int build = 0;
  if (Given(a, 0)) {
    if (IsNumberArg(a, 0) && g_pSystemApp) w = g_pSystemApp->GetWindow(Arg(a, 0).GetInt());
    build = ArgLogical(a, 1, false) ? 1 : 0;
  } else {
    w = ActiveWindow();
    if (!w) w = ValueWindow(SysVarValue(SysVar::CUR_W) ? *SysVarValue(SysVar::CUR_W) : kNoArg);
  }
  // The heading block may run code: the result is assigned last.
  std::string caption;
  if (w) w->GetCaption(caption, build);
  r.SetText(caption);
  return 0;
}

BI_HANDLER(FnTEnd) {
  (void)ev;
  CWndBase* w = ActiveWindow();
  if (!w) {
    r.SetLogical(true);
    return 0;
  }
  r.SetLogical(w->m_endOfRows);
  if (IsLogicalArg(a, 0)) w->m_endOfRows = Arg(a, 0).GetLogical();
  return 0;
}

BI_HANDLER(FnTxtValue) {
  (void)ev;
  (void)a;
  std::string text;
  CWndBase* w = ActiveWindow();
  if (auto* t = w && w->m_kind == 1 ? dynamic_cast<CTextWnd*>(w) : nullptr)
    text = t->Editor() ? t->Editor()->GetText() : t->m_text.Deref().String();
  r.SetText(text);
  return 0;
}

// ---- cells, values and totals ----------------------------------------------

BI_HANDLER(FnTValue) { (void)ev; return CellText(a, r, true); }
BI_HANDLER(FnNValue) { (void)ev; return CellText(a, r, false); }
BI_HANDLER(FnCValue) { (void)ev; return CellValue(a, r, true); }
BI_HANDLER(FnNcValue) { (void)ev; return CellValue(a, r, false); }
BI_HANDLER(FnTSum) { (void)ev; return TotalText(a, r, true); }
BI_HANDLER(FnNSum) { (void)ev; return TotalText(a, r, false); }
BI_HANDLER(FnCSum) { (void)ev; return TotalValue(a, r, true); }
BI_HANDLER(FnNcSum) { (void)ev; return TotalValue(a, r, false); }

BI_HANDLER(FnTHead) {
  (void)ev;
  CTblWnd* w = ActiveTable();
  if (!w) {
    r.SetText("");
    return 0;
  }
  const ColumnPick p = PickColumn(*w, a, 0, true);
  if (p.beyond) {
    r.SetText("");
    return 0;
  }
  return Heading(a, r, p.column < 0 ? -1 : w->VisibleToColumn(p.column));
}

BI_HANDLER(FnNHead) {
  (void)ev;
  // Past the last column the heading is empty, unlike N_VALUE's last column.
  return Heading(a, r, IsNumberArg(a, 0) && Arg(a, 0).GetInt() >= 0 ? Arg(a, 0).GetInt() : -1);
}

// DSPNC counts shown columns, as T_VALUE does.
BI_HANDLER(FnDspNc) {
  (void)ev;
  std::string text;
  if (CTblWnd* w = ActiveTable(); w && w->GetColumnCount() > 0) {
    const ColumnPick p = PickColumn(*w, a, 1, true);
    if (!p.beyond) {
      const int c = p.column < 0 ? w->m_curCol : w->VisibleToColumn(p.column);
      const CValue& given = Arg(a, 0);
      const CValue value = given.IsEmpty() ? CValue(0) : given;
      if (c >= 0 && c < w->GetColumnCount())
        w->m_columns[static_cast<std::size_t>(c)].FormatNumber(value, &text);
    }
  }
  r.SetText(text);
  return 0;
}

// ---- the walk over the rows ------------------------------------------------

BI_HANDLER(FnTSkip) {
  (void)ev;
  CTblWnd* w = ActiveTable();
  const bool ok = w && w->Build(ArgLogical(a, 0, false));
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnTNext) {
  (void)ev;
  (void)a;
  CTblWnd* w = ActiveTable();
  const bool ok = w && w->NextIterRow();
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnTGoTop) {
  (void)ev;
  (void)a;
  if (CTblWnd* w = ActiveTable()) w->FirstIterRow();
  r.Clear();
  return 0;
}

BI_HANDLER(FnIsSelect) {
  (void)ev;
  (void)a;
  CTblWnd* w = ActiveTable();
  r.SetNumber(w ? w->m_selCount : 0, 0, 0);
  return 0;
}

// ---- the form window -------------------------------------------------------

BI_HANDLER(FnSaveVars) {
  (void)ev;
  (void)a;
  (void)r;
  if (CBlankWnd* form = FormWindow()) form->SavePageVars();
  return 0;
}

// The flag is set from the argument's logical value even without one, so
// START() reads "first page?" and clears it: a form asks it once.
BI_HANDLER(FnStart) {
  (void)ev;
  CBlankWnd* form = FormWindow();
  if (!form) {
    r.SetLogical(false);
    return 0;
  }
  r.SetLogical(form->m_firstPagePending);
  form->m_firstPagePending = ArgLogical(a, 0, false);
  return 0;
}

BI_HANDLER(FnBSkip) {
  (void)ev;
  CBlankWnd* form = FormWindow();
  if (!form) {
    r.SetNumber(-1, 0, 0);
    return 0;
  }
  const int row = form->m_curRow;
  // Out of range the form's own move does not move.
  if (IsNumberArg(a, 0)) {
    const long long target = static_cast<long long>(row) + Arg(a, 0).GetInt();
    if (target >= 0 && target <= INT_MAX) form->SetCurrentRow(static_cast<int>(target));
  }
  r.SetNumber(row, 0, 0);
  return 0;
}

// The next row after the current one that starts a new sheet, else the row
// count: past the last row, where the print order ends.
BI_HANDLER(FnNxtPage) {
  (void)ev;
  (void)a;
  CBlankWnd* form = FormWindow();
  if (!form) {
    r.SetNumber(-1, 0, 0);
    return 0;
  }
  const int count = form->GetRowCount();
  int next = count;
  for (int i = form->m_curRow + 1; i < count; ++i)
    if (form->m_rows[static_cast<std::size_t>(i)].m_function == kRowNewSheet) {
      next = i;
      break;
    }
  if (next < count) form->SetCurrentRow(next);
  else form->m_curRow = count;
  r.SetNumber(form->m_curRow, 0, 0);
  return 0;
}

BI_HANDLER(FnSFormat) {
  (void)ev;
  CValue pieces;
  pieces.MakeArray(0);
  if (CBlankWnd* form = FormWindow()) {
    std::string buf;
    form->SplitTextToCells(ValueTextView(Arg(a, 0), buf), pieces);
  }
  r = pieces;
  return 0;
}

}  // namespace bi
