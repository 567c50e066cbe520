#pragma once
// CAssetHandler: the handler of base 64, the fixed-asset cards, each filed
// under a group (NODE). The windows of the card file share its moving flag:
// set while cards are being moved from one group's window to another's.
#include <array>
#include <cstdint>
#include <string>

#include "db/TblHandler.h"

class CAssetHandler : public CTblHandler {
 public:
  static constexpr int kBase = 64;
  static constexpr int kGroupsBase = 63;
  static constexpr int kAccountsBase = 65;
  static constexpr int kSumsBase = 67;
  enum Field : int {
    NODE, T_CODE, I_CODE, A_CODE, T_NAME, T_QUANT, T_DATEK, T_DATEIN, T_DATEKS, T_DATEOUT,
    T_AVAR, T_ASUM, T_AMEC, T_MEC, T_PRICE, T_PRICE2, T_AGROUP, T_KOEFF, kFieldCount
  };

  explicit CAssetHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  // Binding also hands this handler to the tree source of the groups.
  void BindFields() override;
  // A new card: the given values, the current group, and a code from the
  // counter of the group's letter unless one is given (AssetAppend.cpp).
  bool OnAppend(bool fromCurrent, CValue* argument, CValue* values) override;
  // Fills base 67 with cost and charged amortization by group account and
  // card for the months first..last of the working year; a negative month
  // is the working period's (AssetSummary.cpp).
  bool AccountSummary(int first, int last);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  std::string Raw(Field f) const;
  double Number(Field f) const;

  bool m_moving = false;

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
