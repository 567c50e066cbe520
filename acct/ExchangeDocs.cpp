// The primary documents of postings that travel in the exchange files.
#include "acct/ExchangeExport.h"
#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "app/DocNumHandler.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

// True also covers having nothing to copy: an unknown kind, a document base that does not open, a
// document not found. False means that the kind's base is not registered, the set holds no open
// copy of it, or the record could not be written.
bool CPrimDocHandler::CopyForExchange(std::string_view kind, std::string_view docKey,
                                      CExchangeExport& exchange) {
  CTableUseScope kinds(kBase, 1);
  if (!kinds.Open(false)) return true;
  const int base = FindKind(kind);
  if (base <= 0) return true;
  if (!GetTable(base)) return false;
  CTableUseScope docs(base, 1);
  if (!docs.Open(false)) return true;
  CDbTable& d = *GetTable(base);
  if (!d.Seek(docKey, false, tbl::kSeekExact)) return true;
  CDbTable* copy = exchange.CopyOf(base);
  if (!copy || !copy->AppendBlank()) return false;
  // CODE and B_CODE travel unchanged, so the import can find the document under its old key.
  CopyFieldsByName(d, *copy);
  return copy->Commit(false);
}

// Works on the journal's current posting, which must still hold the old document code on the given
// side. With oldKey K1 and code 007 the copy is sought as K1007; given the new code 012 and newKey
// K2, the document is stored under K2012.
bool CPrimDocHandler::ImportFromExchange(std::string_view kind, std::string_view newKey,
                                         std::string_view oldKey, CExchangeExport& exchange,
                                         bool debit, bool* found) {
  if (found) *found = false;
  CTableUseScope kinds(kBase, 1);
  if (!kinds.Open(false)) return true;
  const int base = FindKind(kind);
  CDbTable* copy = base > 0 && GetTable(base) ? exchange.CopyOf(base) : nullptr;
  if (!copy) return true;
  CDbTable* posting = GetTable(kJournalBase);
  auto* journal = posting ? dynamic_cast<CJournalHandler*>(posting->m_pHandler) : nullptr;
  if (!journal) return true;
  const int side = journal->FieldNumber(debit ? CJournalHandler::D_DCODE : CJournalHandler::C_DCODE);
  const std::string oldDocKey = std::string(oldKey) + posting->GetFieldRaw(side);
  if (!copy->Seek(oldDocKey, false, tbl::kSeekExact)) return true;
  // Set before the steps that can fail, so false together with found tells that the document was
  // there but was not taken over.
  if (found) *found = true;

  CTableUseScope docs(base, 1);
  if (!docs.Open(false)) return false;
  CDbTable& d = *GetTable(base);
  if (!d.AppendBlank()) return false;
  CopyFieldsByName(*copy, d);
  std::string newCode;
  if (!IssueYearNumber(m_pCounters, "DOC", &newCode)) {
    // Without a new number the record just appended would stay as a stray carrying the old code.
    d.Delete();
    d.Commit(true);
    return false;
  }
  d.SetFieldTextByName("CODE", newCode);
  // The document is found by its posting's key and the side's code, as
  // every document of a posting is.
  d.SetFieldTextByName("B_CODE", std::string(newKey) + newCode);
  if (!d.Commit(false)) return false;
  // The posting gets the new code once the document is written; the posting itself is not
  // committed here.
  posting->SetFieldText(side, newCode);
  // Taken out of the copy, so that a later search does not bring the same document in twice.
  copy->Delete();
  copy->Commit(false);
  return true;
}
