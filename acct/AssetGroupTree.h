#pragma once
// CAssetGroupTree: the tree source of the asset groups. A new group takes
// its key from the counter of its parent's letter; removing a group files
// its cards under the top group "0000".
#include "db/TreeSource.h"

class CAssetGroupHandler;
class CAssetHandler;

class CAssetGroupTree : public CTreeSource {
 public:
  explicit CAssetGroupTree(CDbTable* table) : CTreeSource(table) {}

  // The top group and the letter groups ("O***") cannot be removed.
  bool DeleteNodeRecord(bool remove) override;
  // Issues the new group's key; false when no key can be issued.
  bool CheckCondition() override;

  CAssetGroupHandler* m_pGroups = nullptr;  // not owned
  CAssetHandler* m_pAssets = nullptr;       // not owned
};

// Whether a group key may be removed.
bool IsRemovableAssetGroup(const std::string& node);
