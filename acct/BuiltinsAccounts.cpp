// The chart of accounts and the journal: the account-number check, the
// choice of an account for a window, the journal's filter texts and the
// names of a posting's sides.
#include <array>
#include <string>

#include "acct/AccountCode.h"
#include "acct/AcctPlanHandler.h"
#include "acct/Builtins.h"
#include "acct/JournalHandler.h"
#include "core/Value.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

namespace acctbi {

namespace {

// Which of the journal's four filter texts.
enum FilterText { kDebit, kCredit, kDebitCode, kCreditCode };

// Gives the filter text, then replaces it by a text argument.
int FilterBuiltin(const CArgList& a, CValue& r, FilterText which) {
  auto* journal = HandlerOf<CJournalHandler>(kJournalBase);
  if (!journal) {
    r.SetText("");
    return 0;
  }
  std::array<std::string, 4> texts = journal->FilterTexts();
  r.SetText(texts[which]);
  if (bi::IsTextArg(a, 0)) {
    texts[which] = bi::ArgText(a, 0);
    journal->SetFilterTexts(texts[0], texts[1], texts[2], texts[3]);
  }
  return 0;
}

int NameBuiltin(const CArgList& a, CValue& r, bool credit) {
  std::string name;
  if (auto* journal = HandlerOf<CJournalHandler>(bi::ArgInt(a, 0, kJournalBase)))
    journal->GetAccountName(&name, credit);
  r.SetText(name);
  return 0;
}

}  // namespace

BI_HANDLER(FnCtrlCount) {
  (void)ev;
  std::string own;
  if (!AccountArg(a, 0, &own)) return kMsgBadArgs;
  auto* chart = HandlerOf<CAcctPlanHandler>(CAcctPlanHandler::kBase);
  r.SetLogical(chart && chart->m_pTable && chart->m_pTable->IsOpen() &&
               chart->CheckAccountNumber(own));
  return 0;
}

BI_HANDLER(FnSetCount) {
  (void)ev;
  std::string account;
  if (a.GetSize() < 2 || !AccountArg(a, 0, &account) || !bi::IsTextArg(a, 1)) return kMsgBadArgs;
  CWndBase* window = CurrentWindow();
  CDbTable* base = window ? window->m_pTable : nullptr;
  if (!base || !base->IsOpen()) {
    r.SetLogical(false);
    return 0;
  }
  const bool analytic = bi::IsTextArg(a, 2);
  CAccountCode code(account);
  if (!code.Choose(window, analytic)) {
    r.SetLogical(false);
    return 0;
  }
  base->SetFieldText(base->FieldIndex(bi::ArgText(a, 1)), code.m_key);
  // The object only of an account with a section that the plan holds.
  if (analytic && !code.m_sectionNotFound && !plat::TrimRight(code.m_section).empty())
    base->SetFieldText(base->FieldIndex(bi::ArgText(a, 2)), code.m_code);
  if (bi::IsTextArg(a, 3) && code.m_keepsQuantity)
    base->SetFieldDouble(base->FieldIndex(bi::ArgText(a, 3)), code.m_quantity);
  r.SetLogical(true);
  return 0;
}

BI_HANDLER(FnDFlt) { (void)ev; return FilterBuiltin(a, r, kDebit); }
BI_HANDLER(FnCFlt) { (void)ev; return FilterBuiltin(a, r, kCredit); }
BI_HANDLER(FnDAFlt) { (void)ev; return FilterBuiltin(a, r, kDebitCode); }
BI_HANDLER(FnCAFlt) { (void)ev; return FilterBuiltin(a, r, kCreditCode); }
BI_HANDLER(FnLName) { (void)ev; return NameBuiltin(a, r, false); }
BI_HANDLER(FnRName) { (void)ev; return NameBuiltin(a, r, true); }

}  // namespace acctbi
