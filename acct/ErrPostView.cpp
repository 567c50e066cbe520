// Window 38: the postings whose accounts failed the check.
#include "acct/ErrPostView.h"

#include "acct/DocKeys.h"
#include "acct/JournalHandler.h"
#include "acct/JournalView.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

// Looked up anew at each call, so no pointer to the handler is kept between calls. Null when the
// journal's base is not registered or has another handler.
CJournalHandler* CErrPostView::Journal() const {
  CDbTable* t = GetTable(kJournalBase);
  return t ? dynamic_cast<CJournalHandler*>(t->m_pHandler) : nullptr;
}

bool CErrPostView::CanShow(int) {
  CJournalHandler* journal = Journal();
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!journal || !table) return true;
  journal->SetFilterActive(false);
  table->SetFilter("TALM->ERR>0");
  // Kept for OnColumn, which passes it to ReadJournalAmount whenever the amount is read.
  m_includedOnly = SumsAmountColumn(*table, {2});
  return true;
}

// Whatever start key came in is replaced by the key of a zero period, so the list does not open at
// the caller's place.
void CErrPostView::OnPrepared(CValue* startKey) {
  if (startKey) startKey->SetText(FormatPeriodKey(0, 0, 0));
}

// Code 8 is worked out here; the other codes go to OnColumn without an input value, which makes it
// read.
void CErrPostView::GetDisplayValue(int code, CValue* out) {
  CJournalHandler* journal = Journal();
  if (!out || !journal || !journal->m_pTable) return;
  if (code != 8) {
    OnColumn(code, out, nullptr, false);
    return;
  }
  // ERR holds the number of the message template itself: 15 would load template 15. The account's
  // name is not at hand here, so its slot is filled with empty text.
  const int error = journal->m_pTable->GetFieldInt(journal->FieldNumber(CJournalHandler::ERR));
  out->SetText(error > 0 ? plat::LoadTemplate(error, {std::string()}) : std::string());
}

// One entry for reading and writing: an input value that is not empty is stored, otherwise the
// column is read into out.
void CErrPostView::OnColumn(int code, CValue* out, CValue* in, bool clearing) {
  CJournalHandler* journal = Journal();
  if (!out || !journal || !journal->m_pTable) return;
  if (in && in->Deref().Type() != VT_EMPTY) {
    Store(code, out, in->Deref(), clearing);
    return;
  }
  CDbTable& t = *journal->m_pTable;
  // Cleared first, so an unknown code reads as empty.
  out->Clear();
  switch (code) {
    case 2:
      // OnlySet on another base's posting, from the amount rule.
      ReadJournalAmount(*journal, 0, out, m_includedOnly);
      return;
    case 3:
    case 4:
      out->SetText(plat::Trim(t.GetFieldStringByName(code == 3 ? "D_COUNT" : "C_COUNT")));
      return;
    case 7:
      out->SetLogical(t.GetLogicalByName("B_INC"));
      return;
    default:
      return;
  }
}

// Relies on OnColumn having checked the journal and its table. A refused edit returns at once, so
// the closing step is reached by accepted edits alone.
void CErrPostView::Store(int code, CValue* out, const CValue& in, bool clearing) {
  CJournalHandler* journal = Journal();
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table) return;
  CDbTable& t = *journal->m_pTable;
  switch (code) {
    case 2:
      if (!journal->AmountColumn(0, out, &in)) return;
      break;
    case 3:
    case 4:
      if (!StoreSideAccount(*journal, *table, in, clearing, code == 3)) return;
      // The changed account may have cured the error or caused another. The result is not used
      // here; the ERR field read at the end decides.
      journal->ValidateAccounts(nullptr, true);
      break;
    case 7: {
      // A value that is not logical counts as taking the mark off.
      const bool include = in.Type() == VT_LOGICAL && in.GetLogical();
      if (include) {
        std::string named;
        // A posting is included only when its accounts pass; otherwise the message names the
        // account and the mark stays as it was.
        const int error = journal->ValidateAccounts(&named, false);
        if (error) {
          ShowMessage(plat::LoadTemplate(error, {named}));
          return;
        }
        t.SetFieldInt(journal->FieldNumber(CJournalHandler::ERR), 0);
      }
      bool hidden = false;
      if (!journal->CheckAccounts(include, true, &hidden)) return;
      break;
    }
    default:
      return;
  }
  // While ERR is above 0 the row still belongs to the window and nothing is committed here.
  if (t.GetFieldInt(journal->FieldNumber(CJournalHandler::ERR)) == 0) {
    t.Commit(true);
    table->DropCurrentRows();
    table->m_storeNoFollowUp = true;
  }
}
