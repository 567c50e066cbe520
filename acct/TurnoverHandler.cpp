/*
 * Writes, clears and sums monthly turnovers through order 1 of the table, whose key joins month,
 * debit and credit text at full width, so accounts pass through Account before any seek.
 * SetTurnover finds or appends one row, ClearFromMonth zeroes amounts and keeps the rows, and
 * GetTurnoverSum adds up exact-key hits. GetCrossTurnover goes the other way: it feeds rows to the
 * correspondence handler, with parents looked up in the chart. These four share the table's
 * current record and order and restore neither.
 */
#include "acct/TurnoverHandler.h"

#include "acct/AcctPlanHandler.h"
#include "acct/CorrHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TablePlace.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Text.h"

namespace {

// The order must follow the Field enum, since FieldNumber indexes by it. A name left out would
// still compile, as a null pointer in the last place.
constexpr const char* kNames[CTurnoverHandler::kFieldCount] = {"B_MONTH", "D_COUNT", "C_COUNT",
                                                               "D_SUM"};

std::string Account(std::string_view text) {
  // Trimming comes first so that "60" and "60 " give the same part of the key.
  return CAcctPlanHandler::Widen(plat::Trim(text), CCorrHandler::kAccountWidth);
}

}  // namespace

CTurnoverHandler::CTurnoverHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

void CTurnoverHandler::BindFields() { BindFieldNames(kNames, m_fields); }

// The three fields stand in the order in which the seeks below join them (m + d + c); changing one
// side alone would make every exact seek miss.
bool CTurnoverHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  *key = m_pTable->FieldsText(FieldNumber(B_MONTH), FieldNumber(D_COUNT), FieldNumber(C_COUNT));
  return true;
}

bool CTurnoverHandler::ClearFromMonth(int month) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  if (t.GetOrder() != 1) t.SetOrder(1);
  bool ok = true;
  const int sum = FieldNumber(D_SUM);
  // The soft seek stops at the next key when the month has no row: with rows for months 2 and 5,
  // clearing from 3 starts at 5. Reaching the end means there is nothing to clear, which counts as
  // success.
  if (!t.Seek(MonthText(month), false, tbl::kSeekSoft) && t.IsEof()) return true;
  for (; !t.IsEof(); t.Skip(1, false)) {
    t.ReadRecord(false);
    if (t.GetFieldDouble(sum) == 0) continue;
    t.SetFieldDouble(sum, 0);
    // Commit stands before ok so that it runs even after an earlier failure; one bad row does not
    // stop the rest. D_SUM is no part of the key, so the row keeps its place and Skip goes on
    // correctly.
    ok = t.Commit() && ok;
  }
  return ok;
}

bool CTurnoverHandler::SetTurnover(int month, std::string_view debit, std::string_view credit,
                                   double amount) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  if (t.GetOrder() != 1) t.SetOrder(1);
  const std::string m = MonthText(month), d = Account(debit), c = Account(credit);
  if (!t.Seek(m + d + c, true, tbl::kSeekExact)) {
    if (!t.AppendBlank()) return false;
    t.SetFieldText(FieldNumber(B_MONTH), m);
    t.SetFieldText(FieldNumber(D_COUNT), d);
    t.SetFieldText(FieldNumber(C_COUNT), c);
  }
  // The amount replaces what the row held: setting 100 and then 40 leaves 40.
  t.SetFieldDouble(FieldNumber(D_SUM), amount);
  return t.Commit();
}

double CTurnoverHandler::GetTurnoverSum(int month, std::string_view debit,
                                        std::string_view credit, bool debitWild,
                                        bool creditWild) {
  if (!m_pTable || !m_pTable->IsOpen()) return 0;
  CDbTable& t = *m_pTable;
  if (t.GetOrder() != 1) t.SetOrder(1);
  const std::string m = MonthText(month), ds(plat::Trim(debit)), cs(plat::Trim(credit));
  double sum = 0;
  // A wildcard side is tried with each of ten digits, so "60." becomes "60.0" to "60.9" and the
  // bare account is not counted. Wildcards on both sides make 100 exact seeks; a missing pair adds
  // nothing.
  for (int i = 0; i < (debitWild ? 10 : 1); ++i) {
    const std::string d = Account(debitWild ? ds + static_cast<char>('0' + i) : ds);
    for (int j = 0; j < (creditWild ? 10 : 1); ++j) {
      const std::string c = Account(creditWild ? cs + static_cast<char>('0' + j) : cs);
      if (t.Seek(m + d + c, true, tbl::kSeekExact)) sum += t.GetFieldDouble(FieldNumber(D_SUM));
    }
  }
  return sum;
}

bool CTurnoverHandler::GetCrossTurnover(std::string_view accountText, std::string_view parentText,
                                        int first, int last, bool both) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  auto* corr = PartnerHandler<CCorrHandler>(CCorrHandler::kBase, true);
  auto* chart = PartnerHandler<CAcctPlanHandler>(CAcctPlanHandler::kBase, true);
  if (!corr || !chart) return false;
  CDbTable& t = *m_pTable;
  CDbTable& c = *corr->m_pTable;
  CDbTable& plan = *chart->m_pTable;
  CTablePlace chartPlace(plan, 1);
  CTablePlace corrPlace(c, 1);
  if (t.GetOrder() != 1) t.SetOrder(1);
  const std::string account = Account(accountText);
  const std::string parent = plat::PadRight(plat::Trim(parentText), CCorrHandler::kUpperWidth);
  const int keyField = FieldNumber(B_MONTH), debitField = FieldNumber(D_COUNT),
            creditField = FieldNumber(C_COUNT), sumField = FieldNumber(D_SUM);
  // The parent of an account in the chart, "" when the chart lacks it.
  auto parentOf = [&](const std::string& a) {
    if (!plan.Seek(a, false, tbl::kSeekExact)) return std::string();
    return plan.GetFieldRaw(chart->FieldNumber(CAcctPlanHandler::N_UPCOUNT));
  };
  bool ok = true;
  // With both set, all twelve months are walked so that every debit pair gets listed, but only the
  // asked range carries money: for 4 to 6, a row of month 2 is passed on with 0.
  for (int month = both ? 1 : first; month <= (both ? 12 : last); ++month) {
    const std::string prefix = MonthText(month) + account;
    if (!t.Seek(prefix, false)) continue;
    const bool counted = month >= first && month <= last;
    for (; !t.IsEof() && (t.GetFieldRaw(keyField) + t.GetFieldRaw(debitField)) == prefix;
         t.Skip(1, false)) {
      const std::string credit = t.GetFieldRaw(creditField);
      const double amount = counted ? t.GetFieldDouble(sumField) : 0.0;
      // AddToPair is called before ok is tested, so a failed pair does not keep later ones from
      // being added.
      ok = corr->AddToPair(account, parent, credit, parentOf(credit), amount) && ok;
    }
  }
  if (both) {
    // The key starts with month and debit, so no seek can reach a credit account directly; each
    // month is scanned whole and filtered.
    for (int month = first; month <= last; ++month) {
      const std::string m = MonthText(month);
      if (!t.Seek(m, false)) continue;
      for (; !t.IsEof() && t.GetFieldRaw(keyField) == m; t.Skip(1, false)) {
        if (t.GetFieldRaw(creditField) != account) continue;
        const std::string debit = t.GetFieldRaw(debitField);
        // A row with the account on both sides was already added in the debit pass; without this
        // test it would count twice.
        if (debit == account) continue;
        const double amount = t.GetFieldDouble(sumField);
        ok = corr->AddToPair(debit, parentOf(debit), account, parent, amount) && ok;
      }
    }
  }
  return ok;
}
