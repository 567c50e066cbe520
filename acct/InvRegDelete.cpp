// CInvRegHandler: a document's deletion takes its postings, its register
// entry, its payments, its waybills' marks and its goods lines with it.
#include <string>
#include <vector>

#include "acct/DocJournal.h"
#include "acct/DocLinks.h"
#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "acct/TablePlace.h"
#include "app/Period.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

constexpr int kWaybillBase = 53;
constexpr int kGoodsLineBase = 62;

// The deleting flag for the life of the payments' deletion.
class CDeletingScope {
 public:
  explicit CDeletingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~CDeletingScope() { flag_ = false; }
  CDeletingScope(const CDeletingScope&) = delete;
  CDeletingScope& operator=(const CDeletingScope&) = delete;

 private:
  bool& flag_;
};

// Deletes every record whose key in the current order begins with key;
// the records are listed first, so a deleted one is never met again.
bool DeleteUnderKey(CDbTable& t, const std::string& key) {
  std::vector<long> records;
  for (bool found = t.Seek(key, false); found && !t.IsEof() && t.KeyMatches(key); t.Skip(1, false))
    if (!t.IsDeleted()) records.push_back(t.GetRecNo());
  for (long r : records) {
    t.GoTo(r, false);
    if (!t.Delete()) return false;
  }
  return true;
}

}  // namespace

bool CInvRegHandler::DeleteJournalPostings() {
  if (!m_pTable->GetLogical(FieldNumber(ISCONT))) return true;
  if (!UnpostDocument(Raw(B_CODE), kBase, false)) return false;
  return TakeOutOfJournal("");
}

bool CInvRegHandler::DeletePayments() {
  const std::string key = Raw(YEAR) + Raw(CODE);
  if (plat::Trim(key).empty() || !GetTable(CPaymentHandler::kBase)) return true;
  CTableUseScope scope(CPaymentHandler::kBase, 2);
  if (!scope.Open(false)) return true;
  CDbTable& p = *GetTable(CPaymentHandler::kBase);
  CDeletingScope deleting(m_deleting);
  return DeleteUnderKey(p, key);
}

void CInvRegHandler::ReleaseWaybills(std::string_view paymentNumber) {
  const std::string goods(plat::Trim(Raw(D_GOODS)));
  if (goods.empty() || !GetTable(kWaybillBase)) return;
  CTableUseScope scope(kWaybillBase, 1);
  if (!scope.Open(false)) return;
  CDbTable& w = *GetTable(kWaybillBase);
  const int field = w.FieldIndex("B_CODE");
  const int numberField = w.FieldIndex("D_NPP");
  for (bool found = w.Seek(goods, false); found && !w.IsEof() && w.KeyMatches(goods); w.Skip(1, false)) {
    if (!paymentNumber.empty() && plat::Trim(w.GetFieldRaw(numberField)) != paymentNumber) continue;
    w.SetFieldText(field, "");
    w.Commit(false);
  }
}

bool CInvRegHandler::OwnsGoodsLines() const {
  // The lines are keyed by CODE alone, and the numbers start again each
  // year: a carried document shares its CODE with one of this year.
  const std::string year = DocYearText(g_pPeriod ? g_pPeriod->m_year : 0);
  if (!m_pTable || Raw(YEAR) == year) return true;
  CTablePlace place(*m_pTable, 1);
  return !m_pTable->Seek(year + Raw(CODE), false, tbl::kSeekExact);
}

void CInvRegHandler::DeleteGoodsLines(bool owned) {
  CDbTable* lines = GetTable(kGoodsLineBase);
  const std::string code = Raw(CODE);
  if (!owned || !lines || !lines->IsOpen() || plat::Trim(code).empty()) return;
  CTablePlace place(*lines, 1);
  DeleteUnderKey(*lines, code);
}

bool CInvRegHandler::CanDelete() {
  if (!m_pTable) return true;
  const bool ownsLines = OwnsGoodsLines();
  if (!DeleteJournalPostings()) return false;
  if (m_pTable->GetLogical(FieldNumber(ISPREP)) && !ClearDocumentLink(m_pTable, FieldNumber(ISPREP)))
    return false;
  if (!DeletePayments()) return false;
  ReleaseWaybills("");
  m_pTable->SetFieldText(FieldNumber(D_GOODS), "");
  DeleteGoodsLines(ownsLines);
  return true;
}
