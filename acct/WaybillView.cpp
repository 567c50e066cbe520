// Window 53: the postings by the dates of their documents.
#include "acct/WaybillView.h"

#include "acct/JournalHandler.h"
#include "acct/JournalView.h"
#include "acct/TablePlace.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

CJournalHandler* Journal() { return PartnerHandler<CJournalHandler>(kJournalBase, true); }

}  // namespace

bool CWaybillView::CanShow(int) {
  // The filter texts another journal window left behind are not this one's.
  if (CJournalHandler* journal = Journal()) journal->ResetCache();
  return true;
}

// out is cleared before the number is looked at, so a display number other than 1 and 56 yields an
// empty value. Without a journal, out is left as it came.
void CWaybillView::GetDisplayValue(int displayNumber, CValue* out) {
  CJournalHandler* journal = Journal();
  if (!out || !journal) return;
  out->Clear();
  if (displayNumber == kSetDate) {
    ReadPostingDate(*journal, out);
  } else if (displayNumber == kSetDocument) {
    SetSysVarLogical(SysVar::OnlySet, true);
    out->SetText(plat::Trim(journal->m_pTable->GetFieldStringByName("P_DOC")));
  }
}

// Serves both directions: a null or empty in is a request for the value and goes to
// GetDisplayValue, while a filled one is stored. Storing also needs the owner to be a table
// window; with another owner the value is dropped.
void CWaybillView::OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) {
  if (!in || in->Deref().Type() == VT_EMPTY) {
    GetDisplayValue(setNumber, out);
    return;
  }
  CJournalHandler* journal = Journal();
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!journal || !table) return;
  if (setNumber == kSetDate) StorePostingDate(*journal, *table, in->Deref());
  else if (setNumber == kSetDocument) UseDocumentCell(*journal, *table, 0, clearing);
}
