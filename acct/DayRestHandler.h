#pragma once
// CDayRestHandler: the handler of base 34, the daily balances of one money
// account in the working month: an opening row and one row per day, which
// the daily balances window rewrites in place (the file carries its rows,
// the window never appends). The handler only binds the fields.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CDbTable;

class CDayRestHandler : public CTblHandler {
 public:
  static constexpr int kBase = 34;
  // The rows the file must hold: the opening row and 31 days.
  static constexpr int kRowCount = 32;

  enum Field : int { D_DATE, D_REST1, D_DEBET, D_CREDIT, D_REST, D_INC, D_NEW, D_DEBET2,
                     D_CREDIT2, D_REST2, D_REST21, kFieldCount };

  explicit CDayRestHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }
  void BindFields() override;

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
