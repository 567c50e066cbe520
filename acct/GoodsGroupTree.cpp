// CGoodsGroupTree: new groups, removed groups and rates pushed down.
#include "acct/GoodsGroupTree.h"

#include <algorithm>
#include <string>

#include "acct/GoodsCatalogHandler.h"
#include "acct/GoodsGroupHandler.h"
#include "acct/TablePlace.h"
#include "app/DocNumHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {
constexpr const char* kNoGroup = "00000";
constexpr const char* kNewGoodsGroup = "G0000";
constexpr const char* kGroupCounter = "CLS";
constexpr const char* kCodePrefix = "B";
}  // namespace

// The code is trimmed first, so a raw field value with trailing blanks can be passed in.
bool IsFixedGoodsGroup(const std::string& node) {
  const std::string code(plat::Trim(node));
  return code == kNoGroup || code == kNewGoodsGroup;
}

// The handler that linked itself in BindFields comes first; the lookup by base number serves until
// then.
CGoodsGroupHandler* CGoodsGroupTree::Groups() {
  return m_pGroups ? m_pGroups : PartnerHandler<CGoodsGroupHandler>(CGoodsGroupHandler::kBase);
}

CGoodsCatalogHandler* CGoodsGroupTree::Goods() {
  return m_pGoods ? m_pGoods : PartnerHandler<CGoodsCatalogHandler>(CGoodsCatalogHandler::kBase);
}

CDbTable* CGoodsGroupTree::GoodsTable() {
  CGoodsCatalogHandler* goods = Goods();
  CDbTable* t = goods ? goods->m_pTable : nullptr;
  if (!t || !t->IsOpen() || goods->FieldNumber(CGoodsCatalogHandler::NODE) < 0) return nullptr;
  return t;
}

// With no usable catalogue the width is 0 and the trimmed code comes back unpadded. Callers check
// m_pTable beforehand.
std::string CGoodsGroupTree::GoodsKey() {
  const std::string node(plat::Trim(m_pTable->GetFieldRaw(m_nodeField)));
  CDbTable* goods = GoodsTable();
  const long width = goods ? goods->FieldLen(Goods()->FieldNumber(CGoodsCatalogHandler::NODE)) : 0;
  return plat::PadRight(node, std::max(width, static_cast<long>(node.size())));
}

// The walk calls this on a group after its subgroups, so a deletion works from the leaves up and a
// parent goes after its children. In the rate modes a1 must hold a value; in other modes the group
// is passed over.
bool CGoodsGroupTree::AfterChildren(bool*, CValue* a1, CValue*, CValue*) {
  // Goods of a subgroup removed with its group go to "00000" too.
  if (m_deleting) return DeleteNodeRecord(true);
  if (m_mode != kModeVat && m_mode != kModeSalesTax) return true;
  CGoodsGroupHandler* groups = Groups();
  CDbTable* goods = GoodsTable();
  if (!a1 || a1->Deref().Type() == VT_EMPTY || !groups || !goods || !m_pTable) return false;
  const bool vat = m_mode == kModeVat;
  // The group's own rate is committed before its goods are touched, so when this fails the goods
  // keep their old rate.
  if (!m_pTable->PutField(groups->FieldNumber(vat ? CGoodsGroupHandler::NDS : CGoodsGroupHandler::NP), a1) ||
      !m_pTable->Commit(false))
    return false;
  // A group with subgroups sets only its own rate: its goods, if any, are
  // set with the group itself only when it is a leaf.
  if (IsGroup()) return true;
  // Order 2 begins with NODE, which lets the padded group code select exactly this group's goods.
  CTablePlace place(*goods, 2);
  return goods->ReplaceForKey(Goods()->FieldNumber(vat ? CGoodsCatalogHandler::NDS : CGoodsCatalogHandler::NP),
                              GoodsKey(), a1);
}

bool CGoodsGroupTree::BeforeChildren(bool*, CValue*, CValue*, CValue*) { return true; }

bool CGoodsGroupTree::DeleteNodeRecord(bool remove) {
  if (!m_pTable || m_nodeField < 0) return false;
  // Without remove the caller deletes the record next (the groups window's
  // removal): the fixed groups are refused either way.
  if (IsFixedGoodsGroup(m_pTable->GetFieldRaw(m_nodeField))) return false;
  // The goods are moved out before the group goes; if the move fails the group is kept, so that no
  // goods is left pointing at a deleted group.
  if (CDbTable* goods = GoodsTable()) {
    CTablePlace place(*goods, 2);
    CValue none(kNoGroup);
    if (!goods->ReplaceForKey(Goods()->FieldNumber(CGoodsCatalogHandler::NODE), GoodsKey(), &none))
      return false;
  }
  if (!remove) return true;
  return m_pTable->Delete();
}

// When the catalogue cannot be consulted the group counts as holding no goods.
bool CGoodsGroupTree::CheckNodeCondition() {
  CDbTable* goods = GoodsTable();
  if (!goods || !m_pTable || m_nodeField < 0) return true;
  CTablePlace place(*goods, 2);
  return !goods->Seek(GoodsKey(), true);
}

bool CGoodsGroupTree::VisitAncestor(CValue* a1, CValue* a2, CValue*) {
  CGoodsGroupHandler* groups = Groups();
  if (m_pTable && groups) {
    if (a1) m_pTable->GetField(groups->FieldNumber(CGoodsGroupHandler::NDS), a1);
    if (a2) m_pTable->GetField(groups->FieldNumber(CGoodsGroupHandler::NP), a2);
  }
  // False ends the climb at the first ancestor. That is enough, because each new group copied its
  // parent's rates when it was made.
  return false;
}

// The steps run on the new, still current record: code first, then the leaf mark, then the rates.
// Without a free number the group is refused before any field is written.
bool CGoodsGroupTree::CheckCondition() {
  CGoodsGroupHandler* groups = Groups();
  auto* counters = PartnerHandler<CDocNumHandler>(CDocNumHandler::kBase);
  if (!m_pTable || !groups || !counters || m_nodeField < 0 || m_upNodeField < 0) return false;
  CDbTable& t = *m_pTable;
  CValue issued;
  if (!counters->NextNumber(kGroupCounter, &issued, nullptr, nullptr, kCodePrefix, &t, t.FieldLen(m_nodeField), 1,
                            true, ""))
    return false;
  t.SetFieldText(m_nodeField, issued.Deref().String());
  // ROOT may be absent from the table and is then skipped, unlike the code and parent fields,
  // which are required above.
  if (m_rootField >= 0) {
    const CValue leaf(false);
    t.PutField(m_rootField, &leaf);
  }
  const std::string parent = GetParentKey();
  // A group directly under "*****" has no parent record to take rates from, so it is accepted with
  // its rates as they stand.
  if (parent.empty() || parent[0] == '*') return true;
  CValue vat, salesTax;
  if (WalkUp(parent, 1, &vat, &salesTax)) {
    t.PutField(groups->FieldNumber(CGoodsGroupHandler::NDS), &vat);
    t.PutField(groups->FieldNumber(CGoodsGroupHandler::NP), &salesTax);
  }
  return true;
}
