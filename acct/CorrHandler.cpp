/*
 * Keeps the turnover between pairs of accounts, one row for each combination of their levels.
 * AddCorrespondence splits both accounts with CCorrLevels and hands each pair of levels to
 * AddToPair, which adds to the row it finds or lets AppendPair create it. AppendPairs fills in
 * bulk without searching, and GetPairSum reads the sums back. The keys searched for must have the
 * same widths as those SupplyKey builds from the stored fields.
 */
#include "acct/CorrHandler.h"

#include "acct/AcctPlanHandler.h"
#include "acct/CorrTree.h"
#include "acct/TablePlace.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

constexpr const char* kNames[CCorrHandler::kFieldCount] = {"D_COUNT", "D_UPCOUNT", "C_COUNT",
                                                           "C_UPCOUNT", "D_SUM"};

std::string Account(std::string_view text) {
  return CAcctPlanHandler::Widen(plat::Trim(text), CCorrHandler::kAccountWidth);
}

}  // namespace

CCorrLevels::CCorrLevels(std::string_view account) {
  const std::string_view text = plat::Trim(account);
  if (text.empty()) return;
  // The search starts at the second character, so a leading point does not make a sub-account.
  // "60.1" gives "60" with "**" and then "60.1" with "60"; a text without a point is one level,
  // kept whole and not cut to two characters.
  const bool sub = text.find('.', 1) != std::string_view::npos;
  const std::string top = plat::Left(text, CCorrHandler::kUpperWidth);
  level[0] = Account(sub ? std::string_view(top) : text);
  upper[0] = "**";
  count = 1;
  if (sub) {
    level[1] = Account(text);
    upper[1] = top;
    count = 2;
  }
}

CCorrHandler::CCorrHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

void CCorrHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  // The correspondences window's tree reads its keys through the handler.
  if (auto* tree = m_pTable ? dynamic_cast<CCorrTree*>(m_pTable->m_pTreeSource) : nullptr)
    tree->m_pCorr = this;
}

// For debit 60.1 and credit 51.2, order 1 gives "60.1 " + "51" + "51.2 ", twelve characters. In an
// order other than 1 to 3 the key is left untouched.
bool CCorrHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  CDbTable& t = *m_pTable;
  switch (t.GetOrder()) {
    case 1:
      *key = t.FieldsText(FieldNumber(D_COUNT), FieldNumber(C_UPCOUNT), FieldNumber(C_COUNT));
      return true;
    case 2:
      *key = t.FieldsText(FieldNumber(C_COUNT), FieldNumber(D_UPCOUNT), FieldNumber(D_COUNT));
      return true;
    case 3:
      *key = t.FieldsText(FieldNumber(D_COUNT), FieldNumber(C_COUNT));
      return true;
    default:
      return false;
  }
}

// The base must be open and in order 1, as AddCorrespondence sets it, because the key is laid out
// for that order. debitUpper is not part of the key and matters only when the row is appended.
bool CCorrHandler::AddToPair(std::string_view debit, std::string_view debitUpper,
                             std::string_view credit, std::string_view creditUpper,
                             double amount) {
  CDbTable& t = *m_pTable;
  const std::string d = Account(debit), c = Account(credit);
  // This text stands in the middle of the key, so a shorter one would shift the credit account
  // behind it.
  const std::string cu = plat::PadRight(creditUpper, kUpperWidth);
  if (!t.Seek(d + cu + c, true, tbl::kSeekExact)) return AppendPair(d, debitUpper, c, cu, amount);
  t.AddFieldDouble(FieldNumber(D_SUM), amount);
  return t.Commit();
}

bool CCorrHandler::AppendPair(std::string_view debit, std::string_view debitUpper,
                              std::string_view credit, std::string_view creditUpper, double amount) {
  CDbTable& t = *m_pTable;
  if (!t.AppendBlank()) return false;
  t.SetFieldText(FieldNumber(D_COUNT), Account(debit));
  t.SetFieldText(FieldNumber(D_UPCOUNT), debitUpper);
  t.SetFieldText(FieldNumber(C_COUNT), Account(credit));
  t.SetFieldText(FieldNumber(C_UPCOUNT), plat::PadRight(creditUpper, kUpperWidth));
  t.SetFieldDouble(FieldNumber(D_SUM), amount);
  return t.Commit();
}

bool CCorrHandler::AppendPairs(const std::vector<Row>& rows) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  std::vector<std::string> names;
  int order = 0;
  t.CloseIndexes(&names, &order);
  bool ok = true;
  // The append comes before "&& ok", so one failed row does not stop the others, and the indexes
  // are reopened in either case.
  for (const Row& r : rows) ok = AppendPair(r.debit, r.debitUpper, r.credit, r.creditUpper, r.sum) && ok;
  t.ReopenIndexes(names, &order);
  return ok;
}

bool CCorrHandler::AddCorrespondence(std::string_view debit, std::string_view credit,
                                     double amount) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  const CCorrLevels d(debit), c(credit);
  if (d.count == 0 || c.count == 0) return true;
  CTablePlace place(*m_pTable, 1);
  bool ok = true;
  // Each pair of levels takes the whole amount, so D_SUM added up over the entire base would count
  // a posting between two sub-accounts four times.
  for (int i = 0; i < d.count; ++i)
    for (int j = 0; j < c.count; ++j)
      ok = AddToPair(d.level[i], d.upper[i], c.level[j], c.upper[j], amount) && ok;
  return ok;
}

double CCorrHandler::GetPairSum(std::string_view debit, std::string_view credit, bool debitWild,
                                bool creditWild) {
  if (!m_pTable || !m_pTable->IsOpen()) return 0;
  CDbTable& t = *m_pTable;
  CTablePlace place(t, 3);
  const std::string ds(plat::Trim(debit)), cs(plat::Trim(credit));
  double sum = 0;
  // With a wildcard, "60." is tried as "60.0" to "60.9"; with both sides wild that makes 100
  // searches. A pair that has no row adds nothing.
  for (int i = 0; i < (debitWild ? 10 : 1); ++i) {
    const std::string d = Account(debitWild ? ds + static_cast<char>('0' + i) : ds);
    for (int j = 0; j < (creditWild ? 10 : 1); ++j) {
      const std::string c = Account(creditWild ? cs + static_cast<char>('0' + j) : cs);
      if (t.Seek(d + c, true, tbl::kSeekExact)) sum += t.GetFieldDouble(FieldNumber(D_SUM));
    }
  }
  return sum;
}
