// CAssetGroupHandler: the groups of the fixed-asset cards.
#include "acct/AssetGroupHandler.h"

#include <iterator>

#include "acct/AssetGroupTree.h"
#include "db/DbTable.h"

namespace {
// FieldNumber indexes by the enum, so these names must keep the order of Field; the assertion
// checks only their number.
constexpr const char* kNames[] = {"UP_NODE", "NODE", "N_PP", "ROOT", "N_NAME"};
static_assert(std::size(kNames) == CAssetGroupHandler::kFieldCount);
}  // namespace

void CAssetGroupHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  auto* tree = m_pTable ? dynamic_cast<CAssetGroupTree*>(m_pTable->m_pTreeSource) : nullptr;
  if (tree) {
    tree->m_pGroups = this;
    // Tested first because the tree may already have bound its fields.
    if (!tree->m_fieldsBound) tree->BindFields();
  }
}
