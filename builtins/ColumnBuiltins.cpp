// The object functions on a table window's rows, selection, permissions,
// filter, row numbers, columns, base and rights, and the two global
// built-ins that go with them: XVAL (a stored formula's value) and
// KEYREPLACE (a field replaced over a key). Without a table window they give
// their empty result, except FINDCOL, COLFOOT, COLNAME, COLIDX, BLOCKCNT and
// SETBASE, which give 529.
#include <string>

#include "app/FmlHandler.h"
#include "app/SystemApp.h"
#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/Objects.h"
#include "core/Messages.h"
#include "db/TableRegistry.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

namespace bi {

namespace {

// "У Вас нет доступа для работы в этом режиме!..."
constexpr int kMsgNoAccess = 777;
// Rights are compared with this value for equality, so any other number counts as restricted.
constexpr int kFullRights = 3;

// The column of COLFOOT and COLNAME: a number within the columns, else dflt;
// -1 when the window has no columns.
int ColumnOr(const CTblWnd& w, const CArgList& a, int dflt) {
  const int n = w.GetColumnCount();
  if (IsNumberArg(a, 0)) {
    // A number outside the columns is no error but falls through to the defaults: with 5 columns,
    // argument 9, dflt -1 and current column 2 the result is 2.
    const int c = Arg(a, 0).GetInt();
    if (c >= 0 && c < n) return c;
  }
  if (dflt >= 0 && dflt < n) return dflt;
  return w.m_curCol >= 0 && w.m_curCol < n ? w.m_curCol : -1;
}

// The text padded on the left with '0' to width; false when it is longer.
bool ZeroPadded(const std::string& text, int width, std::string& out) {
  // A longer text is refused and never cut; "12" at width 5 gives "00012".
  if (static_cast<int>(text.size()) > width) return false;
  out = std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
  return true;
}

int FieldWidth(const CDbTable& t, std::string_view name) {
  const int i = t.FieldIndex(name);
  // An unknown field has width 0, which makes ZeroPadded refuse any text that is not empty.
  return i < 0 ? 0 : t.GetFields()[static_cast<std::size_t>(i)].len;
}

}  // namespace

// These macros declare w in the handler's scope and may return from the handler, so each must
// stand as a statement of its own and not as the body of an if. They differ in the answer without
// a table: here r stays untouched.
#define BI_TABLE_OR_EMPTY(w)      \
  CTblWnd* w = ObjectTable(ev);   \
  if (!w) return 0
#define BI_TABLE_OR_FALSE(w)      \
  CTblWnd* w = ObjectTable(ev);   \
  if (!w) {                       \
    r.SetLogical(false);          \
    return 0;                     \
  }
#define BI_TABLE_OR_529(w)        \
  CTblWnd* w = ObjectTable(ev);   \
  if (!w) return kMsgNoTable

// ---- rows and permissions ------------------------------------------------------

BI_HANDLER(FnSelect) {
  (void)a;
  (void)r;
  BI_TABLE_OR_EMPTY(w);
  w->SelectRow(w->m_curRow);
  return 0;
}

BI_HANDLER(FnApp) {
  BI_TABLE_OR_FALSE(w);
  // Comes before LogicalProperty is given the member, so a refused call leaves m_appendRows as it
  // was.
  if (const int refused = RefuseSetting(ev, a, 0)) return refused;
  LogicalProperty(w->m_appendRows, a, r);
  return 0;
}

BI_HANDLER(FnDel) {
  BI_TABLE_OR_FALSE(w);
  if (const int refused = RefuseSetting(ev, a, 0)) return refused;
  LogicalProperty(w->m_deleteRecords, a, r);
  return 0;
}

BI_HANDLER(FnIsScroll) {
  // Asks for any window, not only a table window, as panel switching is a member of the base
  // class.
  CWndBase* w = ObjectWindow(ev);
  if (!w) {
    r.SetLogical(false);
    return 0;
  }
  LogicalProperty(w->m_panelSwitching, a, r);
  return 0;
}

BI_HANDLER(FnRefresh) {
  (void)r;
  CWndBase* w = ObjectWindow(ev);
  if (!w) return 0;
  if (CTblWnd* t = ObjectTable(ev)) {
    plat::IGridView* grid = t->GetGridView();
    if (!grid) return 0;
    // With a row number the rows from there on are only marked for redrawing; without one the
    // whole grid is marked and redrawn at once.
    if (IsNumberArg(a, 0)) {
      grid->InvalidateRowsFrom(Arg(a, 0).GetInt());
      return 0;
    }
    grid->InvalidateRowsFrom(0);
    grid->RedrawNow();
  } else if (w->m_frame) {
    w->Refresh(true, false);
  }
  return 0;
}

BI_HANDLER(FnRefreshCur) {
  (void)a;
  (void)r;
  BI_TABLE_OR_EMPTY(w);
  if (plat::IGridView* grid = w->GetGridView()) grid->InvalidateCurrentRow();
  return 0;
}

BI_HANDLER(FnSetFilterW) {
  BI_TABLE_OR_FALSE(w);
  // A missing argument, or one that is not a text, reaches SetFilter as an empty text.
  const bool ok = w->SetFilter(ArgText(a, 0));
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnIsFilter) {
  (void)a;
  BI_TABLE_OR_FALSE(w);
  r.SetLogical(w->m_filterOn);
  return 0;
}

BI_HANDLER(FnSetNpp) {
  BI_TABLE_OR_FALSE(w);
  if (!IsTextArg(a, 0)) {
    r.SetLogical(false);
    return 0;
  }
  // Gives -1 when the window has no base, and a negative number when the base has no such field.
  auto index = [&](int i) {
    return static_cast<std::int16_t>(w->m_pTable ? w->m_pTable->FieldIndex(Arg(a, i).TextView()) : -1);
  };
  // The order field is overwritten even by -1 and the result is still true, whereas the key field
  // keeps its value unless a second text is given.
  w->m_orderField = index(0);
  if (IsTextArg(a, 1)) w->m_keyField = index(1);
  r.SetLogical(true);
  return 0;
}

BI_HANDLER(FnInGetSum) {
  (void)a;
  BI_TABLE_OR_FALSE(w);
  r.SetLogical(w->m_totalsRunning);
  return 0;
}

// ---- rights ------------------------------------------------------------------------

BI_HANDLER(FnAllRights) {
  CWndBase* w = ObjectWindow(ev);
  if (!w) {
    r.SetLogical(false);
    return 0;
  }
  // Rights set on the window itself win over those of the application; with neither, this starting
  // value stands and access is full.
  int rights = kFullRights;
  if (w->m_ownRights.Deref().IsNumber())
    rights = w->m_ownRights.Deref().GetInt();
  else if (g_pSystemApp)
    rights = g_pSystemApp->CheckAccess(w->m_number, false);
  const bool full = rights == kFullRights;
  if (!full && ArgLogical(a, 0, false)) ShowMessage(nullptr, kMsgNoAccess);
  r.SetLogical(full);
  return 0;
}

// ---- columns ------------------------------------------------------------------------

BI_HANDLER(FnFindCol) {
  BI_TABLE_OR_529(w);
  if (!IsTextArg(a, 0)) return kMsgBadArgs;
  // FindColumn falls back to the current column; FINDCOL tells "none".
  int found = -1;
  // Stops at the first match, so of several matching columns the one with the lowest index is
  // given, and -1 when there is none.
  for (int c = 0; c < w->GetColumnCount() && found < 0; ++c)
    if (w->m_columns[static_cast<std::size_t>(c)].MatchName(Arg(a, 0).TextView())) found = c;
  r = CValue(found);
  return 0;
}

BI_HANDLER(FnColFoot) {
  BI_TABLE_OR_529(w);
  const int c = ColumnOr(*w, a, -1);
  if (c < 0) {
    r.SetText("");
    return 0;
  }
  CColumn& col = w->m_columns[static_cast<std::size_t>(c)];
  // The old footer goes into the result before a new one replaces it, so the caller can put it
  // back later.
  r.SetText(col.m_footer);
  if (IsTextArg(a, 1)) {
    col.m_footer = Arg(a, 1).String();
    if (plat::IGridView* grid = w->GetGridView()) grid->InvalidateFooter();
  }
  return 0;
}

BI_HANDLER(FnColName) {
  BI_TABLE_OR_529(w);
  // The column in work is tried before the current one, unlike in COLFOOT.
  const int c = ColumnOr(*w, a, w->m_colInWork);
  if (c < 0) {
    r.SetText("");
    return 0;
  }
  const std::string name = w->m_columns[static_cast<std::size_t>(c)].m_name;
  // Only the number of arguments counts here: with two or more the name comes back as it is
  // stored, otherwise it is evaluated as an expression, and a failed evaluation gives an empty
  // text.
  if (a.GetSize() >= 2) {
    r.SetText(name);
    return 0;
  }
  CValue out;
  std::string text;
  if (ev.EvalText(name, &out)) text = ValueText(out);
  r.SetText(text);
  return 0;
}

BI_HANDLER(FnColIdx) {
  (void)a;
  BI_TABLE_OR_529(w);
  r = CValue(static_cast<int>(w->m_colInWork));
  return 0;
}

BI_HANDLER(FnBlockCnt) {
  BI_TABLE_OR_529(w);
  NumberProperty(w->m_blockCount, a, r);
  return 0;
}

BI_HANDLER(FnSetBase) {
  BI_TABLE_OR_529(w);
  CDbTable* base = nullptr;
  if (IsNumberArg(a, 0)) {
    base = GetTable(Arg(a, 0).GetInt());
  } else if (IsTextArg(a, 0)) {
    const int n = FindTable(Arg(a, 0).TextView());
    base = n >= 0 ? GetTable(n) : nullptr;
  } else if (!Given(a, 0) || Arg(a, 0).Type() == VT_EMPTY) {
    // No argument, or an empty value, takes the base away from the window and counts as success.
    w->SetTable(nullptr);
    r.SetLogical(true);
    return 0;
  }
  // An unknown base or an argument of another type leaves the window's table in place and gives
  // false.
  if (base) w->SetTable(base);
  r.SetLogical(base != nullptr);
  return 0;
}

// ---- global ------------------------------------------------------------------------

BI_HANDLER(FnXval) {
  (void)ev;
  CDbTable* t = GetTable(CFmlHandler::kBase);
  // The cast gives null when the base has another handler or none, and the result is then the
  // empty value.
  auto* fml = t ? dynamic_cast<CFmlHandler*>(t->m_pHandler) : nullptr;
  CValue out;
  if (fml && t->IsOpen()) {
    if (!Given(a, 0)) {
      fml->GetValue(true, &out);
    } else {
      // A single argument is looked up under the current formula's code. With field widths of 3
      // and 4, for example, code "7" and argument "12" make the key "0070012".
      const std::string code = a.GetSize() >= 2 ? ValueText(Arg(a, 1)) : fml->m_currentCode;
      std::string key, sub;
      // A part longer than its field would cut into another formula's key.
      if (ZeroPadded(code, FieldWidth(*t, "CODE"), key) &&
          ZeroPadded(ValueText(Arg(a, 0)), FieldWidth(*t, "SCODE"), sub))
        fml->Recompute(&out, key + sub);
    }
  }
  r = std::move(out);
  return 0;
}

BI_HANDLER(FnKeyReplace) {
  CDbTable* t = GetTable(ev.m_curBase);
  if (!t || !t->IsOpen() || a.GetSize() < 3) {
    r.SetLogical(false);
    return 0;
  }
  // The call takes a pointer to a value it may change, so it gets a copy and not the caller's
  // variable.
  CValue value(Arg(a, 2));
  const bool ok = t->ReplaceForKeyByName(ValueText(Arg(a, 0)), ValueText(Arg(a, 1)), &value);
  r.SetLogical(ok);
  return 0;
}

}  // namespace bi
