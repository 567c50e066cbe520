// CInvRegHandler: the documents not fully paid at the end of a year move
// into the next year's register, with last year's payments as one payment.
// A run repeated updates what an earlier run carried.
#include <string>
#include <vector>

#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "acct/TablePlace.h"
#include "acct/WorkPeriod.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "db/UpdateRegisters.h"
#include "platform/StringTable.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;
#include "platform/Ui.h"

namespace {

// Brings the unpaid documents of a December register into the next year's through a temporary
// table, then settles what an earlier run brought over. CarryOverYear selects while the old year
// is open, moves the global period on by a month and merges the copies there; after success the
// period stays in January. ISREST carries the state between steps: "0" is a carried document, "*"
// one this run has not met yet. LoadLastYearUnpaid wraps the same carry between saving and
// restoring the working period.
constexpr const char* kWorkFile = "WTEMP";
constexpr const char* kWorkAlias = "TEMPRST";
// Added to a document's YEAR and CODE, this finds the one payment that stands for all of last
// year's.
constexpr const char* kCarriedNumber = "**";
constexpr std::string_view kCarriedMemo = "Прошлогодняя оплата"_w;
constexpr const char* kCarried = "0";
constexpr const char* kUnconfirmed = "*";
constexpr int kProgressEvery = 100;
constexpr std::string_view kProgressCaption = "Перенос неоплаченных счетов-фактур в следующий год"_w;

// The register's filter off for the life of the selection.
class CFilterPause {
 public:
  explicit CFilterPause(CDbTable& t) : t_(t), on_(t.m_filterOn) { t_.m_filterOn = false; }
  // The earlier state is put back, rather than the filter simply turned on, and this also holds
  // when the selection returns early.
  ~CFilterPause() { t_.m_filterOn = on_; }
  CFilterPause(const CFilterPause&) = delete;
  CFilterPause& operator=(const CFilterPause&) = delete;

 private:
  CDbTable& t_;
  bool on_;
};

}  // namespace

