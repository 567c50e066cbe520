// CAssetHandler: the fixed-asset cards.
#include "acct/AssetHandler.h"

#include <iterator>

#include "acct/AssetGroupTree.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"

namespace {

// The order must follow the Field enum, since positions here become the indexes of m_fields.
constexpr const char* kNames[] = {"NODE",     "T_CODE",    "I_CODE", "A_CODE", "T_NAME",  "T_QUANT",
                                  "T_DATEK",  "T_DATEIN",  "T_DATEKS", "T_DATEOUT", "T_AVAR", "T_ASUM",
                                  "T_AMEC",   "T_MEC",     "T_PRICE", "T_PRICE2", "T_AGROUP", "T_KOEFF"};
static_assert(std::size(kNames) == CAssetHandler::kFieldCount);

}  // namespace

void CAssetHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  CDbTable* groups = GetTable(kGroupsBase);
  // Removing a group refiles its cards through this pointer; without it the tree looks the handler
  // up itself.
  if (auto* tree = groups ? dynamic_cast<CAssetGroupTree*>(groups->m_pTreeSource) : nullptr)
    tree->m_pAssets = this;
}

// An unbound field or absent table reads as empty text here and as zero in Number.
std::string CAssetHandler::Raw(Field f) const {
  return m_pTable && FieldNumber(f) >= 0 ? m_pTable->GetFieldRaw(FieldNumber(f)) : std::string();
}

double CAssetHandler::Number(Field f) const {
  return m_pTable && FieldNumber(f) >= 0 ? m_pTable->GetFieldDouble(FieldNumber(f)) : 0.0;
}
