/*
 * Finds, creates, clears and reads monthly rows by one composed key: the account widened to a
 * fixed width, then two month digits. PrepareAccount and GetBalance both end in SeekRow, which
 * puts the table in order 1 and moves its current record. The field numbers start at -1, so
 * BindFields has to run before any row is read or written.
 */
#include "acct/MonthRestHandler.h"

#include <cstdio>

#include "acct/AcctPlanHandler.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

// BindFieldNames fills m_fields by position, so this order must stay that of the Field enum.
constexpr const char* kNames[CMonthRestHandler::kFieldCount] = {
    "B_MONTH", "N_COUNT", "D_REST1", "C_REST1", "D_ACC",  "C_ACC",  "D_SALDO",
    "C_SALDO", "D_QREST1", "C_QREST1", "D_QACC", "C_QACC", "D_QSALDO", "C_QSALDO"};

// Trailing blanks go before the widening, so "60" and "60  " give the same key.
std::string Padded(std::string_view account) {
  return CAcctPlanHandler::Widen(plat::TrimRight(account), CMonthRestHandler::kKeyWidth);
}

}  // namespace

std::string MonthText(int month) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", month);
  return buf;
}

CMonthRestHandler::CMonthRestHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

void CMonthRestHandler::BindFields() { BindFieldNames(kNames, m_fields); }

bool CMonthRestHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  *key = m_pTable->FieldsText(FieldNumber(N_COUNT), FieldNumber(B_MONTH));
  return true;
}

bool CMonthRestHandler::SeekRow(std::string_view account, int month) {
  if (m_pTable->GetOrder() != 1) m_pTable->SetOrder(1);
  return m_pTable->Seek(Padded(account) + MonthText(month), true, tbl::kSeekExact);
}

bool CMonthRestHandler::PrepareAccount(std::string_view account, int month, bool append,
                                       bool zero) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  if (t.GetOrder() != 1) t.SetOrder(1);
  const std::string padded = Padded(account);
  bool ok = true;
  // The soft seek may land on a later month: with month 4 and a first row of month 6, the clearing
  // starts at 6.
  if (zero && t.Seek(padded + MonthText(month), false, tbl::kSeekSoft)) {
    const int accountField = FieldNumber(N_COUNT);
    for (; !t.IsEof() && t.GetFieldRaw(accountField) == padded; t.Skip(1, false)) {
      t.ReadRecord(false);
      bool changed = false;
      for (int f = D_REST1; f < kFieldCount; ++f) {
        const int field = FieldNumber(static_cast<Field>(f));
        if (field >= 0 && t.GetFieldDouble(field) != 0) {
          t.SetFieldDouble(field, 0);
          changed = true;
        }
      }
      if (changed) ok = t.Commit() && ok;
    }
  }
  // The clearing leaves the table past the account's rows, so the month is sought again.
  if (SeekRow(account, month)) return ok;
  // Without append a missing row is no failure; the result tells only of the writes.
  if (!append) return ok;
  if (!t.AppendBlank()) return false;
  t.SetFieldText(FieldNumber(N_COUNT), padded);
  t.SetFieldText(FieldNumber(B_MONTH), MonthText(month));
  for (int f = D_REST1; f < kFieldCount; ++f) t.SetFieldDouble(FieldNumber(static_cast<Field>(f)), 0);
  return t.Commit() && ok;
}

void CMonthRestHandler::GetBalance(int measure, int month, std::string_view account,
                                   double* debit, double* credit, bool wildcard) {
  double d = 0, c = 0;
  if (m_pTable && m_pTable->IsOpen()) {
    const Field debitField = measure == kOpening ? D_REST1 : measure == kTurnover ? D_ACC : D_SALDO;
    // Each credit field follows its debit field in the enum: kTurnover gives D_ACC (4) and so
    // C_ACC (5).
    const Field creditField = static_cast<Field>(debitField + 1);
    const std::string stem(wildcard ? plat::Trim(account) : account);
    for (int digit = 0; digit < (wildcard ? 10 : 1); ++digit) {
      // With wildcard "60" reads "600" to "609"; the row of "60" itself is not added.
      const std::string key = wildcard ? stem + static_cast<char>('0' + digit) : stem;
      if (!SeekRow(key, month)) continue;
      d += m_pTable->GetFieldDouble(FieldNumber(debitField));
      c += m_pTable->GetFieldDouble(FieldNumber(creditField));
    }
  }
  if (debit) *debit = d;
  if (credit) *credit = c;
}
