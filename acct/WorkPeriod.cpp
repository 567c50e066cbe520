/*
 * Copies the working period out and back, and refuses period steps during one kind of run.
 * CPeriodCopy writes the fields directly and then rebuilds what depends on them, whereas
 * CPeriodSaver goes through SetPeriod on the global period.
 */
#include "acct/WorkPeriod.h"

#include "core/Evaluator.h"
#include "core/SysVars.h"

namespace {
// The window of the stock statement, and the R_Work value of its run.
constexpr int kStockWindow = 68;
constexpr int kStockWork = 15;
}  // namespace

CWorkPeriod::~CWorkPeriod() = default;

bool CWorkPeriod::CheckPeriod(int window, bool) {
  if (window != kStockWindow) return true;
  const CValue* work = SysVarValue(SysVar::R_Work);
  // A missing or non-numeric R_Work does not block the step.
  return !(work && work->Deref().IsNumber() && work->Deref().GetInt() == kStockWork);
}

void CPeriodCopy::Take(const CPeriod& period) {
  start = period.m_start;
  end = period.m_end;
  savedStart = period.m_savedStart;
  savedEnd = period.m_savedEnd;
  year = period.m_year;
  month = period.m_month;
  quarter = period.m_quarter;
  firstMonth = period.m_firstMonth;
  lastMonth = period.m_lastMonth;
}

void CPeriodCopy::PutBack(CPeriod& period) const {
  period.m_start = start;
  period.m_end = end;
  period.m_savedStart = savedStart;
  period.m_savedEnd = savedEnd;
  period.m_year = year;
  period.m_month = month;
  period.m_quarter = quarter;
  period.m_firstMonth = firstMonth;
  period.m_lastMonth = lastMonth;
  // These calls come after the fields because they rebuild from the values just put back.
  period.SetYearDir(false);
  period.EvaluatePeriodVariables();
  period.UpdateCaption();
}

// There is a single spare copy: a second Save overwrites the first, so pairs cannot nest, and a
// Restore without a Save would set year 0.
void CWorkPeriod::Save() { m_spare.Take(*this); }

void CWorkPeriod::Restore() { m_spare.PutBack(*this); }

CPeriodSaver::CPeriodSaver() {
  if (!g_pPeriod) return;
  m_year = g_pPeriod->m_year;
  m_month = g_pPeriod->m_month;
  m_quarter = g_pPeriod->m_quarter;
}

CPeriodSaver::~CPeriodSaver() {
  if (!g_pPeriod) return;
  g_pPeriod->SetPeriod(0, 0, m_year, false, false);
  g_pPeriod->SetPeriod(m_month, m_quarter, 0, false, true);
}
