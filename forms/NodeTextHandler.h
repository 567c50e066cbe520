#pragma once
// CNodeTextHandler: the handler of the base of unresolved references of a
// report-form calculation. It binds that base's fields and adds no
// behaviour; the report-form handler writes the records.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CNodeTextHandler : public CTblHandler {
 public:
  // The fields in their order: the node code, the node key, the further
  // field, the general text and the texts of messages 790, 791 and 792.
  enum Field { UP_NODE, NODE, ERR, N_COUNT, DOC, PART, STRING, kFieldCount };

  explicit CNodeTextHandler(CDbTable* table);

  void BindFields() override;
  // The field number, -1 when the base lacks it.
  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  // The field that keeps the text of message msgNo: DOC, PART or STRING
  // for 790 to 792, else the general text.
  int FieldOfMessage(int msgNo) const;

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
