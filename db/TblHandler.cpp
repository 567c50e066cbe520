/*
 * Default behaviour of a base: appends pass, deletion goes through the table, and raw fields and
 * keys are answered with no.
 */
#include "db/TblHandler.h"

#include "core/Value.h"
#include "db/DbTable.h"

bool CTblHandler::OnAppend(bool, CValue*, CValue*) { return true; }

bool CTblHandler::DeleteRecord(CValue*, CValue*, CValue*) {
  return m_pTable && m_pTable->Delete();
}

bool CTblHandler::GetRawFields(std::vector<std::string>*) { return false; }

bool CTblHandler::GetLinkKey(CValue* mode, CValue* result, CValue*) {
  // Only mode 3 touches the result; other modes succeed with it unchanged.
  if (mode && result && mode->GetInt() == 3) result->Clear();
  return true;
}

bool CTblHandler::SupplyKey(std::string*) { return false; }

int CTblHandler::BindField(std::string_view name) const {
  return m_pTable ? m_pTable->FieldIndex(name) : -1;
}
