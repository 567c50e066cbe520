// CPaymentHandler: the payments of the documents with VAT.
#include "acct/PaymentHandler.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "acct/DocJournal.h"
#include "acct/DocKeys.h"
#include "acct/DocLinks.h"
#include "acct/InvRegHandler.h"
#include "acct/TablePlace.h"
#include "builtins/Args.h"
#include "core/Format.h"
#include "core/NumCmp.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

// Each payment carries its share of one document's sums, and these methods keep the document's
// paid total D_RALL in step with it. AddPayment appends and numbers a record, then hands the
// amount to SetPaymentSum, which adjusts D_RALL, splits the document's columns in proportion and,
// for a part payment, calls FixRounding. AddPayment and SetPaymentSum work on the register's
// current record, so the caller must have placed it there first. FixRounding and CanDelete find
// the document themselves by YEAR+CODE. The journal methods only switch the link and the date key
// B_CODE of a payment.
constexpr const char* kNames[] = {"YEAR",   "TYPE",   "CODE",   "N_PP",   "B_CODE", "ISCONT",
                                  "D_RSUM", "D_SUM",  "D_SUM1", "D_SUM2", "D_SUM3", "D_SUM4",
                                  "D_SUM5", "D_SUM6", "D_SUM7", "D_SUM8", "D_SUM9", "D_SUM10",
                                  "D_MEMO", "FROMG",  "ISPREP", "COUNT"};
// Only the count is checked here. The names must also stand in the order of the Field enum, since
// each is bound by its position.
static_assert(std::size(kNames) == CPaymentHandler::kFieldCount);

constexpr std::string_view kPartialMemo = "Частичная оплата"_w;
constexpr std::size_t kDateKeyLength = 5;  // quarter, month and day of B_CODE

// The later of two dates; a blank one counts as none.
CValue LaterDate(const CValue& a, const CValue& b) {
  // When both dates are blank the result is blank too, and equal dates give the first.
  if (!b.Deref().GetDate()) return a;
  if (!a.Deref().GetDate()) return b;
  return *a.Deref().GetDate() < *b.Deref().GetDate() ? b : a;
}

}  // namespace

CPaymentHandler::CPaymentHandler(CDbTable* table) : CTblHandler(table) {
  m_fields.fill(-1);
  m_defaultDate.SetBlankDate();
  if (table) table->m_handlerKeys = true;
}

void CPaymentHandler::BindFields() { BindFieldNames(kNames, m_fields); }

// Null when the register or its table is not there. The sum methods then refuse, while CanDelete
// lets the payment go without touching D_RALL.
CInvRegHandler* CPaymentHandler::Register() const {
  auto* docs = PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase, true);
  return docs && docs->m_pTable ? docs : nullptr;
}

std::string CPaymentHandler::Raw(Field f) const { return m_pTable ? m_pTable->GetFieldRaw(FieldNumber(f)) : ""; }

// The parts are joined untrimmed, so each keeps its full field width and lines up with the index
// key. Order 2 keeps the payments of one document together, which SumPayments and FixRounding rely
// on.
bool CPaymentHandler::SupplyKey(std::string* key) {
  if (!key || !m_pTable) return false;
  switch (m_pTable->GetOrder()) {
    case 1: *key = Raw(TYPE) + Raw(B_CODE); return true;
    case 2: *key = Raw(YEAR) + Raw(CODE) + Raw(N_PP); return true;
    case 3: *key = Raw(B_CODE); return true;
    default: return false;
  }
}

bool CPaymentHandler::AddPayment(const CValue& date, std::string_view number, const double* amount) {
  CInvRegHandler* docs = Register();
  if (!docs || !m_pTable) return false;
  CDbTable& d = *docs->m_pTable;
  CDbTable& p = *m_pTable;
  const double total = docs->Number(CInvRegHandler::D_SALL);
  // Without a given amount the rest is paid: a total of 120 with 50 in D_RALL gives 70.
  const double paid = amount ? *amount : total - docs->Number(CInvRegHandler::D_RALL);
  // Checked before the append, so a refusal leaves no empty record behind; SetPaymentSum also
  // divides by the total.
  if (CNumCmp(total).IsEqual(0) || CNumCmp(paid).IsEqual(0)) return false;
  CTableUseScope scope;
  if (!p.IsOpen()) {
    scope.Add(kBase, 2, false);
    if (!scope.Open(false)) return false;
  }
  if (!p.Append(false, false, nullptr, nullptr)) return false;

  CValue when = date.Deref();
  if (!when.GetDate()) {
    // The document's own year: a document carried from last year is dated
    // then, not in this year.
    CValue docDate;
    docs->DocumentDate(&docDate);
    when = LaterDate(docDate, m_defaultDate);
  }
  CValue key;
  MakeCodeKey(&key, when, nullptr);
  p.SetFieldText(FieldNumber(CODE), docs->Raw(CInvRegHandler::CODE));
  p.SetFieldText(FieldNumber(B_CODE), key.Deref().TextView());
  p.SetFieldText(FieldNumber(TYPE), docs->Raw(CInvRegHandler::TYPE));
  p.SetFieldText(FieldNumber(YEAR), docs->Raw(CInvRegHandler::YEAR));
  const int counterField = docs->FieldNumber(CInvRegHandler::P_COD);
  if (!number.empty()) {
    p.SetFieldText(FieldNumber(N_PP), number);
    d.SetFieldInt(counterField, std::atoi(std::string(number).c_str()));
  } else {
    // P_COD holds the number to give next. At 0 the payment gets an empty N_PP and the counter
    // becomes 1; the following one gets "01" and leaves 2.
    const int n = d.GetFieldInt(counterField);
    d.SetFieldInt(counterField, n + 1);
    p.SetFieldText(FieldNumber(N_PP), n < 1 ? std::string() : FormatZeroPadded(static_cast<unsigned>(n), 2, '0'));
  }
  d.Commit(false);
  // The new record has no earlier amount to take off, hence no replace. This call also commits the
  // payment, whose fields have only been set so far.
  SetPaymentSum(paid, false);
  return true;
}

