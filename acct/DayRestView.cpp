// Window 34: the daily balances of one money account.
#include "acct/DayRestView.h"

#include "acct/AccountCode.h"
#include "acct/AcctApp.h"
#include "acct/AcctSettings.h"
#include "acct/DayRestHandler.h"
#include "acct/DocKeys.h"
#include "acct/JournalHandler.h"
#include "acct/MonthRestHandler.h"
#include "app/Period.h"
#include "app/SystemApp.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "wnd/BusyScope.h"
#include "wnd/TblWnd.h"

namespace {

using Days = CDayRestHandler;

// The panel's work values of the cash and the bank.
constexpr int kCashWork = 2;
constexpr int kBankWork = 3;
constexpr int kChartWindow = 25;

// yyyymmdd of a date, 0 for the blank date.
long DayNumber(const CValue& v) {
  // The number orders as the date does: 5 March 2024 gives 20240305. The blank date gives 0, which
  // sorts before the real days and which RecalcFrom passes over while it looks for its start.
  const CValue& d = v.Deref();
  if (!d.GetDate()) return 0;
  return static_cast<long>(d.GetYear()) * 10000 + d.GetMonth() * 100 + d.GetDay();
}

// Null when the base is not there or has another handler; Fill then gives up, while ComputeDay
// goes on with zero sums.
CJournalHandler* Journal() {
  CDbTable* t = GetTable(kJournalBase);
  return t ? dynamic_cast<CJournalHandler*>(t->m_pHandler) : nullptr;
}

}  // namespace

CTblWnd* CDayRestView::Table() const { return dynamic_cast<CTblWnd*>(m_pOwner); }

CDayRestHandler* CDayRestView::Days() const {
  CTblWnd* table = Table();
  return table && table->m_pTable ? dynamic_cast<CDayRestHandler*>(table->m_pTable->m_pHandler)
                                  : nullptr;
}

// Reads the current record of base 34, so the answer follows the row the window stands on; without
// the table it is 0.
double CDayRestView::Field(int field) const {
  CDayRestHandler* days = Days();
  return days && days->m_pTable ? days->m_pTable->GetFieldDouble(days->FieldNumber(static_cast<Days::Field>(field)))
                                : 0.0;
}

CValue CDayRestView::CurrentDay() const {
  CValue day;
  if (CDayRestHandler* days = Days()) days->m_pTable->GetField(days->FieldNumber(Days::D_DATE), &day);
  return day;
}

double CDayRestView::DayOpening() const { return Field(Days::D_REST1); }
double CDayRestView::DayClosing() const { return Field(Days::D_REST); }

int CDayRestView::FilterAction(int action) {
  constexpr int kActionGoIn = 1;
  constexpr int kActionEdit = 17;
  return action == kActionEdit ? kActionGoIn : action;
}

bool CDayRestView::AdjustCaption(std::string& text) {
  text = m_caption + " ";
  return true;
}

// The work value picks the account: for the cash the setting Ch_Kas or, when that is blank, "50";
// for the bank "51"; otherwise the account already in m_account. The members change only after the
// last check, so a cancelled choice leaves them as they were.
bool CDayRestView::ChooseAccount() {
  std::string account;
  bool fromSetting = false;
  if (m_rWork == kCashWork) {
    account = std::string(plat::Trim(AcctSettingText(AcctSetting::Ch_Kas)));
    fromSetting = !account.empty();
    if (account.empty()) account = "50";
  } else if (m_rWork == kBankWork) {
    account = "51";
  } else {
    account = m_account;
  }
  if (account.empty()) return false;
  CAccountCode code(std::string_view{account});
  if (!code.Choose(nullptr, false)) return false;
  // A group named by Ch_Kas is taken as it stands, and the balances are then those of the whole
  // group. A group reached in another way needs a sub-account from the chart window.
  if (code.m_group && !fromSetting) {
    // A group from the fixed accounts or a choice: its sub-account is chosen.
    CValue start(plat::Left(std::string(plat::Trim(code.m_key)), 2));
    // The chart opens at the first two characters of the group's key. The user's pick comes back
    // through ChosenKey() and is looked up again, so that key, name, group flag and section belong
    // to the same account.
    if (!g_pSystemApp || !g_pSystemApp->RunWindowForValue(kChartWindow, &start, false)) return false;
    account = ChosenKey();
    CAccountCode chosen(std::string_view{account});
    if (account.empty() || !chosen.Choose(nullptr, false)) return false;
    code.m_key = chosen.m_key;
    code.m_name = chosen.m_name;
    code.m_group = chosen.m_group;
    code.m_section = chosen.m_section;
  }
  m_account = std::string(plat::Trim(code.m_key));
  m_caption = std::string(plat::Trim(code.m_name));
  m_hasParts = code.m_group || !plat::Trim(code.m_section).empty();
  SetAcctSetting(AcctSetting::Cur_Ch, CValue(m_account));
  return true;
}

