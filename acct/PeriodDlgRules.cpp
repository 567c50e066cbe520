#include "acct/PeriodDlgRules.h"

#include <cstdlib>

#include "app/Period.h"
#include "core/Format.h"

CPeriodDlgRules::CPeriodDlgRules(CPeriod& period)
    : m_period(period), m_date(period.m_date) {
  m_copy.Take(period);
  m_quarterItems.emplace_back();
  for (int q = 1; q <= 4; ++q) m_quarterItems.push_back(QuarterName(q));
  m_monthItems.emplace_back();
  for (int m = 1; m <= 12; ++m) m_monthItems.push_back(MonthName(m));
  ShowPeriod();
}

void CPeriodDlgRules::ShowPeriod() {
  m_year = m_period.m_year;
  m_quarterIndex = m_period.m_quarter;
  m_monthIndex = m_period.m_month;
}

void CPeriodDlgRules::YearTyped(const std::string& text) {
  m_year = text.empty() ? 0 : std::atoi(text.c_str());
  m_yearModified = true;
}

namespace {
// A year outside the range changes nothing: given as 0 it would mean "no
// year" and turn the period into its quarter.
bool IsYear(int year) { return year >= 100 && year <= 9999; }
}  // namespace

void CPeriodDlgRules::ApplyTypedYear() {
  if (!m_yearModified) return;
  m_yearModified = false;
  if (IsYear(m_year)) m_period.SetPeriod(0, 0, m_year, true, true);
}

void CPeriodDlgRules::Handle(int control) {
  if (control != kYearEditor) ApplyTypedYear();
  switch (control) {
    case kQuarterList:
      if (m_quarterIndex == 0) m_period.SetPeriod(0, 0, m_period.m_year, true, true);
      else m_period.SetPeriod(0, m_quarterIndex, 0, true, true);
      break;
    case kMonthList: m_period.SetPeriod(m_monthIndex, 0, 0, true, true); break;
    case kYearEditor:
      m_yearModified = false;
      if (IsYear(m_year)) m_period.SetPeriod(0, 0, m_year, true, true);
      break;
    default: break;  // no control: the period is only shown
  }
  ShowPeriod();
}

void CPeriodDlgRules::ComboChanged(int control, int index) {
  if (control == kQuarterList && index >= 0 && index <= 4) m_quarterIndex = index;
  else if (control == kMonthList && index >= 0 && index <= 12) m_monthIndex = index;
  else return;
  Handle(control);
}

void CPeriodDlgRules::YearAccepted(int focus) {
  if (focus == kYearEditor || focus == kQuarterList || focus == kMonthList) Handle(focus);
  else ShowPeriod();
}

void CPeriodDlgRules::Ok() {
  if (!m_yearModified) return;
  m_yearModified = false;
  if (IsYear(m_year)) {
    m_period.SetPeriod(0, 0, m_year, true, true);
    m_period.SetPeriod(m_monthIndex, m_quarterIndex, m_year, true, true);
  }
  ShowPeriod();
}

void CPeriodDlgRules::Cancel() {
  m_period.m_date = m_date;
  // The year folder variable follows the year put back; a folder made
  // meanwhile stays.
  m_copy.PutBack(m_period);
  m_yearModified = false;
  ShowPeriod();
}

// F1 on a control would show its help context as a pop-up; these controls
// carry none, so the request is claimed and does nothing.
void CPeriodDlgRules::Help(int) {}