// A return inside the progress lambda ends only the lambda and leaves ok false, so the result is
// true only when the last step has been reached. What was committed before such a return stays in
// the tables.
bool CInvRegHandler::CarryOverYear() {
  if (!g_pPeriod || !m_pTable) return false;
  if (g_pPeriod->m_month != 12) {
    // Any other month stays in the same year: the payments would double.
    ShowMessage(plat::LoadTemplate(kMsgCarryOnlyInDecember, {}), kMsgCarryOnlyInDecember);
    return false;
  }
  auto* pays = PartnerHandler<CPaymentHandler>(CPaymentHandler::kBase);
  if (!pays || !pays->m_pTable) return false;
  CDbTable& t = *m_pTable;
  CDbTable& p = *pays->m_pTable;

  bool ok = false;
  plat::Ui().RunProgressBox(kProgressCaption, "", [&](plat::IProgressBox& box) {
    int counted = 0;
    auto step = [&] {
      if (++counted % kProgressEvery == 0) box.StepProgress();
    };
    // 1. The working copy, with the register's structure.
    const std::string path = SystemFolder("Work_Dir") + kWorkFile;
    {
      CTableUseScope old(kBase, 1);
      if (!old.Open(false)) return;
      CValue structure;
      t.GetStructure(&structure);
      if (!CreateTable(path, &structure, false)) return;
    }
    CDbTable copy;
    if (!copy.Open(path, kWorkAlias, false, false, 0)) return;
    // The copy is reached by field names, not through this handler's field numbers, so the indexes
    // are looked up once before the loop.
    const int copyIsCont = copy.FieldIndex("ISCONT");
    const int copyIsRest = copy.FieldIndex("ISREST");
    const int copyIsGrep = copy.FieldIndex("ISGREP");
    // An entry of the document register belongs to the old year's register.
    const int copyIsPrep = copy.FieldIndex("ISPREP");
    const int copyGoods = copy.FieldIndex("D_GOODS");
    const CValue no(false);

    // 2. The old year's documents of the two VAT classes not fully paid.
    {
      CTableUseScope old(kBase, 0);
      if (!old.Open(false)) return;
      CFilterPause pause(t);
      for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
        step();
        if (t.IsDeleted()) continue;
        const std::string type = Raw(TYPE);
        double total = Number(D_SALL), paid = Number(D_RALL);
        // Both signs are turned for a negative document so that one comparison serves: a total of
        // -100 with -40 paid becomes 100 and 40 and is carried, while -100 with -100 paid is not.
        // A total of zero with nothing paid is not carried either.
        if (total < 0) {
          total = -total;
          paid = -paid;
        }
        if ((type[0] != '1' && type[0] != '2') || !CNumCmp(paid).IsLess(total)) continue;
        if (!copy.AppendBlank()) return;
        // The whole record is laid over first; the fields reset below would be overwritten if this
        // came later.
        copy.SetBuffer(t.GetBuffer());
        // DeleteJournalPostings takes a true ISCONT as a sign of postings to undo, and the copy
        // has none in the new year.
        copy.SetFieldValue(copyIsCont, &no);
        copy.SetFieldText(copyIsRest, kCarried);
        copy.SetFieldValue(copyIsGrep, &no);
        copy.SetFieldValue(copyIsPrep, &no);
        // ReleaseWaybills finds waybills by D_GOODS, so an empty value keeps the copy apart from
        // last year's waybills.
        copy.SetFieldText(copyGoods, "");
        if (!copy.Commit(false)) return;
      }
    }

    // 3. The new year's register and payments.
    CTableUseScope scope;
    scope.Add(kBase, 1);
    scope.Add(CPaymentHandler::kBase, 2);
    // The tables are opened for the global period, so the shift from December to January must come
    // before the opening.
    g_pPeriod->ShiftMonths(1, true);
    if (!scope.Open(false, true, true)) {
      // On failure the period goes back first, so that the tables reopened are the old year's
      // again.
      g_pPeriod->ShiftMonths(-1, true);
      CTableUseScope back;
      back.Add(kBase, 1);
      back.Add(CPaymentHandler::kBase, 2);
      back.Open(false, false, true);
      return;
    }

    // 4. What earlier runs carried waits for this run's confirmation.
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
      if (t.IsDeleted() || Raw(ISREST) != kCarried) continue;
      t.SetFieldText(FieldNumber(ISREST), kUnconfirmed);
      t.Commit(false);
    }

    // 5. The copies merged in.
    const CValue start = g_pPeriod->m_start;
    for (copy.GoTop(false); !copy.IsEof(); copy.Skip(1, false)) {
      step();
      if (copy.IsDeleted()) continue;
      // YEAR remains the document's own year, which keeps it apart from a new document with the
      // same CODE.
      const std::string key = copy.GetFieldRawByName("YEAR") + copy.GetFieldRawByName("CODE");
      const bool existed = t.Seek(key, false, tbl::kSeekExact);
      // A document already here keeps its links in this year.
      std::vector<std::string> kept;
      constexpr Field kKept[] = {ISCONT, B_CODE, ISPREP, ISGREP, N_CODE, P_COD};
      if (existed) {
        // The links must be read before SetBuffer lays the copy over them; they are put back by
        // the same index.
        t.ReadRecord(false);
        for (Field f : kKept) kept.push_back(Raw(f));
      } else if (!t.AppendBlank()) {
        return;
      }
      // The copy's ISREST is "0", so this also confirms a document marked "*" in step 4.
      t.SetBuffer(copy.GetBuffer());
      if (existed)
        for (std::size_t i = 0; i < std::size(kKept); ++i) t.SetFieldText(FieldNumber(kKept[i]), kept[i]);
      // P_COD is held aside and written back after the payment, so a change to it while the
      // payment is added does not stay.
      const std::string counter = Raw(P_COD);
      // Last year's paid sum becomes the "**" payment, and D_RALL is then summed afresh from the
      // payments. With 300 paid last year and 200 this year, "**" holds 300 and D_RALL 500; a
      // repeated run replaces the 300 and does not add to it.
      const double carried = Number(D_RALL);
      t.SetFieldDouble(FieldNumber(D_RALL), 0);
      if (!t.Commit(false)) return;

      bool touched = p.Seek(key + kCarriedNumber, false, tbl::kSeekExact);
      if (touched) {
        p.ReadRecord(false);
        pays->SetPaymentSum(carried, false);
      } else if (pays->AddPayment(start, kCarriedNumber, &carried)) {
        touched = true;
        p.SetFieldText(pays->FieldNumber(CPaymentHandler::B_CODE), "0");
      }
      if (touched) {
        p.SetFieldText(pays->FieldNumber(CPaymentHandler::D_MEMO), kCarriedMemo);
        p.Commit(false);
      }
      t.SetFieldText(FieldNumber(P_COD), counter);
      t.SetFieldDouble(FieldNumber(D_RALL), pays->SumPayments(key));
      // A document new here keeps the first five characters of B_CODE and gets "0000" after them;
      // one that existed has its own B_CODE back already.
      if (!existed) t.SetFieldText(FieldNumber(B_CODE), Raw(B_CODE).substr(0, 5) + "0000");
      if (!t.Commit(false)) return;
    }
    copy.Close();

    // 7. A document carried before and paid since in the old year goes,
    // unless it was paid in this year too.
    std::vector<long> unconfirmed;
    // Record numbers are gathered first, so that the walk does not run over records being deleted
    // or rewritten.
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false))
      if (!t.IsDeleted() && Raw(ISREST) == kUnconfirmed) unconfirmed.push_back(t.GetRecNo());
    for (long record : unconfirmed) {
      t.GoTo(record, false);
      const std::string key = Raw(YEAR) + Raw(CODE);
      double carried = 0;
      if (p.Seek(key + kCarriedNumber, false, tbl::kSeekExact))
        carried = p.GetFieldDouble(pays->FieldNumber(CPaymentHandler::D_RSUM));
      // Back to the register's record after the search among the payments, before D_RALL is read.
      t.GoTo(record, false);
      // Equal sums mean that nothing but the carried payment was made: 300 against 300 deletes the
      // document, 500 against 300 keeps it as carried. Without a "**" payment, carried is 0.
      if (CNumCmp(Number(D_RALL)).IsEqual(carried)) {
        t.Delete();
      } else {
        t.SetFieldText(FieldNumber(ISREST), kCarried);
        t.Commit(false);
      }
    }
    ok = true;
  });
  return ok;
}

// Works only when the global period is a CWorkPeriod. The period is restored whether or not the
// carry succeeds.
bool CInvRegHandler::LoadLastYearUnpaid(bool report) {
  auto* period = dynamic_cast<CWorkPeriod*>(g_pPeriod);
  if (!period || !m_pTable) return false;
  const bool wasOpen = m_pTable->IsOpen();
  CTableUseScope scope;
  scope.Add(kBase, 1);
  scope.Add(CPaymentHandler::kBase, 2);
  period->Save();
  // The year goes back first, then the month becomes 12, which CarryOverYear insists on. From 2024
  // this gives December 2023, and the carry's own shift lands in January 2024.
  period->SetPeriod(0, 0, period->m_year - 1, false, false);
  period->SetPeriod(12, 0, 0, false, false);
  const bool ok = scope.Open(false, false, true) && CarryOverYear();
  scope.Release();
  period->Restore();
  if (wasOpen) {
    // Reopened after Restore, so the register is again the working period's; one that was closed
    // on entry is not reopened here.
    CTableUseScope again(kBase, 1);
    again.Open(false, false, true);
  }
  if (ok && report) ShowInfo(plat::LoadTemplate(kMsgUnpaidLoaded, {}), kMsgUnpaidLoaded);
  return ok;
}
