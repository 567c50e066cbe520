// What the accounting built-ins share: the current window and base, account
// and month arguments.
#include "acct/Builtins.h"

#include "app/Period.h"
#include "builtins/ReportWindows.h"
#include "core/Evaluator.h"
#include "wnd/WndBase.h"

namespace acctbi {

// The window whose code is running when the application names one, else the
// active window: window code runs in the window the user is working in.
CWndBase* CurrentWindow() { return bi::ActiveWindow(); }

bool AddToWindowScope(CWndBase* window, std::initializer_list<int> bases) {
  if (!window) return false;
  CTableUseScope& scope = window->m_scope;
  const bool wasActive = scope.IsActive();
  const std::size_t entries = scope.m_entries.size();
  scope.Release();
  for (int base : bases) scope.Add(base, 1);
  if (scope.Open(false)) return true;
  scope.Release();
  scope.m_entries.erase(scope.m_entries.begin() + static_cast<std::ptrdiff_t>(entries), scope.m_entries.end());
  if (wasActive) scope.Open(false);
  return false;
}

CDbTable* CurrentBase(const CEvaluator& ev) {
  CDbTable* t = GetTable(ev.m_curBase);
  return t && t->IsOpen() ? t : nullptr;
}

bool AccountArg(const CArgList& a, int i, std::string* text) {
  if (!bi::Given(a, i)) return false;
  const CValue& v = bi::Arg(a, i);
  if (!v.IsText() && !v.IsNumber()) return false;
  *text = bi::ValueText(v);
  return true;
}

namespace {
int MonthOf(const CValue& date, int dflt) {
  const CValue& d = date.Deref();
  return d.Type() == VT_DATE && d.GetDate() ? d.GetMonth() : dflt;
}
}  // namespace

int PeriodFirstMonth() { return g_pPeriod ? MonthOf(g_pPeriod->m_start, g_pPeriod->m_firstMonth) : 1; }
int PeriodLastMonth() { return g_pPeriod ? MonthOf(g_pPeriod->m_end, g_pPeriod->m_lastMonth) : 12; }

bool MonthArgs(const CArgList& a, int first, int* from, int* to) {
  *from = bi::IsNumberArg(a, first) ? bi::ArgInt(a, first, 0) : PeriodFirstMonth();
  *to = bi::IsNumberArg(a, first + 1) ? bi::ArgInt(a, first + 1, 0) : PeriodLastMonth();
  if (*from < 1 || *from > 12 || *to < 1 || *to > 12) return false;
  if (*to < *from) *to = *from;
  return true;
}

}  // namespace acctbi
