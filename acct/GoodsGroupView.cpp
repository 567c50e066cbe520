// The goods of a group.
#include "acct/GoodsGroupView.h"

#include "acct/GoodsCatalogHandler.h"
#include "acct/TablePlace.h"
#include "db/DbTable.h"
#include "wnd/TblWnd.h"

namespace {
CGoodsCatalogHandler* Catalogue() { return PartnerHandler<CGoodsCatalogHandler>(CGoodsCatalogHandler::kBase); }
}  // namespace

bool CGoodsGroupView::CanShow(int) {
  if (auto* w = dynamic_cast<CTblWnd*>(m_pOwner)) {
    w->SetFilter("");
    w->m_appendRows = true;
    w->m_actionFlag = true;
  }
  return true;
}

bool* CGoodsGroupView::MovingFlag() {
  CGoodsCatalogHandler* goods = Catalogue();
  return goods ? &goods->m_movePending : nullptr;
}

CDbTable* CGoodsGroupView::MovedBase(int* groupField) {
  CGoodsCatalogHandler* goods = Catalogue();
  if (!goods || !goods->m_pTable || !goods->m_pTable->IsOpen()) return nullptr;
  *groupField = goods->FieldNumber(CGoodsCatalogHandler::NODE);
  return goods->m_pTable;
}
