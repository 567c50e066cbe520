// Window 74: the goods lines of a register document.
#include "acct/RegGoodsView.h"

#include "acct/AcctApp.h"
#include "acct/AcctSettings.h"
#include "acct/FieldFmtView.h"
#include "acct/GoodsCatalogHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/OperTypeHandler.h"
#include "acct/TablePlace.h"
#include "acct/WaybillLineHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

using Lines = CWaybillLineHandler;
using Docs = CInvRegHandler;
using Kinds = COperTypeHandler;

// The register window behind the card that opened the lines, whose footers
// sum the document's totals; null when the opener is no such card.
CTblWnd* RegisterTable(CWndBase* caller) {
  // The window number is checked first and the view's type second; callers must expect null from
  // either test, or from a card without a parent table.
  if (!caller || caller->m_number != CFieldFmtView::kRegisterCard) return nullptr;
  auto* card = dynamic_cast<CFieldFmtView*>(caller->View());
  return card ? card->m_pParentTable : nullptr;
}

}  // namespace

bool CRegGoodsView::CanShow(int mode) {
  auto* docs = PartnerHandler<Docs>(Docs::kBase, true);
  // These checks come before the first change, so a refused showing leaves the settings, flags and
  // relation as they were.
  if (!m_pOwner || !m_pOwner->m_pTable || !docs || docs->m_pTable->IsEof()) return false;
  m_code = docs->Raw(Docs::CODE);
  m_kind = docs->Raw(Docs::D_TYPE);
  m_type = docs->Text(Docs::TYPE);
  // The register may move while this window is open; OnClose uses this number to return to the
  // same document.
  m_docRecord = docs->m_pTable->GetRecNo();
  // The trimmed copy serves comparisons only. m_kind keeps its stored form because it goes into
  // the seek key below and into new lines.
  const std::string kind(plat::Trim(m_kind));
  // For these kinds AddChosenGoods skips its search for duplicates, so the same goods can stand on
  // several lines.
  m_return = kind == "21" || kind == "25" || kind == "10";
  if (auto* table = dynamic_cast<CTblWnd*>(m_pOwner)) table->m_appendRows = false;
  m_pOwner->m_pTable->SetRelation("T_CODE", CGoodsCatalogHandler::kBase);
  // A showing with another mode keeps the mark, so changes made before it still reach the totals
  // on close.
  if (mode == 0) m_changed = false;
  const CWndBase* caller = m_pOwner->m_pCaller;
  // Either reason is enough: an opener that is view-only, or a document with ISCONT set.
  m_viewOnly = (caller && caller->m_readOnly) || docs->m_pTable->GetLogical(docs->FieldNumber(Docs::ISCONT));
  if (m_viewOnly) m_pOwner->m_readOnly = true;

  // The document's kind: its prices and which columns carry VAT.
  m_firstVat = m_secondVat = false;
  // These defaults remain when the kind is not found: no panel switching, and no VAT rate written
  // to new lines.
  double prices = 0;
  CTableUseScope kindScope(Kinds::kBase, 1);
  auto* kinds = PartnerHandler<Kinds>(Kinds::kBase);
  if (kinds && kindScope.Open(false)) {
    CDbTable& k = *kinds->m_pTable;
    // The key is TYPE followed by D_TYPE, both as stored, so the same D_TYPE under another TYPE is
    // a different kind.
    if (k.Seek(docs->Raw(Docs::TYPE) + m_kind, false, tbl::kSeekExact)) {
      prices = k.GetFieldDouble(kinds->FieldNumber(Kinds::PRICE));
      m_firstVat = k.GetLogical(kinds->FieldNumber(Kinds::NDS1));
      m_secondVat = k.GetLogical(kinds->FieldNumber(Kinds::NDS2));
    }
  }
  // A PRICE of 2 turns switching on; 0 or 1 leaves it off.
  m_pOwner->m_panelSwitching = prices > 1;
  // A kind starting with 1 is enough by itself: kind "10" sets INPRICE even when TYPE is not "1".
  SetAcctSetting(AcctSetting::INPRICE, CValue(m_type == "1" || kind.starts_with('1')));
  return true;
}

bool CRegGoodsView::AddRecord(bool, int*) {
  if (!m_pOwner || m_viewOnly) return false;
  // The goods are chosen in the groups' goods window, which adds the lines.
  const bool chosen = m_pOwner->OpenChildWindow(kGroupsWindow, nullptr, false);
  // A cancelled choice neither reloads the window nor marks the document as changed.
  if (chosen) {
    MarkForReloading(m_pOwner);
    m_changed = true;
  }
  return chosen;
}

