// Closing the working month: the sheet of the month goes into the monthly
// balances (base 35) and, for the chart, its correspondences into the
// monthly turnovers (base 36); the period moves on and the closing balances
// become the next month's openings.
#include <memory>

#include "acct/AcctPlanHandler.h"
#include "acct/AcctSettings.h"
#include "acct/AnalPlanHandler.h"
#include "acct/CorrHandler.h"
#include "acct/JournalHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TablePlace.h"
#include "acct/TurnSheetHandler.h"
#include "acct/TurnoverHandler.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

// "Перенести остатки на следующий год?"
constexpr int kAskCarryToNextYear = 825;
// The key of the chart's total row in the monthly balances.
constexpr const char* kTotalKey = "ITOGO";

std::unique_ptr<CTableUseScope> CloseScope(bool analytic, bool reopen) {
  auto scope = std::make_unique<CTableUseScope>();
  scope->Add(CTurnSheetHandler::kBase, 1);
  if (analytic) {
    scope->Add(CAnalPlanHandler::kBase, 1);
  } else {
    scope->Add(CAcctPlanHandler::kBase, 1);
    scope->Add(CTurnoverHandler::kBase, 1);
    scope->Add(CCorrHandler::kBase, 1);
  }
  scope->Add(CMonthRestHandler::kBase, 1);
  if (!scope->Open(reopen, false, reopen)) return nullptr;
  return scope;
}

}  // namespace

bool CTurnSheetHandler::BuildForClose(int year, int month) {
  m_source = AcctSettingLogical(AcctSetting::Rec_Main);
  m_control = AcctSettingLogical(AcctSetting::Ctrl_Talm);
  m_corr = !m_analytic;
  // Only a sheet kept in step with the journal carries the monthly tables'
  // turnovers forward; any other is built again.
  CJournalHandler* journal = Journal();
  const bool kept = m_source && m_built.valid && m_built.year == year && m_built.first == month &&
                    m_built.last == month && m_built.analytic == m_analytic &&
                    m_built.corr == m_corr && m_built.source && m_linkHeld && journal &&
                    journal->GetSheetLink() == this;
  return kept || Rebuild(false, month, month);
}

bool CTurnSheetHandler::CloseMonth() {
  if (!g_pPeriod || g_pPeriod->m_periodMode || g_pPeriod->m_month < 1) return false;
  const int month = g_pPeriod->m_month;
  if (!BuildForClose(g_pPeriod->m_year, month)) return false;
  std::unique_ptr<CTableUseScope> scope = CloseScope(m_analytic, false);
  if (!scope || !WriteMonth(month)) return false;
  if (month < 12) {
    g_pPeriod->ShiftMonths(1, true);
  } else {
    if (!AskYesNo(nullptr, kAskCarryToNextYear, true)) return false;
    scope.reset();
    g_pPeriod->ShiftMonths(1, true);
    // The new year's bases, their files made from the templates when asked.
    scope = CloseScope(m_analytic, true);
    if (!scope) {
      g_pPeriod->ShiftMonths(-1, true);
      return false;
    }
  }
  return CarryInto(g_pPeriod->m_month);
}

bool CTurnSheetHandler::WriteMonth(int month) {
  auto* rests = PartnerHandler<CMonthRestHandler>(CMonthRestHandler::kBase, true);
  auto* turnovers = PartnerHandler<CTurnoverHandler>(CTurnoverHandler::kBase, true);
  auto* corr = PartnerHandler<CCorrHandler>(CCorrHandler::kBase, true);
  if (!rests || !m_pTable || !m_pTable->IsOpen() || (!m_analytic && (!turnovers || !corr)))
    return false;
  CDbTable& sheet = *m_pTable;
  CDbTable& rest = *rests->m_pTable;
  auto copyRow = [&] {
    for (const char* f : kValueFields)
      rest.SetFieldDouble(rest.FieldIndex(f), sheet.GetFieldDoubleByName(f));
    return rest.Commit();
  };
  bool ok = true;
  if (!m_analytic) {
    ok = turnovers->ClearFromMonth(month) && ok;
    ok = rests->PrepareAccount(kTotalKey, month, true, true) && ok;
    if (SeekRow("**")) ok = copyRow() && ok;
  }
  for (sheet.GoTop(false); !sheet.IsEof(); sheet.Skip(1, false)) {
    const std::string node = sheet.GetFieldRaw(FieldNumber(NODE));
    if (IsTotalRow(node) || plat::Trim(node).empty()) continue;
    ok = rests->PrepareAccount(plat::TrimRight(node), month, true, true) && ok;
    ok = copyRow() && ok;
  }
  if (!m_analytic) {
    CDbTable& c = *corr->m_pTable;
    // In the order the pairs were appended.
    CTablePlace place(c, 0);
    for (c.GoTop(false); !c.IsEof(); c.Skip(1, false))
      ok = turnovers->SetTurnover(month, c.GetFieldRaw(corr->FieldNumber(CCorrHandler::D_COUNT)),
                                  c.GetFieldRaw(corr->FieldNumber(CCorrHandler::C_COUNT)),
                                  c.GetFieldDouble(corr->FieldNumber(CCorrHandler::D_SUM))) && ok;
  }
  return ok;
}

bool CTurnSheetHandler::CarryInto(int month) {
  auto* rests = PartnerHandler<CMonthRestHandler>(CMonthRestHandler::kBase, true);
  if (!rests || !m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& sheet = *m_pTable;
  CDbTable& rest = *rests->m_pTable;
  // Only the new year's file may hold rows of later months from before.
  const bool zero = month == 1;
  auto carry = [&](std::string_view key) {
    if (!rests->PrepareAccount(key, month, true, zero)) return false;
    rest.SetFieldDouble(rests->FieldNumber(CMonthRestHandler::D_REST1), sheet.GetFieldDouble(FieldNumber(D_SALDO)));
    rest.SetFieldDouble(rests->FieldNumber(CMonthRestHandler::C_REST1), sheet.GetFieldDouble(FieldNumber(C_SALDO)));
    if (m_analytic) {
      rest.SetFieldDouble(rests->FieldNumber(CMonthRestHandler::D_QREST1), sheet.GetFieldDouble(FieldNumber(D_QSALDO)));
      rest.SetFieldDouble(rests->FieldNumber(CMonthRestHandler::C_QREST1), sheet.GetFieldDouble(FieldNumber(C_QSALDO)));
    }
    return rest.Commit();
  };
  bool ok = true;
  if (!m_analytic && SeekRow("**")) ok = carry(kTotalKey) && ok;
  for (sheet.GoTop(false); !sheet.IsEof(); sheet.Skip(1, false)) {
    const std::string node = sheet.GetFieldRaw(FieldNumber(NODE));
    if (IsTotalRow(node) || plat::Trim(node).empty()) continue;
    ok = carry(plat::TrimRight(node)) && ok;
  }
  return ok;
}
