#pragma once
// CGoodsGroupTree: the tree source of the goods groups. A new group takes
// the next "B" number of the counter "CLS" and its parent's rates; a removed
// group hands its goods to "00000"; walk modes 1 and 2 push a VAT or a
// sales-tax rate down a subtree and into the goods of its leaf groups.
//
// The goods of a group are found in the catalogue's order 2 (NODE + name)
// with the group code padded to NODE's width: in the code order a group
// "B0001" would also be the beginning of the goods codes "B00010".."B00019".
#include <string>

#include "db/TreeSource.h"

class CGoodsGroupHandler;
class CGoodsCatalogHandler;

class CGoodsGroupTree : public CTreeSource {
 public:
  static constexpr int kModeVat = 1;
  static constexpr int kModeSalesTax = 2;

  explicit CGoodsGroupTree(CDbTable* table) : CTreeSource(table) {}

  // Delete mode: deletes the record. Modes 1 and 2: a1 is the rate.
  bool AfterChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  bool BeforeChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override;
  // "00000" and "G0000" are never removed.
  bool DeleteNodeRecord(bool remove) override;
  // Issues the new group's code and copies its parent's rates.
  bool CheckCondition() override;
  // True when the group holds no goods.
  bool CheckNodeCondition() override;
  // Reads the rates of the first ancestor into a1, a2 and stops.
  bool VisitAncestor(CValue* a1, CValue* a2, CValue* a3) override;

  CGoodsGroupHandler* m_pGroups = nullptr;   // not owned
  CGoodsCatalogHandler* m_pGoods = nullptr;  // not owned

 private:
  CGoodsGroupHandler* Groups();
  CGoodsCatalogHandler* Goods();
  // The catalogue open, with its fields bound; null otherwise.
  CDbTable* GoodsTable();
  // The current group's code padded to the catalogue's NODE width.
  std::string GoodsKey();
};

// Whether a goods group may be removed or made a group.
bool IsFixedGoodsGroup(const std::string& node);
