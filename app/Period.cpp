/*
 * Moves the working period and keeps what depends on it in step. A date, month, quarter or year
 * ends up in SetPeriod, which sets the bounds, calls the change hook, evaluates the period
 * variables and rebuilds the caption, in that order. Window steps ask the check hooks first, then
 * take the day just outside the saved bounds and let SetDate find its month. The hooks here accept
 * everything, so a derived class adds the refusals.
 */
#include "app/Period.h"

#include <chrono>

#include "core/Evaluator.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "platform/Clock.h"
#include "platform/Literal.h"

using namespace plat::literals;

CPeriod* g_pPeriod = nullptr;

namespace {

CValue DateOf(int year, int month, int day) {
  CValue d;
  d.SetDate(year, month, day);
  return d;
}

CValue Shifted(const CValue& date, int days) { return CValue::Add(date, CValue(days)); }

std::string Year4(int year) { return FormatZeroPadded(static_cast<std::uint32_t>(year), 4, '0'); }

bool IsDateValue(const CValue* v) { return v && v->Deref().Type() == VT_DATE; }

}  // namespace

CPeriod::CPeriod() {
  g_pPeriod = this;
  const plat::DateTime now = plat::Now();
  m_today = DateOf(now.year, now.month, now.day);
  // During construction the hooks called through SetDate are those of this class, since a derived
  // part does not exist yet.
  SetDate(m_today, true);
}

CPeriod::~CPeriod() {
  // A period constructed later may have become the global one; it then stays.
  if (g_pPeriod == this) g_pPeriod = nullptr;
}

void CPeriod::OnPeriodChanged(bool, bool) {}
bool CPeriod::CheckPeriod(int, bool) { return true; }
bool CPeriod::CheckDate(const CValue&, int, bool) { return true; }
bool CPeriod::SetPeriodMode(bool) { return true; }
void CPeriod::OnDateChanged() {}

void CPeriod::SetDate(const CValue& date, bool keep) {
  m_date = date;
  // An empty date still becomes the working date, but the period stays as it was.
  if (date.IsEmpty() || !date.GetDate()) return;
  m_year = date.GetYear();
  m_month = date.GetMonth();
  OnDateChanged();
  // The year travels through m_year, set above: SetPeriod uses its year argument only when neither
  // month nor quarter is given.
  SetPeriod(date.GetMonth(), 0, 0, !keep, keep);
  if (!m_initialising) SetYearDir(true);
}

void CPeriod::SetPeriod(int month, int quarter, int year, bool blankDate, bool saveBounds) {
  if ((month != 0 && (month < 1 || month > 12)) || (quarter != 0 && (quarter < 1 || quarter > 4)) ||
      (year != 0 && (year < 100 || year > 9999)))
    return;
  if (month) {
    m_month = month;
    m_quarter = QuarterOfMonth(month);
    m_firstMonth = m_lastMonth = month;
  } else if (quarter) {
    m_month = 0;
    m_quarter = quarter;
  } else if (year) {
    m_year = year;
    SetYearDir(true);
    m_month = 0;
    m_quarter = 0;
    m_firstMonth = 1;
    m_lastMonth = 12;
  } else {
    m_month = 0;
  }
  if (!month && !year) {
    // A quarter given or kept; otherwise the whole year.
    m_firstMonth = m_quarter ? 3 * m_quarter - 2 : 1;
    // Quarter 2 gives months 3*2-2=4 to 3*2=6, April to June.
    m_lastMonth = m_quarter ? 3 * m_quarter : 12;
  }
  m_start = DateOf(m_year, m_firstMonth, 1);
  // The last day is the first of the next month less one day, which takes care of leap years: for
  // February 2024, 1 March less 1 is 29 February. December has no month 13 to step back from, so
  // its end is set directly.
  m_end = m_lastMonth == 12 ? DateOf(m_year, 12, 31)
                            : Shifted(DateOf(m_year, m_lastMonth + 1, 1), -1);
  if (saveBounds) {
    m_savedStart = m_start;
    m_savedEnd = m_end;
  }
  OnPeriodChanged(blankDate, saveBounds);
  // Blanked only after the hook, which still finds the old date, and before the variables, which
  // are evaluated with the blank one.
  if (blankDate) m_date.SetBlankDate();
  EvaluatePeriodVariables();
  UpdateCaption();
}

