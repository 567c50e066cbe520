// The primary documents behind the sides of a posting.
#include <string>

#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "db/DbTable.h"
#include "platform/Text.h"

bool CJournalHandler::GetDocKindKey(std::string* key, bool debit) {
  if (!m_pTable || !Logical(debit ? D_ISDOC : C_ISDOC)) return false;
  std::string account(plat::TrimLeft(Raw(debit ? D_COUNT : C_COUNT)));
  account.resize(2, ' ');
  *key = account + (debit ? "D" : "C");
  return true;
}

bool CJournalHandler::RekeyDocuments(int sides, bool ask, const std::string* newKey) {
  if (!m_pTable) return false;
  CPrimDocHandler* kinds = DocKinds();
  for (bool debit : {true, false}) {
    if ((debit && sides == 2) || (!debit && sides == 1)) continue;
    std::string kind;
    if (!GetDocKindKey(&kind, debit)) continue;
    const std::string code = Raw(debit ? D_DCODE : C_DCODE);
    const std::string docKey = Raw(B_CODE) + code;
    const std::string sideKey = newKey ? *newKey + code : std::string();
    if (kinds && !kinds->RekeyDocument(kind, docKey, ask, newKey ? &sideKey : nullptr, false))
      return false;
    if (!newKey) {
      PutText(debit ? D_DCODE : C_DCODE, "");
      PutLogical(debit ? D_ISDOC : C_ISDOC, false);
      PutText(P_DOC, "");
    }
  }
  return true;
}
