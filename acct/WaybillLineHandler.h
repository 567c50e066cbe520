#pragma once
// CWaybillLineHandler: the handler of base 62, the goods lines of the
// register's documents, keyed by T_VOL (the document's CODE) + T_CODE (the
// catalogue code), one line a goods and price group. The first price
// columns (T_PRICE, T_SUM, T_NDS, T_SNDS, T_NP, T_SNP) hold the incoming
// valuation, the second (the same names with "2") the waybill's price.
//
// What it keeps true:
// - a line whose T_VOL begins with "*" is an old line of a transfer in
//   progress, reused goods by goods and deleted at its end;
// - lines are found and deleted in order 1, whatever order a window left;
// - the totals are written into the register's current document only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

// "10", "11" and "21": the lines carry the incoming valuation first.
bool IsIncomingOperation(std::string_view operation);

class CWaybillLineHandler : public CTblHandler {
 public:
  static constexpr int kBase = 62;
  enum Field : int {
    T_VOL, T_CODE, T_QUANT, D_TYPE, T_ISV, T_PRICE, T_SUM, T_NDS, T_SNDS, T_NP, T_SNP,
    T_PRICE2, T_SUM2, T_NDS2, T_SNDS2, T_NP2, T_SNP2, kFieldCount
  };

  explicit CWaybillLineHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;

  // Writes the goods lines of the waybill number (as stored in base 54)
  // under the document code, then the document's totals. Goods that
  // neither the catalogue nor the goods base (the goods handler's files)
  // knows are left out and named in one message. Always true.
  bool TransferLines(std::string_view operation, std::string_view code, std::string_view number,
                     bool firstVat, bool secondVat);
  // The totals of the register's current document from its lines.
  void SetDocSums(std::string_view code, std::string_view operation);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
