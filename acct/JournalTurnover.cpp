// Sums over the journal: turnovers of months and the sums of one day.
#include <string>

#include "acct/DocKeys.h"
#include "acct/JournalDetail.h"
#include "acct/JournalHandler.h"
#include "core/NumCmp.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"

namespace {

// Whether a side's field (raw) matches key: it begins with it, or with wild
// it is the key followed by exactly one digit and blanks.
bool SideMatches(std::string_view field, std::string_view key, bool wild) {
  // With wild, key "50" accepts "501" followed by blanks, but refuses "50" alone, "5012" and
  // "50A".
  if (!field.starts_with(key)) return false;
  if (!wild) return true;
  const std::string_view rest = field.substr(key.size());
  if (rest.empty() || rest[0] < '0' || rest[0] > '9') return false;
  return rest.find_first_not_of(' ', 1) == std::string_view::npos;
}

}  // namespace

// Seeks to each month's key prefix and sums SUM_VALUE over the postings whose B_INC is set. Both
// totals are zeroed before the first return, so a journal that cannot be opened yields zeros.
// After a broken walk the result is false and the totals hold what was summed up to the break.
bool CJournalHandler::GetTurnover(std::string_view debitKey, std::string_view creditKey,
                                  double* debitTotal, double* creditTotal, bool debitByCode,
                                  bool creditByCode, int firstMonth, int lastMonth, bool pair,
                                  bool debitWild, bool creditWild) {
  double debit = 0, credit = 0;
  if (debitTotal) *debitTotal = 0;
  if (creditTotal) *creditTotal = 0;
  if (!m_pTable) return false;
  CTableUseScope scope(m_pTable->GetTableNumber(), 1);
  if (!scope.Open(false)) return false;
  CDbTable& t = *m_pTable;
  // Equal keys without pair ask for one account's turnover, so one matching side is enough: for
  // "51" twice, a posting 51/60 of 100 adds 100 to debit alone. Otherwise both sides must match
  // and both totals get the amount. An empty key without wild matches any field, which leaves that
  // side open.
  const bool same = debitKey == creditKey;
  const int debitField = FieldNumber(debitByCode ? LD_CODE : D_COUNT);
  const int creditField = FieldNumber(creditByCode ? LC_CODE : C_COUNT);
  const int amountField = FieldNumber(SUM_VALUE), included = FieldNumber(B_INC),
            keyField = FieldNumber(B_CODE);
  int counter = 0;
  bool unbroken = true;
  std::string key, d, c;
  for (int month = firstMonth; month <= lastMonth && unbroken; ++month) {
    // Month 0 would give the working period's key.
    const std::string monthKey = month >= 1 ? FormatPeriodKey(0, month, 0) : std::string();
    if (monthKey.empty() || !t.Seek(monthKey, false)) continue;
    while (!t.IsEof()) {
      t.ReadFieldRaw(keyField, &key, false);
      // The seek is by prefix, so the first key outside the month ends its walk.
      if (!key.starts_with(monthKey)) break;
      if (t.GetLogical(included)) {
        t.ReadFieldRaw(debitField, &d, false);
        t.ReadFieldRaw(creditField, &c, false);
        const bool dOk = SideMatches(d, debitKey, debitWild);
        const bool cOk = SideMatches(c, creditKey, creditWild);
        // The amount is read only for a posting that counts.
        if (pair ? dOk && cOk : (same && (dOk || cOk)) || (dOk && cOk)) {
          const double amount = t.GetFieldDouble(amountField);
          if (CNumCmp(amount).IsNotEqual(0)) {
            if (dOk) debit += amount;
            if (cOk) credit += amount;
          }
        }
      }
      if (!t.SkipWithBreak(&counter, false)) {
        unbroken = false;
        break;
      }
    }
  }
  if (debitTotal) *debitTotal = debit;
  if (creditTotal) *creditTotal = credit;
  return unbroken;
}

// Unlike GetTurnover this does not open the journal: if it is closed, or the day key is empty,
// both sums are 0. A posting whose two accounts both match counts on both sides.
void CJournalHandler::GetDaySums(std::string_view dayKey, std::string_view account,
                                 double* debitSum, double* creditSum) {
  double debit = 0, credit = 0;
  if (m_pTable && m_pTable->IsOpen()) {
    CDbTable& t = *m_pTable;
    // The caller's record, order and filter come back when this goes out of scope.
    CJournalPosition position(t);
    const std::string key(dayKey);
    const std::string match = AccountMatchText(account);
    if (!key.empty() && t.Seek(key, false)) {
      for (; !t.IsEof() && Raw(B_CODE).starts_with(key); t.Skip(1, false)) {
        if (!Logical(B_INC)) continue;
        const double amount = Number(SUM_VALUE);
        if (Raw(D_COUNT).starts_with(match)) debit += amount;
        if (Raw(C_COUNT).starts_with(match)) credit += amount;
      }
    }
  }
  if (debitSum) *debitSum = debit;
  if (creditSum) *creditSum = credit;
}
