// CAssetGroupTree: keys of new groups and the removal of a group.
#include "acct/AssetGroupTree.h"

#include <string>

#include "acct/AssetHandler.h"
#include "acct/TablePlace.h"
#include "app/DocNumHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"

namespace {
constexpr const char* kTopGroup = "0000";
}  // namespace

bool IsRemovableAssetGroup(const std::string& node) {
  if (node == kTopGroup) return false;
  return !(node.size() >= 2 && node[0] > '9' && node[1] == '*');
}

bool CAssetGroupTree::DeleteNodeRecord(bool remove) {
  if (!m_pTable || m_nodeField < 0) return false;
  const std::string node = m_pTable->GetFieldRaw(m_nodeField);
  // Without remove the caller deletes the record next (the groups window's
  // removal): the fixed groups are refused either way.
  if (!IsRemovableAssetGroup(node)) return false;
  CAssetHandler* cards = m_pAssets ? m_pAssets : PartnerHandler<CAssetHandler>(CAssetHandler::kBase);
  CDbTable* base = cards ? cards->m_pTable : nullptr;
  if (base && base->IsOpen() && cards->FieldNumber(CAssetHandler::NODE) >= 0) {
    // Order 2 begins with NODE: in the code order a group key would also
    // be the beginning of other groups' card codes.
    const int saved = base->SetOrder(2);
    CValue top(kTopGroup);
    const bool moved = base->ReplaceForKey(cards->FieldNumber(CAssetHandler::NODE), node, &top);
    base->SetOrder(saved);
    if (!moved) return false;
  }
  if (!remove) return true;
  return m_pTable->Delete();
}

bool CAssetGroupTree::CheckCondition() {
  if (!m_pTable || m_nodeField < 0 || m_upNodeField < 0) return false;
  auto* counters = PartnerHandler<CDocNumHandler>(CDocNumHandler::kBase);
  if (!counters) return false;
  CDbTable& t = *m_pTable;
  const std::string up = t.GetFieldRaw(m_upNodeField);
  const char letter = up.empty() ? ' ' : up[0];
  const int width = t.GetFields()[static_cast<std::size_t>(m_nodeField)].len;
  CValue issued;
  const bool digit = letter <= '9';
  const std::string counter = digit ? std::string("CLO") : std::string(1, letter) + "00";
  const std::string prefix = digit ? std::string() : std::string(1, letter);
  if (!counters->NextNumber(counter, &issued, nullptr, nullptr, prefix, &t, width, 1, true, ""))
    return false;
  t.SetFieldText(m_nodeField, issued.Deref().String());
  if (m_rootField >= 0) {
    const CValue no(false);
    t.PutField(m_rootField, &no);
  }
  return true;
}
