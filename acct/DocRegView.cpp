// CDocRegView: registering a document or payment in the document register.
#include "acct/DocRegView.h"

#include "acct/AcctSettings.h"
#include "acct/DocKeys.h"
#include "acct/DocPicking.h"
#include "acct/DocRegHandler.h"
#include "acct/TablePlace.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "wnd/WndBase.h"

namespace {

CDbTable* OpenBase(int base) {
  CDbTable* t = GetTable(base);
  return t && t->IsOpen() ? t : nullptr;
}

// Writes and commits the table's current record, so the table must still stand on the registered
// one. A field of -1, for a base without the flag, does nothing.
void SetFlag(CDbTable* t, int field, bool on) {
  if (!t || field < 0) return;
  const CValue v(on);
  t->PutField(field, &v);
  t->Commit();
}

// The date of an entry's B_CODE in the working year.
CValue EntryCodeDate(CDbTable& t) {
  CValue date;
  MakeDateFromDayMonth(&date, t.GetFieldRawByName("B_CODE"), 0);
  return date;
}

}  // namespace

// Prepares the one-record working copy before the window appears, either from the existing entry
// or with a link and a date only. m_newEntry and m_locked carry the outcome to OnClose, which
// depends on them.
bool CDocRegView::CanShow(int mode) {
  if (!CFieldFmtView::CanShow(mode)) return false;
  m_locked = false;
  CDbTable* work = OpenBase(CDocRegHandler::kWorkBase);
  CDbTable* reg = OpenBase(CDocRegHandler::kBase);
  CWndBase* opener = m_pOwner ? m_pOwner->m_pCaller : nullptr;
  m_pRegistered = opener ? opener->m_pTable : nullptr;
  if (!work || !reg || !m_pRegistered || !m_pRegistered->m_pHandler) return false;
  if (!EmptyWorkBase(work) || !work->AppendBlank() || !work->Commit()) return false;
  SetAcctSetting(AcctSetting::New_Doc, CValue(true));
  m_codeField = m_pRegistered->FieldIndex("B_CODE");
  m_isPrepField = m_pRegistered->FieldIndex("ISPREP");
  CValue linkMode(3);
  CValue key;
  m_pRegistered->m_pHandler->GetLinkKey(&linkMode, &key, nullptr);
  const std::string link(key.Deref().TextView());
  // A record without a link key counts as new, without a search. The exact seek keeps a longer key
  // that merely begins with this link from matching.
  m_newEntry = link.empty() || !reg->Seek(link, false, tbl::kSeekExact);
  SetAcctSetting(AcctSetting::New_Doc, CValue(m_newEntry));
  if (!m_newEntry) {
    // An entry another user holds is not edited here.
    if (!reg->Lock(true)) return false;
    // Remembered so that OnClose releases the lock; a new entry never takes one.
    m_locked = true;
    work->SetBuffer(reg->GetBuffer());
    return work->Commit();
  }
  work->SetFieldTextByName("N_KEY", link);
  if (m_codeField >= 0) {
    CValue date;
    MakeDateFromDayMonth(&date, m_pRegistered->GetFieldRaw(m_codeField), 0);
    CValue code;
    // Only the date of the record's code is kept: "103070012" becomes "103070000". OnClose reads
    // that date back to number the entry.
    if (MakeCodeKey(&code, date, nullptr)) work->SetFieldTextByName("B_CODE", code.Deref().TextView());
  }
  if (!work->Commit()) return false;
  // The flag stays false while the window is open and is set again only once a new entry has been
  // appended.
  SetFlag(m_pRegistered, m_isPrepField, false);
  return true;
}

void CDocRegView::OnClose() {
  CFieldFmtView::OnClose();
  CDbTable* work = OpenBase(CDocRegHandler::kWorkBase);
  CDbTable* reg = OpenBase(CDocRegHandler::kBase);
  auto* entries = PartnerHandler<CDocRegHandler>(CDocRegHandler::kBase);
  if (!work || !reg || !entries) return;
  const bool registering = work->GetLogicalByName("ISREG");
  if (m_newEntry) {
    if (registering) {
      // The append handler takes its date from m_defaultDate first, so it has to be set before
      // Append. If the code gives no date, the blank value lets the handler fall back to its other
      // sources.
      entries->m_defaultDate = EntryCodeDate(*work);
      if (reg->Append(false, false, nullptr, nullptr)) {
        // The issued number is saved because SetBuffer replaces the whole record, B_CODE included,
        // with the working copy. Without putting it back the entry would carry the placeholder
        // ending in "0000".
        const std::string number = reg->GetFieldRawByName("B_CODE");
        reg->SetBuffer(work->GetBuffer());
        reg->SetFieldTextByName("B_CODE", number);
        reg->Commit();
        SetFlag(m_pRegistered, m_isPrepField, true);
      }
      // Cleared whether or not the append succeeded, or later appends would take this document's
      // date.
      entries->m_defaultDate.SetBlankDate();
    }
  } else {
    if (registering) {
      // An existing entry keeps its place and is not renumbered; its B_CODE comes back as it
      // stands in the working copy.
      reg->SetBuffer(work->GetBuffer());
      reg->Commit();
    } else if (reg->Delete()) {
      SetFlag(m_pRegistered, m_isPrepField, false);
    }
  }
  if (m_locked) reg->Unlock(true);
  m_locked = false;
}
