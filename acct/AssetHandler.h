#pragma once
// CAssetHandler: the handler of base 64, the fixed-asset cards, each filed
// under a group (NODE). The windows of the card file share its moving flag:
// set while cards are being moved from one group's window to another's.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CAssetHandler : public CTblHandler {
 public:
  static constexpr int kBase = 64;
  enum Field : int {
    NODE, T_CODE, I_CODE, A_CODE, T_NAME, T_QUANT, T_DATEK, T_DATEIN, T_DATEKS, T_DATEOUT,
    T_AVAR, T_ASUM, T_AMEC, T_MEC, T_PRICE, T_PRICE2, T_AGROUP, kFieldCount
  };

  explicit CAssetHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  bool m_moving = false;

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
