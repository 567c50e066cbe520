/*
 * Maps message numbers to bound field numbers through an array indexed by Field.
 */
#include "forms/NodeTextHandler.h"

namespace {
// The names stand in the order of Field, since that enum indexes m_fields.
const char* const kNames[] = {"UP_NODE", "NODE", "ERR", "N_COUNT", "DOC", "PART", "STRING"};
}  // namespace

CNodeTextHandler::CNodeTextHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

void CNodeTextHandler::BindFields() { BindFieldNames(kNames, m_fields); }

int CNodeTextHandler::FieldOfMessage(int msgNo) const {
  switch (msgNo) {
    case 790: return FieldNumber(DOC);
    case 791: return FieldNumber(PART);
    case 792: return FieldNumber(STRING);
    default: return FieldNumber(N_COUNT);
  }
}
