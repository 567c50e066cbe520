/*
 * Runs a document card as an item list over the formats of base 32. CanShow looks at the window
 * that opened the card to decide whether edits are stored, AcceptRecord runs the code of each
 * accepted item, and OnClose hands a noted change on to the owner window.
 */
#include "acct/FieldFmtView.h"

#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/TblWnd.h"

namespace {
CFieldFmtHandler* CardFormats() {
  CDbTable* t = GetTable(CFieldFmtView::kFormatsBase);
  return t ? dynamic_cast<CFieldFmtHandler*>(t->m_pHandler) : nullptr;
}
}  // namespace

CFieldFmtView::CFieldFmtView() { m_pFormats = CardFormats(); }

bool CFieldFmtView::CanShow(int mode) {
  // The handler of base 32 may have been made again since.
  m_pFormats = CardFormats();
  if (!CItemListView::CanShow(mode)) return false;
  CWndBase* opener = m_pOwner ? m_pOwner->m_pCaller : nullptr;
  m_storeSuspended = opener && opener->m_number == kFormatsWindow;
  m_parentIs32 = m_storeSuspended;
  // Other modes keep a change already noted.
  if (mode == 0) m_changed = false;
  auto* table = dynamic_cast<CTblWnd*>(opener);
  m_pParentTable = table && table->m_kind == 2 ? table : nullptr;
  return true;
}

bool CFieldFmtView::AcceptRecord() {
  if (!CItemListView::AcceptRecord()) return false;
  // The base class must accept the item first.
  if (!m_rowCode.empty() && m_rowCode.back().code) {
    CValue empty, no(false), once(1), result;
    EvalCode(*m_rowCode.back().code, &result, 3, &empty, &no, &once);
  }
  return true;
}

void CFieldFmtView::OnClose() {
  if (!m_changed || !m_pOwner) return;
  m_pOwner->m_modified = true;
  // Cleared so that one change is handed on once.
  m_changed = false;
}
