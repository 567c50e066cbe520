// CGoodsGroupHandler: the goods groups.
#include "acct/GoodsGroupHandler.h"

#include <iterator>

#include "acct/GoodsGroupTree.h"
#include "db/DbTable.h"

namespace {
// Listed in the order of Field, which BindFieldNames pairs by position.
constexpr const char* kNames[] = {"UP_NODE", "NODE", "N_PP", "NDS", "NP", "ROOT", "N_NAME"};
static_assert(std::size(kNames) == CGoodsGroupHandler::kFieldCount);
}  // namespace

void CGoodsGroupHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  auto* tree = m_pTable ? dynamic_cast<CGoodsGroupTree*>(m_pTable->m_pTreeSource) : nullptr;
  if (tree) {
    tree->m_pGroups = this;
    // The tree may have bound its fields already, and m_fieldsBound keeps that from being done
    // twice.
    if (!tree->m_fieldsBound) tree->BindFields();
  }
}
