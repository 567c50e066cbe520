#pragma once
// CGoodsHandler: the handler of base 54, the goods lines of the open day
// file as the goods-keeping side wrote them, keyed by T_VOL (the waybill's
// D_NUM as stored) + T_CODE (its goods code). It computes one goods line
// for display (CalcGoods) and groups a goods code's lines of a waybill into
// the lines of a register document (CollectLines).
//
// What it keeps true:
// - the results of the last CalcGoods stay until the next one, and a key
//   that is not found leaves every result 0;
// - CollectLines leaves the base on the first line of the next goods code;
// - a collected row belongs to a group when its price, VAT rate and
//   sales-tax rate are each equal to the group's, never on their sum;
// - the goods base files are pointed at only while a transfer runs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builtins/VatSplit.h"
#include "db/TblHandler.h"

class CGoodsBaseFiles;

// One group of a goods code's lines: [0] price + VAT rate + sales-tax rate,
// [1] quantity, [2] price, [3] VAT rate, [4] sales-tax rate, [5] the sum of
// quantity x the other price, [6] and [7] the other price's rates, [8] the
// VAT in the incoming value (operation "30": the sum of quantity x C_PRICE).
using CGoodsRow = std::array<double, 9>;

class CGoodsHandler : public CTblHandler {
 public:
  static constexpr int kBase = 54;
  enum Field : int {
    T_VOL, T_CODE, T_ISV, D_TYPE, T_PRICE, T_NDS, T_NP, IN_PRICE, IN_NDS, IN_NP, T_QUANT,
    C_INPRICE, C_PRICE, kFieldCount
  };

  explicit CGoodsHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;

  // The line of key (T_VOL + T_CODE): with currentOnly the current record
  // alone, else every record of the key summed; the results stay here.
  double CalcGoods(std::string_view key, bool incoming, bool currentOnly, bool honourNoTax);
  // The groups of key's lines, from the current record (the first of the
  // key) on.
  void CollectLines(std::string_view key, bool incoming, bool firstVat, bool secondVat, bool op30,
                    std::vector<CGoodsRow>* rows);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  std::string Raw(Field f) const;
  double Number(Field f) const;
  // T_VOL + T_CODE of the current record as stored.
  std::string LineKey() const;

  // Results of the last CalcGoods.
  double m_quantity = 0;
  double m_price = 0;
  double m_amount = 0;
  double m_vatRate = 0;
  double m_salesRate = 0;
  CVatSplit m_split;
  int m_decimals = 2;
  // The no-tax state of the last CollectLines.
  bool m_noTax = false;
  CGoodsBaseFiles* m_pFiles = nullptr;  // not owned; set during a transfer

 private:
  bool HasNoTaxField() const { return FieldNumber(T_ISV) >= 0; }

  std::array<std::int16_t, kFieldCount> m_fields{};
};
