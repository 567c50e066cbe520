// The balance family, the sheet's rebuild and the declarations' rows of the
// monthly balances.
#include <string>

#include "acct/AcctPlanHandler.h"
#include "acct/AcctSettings.h"
#include "acct/BalanceQuery.h"
#include "acct/CorrHandler.h"
#include "acct/JournalHandler.h"
#include "acct/TurnSheetHandler.h"
#include "app/Period.h"
#include "wnd/WndBase.h"
#include "acct/Builtins.h"
#include "core/Format.h"
#include "core/Value.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace acctbi {

namespace {

constexpr int kMonthRestBase = 35;
constexpr int kDeclBase = 42;
// Base 35's key: the row's text padded to this width, then the month.
constexpr int kRestKeyWidth = 16;

std::string TwoDigits(int month) { return FormatZeroPadded(static_cast<std::uint32_t>(month), 2, '0'); }

// D_REST1 of base 35's row of key and month, 0 without one. The base is open.
double FirstValue(CDbTable& rest, const std::string& key, int month) {
  if (!rest.Seek(key + TwoDigits(month), false, tbl::kSeekExact)) return 0;
  return rest.GetFieldDoubleByName("D_REST1");
}

// The worker of the balance family: one account, the side and measure of
// the built-in, the months from the second and third arguments.
int BalanceBuiltin(const CArgList& a, CValue& r, int side, int measure) {
  std::string account;
  if (!AccountArg(a, 0, &account)) return kMsgBadArgs;
  r.SetNumber(0);
  CBalanceQuery query(account);
  query.m_side = side;
  query.m_measure = measure;
  if (!MonthArgs(a, 1, &query.m_firstMonth, &query.m_lastMonth)) return 0;
  const double result = query.Compute();
  r.SetNumber(result);
  return 0;
}

using Q = CBalanceQuery;

}  // namespace

BI_HANDLER(FnRest) { (void)ev; return BalanceBuiltin(a, r, Q::kBoth, Q::kOpening); }
BI_HANDLER(FnDRest) { (void)ev; return BalanceBuiltin(a, r, Q::kDebit, Q::kOpening); }
BI_HANDLER(FnCRest) { (void)ev; return BalanceBuiltin(a, r, Q::kCredit, Q::kOpening); }
BI_HANDLER(FnSaldo) { (void)ev; return BalanceBuiltin(a, r, Q::kBoth, Q::kClosing); }
BI_HANDLER(FnDSaldo) { (void)ev; return BalanceBuiltin(a, r, Q::kDebit, Q::kClosing); }
BI_HANDLER(FnCSaldo) { (void)ev; return BalanceBuiltin(a, r, Q::kCredit, Q::kClosing); }
BI_HANDLER(FnAcc) { (void)ev; return BalanceBuiltin(a, r, Q::kBoth, Q::kTurnover); }
BI_HANDLER(FnDAcc) { (void)ev; return BalanceBuiltin(a, r, Q::kDebit, Q::kTurnover); }
BI_HANDLER(FnCAcc) { (void)ev; return BalanceBuiltin(a, r, Q::kCredit, Q::kTurnover); }

BI_HANDLER(FnCross) {
  (void)ev;
  std::string debit, credit;
  if (a.GetSize() < 2 || !AccountArg(a, 0, &debit) || !AccountArg(a, 1, &credit))
    return kMsgBadArgs;
  r.SetNumber(0);
  const std::string_view second(credit);
  CBalanceQuery query(debit, &second);
  if (!MonthArgs(a, 2, &query.m_firstMonth, &query.m_lastMonth)) return 0;
  const double result = query.Compute();
  r.SetNumber(result);
  return 0;
}

BI_HANDLER(FnAccount) {
  (void)ev;
  r.SetLogical(false);
  CWndBase* window = CurrentWindow();
  auto* sheet = HandlerOf<CTurnSheetHandler>(CTurnSheetHandler::kBase);
  if (!window || !sheet) return 0;
  if (!AddToWindowScope(window, {CTurnSheetHandler::kBase, CCorrHandler::kBase})) return 0;
  const int mode = bi::ArgInt(a, 0, 0);
  const int first = bi::IsNumberArg(a, 1) ? bi::ArgInt(a, 1, 0) : -1;
  const int last = bi::IsNumberArg(a, 2) ? bi::ArgInt(a, 2, 0) : -1;
  sheet->m_analytic = false;
  sheet->m_control = false;
  sheet->m_corr = mode > 0;
  sheet->m_source = AcctSettingLogical(AcctSetting::Rec_Main);
  // Only a sheet of the saved period's months is kept in step: the journal
  // applies its changes by that period.
  if (auto* journal = HandlerOf<CJournalHandler>(kJournalBase)) {
    const bool savedMonths =
        g_pPeriod && (first < 0 || first == g_pPeriod->m_savedStart.Deref().GetMonth()) &&
        (last < 0 || last == g_pPeriod->m_savedEnd.Deref().GetMonth());
    if (savedMonths) journal->SetSheetLink(sheet);
    else if (journal->GetSheetLink() == sheet) journal->SetSheetLink(nullptr);
  }
  r.SetLogical(sheet->Rebuild(mode == 2, first, last));
  return 0;
}

BI_HANDLER(FnRegRest) {
  (void)ev;
  r.SetNumber(0);
  CDbTable* decl = GetTable(kDeclBase);
  if (!decl || !decl->IsOpen()) return 0;
  int month = PeriodFirstMonth();
  if (bi::IsNumberArg(a, 0)) month = bi::ArgInt(a, 0, 0);
  if (month < 1 || month > 12) return 0;
  const std::string key = plat::PadRight(decl->GetFieldRawByName("DCODE") +
                                             decl->GetFieldRawByName("PCODE") +
                                             decl->GetFieldRawByName("SCODE"),
                                         kRestKeyWidth);
  CTableUseScope scope(kMonthRestBase, 1);
  if (!scope.Open(false)) return 0;
  r.SetNumber(FirstValue(*GetTable(kMonthRestBase), key, month));
  return 0;
}

BI_HANDLER(FnRegRez) {
  (void)ev;
  r.SetNumber(0);
  std::string root;
  if (bi::Given(a, 0) && (bi::IsNumberArg(a, 0) || bi::IsTextArg(a, 0)))
    root = "R" + CAcctPlanHandler::Widen(plat::Trim(bi::ValueText(bi::Arg(a, 0))), 3, '0', true);
  else
    root = std::string(plat::TrimRight(AcctSettingText(AcctSetting::CUR_DOC)));
  int first = 0, last = 0;
  if (!MonthArgs(a, 1, &first, &last)) return 0;
  // A root too wide for the key finds nothing, rather than a cut key.
  const std::string key = CAcctPlanHandler::Widen(root + "  REZ", kRestKeyWidth);
  if (key.size() > kRestKeyWidth) return 0;
  CTableUseScope scope(kMonthRestBase, 1);
  if (!scope.Open(false)) return 0;
  CDbTable& rest = *GetTable(kMonthRestBase);
  double sum = 0;
  for (int month = first; month <= last; ++month) sum += FirstValue(rest, key, month);
  r.SetNumber(sum);
  return 0;
}

}  // namespace acctbi
