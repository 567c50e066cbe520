/*
 * Builds, reads and checks the fixed-width keys of the chart. Index keys are taken raw from the
 * fields, while MakeAccountNumber composes a new key from the current record's parent and pads it
 * with Widen, so that FindAccount can seek it exactly. CheckAccountNumber joins these two to
 * refuse a number held by another record. Field numbers are valid only after BindFields, which
 * also connects the tree source.
 */
#include "acct/AcctPlanHandler.h"

#include "acct/AcctPlanTree.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

// Must stay in the order of the Field enum, which indexes the bound numbers.
constexpr const char* kNames[CAcctPlanHandler::kFieldCount] = {
    "N_UPCOUNT", "N_COUNT", "TYPE_C", "ROOT", "NAME_C", "C_ACH", "D_CNT", "C_CNT", "INC"};

}  // namespace

CAcctPlanHandler::CAcctPlanHandler(CDbTable* table) : CTblHandler(table) {
  // 0 passes as a bound field number in the tree's check, so -1 marks an unbound one.
  m_fields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

void CAcctPlanHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  // The order matters: the tree copies its field numbers from this handler, and does nothing while
  // m_pPlan is null.
  if (auto* tree = m_pTable ? dynamic_cast<CAcctPlanTree*>(m_pTable->m_pTreeSource) : nullptr) {
    tree->m_pPlan = this;
    tree->BindFields();
  }
}

bool CAcctPlanHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  switch (m_pTable->GetOrder()) {
    case 1:
      *key = m_pTable->GetFieldRaw(FieldNumber(N_COUNT));
      return true;
    case 2:
      *key = m_pTable->FieldsText(FieldNumber(N_UPCOUNT), FieldNumber(N_COUNT));
      return true;
    default:
      return false;
  }
}

bool CAcctPlanHandler::IsSubAccount() const {
  if (!m_pTable) return false;
  const std::string parent = m_pTable->GetFieldRaw(FieldNumber(N_UPCOUNT));
  // The unsigned comparison keeps bytes from 0x80 up above '*' even where char is signed.
  return !parent.empty() && static_cast<unsigned char>(parent[0]) > '*';
}

std::string CAcctPlanHandler::GetTopAccount() const {
  if (!m_pTable) return "";
  const std::string key = m_pTable->GetFieldRaw(FieldNumber(N_COUNT));
  // "60.12" gives "12" and "60   " gives "60".
  const std::string own = IsSubAccount() ? plat::SubStr(key, 4) : plat::Left(key, kOwnWidth);
  return std::string(plat::Trim(own));
}

std::string CAcctPlanHandler::MakeAccountNumber(std::string_view own) const {
  const std::string parent = m_pTable ? m_pTable->GetFieldRaw(FieldNumber(N_UPCOUNT)) : "";
  const std::string_view number = plat::Trim(own);
  std::string key;
  // Own number "5" gives "05   " under "**" and "60.5 " under parent "60".
  if (!parent.empty() && parent[0] == '*')
    key = Widen(number, kOwnWidth, '0', true);
  else
    key = std::string(plat::Trim(parent)) + "." + Widen(number, kOwnWidth);
  return Widen(key, kKeyWidth);
}

std::string CAcctPlanHandler::Widen(std::string_view text, int width, char fill, bool left) {
  const std::size_t n = static_cast<std::size_t>(width > 0 ? width : 0);
  if (text.size() >= n) return std::string(text);
  const std::string filler(n - text.size(), fill);
  return left ? filler + std::string(text) : std::string(text) + filler;
}

bool CAcctPlanHandler::FindAccount(std::string_view key, long* record, bool* opened) {
  if (record) *record = 0;
  if (opened) *opened = false;
  CTableUseScope scope(kBase, 1);
  if (!scope.Open()) return false;
  if (opened) *opened = true;
  CDbTable* chart = scope.m_entries.front().m_pTable;
  if (!chart->Seek(Widen(key, kKeyWidth), false, tbl::kSeekExact)) return false;
  if (record) *record = chart->GetRecNo();
  return true;
}

bool CAcctPlanHandler::CheckAccountNumber(std::string_view own) {
  if (!m_pTable) return false;
  const std::string key = MakeAccountNumber(own);
  const long current = m_pTable->GetRecNo();
  long found = 0;
  bool opened = false;
  // Finding the current record itself is no clash, so an account may keep its number. With no
  // match, the result is whether the chart could be searched at all.
  if (FindAccount(key, &found, &opened) && found != current) {
    ShowMessage(plat::LoadTemplate(kMsgAccountExists, {std::string(plat::TrimRight(key))}));
    return false;
  }
  return opened;
}