bool CDayRestView::CanShow(int mode) {
  CTblWnd* table = Table();
  if (!table || !Days() || !g_pPeriod) return false;
  m_rWork = WorkValue();
  // The account is settled in mode 0 only; in other modes the one chosen before is kept, and
  // without one the window stays shut.
  if (mode == 0 && !ChooseAccount()) return false;
  if (m_account.empty()) return false;
  // A longer period shrinks to its first month, as base 34 has room for one month. This comes
  // before Fill, which takes its month from m_firstMonth.
  if (g_pPeriod->m_firstMonth != g_pPeriod->m_lastMonth)
    g_pPeriod->SetPeriod(g_pPeriod->m_firstMonth, 0, 0, false, true);
  if (!Fill()) return false;
  // The order and the D_INC filter are set after Fill, which has to reach the hidden rows too and
  // sets D_INC anew for the month.
  table->m_pTable->SetOrder(1);
  return table->SetFilter("DAYS->D_INC");
}

bool CDayRestView::Fill() {
  CTableUseScope bases;
  bases.Add(kJournalBase, 1);
  bases.Add(CMonthRestHandler::kBase, 1);
  if (!bases.Open(false)) return false;
  CTblWnd& table = *Table();
  CDayRestHandler& days = *Days();
  auto* rests = dynamic_cast<CMonthRestHandler*>(GetTable(CMonthRestHandler::kBase)->m_pHandler);
  if (!rests || !Journal()) return false;
  const std::unique_ptr<CBusyScope> busy = table.BeginBusy(true);
  CDbTable& t = *days.m_pTable;
  // Order 0 walks the records as they lie in the file, so that the record's position can serve as
  // the day's number while the dates are being rewritten.
  t.SetOrder(0);
  // A file of an older template holds fewer rows: the month needs them all.
  while (t.GetRecCount() < Days::kRowCount)
    if (!t.AppendBlank() || !t.Commit()) return false;

  const int month = g_pPeriod->m_firstMonth;
  const int year = g_pPeriod->m_year;
  const unsigned last = static_cast<unsigned>(DaysInMonth(year, month));
  auto set = [&](Days::Field f, double v) { t.SetFieldDouble(days.FieldNumber(f), v); };
  auto include = [&](bool on) {
    CValue v(on);
    t.PutField(days.FieldNumber(Days::D_INC), &v);
  };
  CValue date;
  double running = 0;
  unsigned day = 0;
  // The counter ties record to day: 0 is the opening row, 1 to last are the days, and the rest lie
  // outside the month. In a 30-day month the record counted as 31 is hidden.
  for (t.GoTop(false); !t.IsEof(); t.Skip(1, false), ++day) {
    if (day == 0) {
      rests->PrepareAccount(m_account, month, true, false);
      CDbTable& r = *rests->m_pTable;
      // Debit less credit: 500 and 120 give 380, and a credit balance comes out negative. An
      // account without a balance record starts from 0.
      running = r.IsEof() ? 0.0
                          : r.GetFieldDouble(rests->FieldNumber(CMonthRestHandler::D_REST1)) -
                                r.GetFieldDouble(rests->FieldNumber(CMonthRestHandler::C_REST1));
      // The blank date marks the opening row as no day, so RecalcFrom does not start from it. Its
      // D_REST carries the balance into the first day.
      date.SetDate(0, 0, 0);
      t.PutField(days.FieldNumber(Days::D_DATE), &date);
      set(Days::D_REST1, 0);
      set(Days::D_DEBET, 0);
      set(Days::D_CREDIT, 0);
      set(Days::D_REST, running);
      include(true);
    } else if (day <= last) {
      date.SetDate(year, month, static_cast<int>(day));
      // The date must be in the record before ComputeDay runs, since that reads D_DATE back to
      // find the day's postings.
      t.PutField(days.FieldNumber(Days::D_DATE), &date);
      include(true);
      running = ComputeDay(running);
    } else {
      // The amounts of an earlier month stay in these rows; D_INC off keeps them out of the
      // window.
      date.SetDate(0, 0, 0);
      t.PutField(days.FieldNumber(Days::D_DATE), &date);
      include(false);
    }
    if (!t.Commit()) return false;
  }
  return true;
}

