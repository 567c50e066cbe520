// The primary documents behind the sides of a posting.
#include <string>

#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

// Links each side of a posting to a primary document. A side's kind key is made from its account,
// while the document itself is found under the posting's B_CODE followed by that side's document
// code. GetDocKindKey gives the kind key only for a side flagged as having a document; SideKindKey
// gives it regardless, for sides that might still get one. Finding, opening and rekeying build on
// these two, and DoDocument falls back on a typed description when no document opens.
bool CJournalHandler::GetDocKindKey(std::string* key, bool debit) {
  if (!m_pTable || !Logical(debit ? D_ISDOC : C_ISDOC)) return false;
  *key = SideKindKey(debit);
  return true;
}

// Sides 1 means debit alone, 2 credit alone, and other values both. Without newKey the side's
// document code and flag and P_DOC are cleared. With it the posting is left untouched, so B_CODE
// remains the caller's to change.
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

// Attached documents on either side are looked for before the kinds table is opened, so a flagged
// credit side wins over a debit side that merely has a matching kind. Within one pass debit comes
// first. When nothing is found, debit is not written.
bool CJournalHandler::FindDocKind(bool* debit, int which) {
  if (!m_pTable) return false;
  const bool askDebit = which != 2, askCredit = which != 1;
  for (bool d : {true, false}) {
    if ((d && !askDebit) || (!d && !askCredit)) continue;
    if (Logical(d ? D_ISDOC : C_ISDOC)) {
      if (debit) *debit = d;
      return true;
    }
  }
  CPrimDocHandler* kinds = DocKinds();
  if (!kinds) return false;
  CTableUseScope scope(CPrimDocHandler::kBase, 1);
  if (!scope.Open(false)) return false;
  for (bool d : {true, false}) {
    if ((d && !askDebit) || (!d && !askCredit)) continue;
    if (kinds->FindKind(SideKindKey(d)) > 0) {
      if (debit) *debit = d;
      return true;
    }
  }
  return false;
}

std::string CJournalHandler::SideKindKey(bool debit) const {
  std::string account(plat::TrimLeft(Raw(debit ? D_COUNT : C_COUNT)));
  // Cuts or pads to two characters, so the key has three: "62.1" gives "62D" on the debit side and
  // "5" gives "5 C" on the credit side.
  account.resize(2, ' ');
  return account + (debit ? "D" : "C");
}

bool CJournalHandler::OpenPrimaryDoc(bool debit, CWndBase* caller) {
  CPrimDocHandler* kinds = DocKinds();
  if (!m_pTable || !kinds) return false;
  std::string kind;
  // A side without a document yet still gets a kind, taken from its account.
  if (!GetDocKindKey(&kind, debit)) kind = SideKindKey(debit);
  const std::string docKey = Raw(B_CODE) + Raw(debit ? D_DCODE : C_DCODE);
  return kinds->OpenDocument(this, kind, docKey, debit, nullptr, caller);
}

bool CJournalHandler::DoDocument(bool input, CWndBase* caller) {
  if (!m_pTable) return false;
  bool debit = false;
  if (FindDocKind(&debit, 0)) {
    if (OpenPrimaryDoc(debit, caller)) return true;
    bool credit = false;
    // Credit receives the side that was found, so false means the credit side. This second try is
    // needed only after debit, as otherwise credit has just failed.
    if (debit && FindDocKind(&credit, 2) && !credit && OpenPrimaryDoc(false, caller)) return true;
  }
  if (!input || !g_pSystemApp) return false;
  const int field = FieldNumber(P_DOC);
  if (field < 0) return false;
  CValue value(Text(P_DOC));
  const int length = m_pTable->GetFields()[static_cast<std::size_t>(field)].len;
  if (!g_pSystemApp->InputValue(std::string("Первичный документ"_w).c_str(), &value, 'C', length, 0,
                                nullptr, nullptr, nullptr, false))
    return false;
  std::string text = value.Deref().IsText() ? value.Deref().String() : std::string();
  // Text longer than the field is refused, not cut.
  if (text.size() > static_cast<std::size_t>(length)) return false;
  // The record is locked after the input, so it is not held while the user types.
  if (!m_pTable->Lock(true)) return false;
  PutText(P_DOC, text);
  const bool ok = m_pTable->Commit(true);
  m_pTable->Unlock(true);
  return ok;
}
