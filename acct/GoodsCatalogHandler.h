#pragma once
// CGoodsCatalogHandler: the handler of base 61, the goods catalogue. A
// goods is keyed by T_CODE in order 1 and by NODE (its group in base 60) +
// the first 25 characters of T_NAME in order 2; the handler supplies both
// keys. "G" + the goods-keeping code is a goods taken over from the goods
// base of the goods-keeping side, into the group "G0000" (Новые Товары),
// which the first take-over makes when base 60 lacks it.
//
// What it keeps true: a code is looked up in order 1 and exactly, whatever
// order the catalogue stands in, so a take-over never appends a duplicate
// and "G0001" never finds "G00010".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CGoodsBaseFiles;

class CGoodsCatalogHandler : public CTblHandler {
 public:
  static constexpr int kBase = 61;
  static constexpr int kGroupBase = 60;
  enum Field : int {
    NODE, NDS, NP, T_CODE, STRP, NGTD, T_PRICE, T_NAME, ACZ, T_EI, UPK, NUPK, IN_PRICE, IN_DATE,
    kFieldCount
  };

  explicit CGoodsCatalogHandler(CDbTable* table);

  void BindFields() override;
  // A new goods: its group is base 60's current one when base 60 is open
  // (else "00000"). A copy keeps every field but its group and code; given
  // values are written as given; a goods neither copied nor given takes
  // its group's rates, "Россия" and "-". The code is given or the next of
  // the counter "TOV" ("B" + five digits) unused in the catalogue; false
  // when none is left.
  bool OnAppend(bool fromCurrent, CValue* argument, CValue* values) override;
  bool SupplyKey(std::string* key) override;

  // The catalogue code of a goods-keeping code, taken over from the goods
  // base when the catalogue lacks it (the catalogue then stands on it); ""
  // when neither knows it.
  std::string AddFromGoodsBase(std::string_view goodsCode, CGoodsBaseFiles* files);
  // Seeks a catalogue code exactly in order 1, the order given back.
  bool SeekCode(std::string_view code);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  // Set while goods are moved between groups (windows 72 and 73).
  bool m_movePending = false;

 private:
  bool MakeNewGoodsGroup();

  std::array<std::int16_t, kFieldCount> m_fields{};
  // The same fields in the goods base, bound on its first use in the run.
  std::array<std::int16_t, kFieldCount> m_baseFields{};
  bool m_baseBound = false;
};
