// The working date and period (the one CPeriod of the run): the year, month,
// quarter and date, their bounds, the caption, the range test and the
// period steps of a window. Without a period they give their empty result.
#include <cstdio>
#include <string>

#include "app/Period.h"
#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/Objects.h"
#include "core/SysVars.h"
#include "wnd/WndBase.h"

namespace bi {

namespace {

// The period's number before the call; a number argument then sets the
// period, the working date blanked and the new bounds saved.
int PeriodPart(CArgList& a, CValue& r, int CPeriod::*member, int month, int quarter, int year) {
  CPeriod* p = g_pPeriod;
  if (!p) return 0;
  r = CValue(p->*member);
  if (IsNumberArg(a, 0)) p->SetPeriod(month, quarter, year, true, true);
  return 0;
}

int PeriodDate(CValue& r, CValue CPeriod::*member) {
  if (g_pPeriod) r = CValue(g_pPeriod->*member);
  return 0;
}

}  // namespace

BI_HANDLER(FnCurYear) {
  (void)ev;
  return PeriodPart(a, r, &CPeriod::m_year, 0, 0, ArgInt(a, 0, 0));
}

BI_HANDLER(FnCurMonth) {
  (void)ev;
  return PeriodPart(a, r, &CPeriod::m_month, ArgInt(a, 0, 0), 0, 0);
}

BI_HANDLER(FnCurKv) {
  (void)ev;
  return PeriodPart(a, r, &CPeriod::m_quarter, 0, ArgInt(a, 0, 0), 0);
}

BI_HANDLER(FnCurDay) {
  (void)ev;
  CPeriod* p = g_pPeriod;
  if (!p) return 0;
  CValue before(p->m_date);
  // Only a date: anything else would become the working date as it is.
  if (Arg(a, 0).Type() == VT_DATE) p->SetDate(CValue(Arg(a, 0)), true);
  r = std::move(before);
  return 0;
}

BI_HANDLER(FnFDay) {
  (void)ev;
  (void)a;
  return PeriodDate(r, &CPeriod::m_start);
}

BI_HANDLER(FnLDay) {
  (void)ev;
  (void)a;
  return PeriodDate(r, &CPeriod::m_end);
}

BI_HANDLER(FnFirstP) {
  (void)ev;
  (void)a;
  return PeriodDate(r, &CPeriod::m_savedStart);
}

BI_HANDLER(FnLastP) {
  (void)ev;
  (void)a;
  return PeriodDate(r, &CPeriod::m_savedEnd);
}

BI_HANDLER(FnSetDate) {
  (void)ev;
  CPeriod* p = g_pPeriod;
  const int month = ArgInt(a, 1, p ? p->m_month : 0);
  const int year = ArgInt(a, 2, p ? p->m_year : 0);
  CValue d;
  d.SetDate(year, month, ArgInt(a, 0, 1));
  r = std::move(d);
  return 0;
}

BI_HANDLER(FnIsToday) {
  (void)ev;
  CPeriod* p = g_pPeriod;
  if (!p) {
    r.SetLogical(false);
    return 0;
  }
  const CValue date(Arg(a, 0));
  const bool in = p->IsInPeriod(date.Type() == VT_DATE ? &date : nullptr, ArgLogical(a, 1, true),
                                ArgLogical(a, 2, false));
  r.SetLogical(in);
  return 0;
}

BI_HANDLER(FnIsCur) {
  (void)ev;
  CPeriod* p = g_pPeriod;
  if (!p) {
    r.SetLogical(false);
    return 0;
  }
  r.SetLogical(p->m_periodMode);
  if (IsLogicalArg(a, 0)) p->SetPeriodMode(Arg(a, 0).GetLogical());
  return 0;
}

BI_HANDLER(FnDispCurdate) {
  (void)ev;
  CPeriod* p = g_pPeriod;
  if (!p) {
    r.SetText("");
    return 0;
  }
  if (ArgLogical(a, 0, false) && p->m_date.GetDate()) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%02d", p->m_date.GetDay() % 100,
                  p->m_date.GetMonth() % 100, p->m_date.GetYear() % 100);
    std::string shown = text;
    if (SysVarLogical(SysVar::IsRep)) shown = "*" + shown + "*";
    r.SetText(shown);
  } else {
    r.SetText(p->m_caption);
  }
  return 0;
}

BI_HANDLER(FnFdNpp) {
  (void)ev;
  (void)a;
  r.SetText(g_pPeriod ? g_pPeriod->m_extraText : std::string());
  return 0;
}

BI_HANDLER(FnNextP) {
  (void)ev;
  if (a.GetSize() < 2) return kMsgBadArgs;
  CWndBase* w = ValueWindow(Arg(a, 0));
  if (!w) return kMsgNoWindow;
  const int action = ArgInt(a, 1, 0);
  if (g_pPeriod && g_pPeriod->OnCommand(action, w->m_number)) {
    w->Reopen();
    r = CValue(0);
  } else {
    r = CValue(action);
  }
  return 0;
}

}  // namespace bi
