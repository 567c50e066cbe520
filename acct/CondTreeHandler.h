#pragma once
// CCondTreeHandler: the handler of base 48, the tree of the typical
// operations under "*****". A node's posting templates are the rows of
// base 49 keyed by its NODE; F_INC and W_INC carry the conditions the base
// descriptions give the tree.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CCondTreeHandler : public CTblHandler {
 public:
  static constexpr int kBase = 48;
  enum Field : int { UP_NODE, N_PP, NODE, ROOT, N_NAME, F_INC, W_INC, kFieldCount };

  explicit CCondTreeHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  // Also binds the tree source's fields when it has not bound them.
  void BindFields() override;

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
