#include "acct/DocLinks.h"

#include <string>

#include "acct/DocKeys.h"
#include "acct/DocRegHandler.h"
#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "db/TblHandler.h"
#include "platform/Text.h"

namespace {

// "Для корректировки отключите привязку документа к Журналу Проводок!"
constexpr int kMsgLinkedToJournal = 829;
constexpr int kDocRegister = 57;
constexpr int kDocRegisterOrder = 3;

bool LinkedToJournal(CDbTable* base) {
  const int field = base->FieldIndex("ISCONT");
  return field >= 0 && base->GetFieldValue(field).GetLogical();
}

// The operation of a linked document moves with the postings journal's
// handler (base 30), which gives the new key; the sheet follows while it is
// linked to the journal. A document without a key has no operation to move.
bool MoveLinkedOperation(const CValue& date, CValue* key) {
  std::string moved(plat::TrimRight(key->Deref().TextView()));
  if (moved.empty()) return false;
  CTableUseScope scope;
  scope.Add(kJournalBase, 1);
  scope.Add(CPrimDocHandler::kBase, 1);
  if (!scope.Open()) return false;
  auto* journal = dynamic_cast<CJournalHandler*>(GetTable(kJournalBase)->m_pHandler);
  if (!journal) return false;
  if (!journal->MoveOperation(date, &moved, journal->GetSheetLink() != nullptr, nullptr, nullptr))
    return false;
  *key = CValue(moved);
  return true;
}

// Deletes the register's current entry with the register's no-check flag
// set, so that the entry does not reach back to the record being deleted.
bool DeleteRegisterEntry(CDbTable* reg) {
  CDocRegNoCheckScope noCheck;
  return reg->Delete();
}

}  // namespace

bool RekeyDocumentCode(CDbTable* base, const CValue& date) {
  if (!base) return false;
  const int field = base->FieldIndex("B_CODE");
  if (field < 0) return false;
  CValue key = base->GetFieldValue(field);
  if (LinkedToJournal(base)) {
    if (!MoveLinkedOperation(date, &key)) return false;
    return base->PutField(field, &key);
  }
  const std::string old(key.Deref().TextView());
  const CValue number(old.size() > 5 ? std::string_view(old).substr(5, 4) : std::string_view());
  CValue newKey;
  if (!MakeCodeKey(&newKey, date, &number)) return false;
  return base->PutField(field, &newKey);
}

bool CheckIsCont(CDbTable* base, bool show) {
  if (!base || !LinkedToJournal(base)) return false;
  if (show) ShowMessage(nullptr, kMsgLinkedToJournal);
  return true;
}

bool ClearDocumentLink(CDbTable* base, int flagField) {
  if (!base) return false;
  if (!base->GetFieldValue(flagField).GetLogical()) return true;
  if (!base->m_pHandler) return false;
  CValue mode(3);
  CValue key;
  if (!base->m_pHandler->GetLinkKey(&mode, &key, nullptr)) return false;
  const std::string linkKey(key.Deref().TextView());
  if (linkKey.empty()) return false;
  CTableUseScope scope(kDocRegister, kDocRegisterOrder);
  if (!scope.Open()) return false;
  CDbTable* reg = GetTable(kDocRegister);
  if (!reg || !reg->Seek(linkKey)) return true;
  if (!DeleteRegisterEntry(reg)) return false;
  const CValue cleared(false);
  return base->PutField(flagField, &cleared);
}