void CPeriod::EvaluatePeriodVariables() {
  if (!g_pEvaluator) return;
  // Failures are ignored: the loader reported them (and marked the text),
  // so a failing or marked text leaves its variable as it is.
  const bool shown = EvalShowErrors(false);
  for (std::size_t i = 0; i < m_varIndexes.size() && i < m_varTexts.size(); ++i) {
    const std::string& text = m_varTexts[i];
    if (!text.empty() && text[0] == '*') continue;
    CValue value;
    if (!EvalText(text, &value)) continue;
    CSymbol* s = g_pEvaluator->Symbol(m_varIndexes[i]);
    // A number that names no variable is skipped and its computed value dropped.
    if (!s || s->kind != SYM_VARIABLE) continue;
    s->value.Clear();
    s->value = std::move(value);
  }
  EvalShowErrors(shown);
}

void CPeriod::SetYearDir(bool create) {
  // Net_Dir must bring its own closing backslash, as none is put in: "C:\B\" and 2024 give
  // "C:\B\2024\", or "C:\B\2024.TMP\" while IsRep is set.
  std::string dir = SysVarText(SysVar::Net_Dir) + Year4(m_year);
  if (SysVarLogical(SysVar::IsRep)) dir += ".TMP";
  dir += '\\';
  SetSysVarText(SysVar::Y_DIR, dir);
  if (create) MakeDirsForPath(dir);
  // Must be cleared before UpdateCaption, which does nothing while it is set.
  m_initialising = false;
  UpdateCaption();
}

void CPeriod::UpdateCaption() {
  if (m_initialising) return;
  std::string caption;
  if (m_periodMode) {
    caption = CValue(m_start).Text() + " : " + CValue(m_end).Text();
  } else {
    // The month is tested first because a period of one month has its quarter set too.
    if (m_month)
      caption = MonthName(m_month) + " ";
    else if (m_quarter)
      caption = QuarterName(m_quarter) + " ";
    caption += Year4(m_year);
    caption += " г."_w;
  }
  if (SysVarLogical(SysVar::IsRep)) caption = "*" + caption + "*";
  m_caption = caption;
}

bool CPeriod::OnCommand(int action, int window) {
  if (!m_active || action < 38 || action > 40) return false;
  if (!CheckPeriod(window, true)) return false;
  if (action == 40) {
    SetSysVarLogical(SysVar::IsRep, !SysVarLogical(SysVar::IsRep));
    SetYearDir(true);
    return true;
  }
  // With January 2024 saved, action 38 gives 31 December 2023 and so December 2023; action 39
  // gives 1 February. After a saved quarter April to June, action 39 lands on July alone.
  const CValue date = action == 38 ? Shifted(m_savedStart, -1) : Shifted(m_savedEnd, 1);
  // A refused step leaves the period, the saved bounds and the date alone.
  if (!CheckDate(date, window, true)) return false;
  SetDate(date, true);
  // The date only served to find the month. Keeping it in SetDate was needed to save the new
  // bounds, from which the next step starts.
  m_date.SetBlankDate();
  if (!m_periodMode) SetPeriodMode(false);
  SetYearDir(true);
  return true;
}

bool CPeriod::IsInPeriod(const CValue* date, bool report, bool noUpperBound) {
  // Null or a value of another type is judged as today.
  const CValue& d = IsDateValue(date) ? date->Deref() : m_today;
  if (d.IsGreaterOrEqual(m_start) && (noUpperBound || d.IsLessOrEqual(m_end))) return true;
  if (report) ShowMessage(nullptr, kMsgDateOutOfRange);
  return false;
}

void CPeriod::ShiftMonths(int days, bool keep) {
  // In March, 1 leads to 1 April and -1 to the last day of February; 0 stays on 1 March.
  SetDate(days > 0 ? Shifted(m_end, days) : Shifted(m_start, days), keep);
}

int DaysInMonth(int year, int month) {
  const std::chrono::year_month_day_last last(std::chrono::year(year),
                                              std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(month))));
  return static_cast<int>(static_cast<unsigned>(last.day()));
}
