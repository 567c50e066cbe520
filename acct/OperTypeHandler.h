#pragma once
// COperTypeHandler: the handler of base 52, the kinds of the documents with
// VAT. A kind is keyed by its class and kind, TYPE+D_TYPE taken untrimmed
// (the kind is three characters wide, so "22" is "22 ").
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class COperTypeHandler : public CTblHandler {
 public:
  static constexpr int kBase = 52;
  enum Field : int { TYPE, D_TYPE, OP_NAME, D_CODE, B_TYPE, D_NAME, AUTO_OPL, PRICE, NDS1, NDS2, kFieldCount };

  explicit COperTypeHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
