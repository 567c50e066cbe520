// The fixed assets: a card's amortization schedule and the summary by
// group account.
#include "acct/AmortHandler.h"
#include "acct/AssetHandler.h"
#include "acct/Builtins.h"
#include "core/Value.h"

namespace acctbi {

namespace {

// A month argument: a number as it is, a date by its month, else -1.
int MonthArg(const CArgList& a, int i) {
  if (!bi::Given(a, i)) return -1;
  const CValue& v = bi::Arg(a, i).Deref();
  if (v.IsNumber()) return static_cast<int>(v.GetNumber());
  if (v.Type() == VT_DATE) {
    const auto date = v.GetDate();
    return date ? static_cast<int>(static_cast<unsigned>(date->month())) : -1;
  }
  return -1;
}

}  // namespace

BI_HANDLER(FnMkATable) {
  (void)ev;
  r.SetLogical(false);
  auto* schedule = HandlerOf<CAmortHandler>(CAmortHandler::kBase);
  std::string code;
  if (bi::Given(a, 0) && bi::Arg(a, 0).Deref().IsText()) {
    code = bi::Arg(a, 0).Deref().String();
  } else {
    auto* cards = HandlerOf<CAssetHandler>(CAssetHandler::kBase);
    if (!cards || !cards->m_pTable || !cards->m_pTable->IsOpen()) return kMsgBadArgs;
    code = cards->Raw(CAssetHandler::T_CODE);
  }
  r.SetLogical(schedule && schedule->BuildSchedule(code));
  return 0;
}

BI_HANDLER(FnOAccount) {
  (void)ev;
  auto* cards = HandlerOf<CAssetHandler>(CAssetHandler::kBase);
  r.SetLogical(cards && cards->AccountSummary(MonthArg(a, 0), MonthArg(a, 1)));
  return 0;
}

}  // namespace acctbi
