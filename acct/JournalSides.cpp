// A side's new account, chosen on behalf of a window, or a side emptied.
#include <string>

#include "acct/AccountCode.h"
#include "acct/JournalHandler.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "platform/Text.h"

bool CJournalHandler::SetSideAccount(std::string_view text, bool clear, bool debit, CWndBase* window,
                                     bool analytic) {
  // The second journal holds the working postings of the operations
  // window, which names their document's base before they are written.
  if (!m_pTable || (!IsSecondJournal() && !IsOwnPosting(true))) return false;
  const Field account = debit ? D_COUNT : C_COUNT, code = debit ? LD_CODE : LC_CODE,
              quantity = debit ? D_QUANT : C_QUANT;
  const int side = debit ? 1 : 2;
  if (clear) {
    if (!RekeyDocuments(side, true, nullptr)) return false;
    Apply(false);
    PutText(account, "");
    PutText(code, "");
    PutNumber(quantity, 0);
  } else {
    // The choice comes first: a choice given up must leave the posting
    // with its account and its document.
    const double kept = Number(quantity);
    Apply(false);
    CAccountCode chosen{std::string(plat::Trim(text))};
    if (IsSecondJournal() && analytic) chosen.m_section = Text(code);
    if (!chosen.Choose(window, analytic)) {
      Apply(true);
      return false;
    }
    std::string before(plat::TrimLeft(Raw(account)));
    std::string after(plat::TrimLeft(chosen.m_key));
    before.resize(2, ' ');
    after.resize(2, ' ');
    if (before != after && !RekeyDocuments(side, true, nullptr)) {
      Apply(true);
      return false;
    }
    PutText(account, chosen.m_key);
    PutText(code, chosen.m_code);
    // A quantity asked for the chosen object replaces the one kept.
    PutNumber(quantity, chosen.m_keepsQuantity && chosen.m_quantity != 0 ? chosen.m_quantity : kept);
    Apply(true);
  }
  if (Logical(B_INC)) {
    bool hidden = false;
    CheckAccounts(true, false, &hidden);
  }
  PutText(U_CODE, SysVarText(SysVar::User_Code));
  return true;
}
