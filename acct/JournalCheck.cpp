// The account checks of a posting and its inclusion in the turnovers.
#include <string>

#include "acct/AccountCode.h"
#include "acct/JournalHandler.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {
// "Не определен номер счета по Дебету!", "... по Кредиту!"
constexpr int kMsgNoDebit = 817;
constexpr int kMsgNoCredit = 818;
constexpr int kMsgNotInChart = 819;
constexpr int kMsgHasSubAccounts = 820;
constexpr int kMsgWrongCode = 821;
// "Счета не удовлетворяют фильтру. Продолжить?\n(Проводка в этом режиме будет не видна)"
constexpr int kAskHiddenByFilter = 822;
}  // namespace

int CJournalHandler::ValidateAccounts(std::string* text, bool store, SideAnswers* answers) {
  if (!m_pTable) return 0;
  int result = 0;
  std::string named;
  for (bool debit : {true, false}) {
    const Field account = debit ? D_COUNT : C_COUNT, code = debit ? LD_CODE : LC_CODE,
                quantity = debit ? D_QUANT : C_QUANT;
    named = Text(account);
    if (named.empty()) {
      result = debit ? kMsgNoDebit : kMsgNoCredit;
      break;
    }
    auto answer = [&] {
      SideAnswer a;
      CAccountCode check;
      if (!check.CheckSide(CValue(Raw(account)), CValue(Raw(code)))) {
        a.error = check.m_notChecked          ? kMsgAccountsUnchecked
                  : check.m_record == 0       ? kMsgNotInChart
                  : check.m_group             ? kMsgHasSubAccounts
                  : check.m_sectionNotFound   ? kMsgSectionNotFound
                  : check.m_analyticInvalid   ? kMsgWrongCode
                                              : 0;
      } else {
        a.keepsNoCode = check.m_section.empty();
      }
      return a;
    };
    SideAnswer side;
    if (answers) {
      auto [it, fresh] = answers->try_emplace(Raw(account) + Raw(code));
      if (fresh) it->second = answer();
      side = it->second;
    } else {
      side = answer();
    }
    if (side.error) {
      result = side.error;
      break;
    }
    if (side.keepsNoCode && !Text(code).empty()) {
      // An account kept without analytics holds neither a code nor a quantity.
      Apply(false);
      PutText(code, "");
      PutNumber(quantity, 0);
      Apply(true);
    }
  }
  if (text) *text = result ? named : std::string();
  // A posting that could not be checked is not wrong: its mark stays.
  if (store && result != kMsgAccountsUnchecked) {
    PutNumber(ERR, result);
    m_pTable->Commit(false);
  }
  return result;
}

bool CJournalHandler::CheckAccounts(bool include, bool show, bool* hidden) {
  if (hidden) *hidden = false;
  if (!m_pTable) return false;
  if (include) {
    std::string account;
    if (const int error = ValidateAccounts(&account, false)) {
      if (show) ShowMessage(plat::LoadTemplate(error, {account}));
      return false;
    }
    if (m_filterActive && !FilterAcceptsPosting()) {
      if (!show)
        include = false;
      else if (!AskYesNo(nullptr, kAskHiddenByFilter, true))
        return false;
      if (hidden) *hidden = true;
    }
  }
  Apply(false);
  PutLogical(B_INC, include);
  Apply(true);
  return true;
}
