// Operations that move or remove postings: a new date for an operation,
// the delete of a posting, and the unlinking of a document's operation.
#include <string>
#include <vector>

#include "acct/DocKeys.h"
#include "acct/DocLinks.h"
#include "acct/JournalDetail.h"
#include "acct/JournalHandler.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

namespace {

constexpr const char* kNoNumber = "0000";

// Whether date lies within the working period's saved bounds.
bool InSavedBounds(const CValue& date) {
  if (!g_pPeriod) return false;
  const CPeriod& p = *g_pPeriod;
  return date.IsGreaterOrEqual(p.m_savedStart) && date.IsLessOrEqual(p.m_savedEnd);
}

}  // namespace

bool CJournalHandler::MoveOperation(const CValue& newDate, std::string* key, bool sheetKept,
                                    int* counter, CWndBase* window) {
  if (!m_pTable) return false;
  CDbTable& t = *m_pTable;
  const std::string oldKey = key && !key->empty() ? *key : Raw(B_CODE);
  // A journal holds one year, and its keys carry no year: a date of
  // another year would be read back as this year's.
  if (!journal::InWorkingYear(newDate)) {
    ShowMessage(nullptr, kMsgDateNotInRange);
    return false;
  }
  const std::string number = oldKey.size() >= 9 ? oldKey.substr(5, 4) : std::string(kNoNumber);
  const bool numbered = number != kNoNumber;
  CValue oldDate;
  MakeDateFromDayMonth(&oldDate, oldKey, 0);
  if ((numbered || IsSecondJournal()) && oldDate.IsEqualTo(newDate.Deref())) {
    if (key) *key = oldKey;
    return true;
  }

  auto* tblWnd = dynamic_cast<CTblWnd*>(window);
  const std::string user = SysVarText(SysVar::User_Code);
  CJournalPosition position(t);
  std::string newKey;
  {
    CValue made;
    const CValue code(numbered ? number : std::string());
    if (!MakeCodeKey(&made, newDate, &code)) return false;
    newKey = made.Deref().String();
  }
  // The second journal never numbers its operations: they keep "0000".
  if (!IsSecondJournal() && (!numbered || t.Seek(newKey, false, tbl::kSeekExact))) {
    if (!IssueKey(newDate, journal::WorkingYear(), &newKey)) return false;
  }
  const bool wasInside = InSavedBounds(oldDate);
  const bool isInside = InSavedBounds(newDate.Deref());
  while (t.Seek(oldKey, false, tbl::kSeekExact)) {
    if (!RekeyDocuments(0, false, &newKey)) return false;
    PutText(B_CODE, newKey);
    if (!t.Commit(false)) return false;
    if (sheetKept && wasInside != isInside) Apply(isInside);
    if (counter) {
      bool visible = true;
      if (position.FilterWasOn()) {
        t.m_filterOn = true;
        visible = t.FilterAccepts();
        t.m_filterOn = false;
      }
      if (visible && tblWnd && tblWnd->m_filterOn) visible = tblWnd->CheckFilter();
      if (visible && position.OrderBefore() != 1) visible = Text(U_CODE) == plat::Trim(user);
      if (visible) ++*counter;
    }
  }
  if (key) *key = newKey;
  return true;
}

bool CJournalHandler::CanDelete() {
  if (!m_pTable) return false;
  if (IsSecondJournal()) return true;
  CDbTable& t = *m_pTable;
  if (!RekeyDocuments(0, false, nullptr)) return false;
  if (!ClearDocumentLink(&t, FieldNumber(ISPREP))) return false;
  if (Logical(ROOT)) {
    CJournalPosition position(t);
    const long self = t.GetRecNo();
    const int creator = static_cast<int>(Number(N_OBJ));
    const std::string key = Raw(B_CODE);
    CValue type(plat::TrimRight(Raw(TYPE)));
    PutNumber(N_OBJ, 0);
    PutText(TYPE, "");
    if (!t.Commit(false)) return false;
    // The next posting of the operation becomes its first.
    if (t.Seek(key, false, tbl::kSeekExact)) {
      while (!t.IsEof() && t.GetRecNo() == self) t.Skip(1, false);
      bool first = true;
      for (; !t.IsEof() && Raw(B_CODE) == key; t.Skip(1, false)) {
        if (t.GetRecNo() == self) continue;
        if (first) {
          PutLogical(ROOT, true);
          first = false;
        }
        if (creator > 0) {
          PutNumber(N_OBJ, 0);
          PutText(TYPE, "");
        }
        if (!t.Commit(false)) return false;
        if (creator <= 0) break;
      }
    }
    if (creator > 0) {
      CDbTable* base = GetTable(creator);
      if (base && base->m_pHandler && base != &t) {
        CValue mode(1);
        CValue keyValue(key);
        base->m_pHandler->GetLinkKey(&mode, &type, &keyValue);
      }
    }
  }
  // A commit above released the record lock that the delete holds.
  if (!t.Lock(true)) return false;
  // The sheet must not keep what the journal no longer holds.
  Apply(false);
  return true;
}

bool CJournalHandler::UnlinkJournal(std::string_view key, int base) {
  if (!m_pTable) return false;
  CTableUseScope scope;
  scope.Add(m_pTable->GetTableNumber(), 1);
  scope.Add(31, 1);
  if (!scope.Open(false)) return false;
  CDbTable& t = *m_pTable;
  const std::string k(key);
  std::vector<long> records;
  if (!k.empty() && t.Seek(k, false))
    for (; !t.IsEof() && Raw(B_CODE).starts_with(k); t.Skip(1, false))
      if (static_cast<int>(Number(N_OBJ)) == base) records.push_back(t.GetRecNo());
  for (long r : records) {
    t.GoTo(r, false);
    if (t.IsDeleted()) continue;
    // The creating base is the caller: CanDelete must not call it back.
    PutText(TYPE, "");
    PutNumber(N_OBJ, 0);
    if (!t.Commit(false) || !t.Delete()) return false;
  }
  return true;
}
