#include "acct/FirmHandler.h"

#include <iterator>

#include "db/DbTable.h"
#include "platform/Text.h"

namespace {
constexpr const char* kNames[] = {"CODE",   "C_TYPE", "C_NAME", "C_INN", "C_OKONX", "C_OKPO",
                                  "C_TEL",  "C_ADDR", "F_DIR",  "F_BUX", "F_KAS",   "F_KLAD",
                                  "C_KPP",  "A_CODE", "C_COUNT", "F_SVD"};
static_assert(std::size(kNames) == CFirmHandler::kFieldCount);
}  // namespace

CFirmHandler::CFirmHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  if (table) table->m_handlerKeys = true;
}

void CFirmHandler::BindFields() { BindFieldNames(kNames, m_fields); }

bool CFirmHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  const CDbTable& t = *m_pTable;
  // The name's leading characters, as SUBSTR(C_NAME,1,n) gives them.
  auto name = [&t, this](std::size_t n) { return t.GetFieldRaw(FieldNumber(C_NAME)).substr(0, n); };
  switch (t.GetOrder()) {
    case 1: *key = t.GetFieldRaw(FieldNumber(CODE)); return true;
    case 2: *key = name(25); return true;
    case 3: *key = t.GetFieldRaw(FieldNumber(C_COUNT)) + name(20); return true;
    case 4: *key = t.GetFieldRaw(FieldNumber(A_CODE)); return true;
    default: return false;
  }
}

std::string CFirmHandler::GetCodeNameText() const {
  if (!m_pTable) return {};
  const std::string form(plat::Trim(m_pTable->GetFieldString(FieldNumber(C_TYPE))));
  const std::string name(plat::Trim(m_pTable->GetFieldString(FieldNumber(C_NAME))));
  if (form.empty()) return name;
  return name.empty() ? form : form + " " + name;
}
