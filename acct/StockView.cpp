/*
 * Rebuilds the statement for the working period before the window may show, marking the owner busy
 * meanwhile, and passes a recompute on to the stock handler.
 */
#include "acct/StockView.h"

#include "acct/StockHandler.h"
#include "acct/TablePlace.h"
#include "wnd/WndBase.h"

namespace {

CStockHandler* Stock() { return PartnerHandler<CStockHandler>(CStockHandler::kBase); }

}  // namespace

bool CStockView::CanShow(int) {
  CStockHandler* stock = Stock();
  if (!stock || !m_pOwner) return false;
  const auto busy = m_pOwner->BeginBusy(true);
  return stock->PostRange(-1, -1);
}

bool CStockView::Recompute() {
  CStockHandler* stock = Stock();
  return stock && stock->Recompute();
}
