// Window 35: the postings of one money account on one day.
#include "acct/AcctPostingsView.h"

#include "acct/AcctApp.h"
#include "acct/DayRestParent.h"
#include "acct/DocKeys.h"
#include "acct/JournalHandler.h"
#include "acct/JournalView.h"
#include "app/Period.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/GridView.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

// Packs a date into one number, year * 10000 + month * 100 + day, so that days compare as plain
// integers: 5 March 2024 gives 20240305. A value without a date gives 0, which is below every
// packed date of our era.
long DayNumber(const CValue& v) {
  const auto d = v.Deref().GetDate();
  if (!d) return 0;
  return static_cast<long>(static_cast<int>(d->year())) * 10000 +
         static_cast<long>(static_cast<unsigned>(d->month())) * 100 +
         static_cast<long>(static_cast<unsigned>(d->day()));
}

}  // namespace

// Looked up again at each call, and null when the base is not registered or its handler is of
// another class. Callers test it first, except Store, which relies on the test OnColumn has made.
CJournalHandler* CAcctPostingsView::Journal() const {
  CDbTable* t = GetTable(kJournalBase);
  return t ? dynamic_cast<CJournalHandler*>(t->m_pHandler) : nullptr;
}

CTblWnd* CAcctPostingsView::Table() const { return dynamic_cast<CTblWnd*>(m_pOwner); }

// The match is by prefix on the debit alone. False therefore stands for the credit side, and also
// for a journal that is not there; a posting with the account on both sides counts as debit.
bool CAcctPostingsView::Held() const {
  CJournalHandler* journal = Journal();
  if (!journal || !journal->m_pTable) return false;
  return journal->m_pTable->GetFieldRawByName("D_COUNT").starts_with(AccountMatchText(m_account));
}

// Decimals and separator come from the amount column, so the caption and the footer look like the
// cells. Two decimals and a point serve while that column is not known.
std::string CAcctPostingsView::Amount(double value) const {
  CTblWnd* table = Table();
  int decimals = 2;
  char separator = '.';
  if (table && m_sumColumn >= 0) {
    const CColumn& c = table->m_columns[static_cast<std::size_t>(m_sumColumn)];
    decimals = c.m_decimals;
    separator = c.m_separator;
  }
  // A zero balance is told as one, not left blank as a zero cell is.
  const std::string text = FormatNumberNational(value, -1, decimals, false, separator, 0);
  if (!plat::Trim(text).empty()) return text;
  // The plain format writes a point, which the loop swaps for the column's separator: two decimals
  // with a comma give 0,00.
  std::string zero(plat::TrimLeft(plat::FormatNumber(0, -1, decimals)));
  for (char& c : zero)
    if (c == '.') c = separator;
  return zero;
}

// Opens only from a window whose view is a CDayRestParent, because the account, the day and the
// opening balance all come from it. The parent is kept until OnClose, which uses it to recompute
// the days.
bool CAcctPostingsView::CanShow(int mode) {
  CTblWnd* table = Table();
  CJournalHandler* journal = Journal();
  CWndBase* caller = m_pOwner ? m_pOwner->m_pCaller : nullptr;
  m_pParent = caller ? dynamic_cast<CDayRestParent*>(caller->View()) : nullptr;
  if (!table || !journal || !m_pParent) return false;
  m_account = std::string(plat::Trim(m_pParent->DayAccount()));
  // A column that is not found leaves a negative index, and the code that uses these indexes tests
  // for it before touching m_columns.
  m_sumColumn = FindNamedColumn(*table, "TALM->SUM_VALUE");
  m_contentsColumn = FindNamedColumn(*table, "TALM->CONTENTS");
  m_includedOnly = SumsAmountColumn(*table, {3, 4});
  m_day = m_pParent->CurrentDay();
  journal->SetDefaultDate(m_day);
  const int subColumn = FindNamedColumn(*table, "TALM->D_COUNT");
  if (subColumn >= 0)
    table->m_columns[static_cast<std::size_t>(subColumn)].m_hidden = !m_pParent->DayAccountHasParts();
  // Other modes keep the opening already held, which may be the one Store took again after moving
  // a posting to an earlier day.
  if (mode == 0) {
    m_closing = m_pParent->DayClosing();
    m_opening = m_pParent->DayOpening();
  }
  journal->SetFilterTexts(m_account, m_account, "", "");
  journal->FilterByAccount();
  // The filter's expression is what narrows the table to the account, so without an active filter
  // the window is refused.
  if (!journal->IsFilterActive()) return false;
  journal->SetSingleAccount(m_account);
  table->SetFilter(journal->FilterExpression());
  m_pending = true;
  return true;
}

