/*
 * Supplies the computed columns of a waybill's goods lines: name and unit from a goods base opened
 * privately, quantities, prices and taxes from the goods handler. CanShow must run first, as it
 * opens that base and derives the incoming and return flags from the current waybill. Compute then
 * has the goods handler calculate the current line and remembers its key, so that the columns of
 * one row share a single calculation. Nothing is written to the tables.
 */
#include "acct/WaybillLineView.h"

#include "acct/AcctSettings.h"
#include "acct/GoodsBaseFiles.h"
#include "acct/GoodsHandler.h"
#include "acct/TablePlace.h"
#include "acct/WaybillHandler.h"
#include "core/Value.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

CGoodsHandler* Goods() { return PartnerHandler<CGoodsHandler>(CGoodsHandler::kBase, true); }

}  // namespace

bool CWaybillLineView::CanShow(int mode) {
  (void)mode;
  // The base stays open until OnClose, so showing again does not reopen it. A field it lacks only
  // leaves its column blank.
  if (!m_goodsBase.IsOpen()) {
    if (!CGoodsBaseFiles::OpenGoodsBase(m_goodsBase, AcctSettingText(AcctSetting::G_DIR))) return false;
    m_nameField = m_goodsBase.FieldIndex("T_NAME");
    m_unitField = m_goodsBase.FieldIndex("T_EI");
  }
  auto* waybills = PartnerHandler<CWaybillHandler>(CWaybillHandler::kBase, true);
  const std::string type = waybills ? waybills->Raw(CWaybillHandler::D_TYPE) : std::string();
  m_return = type == "21" || type == "25";
  // The type is the waybill's unmapped code, hence "14" beside the "11" it is mapped to on
  // transfer.
  m_incoming = type == "10" || type == "11" || type == "14" || type == "21";
  if (auto* table = dynamic_cast<CTblWnd*>(m_pOwner)) table->m_oneRowPerKey = !m_return;
  // The flags may have changed with the waybill, so a result kept for the same key could be wrong.
  m_computedKey.clear();
  return true;
}

void CWaybillLineView::Compute() {
  CGoodsHandler* goods = Goods();
  if (!goods || goods->m_pTable->IsEof()) return;
  CDbTable& t = *goods->m_pTable;
  const std::string key = goods->LineKey();
  // A return's lines count one by one, so the record tells them apart.
  const std::string computed = m_return ? key + std::to_string(t.GetRecNo()) : key;
  if (computed == m_computedKey) return;
  const long record = t.GetRecNo();
  goods->CalcGoods(key, m_incoming, m_return, true);
  // The window relies on the current record, so the position is put back after the calculation.
  t.GoTo(record, false);
  m_computedKey = computed;
}

void CWaybillLineView::RowChanged() { Compute(); }

void CWaybillLineView::GetDisplayValue(int displayNumber, CValue* out) {
  if (!out || displayNumber < 1 || displayNumber > 9) return;
  CGoodsHandler* goods = Goods();
  if (!goods) return;
  if (displayNumber <= 2) {
    const int field = displayNumber == 1 ? m_nameField : m_unitField;
    const std::string code = goods->Raw(CGoodsHandler::T_CODE);
    const bool found = m_goodsBase.IsOpen() && field >= 0 && m_goodsBase.Seek(code, false, tbl::kSeekExact);
    out->SetText(found ? std::string(plat::TrimRight(m_goodsBase.GetFieldString(field))) : std::string());
    return;
  }
  Compute();
  // The order is fixed by the column numbers: 3 reads the quantity, 9 the second tax. The check
  // for 1 to 9 above keeps the index within these seven.
  const double values[] = {goods->m_quantity,  goods->m_price,     goods->m_amount,
                           goods->m_vatRate,   goods->m_split.m_vat, goods->m_salesRate,
                           goods->m_split.m_secondTax};
  out->SetNumber(values[displayNumber - 3]);
}

void CWaybillLineView::OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) {
  (void)clearing;
  const bool given = in && in->Deref().Type() != VT_EMPTY;
  if (given) {
    // Nothing is stored; a given value is answered only where the window
    // reads its rows' values (not while it loads rows at idle).
    auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
    // An owner that is no CTblWnd counts as not loading and gets its answer.
    if (table && table->m_idleLoading && !table->m_totalsRunning) return;
  }
  GetDisplayValue(setNumber, out);
}

void CWaybillLineView::OnClose() {
  m_goodsBase.Close();
  // Forgetting the key makes the next showing calculate its first line anew.
  m_computedKey.clear();
}
