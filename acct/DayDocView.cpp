// Window 59: the goods balance of the month day by day.
#include "acct/DayDocView.h"

#include <string>

#include "acct/AcctSettings.h"
#include "acct/DayRestHandler.h"
#include "acct/DocSumHandler.h"
#include "acct/TablePlace.h"
#include "app/Period.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "wnd/BusyScope.h"
#include "wnd/TblWnd.h"

namespace {

using Days = CDayRestHandler;
using Ledger = CDocSumHandler;

// The value of a balance setting's expression; false when it fails or
// gives no number.
bool Balance(AcctSetting setting, double* out) {
  // Evaluation errors stay quiet here; the caller learns of them from the false result, and *out
  // is then unchanged.
  CQuietEvalErrors quiet;
  CValue result;
  if (!EvalText(AcctSettingText(setting), &result)) return false;
  const CValue& v = result.Deref();
  if (!v.IsNumber()) return false;
  *out = v.GetNumber();
  return true;
}

}  // namespace

CDayRestHandler* CDayDocView::Days() const {
  CDbTable* t = m_pOwner ? m_pOwner->m_pTable : nullptr;
  return t ? dynamic_cast<CDayRestHandler*>(t->m_pHandler) : nullptr;
}

// Rewrites the existing rows of the day base in place: the first takes the opening balance, and
// each later one a day of the month. The running balances pass from row to row, so the days must
// be computed in sequence.
bool CDayDocView::CanShow(int) {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  CDayRestHandler* days = Days();
  if (!table || !days || !g_pPeriod) return false;
  // A period of several months is narrowed to its first, since the rows hold a single month.
  if (g_pPeriod->m_firstMonth != g_pPeriod->m_lastMonth)
    g_pPeriod->SetPeriod(g_pPeriod->m_firstMonth, 0, 0, false, true);
  const std::unique_ptr<CBusyScope> busy = table->BeginBusy(true);

  CTableUseScope bases(Ledger::kBase, 1);
  auto* ledger = PartnerHandler<Ledger>(Ledger::kBase);
  // The ledger has to be opened and rebuilt before the loop, because ComputeDay adds up its rows.
  if (!ledger || !bases.Open(false) || !ledger->Rebuild()) return false;

  CDbTable& t = *days->m_pTable;
  // The rows are walked in record order, as writing D_DATE under the order of dates would move
  // them during the walk.
  t.SetOrder(0);
  t.GoTop(false);
  if (t.IsEof()) return false;
  double running = 0, running2 = 0;
  if (!Balance(AcctSetting::TOV_REST, &running) || !Balance(AcctSetting::TOV_TREST, &running2)) return false;
  const CValue on(true), off(false);
  // The opening row has no day, so that it comes first in the order of dates.
  CValue blank;
  blank.SetDate(0, 0, 0);
  t.PutField(days->FieldNumber(Days::D_DATE), &blank);
  t.SetFieldDouble(days->FieldNumber(Days::D_REST), running);
  t.SetFieldDouble(days->FieldNumber(Days::D_REST2), running2);
  t.PutField(days->FieldNumber(Days::D_INC), &on);
  if (!t.Commit()) return false;

  const int year = g_pPeriod->m_year;
  const int month = g_pPeriod->m_firstMonth;
  const int last = DaysInMonth(year, month);
  int day = 0;
  for (t.Skip(1, false); !t.IsEof(); t.Skip(1, false)) {
    // With 31 day rows and a month of 30 days, the last row is only marked off, and the filter set
    // at the end hides it.
    if (++day <= last) {
      CValue date;
      date.SetDate(year, month, day);
      t.PutField(days->FieldNumber(Days::D_DATE), &date);
      t.PutField(days->FieldNumber(Days::D_INC), &on);
      // D_DATE must be written first, since ComputeDay takes the day from the current row.
      ComputeDay(&running, &running2);
    } else {
      t.PutField(days->FieldNumber(Days::D_INC), &off);
    }
    if (!t.Commit()) return false;
  }
  t.SetOrder(1);
  return table->SetFilter("DAYS->D_INC");
}

// Fills the current row from the ledger and carries the balances on. With 1000 brought in,
// receipts of 300 and other documents of 120, D_REST1 is 1000 and D_REST 1180, which becomes the
// next day's D_REST1. Without a ledger the turnovers are zero and the balance passes unchanged.
void CDayDocView::ComputeDay(double* running, double* running2) {
  CDayRestHandler* days = Days();
  auto* ledger = PartnerHandler<Ledger>(Ledger::kBase, true);
  if (!days) return;
  CDbTable& t = *days->m_pTable;
  auto put = [&](Days::Field f, double v) { t.SetFieldDouble(days->FieldNumber(f), v); };
  put(Days::D_REST1, *running);
  put(Days::D_REST21, *running2);
  double debit = 0, credit = 0, debit2 = 0, credit2 = 0;
  if (ledger) {
    CDbTable& l = *ledger->m_pTable;
    CTablePlace place(l, 1);
    // The ledger's order begins with the date as eight digits.
    const std::string key = t.GetFieldValue(days->FieldNumber(Days::D_DATE)).Deref().DateKey();
    // The search is by the date alone, the start of the key, and the walk stops at the first row
    // of another day.
    for (bool found = l.Seek(key, false); found && !l.IsEof() && l.KeyMatches(key); l.Skip(1, false)) {
      // Any TYPE other than "1" counts on the credit side.
      const bool receipt = l.GetFieldRaw(ledger->FieldNumber(Ledger::TYPE)) == "1";
      const double sum = l.GetFieldDouble(ledger->FieldNumber(Ledger::SUM3));
      const double sum2 = l.GetFieldDouble(ledger->FieldNumber(Ledger::SUM4));
      (receipt ? debit : credit) += sum;
      (receipt ? debit2 : credit2) += sum2;
    }
  }
  put(Days::D_DEBET, debit);
  put(Days::D_CREDIT, credit);
  put(Days::D_DEBET2, debit2);
  put(Days::D_CREDIT2, credit2);
  *running += debit - credit;
  *running2 += debit2 - credit2;
  put(Days::D_REST, *running);
  put(Days::D_REST2, *running2);
}
