// CCondTreeHandler: the tree of the typical operations.
#include "acct/CondTreeHandler.h"

#include <iterator>

#include "db/DbTable.h"
#include "db/TreeSource.h"

namespace {
// Names stand in the order of the Field enum; the assert checks only their number.
constexpr const char* kNames[] = {"UP_NODE", "N_PP", "NODE", "ROOT", "N_NAME", "F_INC", "W_INC"};
static_assert(std::size(kNames) == CCondTreeHandler::kFieldCount);
}  // namespace

void CCondTreeHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  // A tree source that is already bound keeps its binding when this runs again.
  if (m_pTable && m_pTable->m_pTreeSource && !m_pTable->m_pTreeSource->m_fieldsBound)
    m_pTable->m_pTreeSource->BindFields();
}