void CAcctPostingsView::OnPrepared(CValue* startKey) {
  if (startKey) startKey->SetText(FormatValueKey(m_day));
}

// The caption is changed in place while the result stays false. The opening amount is added only
// when the amount column is known, since its format comes from there.
bool CAcctPostingsView::AdjustCaption(std::string& text) {
  if (!m_pParent) return false;
  text = m_pParent->DayAccountCaption() + " " + m_day.Deref().FormatDate(0) +
         std::string(" / На начало дня: "_w);
  if (m_sumColumn >= 0) text += Amount(m_opening);
  return false;
}

// Only marks the balance: the totals are taken at the next idle update, not here, where the row
// has yet to go.
bool CAcctPostingsView::CanDeleteRow(bool*) {
  m_pending = true;
  return true;
}

// A new posting gets its inclusion mark at once when the account has no parts; a duplicate is left
// as it was made. If the lock is not granted the mark is skipped, yet the row still stands and the
// balance is pending.
bool CAcctPostingsView::AfterAdd(bool duplicate) {
  CJournalHandler* journal = Journal();
  if (journal && journal->m_pTable && m_pParent && !m_pParent->DayAccountHasParts() && !duplicate) {
    CDbTable& t = *journal->m_pTable;
    const CValue yes(true);
    if (t.Lock(true)) {
      t.SetFieldValue(journal->FieldNumber(CJournalHandler::B_INC), &yes);
      t.Commit(true);
      t.Unlock(true);
    }
  }
  m_pending = true;
  return true;
}

// The parent recomputes first, while m_pParent and m_day still hold, and only if the window was
// modified. The pointer is not owned, so it is dropped at the end.
void CAcctPostingsView::OnClose() {
  CJournalHandler* journal = Journal();
  if (m_pParent && m_pOwner && m_pOwner->m_modified) m_pParent->RecalcFrom(m_day, nullptr);
  if (journal) {
    CValue blank;
    blank.SetBlankDate();
    journal->SetDefaultDate(blank);
    journal->ResetCache();
    journal->SetSingleAccount("");
  }
  m_pParent = nullptr;
}

void CAcctPostingsView::OnIdleUpdate() {
  CTblWnd* table = Table();
  // Leaving here keeps m_pending set, so the update is tried again at a later idle.
  if (!m_pending || !table || m_sumColumn < 0 || m_contentsColumn < 0 ||
      m_sumColumn + 1 >= table->GetColumnCount())
    return;
  CValue in, out;
  // The payments column is taken to stand directly after the receipts, so moving either one breaks
  // the balance. An opening of 100 with receipts of 50 and payments of 30 gives 120.
  table->GetColumnTotal(in, m_sumColumn, false);
  table->GetColumnTotal(out, m_sumColumn + 1, false);
  const double balance = m_opening + in.Deref().GetNumber() - out.Deref().GetNumber();
  table->m_columns[static_cast<std::size_t>(m_contentsColumn)].m_footer =
      std::string("Остаток: "_w) + Amount(balance);
  m_pending = false;
  if (plat::IGridView* grid = table->GetGridView()) grid->SendViewCommand(plat::kCmdGridRedrawRows);
}

