#pragma once
// CGoodsGroupHandler: the handler of base 60, the goods groups, a tree
// under "*****" whose groups carry the VAT and sales-tax rates their goods
// and subgroups take.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CGoodsGroupHandler : public CTblHandler {
 public:
  static constexpr int kBase = 60;
  enum Field : int { UP_NODE, NODE, N_PP, NDS, NP, ROOT, N_NAME, kFieldCount };

  explicit CGoodsGroupHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  // Also hands itself to the tree source and binds its fields.
  void BindFields() override;

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
