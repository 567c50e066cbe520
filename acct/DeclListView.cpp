// CDeclListView: the list of declarations with their results.
#include "acct/DeclListView.h"

#include "acct/AcctSettings.h"
#include "acct/DeclHandler.h"
#include "acct/TablePlace.h"
#include "app/Period.h"
#include "db/DbTable.h"
#include "wnd/WndBase.h"

CDeclHandler* CDeclListView::Handler() { return PartnerHandler<CDeclHandler>(CDeclHandler::kBase); }

bool CDeclListView::CanShow(int) {
  // A period without a working month is given one by setting its date to the period's start.
  if (g_pPeriod && g_pPeriod->m_month == 0) g_pPeriod->m_date = g_pPeriod->m_start;
  if (!m_pOwner) return true;
  const bool readOnly = AcctSettingLogical(AcctSetting::SAF_DOCS);
  m_pOwner->m_readOnly = readOnly;
  CDbTable* list = m_pOwner->m_pTable;
  // The relation to base 43 is dropped before the calculation empties and refills that base, and
  // is set again afterwards.
  if (list) list->ClearRelations();
  CDeclHandler* decl = Handler();
  if (readOnly && decl) {
    const auto busy = m_pOwner->BeginBusy(true);
    decl->Evaluate();
    // Stays set while the window is open; OnClose takes it back.
    decl->m_keepResults = true;
  }
  if (list) list->SetRelation("CODE", CDeclHandler::kResultBase);
  return true;
}

void CDeclListView::OnClose() {
  if (CDeclHandler* decl = Handler()) decl->m_keepResults = false;
}

void CDeclListView::OnIdleUpdate() {
  CDeclHandler* decl = Handler();
  if (!decl || !decl->m_secondWritten || !m_pOwner) return;
  // Cleared before the window opens, so that one calculation opens it once.
  decl->m_secondWritten = false;
  m_pOwner->OpenChildWindow(kRefsWindow, nullptr, false);
}