void CAcctPostingsView::GetDisplayValue(int code, CValue* out) {
  CJournalHandler* journal = Journal();
  if (!out || !journal || !journal->m_pTable) return;
  CDbTable& t = *journal->m_pTable;
  out->Clear();
  // The side decides which field is which. In the window of account 50, a posting with debit 50
  // and credit 62 shows 50 for code 1 and 62 for code 5; with the sides swapped it shows the same.
  const bool held = Held();
  auto text = [&](const char* field) { out->SetText(plat::Trim(t.GetFieldStringByName(field))); };
  switch (code) {
    case 1: return text(held ? "D_COUNT" : "C_COUNT");
    case 2: MakeDateFromDayMonth(out, t.GetFieldRawByName("B_CODE"), 0); return;
    case 3:
    case 4:
      // Codes 3 and 4 become the journal's amount columns 1 and 2; Store makes the same shift.
      ReadJournalAmount(*journal, code - 2, out, m_includedOnly);
      return;
    case 5: return text(held ? "C_COUNT" : "D_COUNT");
    case 6: out->SetLogical(t.GetLogicalByName("B_INC")); return;
    case 7: out->SetText(""); return;
    case 56: return text("P_DOC");
    default: return;
  }
}

void CAcctPostingsView::OnColumn(int code, CValue* out, CValue* in, bool clearing) {
  CJournalHandler* journal = Journal();
  if (!out || !journal || !journal->m_pTable) return;
  if (in && in->Deref().Type() != VT_EMPTY) {
    Store(code, out, in->Deref(), clearing);
    return;
  }
  GetDisplayValue(code, out);
  CDbTable& t = *journal->m_pTable;
  switch (code) {
    case 1:
    case 7:
    case 56:
      SetSysVarLogical(SysVar::OnlySet, true);
      return;
    case 2:
      // OnlySet is lowered for the date only when the posting is the journal's own and its ROOT is
      // set; both are needed.
      SetSysVarLogical(SysVar::OnlySet, !(journal->IsOwnPosting(false) && t.GetLogicalByName("ROOT")));
      return;
    default:
      return;
  }
}

void CAcctPostingsView::Store(int code, CValue* out, const CValue& in, bool clearing) {
  CJournalHandler* journal = Journal();
  CTblWnd* table = Table();
  if (!table) return;
  // Taken before the switch, because storing an account can change the very field that Held reads.
  const bool held = Held();
  switch (code) {
    case 1:
      journal->SetSideAccount(m_account, false, true, table, true);
      return;
    case 2: {
      bool accepted = false;
      // accepted stays false unless the journal sets it, and a refused date then leaves the marks
      // and the balances alone.
      journal->CanEditPosting(in, table, &accepted);
      if (!accepted) return;
      table->m_storeNoFollowUp = true;
      MarkForReloading(table);
      const long date = DayNumber(in), day = DayNumber(m_day);
      const bool inPeriod = g_pPeriod && date >= DayNumber(g_pPeriod->m_start) &&
                            date <= DayNumber(g_pPeriod->m_end);
      if (inPeriod && date != day && m_pParent) {
        m_pParent->RecalcFrom(in, &m_day);
        // The opening is read again only after the parent has recomputed. With the window on 10
        // March, a posting moved to 8 March now counts in the opening of the 10th; one moved to 12
        // March does not touch it.
        if (date < day) {
          m_opening = m_pParent->DayOpening();
          MarkForReopening(table);
        }
      }
      m_pending = true;
      return;
    }
    case 3:
    case 4:
      if (journal->AmountColumn(code - 2, out, &in)) m_pending = true;
      return;
    case 5:
      // The corresponding account lies on the side opposite to the window's, hence the negation.
      StoreSideAccount(*journal, *table, in, clearing, !held);
      return;
    case 6:
      if (StoreInclusion(*journal, *table, in)) m_pending = true;
      return;
    case 7:
      UseDocumentCell(*journal, *table, held ? 1 : 2, clearing);
      return;
    case 56:
      UseDocumentCell(*journal, *table, 0, clearing);
      return;
    default:
      return;
  }
}
