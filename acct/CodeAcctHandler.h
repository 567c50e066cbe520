#pragma once
// CCodeAcctHandler: the handler of base 49, the posting lines of the typical
// operations. It only binds the fields; the operation windows read them.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CCodeAcctHandler : public CTblHandler {
 public:
  static constexpr int kBase = 49;
  enum Field : int { CODE, NODE, D_COUNT, C_COUNT, PRIM, DUP, FML, N_PP, kFieldCount };

  explicit CCodeAcctHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
