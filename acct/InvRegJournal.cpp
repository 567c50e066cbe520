// CInvRegHandler: a document into the postings journal and out of it.
#include "acct/DocJournal.h"
#include "acct/DocKeys.h"
#include "acct/InvRegHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

void CInvRegHandler::SetJournalLink(bool on) {
  if (!m_pTable || !m_pTable->IsOpen()) return;
  // Untrimmed: a kind of two characters is "22 ".
  const std::string kindKey = Raw(TYPE) + Raw(D_TYPE);
  if (plat::TrimRight(kindKey).size() < 3 || plat::Trim(Raw(TYPE)).empty()) return;
  CValue date;
  DocumentDate(&date);
  if (SwitchJournalLink(*m_pTable, FieldNumber(ISCONT), FieldNumber(B_CODE), on, kindKey, m_journalWindow,
                        kBase, date, Raw(TYPE)))
    TakeOutOfJournal("");
}

bool CInvRegHandler::TakeOutOfJournal(std::string_view key) {
  if (!m_pTable) return false;
  CDbTable& t = *m_pTable;
  CTableUseScope scope;
  if (!key.empty()) {
    // The found document stays current: the journal's caller works on it.
    scope.Add(kBase, 2, false);
    if (!scope.Open(false) || !t.Seek(key, false, tbl::kSeekExact)) return false;
  }
  CValue date, code;
  DocumentDate(&date);
  if (!MakeCodeKey(&code, date, nullptr)) return false;
  t.SetFieldText(FieldNumber(B_CODE), code.Deref().TextView());
  const CValue no(false);
  t.SetFieldValue(FieldNumber(ISCONT), &no);
  return t.Commit(true);
}
