#pragma once
// CDocSumHandler: the handler of base 55, the VAT ledger rows of the working
// month, rebuilt from the register of documents (base 51): one row a
// document taken into the ledger, on the side "1" (purchases) or "2"
// (sales), with its amount without VAT, its VAT, both and its packaging.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CDocSumHandler : public CTblHandler {
 public:
  static constexpr int kBase = 55;
  enum Field : int { DATE, TYPE, CODE, SUM1, SUM2, SUM3, SUM4, D_MEMO, D_DATE, D_DOC, kFieldCount };

  explicit CDocSumHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;
  // Empties the base and writes the rows of the working month's documents.
  bool Rebuild();

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
