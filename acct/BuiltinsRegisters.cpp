// The document register's sections: their totals and one section's total.
#include <string>

#include "acct/Builtins.h"
#include "acct/DocRegHandler.h"
#include "acct/NAccountHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

namespace acctbi {

namespace {

// The fixed assets' summary, taken in when the register of bases has it.
constexpr int kAssetSummaryBase = 67;
constexpr int kTextWindowKind = 1;
constexpr std::size_t kSectionCodeWidth = 4;

// A month argument: a number, or the month of a date; -1 when missing.
int MonthArg(const CArgList& a, int i) {
  if (bi::IsNumberArg(a, i)) return bi::ArgInt(a, i, -1);
  const CValue& v = bi::Arg(a, i);
  if (v.Type() == VT_DATE && v.GetDate()) return v.GetMonth();
  return -1;
}

}  // namespace

BI_HANDLER(FnNAccount) {
  (void)ev;
  r.SetLogical(false);
  CWndBase* window = CurrentWindow();
  if (window && window->m_kind == kTextWindowKind && window->m_pCaller) window = window->m_pCaller;
  auto* sections = HandlerOf<CNAccountHandler>(CNAccountHandler::kBase);
  if (!window || !sections) return 0;
  const bool ok = IsRegisteredBase(kAssetSummaryBase)
                      ? AddToWindowScope(window, {CNAccountHandler::kTotalsBase, kAssetSummaryBase})
                      : AddToWindowScope(window, {CNAccountHandler::kTotalsBase});
  if (!ok) return 0;
  r.SetLogical(sections->FillResults(MonthArg(a, 0), MonthArg(a, 1)));
  return 0;
}

BI_HANDLER(FnNlSum) {
  (void)ev;
  r.SetNumber(0);
  CDbTable* totals = GetTable(CNAccountHandler::kTotalsBase);
  if (!totals || !totals->IsOpen() || !bi::Given(a, 0)) return 0;
  std::string code(plat::Trim(bi::ValueText(bi::Arg(a, 0))));
  if (code.size() < kSectionCodeWidth) code.insert(0, kSectionCodeWidth - code.size(), '0');
  const std::string key = plat::PadRight(code, totals->FieldLen(CNAccountHandler::kTotalNode));
  if (totals->GetOrder() != 1) totals->SetOrder(1);
  if (totals->Seek(key, true, tbl::kSeekExact)) r.SetNumber(totals->GetFieldDouble(CNAccountHandler::kTotal));
  return 0;
}

}  // namespace acctbi