bool CPaymentHandler::SetPaymentSum(double amount, bool replace) {
  CInvRegHandler* docs = Register();
  if (!docs || !m_pTable) return false;
  CDbTable& d = *docs->m_pTable;
  CDbTable& p = *m_pTable;
  const double total = docs->Number(CInvRegHandler::D_SALL);
  if (CNumCmp(total).IsEqual(0)) return false;
  // Read before D_RSUM is overwritten. Changing a payment from 30 to 50 with D_RALL at 80 gives 80
  // + 50 - 30 = 100.
  const double old = replace ? p.GetFieldDouble(FieldNumber(D_RSUM)) : 0;
  p.SetFieldDouble(FieldNumber(D_RSUM), amount);
  const int paidField = docs->FieldNumber(CInvRegHandler::D_RALL);
  d.SetFieldDouble(paidField, d.GetFieldDouble(paidField) + amount - old);
  d.Commit(false);
  // A payment of 60 on a total of 120 gives 0.5, so a document column of 20 puts 10 into the
  // payment. The loop steps through both Field enums from D_SUM, so their sum columns must run in
  // the same order without gaps.
  const double ratio = amount / total;
  for (int c = 0; c < kSumColumns; ++c)
    p.SetFieldDouble(FieldNumber(static_cast<Field>(D_SUM + c)),
                     d.GetFieldDouble(docs->FieldNumber(static_cast<CInvRegHandler::Field>(CInvRegHandler::D_SUM + c))) *
                         ratio);
  // A payment equal to the total copies the columns at ratio 1 and leaves no rounding to settle.
  // The memo is filled in only when it is blank, so a text already there stays.
  const bool partial = CNumCmp(amount).IsNotEqual(total);
  if (partial && plat::Trim(Raw(D_MEMO)).empty() && CNumCmp(amount).IsNotEqual(0))
    p.SetFieldText(FieldNumber(D_MEMO), kPartialMemo);
  // Written before FixRounding, which reads the payments back from the table and must find this
  // one with its new columns.
  p.Commit(false);
  if (partial) FixRounding(Raw(YEAR) + Raw(CODE));
  return true;
}

void CPaymentHandler::FixRounding(std::string_view key) {
  CInvRegHandler* docs = Register();
  if (!docs || !m_pTable || !m_pTable->IsOpen()) return;
  CDbTable& d = *docs->m_pTable;
  CDbTable& p = *m_pTable;
  CTablePlace docPlace(d, 1);
  if (!d.Seek(key, false, tbl::kSeekExact)) return;
  // While part of the document is unpaid its payments rightly sum to less than its columns, so
  // nothing is corrected until both totals agree.
  if (CNumCmp(docs->Number(CInvRegHandler::D_SALL)).IsNotEqual(docs->Number(CInvRegHandler::D_RALL))) return;
  CTablePlace payPlace(p, 2);
  double sums[kSumColumns] = {};
  long last = 0;
  auto column = [this](int c) { return FieldNumber(static_cast<Field>(D_SUM + c)); };
  // Order 2 runs by N_PP within the document, so the last record number kept is that of its last
  // payment.
  for (bool found = p.Seek(key, false); found && !p.IsEof() && p.KeyMatches(key); p.Skip(1, false)) {
    for (int c = 0; c < kSumColumns; ++c) sums[c] += p.GetFieldDouble(column(c));
    last = p.GetRecNo();
  }
  if (last == 0) return;
  // The loop has moved past the document's payments, so the last one is made current again before
  // it is changed.
  p.GoTo(last, false);
  bool changed = false;
  for (int c = 0; c < kSumColumns; ++c) {
    const double whole =
        d.GetFieldDouble(docs->FieldNumber(static_cast<CInvRegHandler::Field>(CInvRegHandler::D_SUM + c)));
    if (CNumCmp(whole).IsEqual(sums[c])) continue;
    // A column of 100 paid as three stored shares of 33.33 sums to 99.99, and the last payment
    // becomes 33.34.
    p.SetFieldDouble(column(c), p.GetFieldDouble(column(c)) + whole - sums[c]);
    changed = true;
  }
  if (changed) p.Commit(false);
}

