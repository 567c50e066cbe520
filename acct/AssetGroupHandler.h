#pragma once
// CAssetGroupHandler: the handler of base 63, the groups of the fixed-asset
// cards, a tree ("0000" the top group, "O***" and "N***" the letter groups).
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CAssetGroupHandler : public CTblHandler {
 public:
  static constexpr int kBase = 63;
  enum Field : int { UP_NODE, NODE, N_PP, ROOT, N_NAME, kFieldCount };

  explicit CAssetGroupHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  // Also binds the tree source's fields when it has not bound them.
  void BindFields() override;

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
