// The goods of a group.
#include "acct/GoodsGroupView.h"

#include "acct/GoodsCatalogHandler.h"
#include "acct/RegGoodsView.h"
#include "acct/TablePlace.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "wnd/TblWnd.h"

namespace {
CGoodsCatalogHandler* Catalogue() { return PartnerHandler<CGoodsCatalogHandler>(CGoodsCatalogHandler::kBase); }

// Called for each selected row. The last argument must be a CRegGoodsView, as the cast is
// unchecked; GetChoiceAction passes just that.
bool AddChosen(CViewHandler* view, long, long, void* lines) {
  if (static_cast<CRegGoodsView*>(lines)->AddChosenGoods()) return true;
  // The goods added before stay; the rest are not tried.
  if (view && view->m_pOwner) view->m_pOwner->m_stopRowLoop = true;
  return false;
}
}  // namespace

bool CGoodsGroupView::CanShow(int) {
  if (auto* w = dynamic_cast<CTblWnd*>(m_pOwner)) {
    w->SetFilter("");
    w->m_appendRows = true;
    w->m_actionFlag = true;
  }
  return true;
}

int CGoodsGroupView::GetChoiceAction() {
  if (!m_pOwner || !m_pOwner->m_forChoice || !m_pOwner->m_pCaller) return 0;
  // Two steps back along the callers: this window was opened by the groups window, and that one by
  // the document's lines. Any other chain gives 0, and nothing is added.
  CWndBase* linesWindow = m_pOwner->m_pCaller->m_pCaller;
  if (!linesWindow || linesWindow->m_number != CRegGoodsView::kWindow) return 0;
  auto* lines = dynamic_cast<CRegGoodsView*>(linesWindow->View());
  if (!lines) return 0;
  m_pOwner->ForEachSelectedCall(AddChosen, 0, 0, lines);
  // Set even when the loop stopped early, since goods added before the stop remain in the
  // document.
  SetSysVar(SysVar::Last_S, CValue(true));
  return kActionStay;
}

// The flag lives in the catalogue's handler, not in the view, so it outlasts this window.
bool* CGoodsGroupView::MovingFlag() {
  CGoodsCatalogHandler* goods = Catalogue();
  return goods ? &goods->m_movePending : nullptr;
}

// groupField is written only when a table is returned.
CDbTable* CGoodsGroupView::MovedBase(int* groupField) {
  CGoodsCatalogHandler* goods = Catalogue();
  if (!goods || !goods->m_pTable || !goods->m_pTable->IsOpen()) return nullptr;
  *groupField = goods->FieldNumber(CGoodsCatalogHandler::NODE);
  return goods->m_pTable;
}