// Adds up the amounts stored in the payments without consulting D_RALL. A closed table or a key
// without payments gives 0.
double CPaymentHandler::SumPayments(std::string_view key) {
  if (!m_pTable || !m_pTable->IsOpen()) return 0;
  CDbTable& p = *m_pTable;
  CTablePlace place(p, 2);
  double sum = 0;
  for (bool found = p.Seek(key, false); found && !p.IsEof() && p.KeyMatches(key); p.Skip(1, false))
    sum += p.GetFieldDouble(FieldNumber(D_RSUM));
  return sum;
}

// More than a question: on the way to true it undoes the postings and links and takes the amount
// off the document. The steps that can refuse come first, so D_RALL is still unchanged when the
// answer is false.
bool CPaymentHandler::CanDelete() {
  if (!m_pTable) return true;
  CDbTable& p = *m_pTable;
  if (p.GetLogical(FieldNumber(ISCONT))) {
    // Unposting needs the B_CODE under which the payment was posted, and TakeOutOfJournal
    // overwrites its tail, so this order must stay.
    if (!UnpostDocument(Raw(B_CODE), kBase, false) || !TakeOutOfJournal("")) return false;
  }
  if (p.GetLogical(FieldNumber(ISPREP)) && !ClearDocumentLink(&p, FieldNumber(ISPREP))) return false;
  CInvRegHandler* docs = Register();
  // When the register is deleting the document itself, the waybills are not released from here.
  if (docs && !docs->m_deleting && p.GetLogical(FieldNumber(FROMG))) {
    docs->ReleaseWaybills(plat::Trim(Raw(N_PP)));
    const CValue no(false);
    p.SetFieldValue(FieldNumber(FROMG), &no);
    p.Commit(false);
  }
  if (!docs) return true;
  CDbTable& d = *docs->m_pTable;
  CTablePlace place(d, 1);
  if (!d.Seek(Raw(YEAR) + Raw(CODE), false, tbl::kSeekExact)) return true;
  const int paidField = docs->FieldNumber(CInvRegHandler::D_RALL);
  double paid = d.GetFieldDouble(paidField) - p.GetFieldDouble(FieldNumber(D_RSUM));
  const double total = docs->Number(CInvRegHandler::D_SALL);
  // The paid sum may not cross zero against the sign of the total: with 50 in D_RALL, removing a
  // payment of 70 from a document of 120 gives 0, not -20.
  if ((total > 0 && plat::NumLess(paid, 0)) || (total < 0 && plat::NumGreater(paid, 0))) paid = 0;
  d.SetFieldDouble(paidField, paid);
  d.Commit(false);
  return true;
}

// Mode 1 takes a payment out of the journal, found by TYPE+B_CODE or the current one when both
// parts are empty. Mode 2 switches the journal link, a missing first meaning off. Mode 3
// overwrites first with a key for the current payment.
bool CPaymentHandler::GetLinkKey(CValue* mode, CValue* first, CValue* argument) {
  if (!mode || !m_pTable) return false;
  switch (mode->Deref().GetInt()) {
    case 1: {
      const std::string type = first ? bi::ValueText(first->Deref()) : "";
      return TakeOutOfJournal(type + (argument ? bi::ValueText(argument->Deref()) : ""));
    }
    case 2:
      SetJournalLink(first && first->Deref().GetLogical());
      return true;
    case 3:
      if (first) first->SetText(std::string_view("472" + Raw(YEAR) + Raw(CODE) + Raw(N_PP)));
      return true;
    default:
      return false;
  }
}

void CPaymentHandler::SetJournalLink(bool on) {
  if (!m_pTable || !m_pTable->IsOpen()) return;
  const std::string type(plat::Trim(Raw(TYPE)));
  const std::string kindKey = type + "5" + type;
  // Only a blank TYPE stops here; a one-character type "1" already gives "151".
  if (kindKey.size() < 3) return;
  CValue date;
  MakeDateFromDayMonth(&date, Raw(B_CODE), 0);
  if (SwitchJournalLink(*m_pTable, FieldNumber(ISCONT), FieldNumber(B_CODE), on, kindKey, m_journalWindow,
                        kBase, date, Raw(TYPE)))
    TakeOutOfJournal("");
}

// An empty key means the current payment; any other is sought exactly in order 1, which leaves the
// table on the payment found.
bool CPaymentHandler::TakeOutOfJournal(std::string_view key) {
  if (!m_pTable) return false;
  CDbTable& p = *m_pTable;
  CTableUseScope scope;
  if (!key.empty()) {
    scope.Add(kBase, 1, false);
    if (!scope.Open(false) || !p.Seek(key, false, tbl::kSeekExact)) return false;
  }
  // The date part stays and the rest becomes zeros: a B_CODE beginning "10315" turns into
  // "103150000".
  p.SetFieldText(FieldNumber(B_CODE), Raw(B_CODE).substr(0, kDateKeyLength) + "0000");
  const CValue no(false);
  p.SetFieldValue(FieldNumber(ISCONT), &no);
  return p.Commit(true);
}
