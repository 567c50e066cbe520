// Postings written into the exchange files and read back as new operations.
#include <string>

#include "acct/DocKeys.h"
#include "acct/ExchangeExport.h"
#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {
constexpr int kMsgBadDay = 780;
}  // namespace

bool CJournalHandler::ExportPosting() {
  CDbTable* copy = m_pExchange ? m_pExchange->CopyOf(kJournalBase) : nullptr;
  if (!m_pTable || !copy) return false;
  if (!copy->AppendBlank()) return false;
  CopyFieldsByName(*m_pTable, *copy);
  copy->SetFieldIntByName("N_OBJ", 0);
  copy->SetFieldTextByName("TYPE", "");
  copy->SetFieldTextByName("ISPREP", "F");
  if (!copy->Commit(false)) return false;
  CPrimDocHandler* kinds = DocKinds();
  for (bool debit : {true, false}) {
    std::string kind;
    if (!kinds || !GetDocKindKey(&kind, debit)) continue;
    if (!kinds->CopyForExchange(kind, Raw(B_CODE) + Raw(debit ? D_DCODE : C_DCODE), *m_pExchange))
      return false;
  }
  return true;
}

bool CJournalHandler::ImportExchange() {
  CDbTable* copy = m_pExchange ? m_pExchange->CopyOf(kJournalBase) : nullptr;
  if (!m_pTable || !copy) return false;
  CDbTable& t = *m_pTable;
  // The default date, the filters and the join come back on every way out.
  struct Kept {
    CJournalHandler& j;
    CValue date = j.m_defaultDate;
    bool filter = j.m_filterActive;
    bool baseFilter = j.m_pTable->m_filterOn;
    ~Kept() {
      j.m_defaultDate = date;
      j.m_filterActive = filter;
      j.m_pTable->m_filterOn = baseFilter;
      j.SetJoin(false);
    }
  } kept{*this};
  m_filterActive = false;
  t.m_filterOn = false;
  CPrimDocHandler* kinds = DocKinds();
  const int year = g_pPeriod ? g_pPeriod->m_year : 0;
  const std::string user = SysVarText(SysVar::User_Code);

  copy->SetOrder(copy->GetIndexCount() > 0 ? 1 : 0);
  copy->GoTop(false);
  while (!copy->IsEof()) {
    const std::string oldKey = copy->GetFieldRawByName("B_CODE");
    SetJoin(false);
    CValue day;
    if (!MakeDateFromDayMonth(&day, oldKey, year)) {
      ShowMessage(nullptr, kMsgBadDay);
      return false;
    }
    m_defaultDate = day;
    std::string newKey;
    while (!copy->IsEof() && copy->GetFieldRawByName("B_CODE") == oldKey) {
      if (!t.Append(false, false, nullptr, nullptr)) return false;
      // The key, the place in the operation, the base and the user are the
      // journal's own.
      CopyFieldsByName(*copy, t, {"U_CODE", "B_CODE", "N_OBJ", "NPP", "ROOT"});
      PutText(U_CODE, user);
      if (newKey.empty()) {
        newKey = Raw(B_CODE);
        SetJoin(true, newKey);
      }
      for (bool debit : {true, false}) {
        if (!Logical(debit ? D_ISDOC : C_ISDOC)) continue;
        std::string kind;
        bool found = false;
        if (kinds && GetDocKindKey(&kind, debit) &&
            !kinds->ImportFromExchange(kind, newKey, oldKey, *m_pExchange, debit, &found))
          return false;
        if (!found) {
          // No document came with the posting: the side points at none.
          PutLogical(debit ? D_ISDOC : C_ISDOC, false);
          PutText(debit ? D_DCODE : C_DCODE, "");
        }
      }
      ValidateAccounts(nullptr, true);
      // Made durable once, at the end: never a sync a posting.
      if (!t.Commit(false)) return false;
      Apply(true);
      copy->Delete();
      copy->Commit(false);
      copy->Skip(1, false);
    }
  }
  t.Commit(true);
  return true;
}