bool CRegGoodsView::SwitchPanel() {
  SetAcctSetting(AcctSetting::INPRICE, CValue(!AcctSettingLogical(AcctSetting::INPRICE)));
  // The window's own modified mark is taken over before the reload is asked for, so OnClose does
  // not depend on that mark surviving it.
  m_changed = m_changed || (m_pOwner && m_pOwner->m_modified);
  if (m_pOwner) MarkForReloading(m_pOwner);
  return m_changed;
}

void CRegGoodsView::OnClose() {
  if (!m_pOwner) return;
  // Done before the early return, because a view-only or unchanged window has set the relation
  // too.
  if (m_pOwner->m_pTable) m_pOwner->m_pTable->ClearRelations();
  if (m_viewOnly || !(m_changed || m_pOwner->m_modified)) return;
  // Cleared before the work, so a repeated close does not write the totals again on account of
  // this mark.
  m_changed = false;
  auto* docs = PartnerHandler<Docs>(Docs::kBase, true);
  auto* lines = PartnerHandler<Lines>(Lines::kBase, true);
  if (!docs || !lines) return;
  CWndBase* caller = m_pOwner->m_pCaller;
  CTblWnd* registerTable = RegisterTable(caller);
  // The footers are updated in two steps around SetDocSums: this call must run while the document
  // still has its old sums, the one with 4 after the new ones are in place.
  if (registerTable) registerTable->UpdateTotals(3);
  // The register goes back to the document remembered at the showing, since the footers and the
  // sums concern that record.
  docs->m_pTable->GoTo(m_docRecord, false);
  lines->SetDocSums(m_code, m_kind);
  if (caller) {
    if (auto* card = dynamic_cast<CFieldFmtView*>(caller->View())) card->SetChanged(true);
    MarkForReloading(caller);
  }
  if (registerTable) registerTable->UpdateTotals(4, true);
}

// Run for the goods on which the catalogue stands; the document's code, kind and VAT flags are
// those kept by CanShow, which must have run first.
bool CRegGoodsView::AddChosenGoods() {
  auto* goods = PartnerHandler<CGoodsCatalogHandler>(CGoodsCatalogHandler::kBase, true);
  auto* lines = PartnerHandler<Lines>(Lines::kBase, true);
  if (!goods || !lines || goods->m_pTable->IsEof()) return false;
  CDbTable& cat = *goods->m_pTable;
  CDbTable& l = *lines->m_pTable;
  using G = CGoodsCatalogHandler;
  // Read before the append: the lines' relation moves the catalogue.
  const std::string code = cat.GetFieldRaw(goods->FieldNumber(G::T_CODE));
  const double inPrice = cat.GetFieldDouble(goods->FieldNumber(G::IN_PRICE));
  const double price = cat.GetFieldDouble(goods->FieldNumber(G::T_PRICE));
  const double rate = cat.GetFieldDouble(goods->FieldNumber(G::NDS));
  const long goodsRecord = cat.GetRecNo();
  if (!m_return) {
    CTablePlace place(l, 1);
    // The key is the document's code followed by the goods code. Goods already there count as
    // success, and their line is left as it is.
    if (l.Seek(m_code + code, false, tbl::kSeekExact)) return true;
  }
  if (!l.AppendBlank()) return false;
  auto put = [&](Lines::Field f, double v) { l.SetFieldDouble(lines->FieldNumber(f), v); };
  l.SetFieldText(lines->FieldNumber(Lines::T_VOL), m_code);
  l.SetFieldText(lines->FieldNumber(Lines::T_CODE), code);
  l.SetFieldText(lines->FieldNumber(Lines::D_TYPE), m_kind);
  // With IN_PRICE 100, T_PRICE 120, NDS 20 and only the second flag set, the line gets T_PRICE
  // 100, T_PRICE2 120 and T_NDS2 20, while T_NDS is not written.
  put(Lines::T_PRICE, inPrice);
  put(Lines::T_PRICE2, price);
  if (m_firstVat) put(Lines::T_NDS, rate);
  if (m_secondVat) put(Lines::T_NDS2, rate);
  const bool written = l.Commit(false);
  // The append moved the catalogue through the relation; this puts it back on the chosen goods,
  // also when the commit failed.
  cat.GoTo(goodsRecord, false);
  return written;
}