// Works on the current record, whose D_DATE must be set, and leaves the commit to the caller. With
// an opening of 100, receipts of 50 and payments of 30 it stores and returns 120. When the journal
// is not open or the date is blank, both sums are 0 and the closing equals the opening.
double CDayRestView::ComputeDay(double previous) {
  CDayRestHandler* days = Days();
  CJournalHandler* journal = Journal();
  if (!days) return previous;
  CDbTable& t = *days->m_pTable;
  CValue date;
  t.GetField(days->FieldNumber(Days::D_DATE), &date);
  double debit = 0, credit = 0;
  if (journal && journal->m_pTable && journal->m_pTable->IsOpen() && DayNumber(date) != 0) {
    // The day key is sought in the journal's order of codes.
    const int order = journal->m_pTable->SetOrder(1);
    journal->GetDaySums(FormatPeriodKey(0, date.Deref().GetMonth(), date.Deref().GetDay()), m_account,
                        &debit, &credit);
    // The journal may be in use elsewhere in another order, so the one found is put back.
    journal->m_pTable->SetOrder(order);
  }
  const double closing = previous + debit - credit;
  t.SetFieldDouble(days->FieldNumber(Days::D_REST1), previous);
  t.SetFieldDouble(days->FieldNumber(Days::D_DEBET), debit);
  t.SetFieldDouble(days->FieldNumber(Days::D_CREDIT), credit);
  t.SetFieldDouble(days->FieldNumber(Days::D_REST), closing);
  return closing;
}

// Walks the window's rows and not the file, so the hidden records take no part. Rows before the
// start are left alone; from there on the closing of one row becomes the opening of the next.
void CDayRestView::RecalcFrom(const CValue& day, const CValue* second) {
  CTblWnd* table = Table();
  CDayRestHandler* days = Days();
  if (!table || !days || table->GetRowCount() == 0) return;
  // The earlier of the two days starts; the later one is computed again
  // when the walk reaches it.
  long from = DayNumber(day);
  long again = second ? DayNumber(*second) : 0;
  // With the 12th as day and the 5th as second, the walk starts at the 5th and the 12th becomes
  // the day computed again. A missing or blank second day stays 0 and causes no swap.
  if (again != 0 && again < from) std::swap(from, again);
  CTableUseScope journal(kJournalBase, 1);
  // Without the journal ComputeDay would store zero receipts and payments, so nothing is touched
  // when it cannot be opened.
  if (!journal.Open(false)) return;
  CDbTable& t = *days->m_pTable;
  const int kept = table->m_curRow;
  const int dateField = days->FieldNumber(Days::D_DATE);
  bool started = false;
  double running = 0;
  for (int row = 0; row < table->GetRowCount(); ++row) {
    table->SetCurrentRow(row);
    CValue date;
    t.GetField(dateField, &date);
    const long number = DayNumber(date);
    if (!started) {
      if (number == 0 || number < from) continue;
      started = true;
      // The start day keeps its stored opening, because the days before it have not changed.
      running = ComputeDay(t.GetFieldDouble(days->FieldNumber(Days::D_REST1)));
    } else if (number == again) {
      running = ComputeDay(running);
    } else {
      // A day between or after the two keeps its stored receipts and payments, and just its
      // balances move: an opening of 120 with 10 received and 5 paid closes at 125.
      t.SetFieldDouble(days->FieldNumber(Days::D_REST1), running);
      running += t.GetFieldDouble(days->FieldNumber(Days::D_DEBET)) -
                 t.GetFieldDouble(days->FieldNumber(Days::D_CREDIT));
      t.SetFieldDouble(days->FieldNumber(Days::D_REST), running);
    }
    t.Commit();
    table->InvalidateCurrentRow();
  }
  // The walk moved the window's current row; the user gets back the one he stood on.
  table->SetCurrentRow(kept);
  MarkForReloading(table);
}
