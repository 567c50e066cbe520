#pragma once
// CFieldFmtHandler: the handler of a field-format base (base 2, and the
// accounting application's base 32). Each record describes a typed item:
// the width, decimals and type letter its value is shown and edited with.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CFieldFmtHandler : public CTblHandler {
 public:
  // Field numbers, in this order.
  enum Field { F_BLEN, F_TYPE, F_DISP, F_LEN, F_DEC, F_COMBO, F_INC, F_BSRCH, F_VALID, F_SUM, kCount };
  static const char* const kNames[kCount];
  // The engine's field-format base; the accounting application has its own.
  static constexpr int kBase = 2;

  explicit CFieldFmtHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }
  void BindFields() override;

  // The format of the base's current record; each output is computed only
  // when it is asked for. The width is F_BLEN's value when that expression
  // is given and runs, else F_LEN; the type 'C' when F_TYPE is empty.
  void GetFieldFormat(char* type, int* width, std::int16_t* decimals);

  std::array<std::int16_t, kCount> m_fields;
};
