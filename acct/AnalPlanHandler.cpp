/*
 * Supplies the index keys of the analytic plan and finds which window the objects of a section are
 * chosen in. Binding the fields comes first, since keys and lookups read through the bound
 * numbers; it also links the plan to its tree source when that is of the expected class.
 */
#include "acct/AnalPlanHandler.h"

#include "acct/AnalPlanTree.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

constexpr const char* kNames[CAnalPlanHandler::kFieldCount] = {
    "UP_NODE", "NODE", "ROOT", "ROWS", "N_NAME", "A_QUANT", "TYPE_C", "N_OBJ", "SFT", "FML"};

}  // namespace

CAnalPlanHandler::CAnalPlanHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

void CAnalPlanHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  if (auto* tree = m_pTable ? dynamic_cast<CAnalPlanTree*>(m_pTable->m_pTreeSource) : nullptr) {
    tree->m_pPlan = this;
    tree->BindFields();
  }
}

bool CAnalPlanHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  switch (m_pTable->GetOrder()) {
    case 1:
      *key = m_pTable->GetFieldRaw(FieldNumber(NODE));
      return true;
    case 2:
      *key = m_pTable->GetFieldRaw(FieldNumber(UP_NODE));
      // Appended to the parent's 16 characters, the name makes a key of 36, so siblings sort by
      // name.
      m_pTable->GetFieldTextN(FieldNumber(N_NAME), kNameKeyWidth, key, true);
      return true;
    default:
      return false;
  }
}

int CAnalPlanHandler::GetSectionObject(std::string_view key, std::string* expression) {
  if (expression) expression->clear();
  if (!m_pTable || !m_pTable->IsOpen()) return 0;
  CDbTable& t = *m_pTable;
  // Order 1 holds full-width keys: "00010001" is sought as "0001" and twelve spaces.
  const std::string section = plat::PadRight(plat::Left(key, kLevelWidth), kKeyWidth);
  const long record = t.GetRecNo();
  const int order = t.SetOrder(1);
  int window = 0;
  if (t.Seek(section, false, tbl::kSeekExact)) {
    window = t.GetFieldInt(FieldNumber(N_OBJ));
    if (expression) *expression = std::string(plat::Trim(t.GetFieldRaw(FieldNumber(FML))));
  }
  // The order goes back before the record, so the caller's position is restored within its own
  // order.
  t.SetOrder(order);
  t.GoTo(record, true);
  return window;
}
