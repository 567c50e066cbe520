// CWaybillHandler: one waybill of the open day file transferred into the
// register of documents, with its goods lines and, on request, its payments.
//
// Nothing is written before the waybill's kind is known to base 52, so an
// unknown kind leaves the register, the lines and the waybill untouched.
#include <string>
#include <vector>

#include "acct/AcctSettings.h"
#include "acct/FirmHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/OperTypeHandler.h"
#include "acct/PaymentHandler.h"
#include "acct/TablePlace.h"
#include "acct/WaybillHandler.h"
#include "acct/WaybillLineHandler.h"
#include "app/Period.h"
#include "acct/DocKeys.h"
#include "core/ChoiceBox.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

using R = CInvRegHandler;

// Without a working period the year text is made from 0.
std::string WorkingYearText() { return DocYearText(g_pPeriod ? g_pPeriod->m_year : 0); }

// Seeks the whole of key, each part padded to its width: the field's.
bool SeekPadded(CDbTable& t, const std::string& key) { return t.Seek(key, false, tbl::kSeekExact); }

std::string DateText(const CValue& date) { return date.Deref().PlainText(); }

// The replace question's answer: one of CWaybillRequest's, the closed box
// counting as "Пропустить".
int AskReplace(const std::string& doc, const std::string& date) {
  const std::string question = plat::LoadTemplate(kMsgWaybillInRegister, {doc, date});
  const int answer =
      ShowChoiceBox(question.c_str(), 1, 4, plat::LoadString(kMsgWaybillReplace),
                    plat::LoadString(kMsgWaybillReplaceAll), plat::LoadString(kMsgWaybillSkip),
                    plat::LoadString(kMsgWaybillCancel));
  return answer >= CWaybillRequest::kReplace && answer <= CWaybillRequest::kCancel ? answer
                                                                                   : CWaybillRequest::kSkip;
}

}  // namespace

// Returns true when the caller may go on to the next waybill, which includes one that was skipped,
// refused or empty; only a payment that could not be added gives false. The order is: kind,
// document, lines, the waybill's own marks, payments. The code of the register document ties these
// together.
bool CWaybillHandler::TransferToRegister() {
  auto* docs = PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase, true);
  auto* kinds = PartnerHandler<COperTypeHandler>(COperTypeHandler::kBase, true);
  if (!m_pTable || !m_pTable->IsOpen() || m_pTable->IsEof() || !docs || !kinds) return true;
  CDbTable& w = *m_pTable;
  CDbTable& d = *docs->m_pTable;
  CDbTable& k = *kinds->m_pTable;
  auto num = [&](Field f) { return w.GetFieldDouble(FieldNumber(f)); };
  // The four sums are added before the test, so 100 and -100 cancel out and such a waybill is
  // passed over like an empty one.
  if (CNumCmp(num(D_SUM) + num(D_INSUM) + num(D_TSUM) + num(D_USUM)).IsEqual(0)) return true;

  const std::string registerType =
      m_pRequester ? m_pRequester->m_registerType : AcctSettingText(AcctSetting::IsTo);
  const std::string kind = MapKind(Raw(D_TYPE), Raw(D_FROM));
  const int kindWidth = k.FieldLen(kinds->FieldNumber(COperTypeHandler::D_TYPE));
  // The padding makes the key cover the whole type field: were it 3 wide, kind "21" would be
  // sought as "21" and one blank.
  const std::string paddedKind = plat::PadRight(kind, kindWidth);
  k.SetOrder(1);
  if (!SeekPadded(k, registerType + paddedKind)) {
    ShowMessage(plat::LoadTemplate(kMsgUnknownKind, {kind}));
    return true;
  }
  // Both VAT flags are read now because the later seek with the document's own TYPE can move base
  // 52 to another record.
  const bool firstVat = k.GetLogical(kinds->FieldNumber(COperTypeHandler::NDS1));
  const bool secondVat = k.GetLogical(kinds->FieldNumber(COperTypeHandler::NDS2));

  // Kept at the field's raw width, since TransferPayments compares it with the raw D_NUM of other
  // rows; a trimmed text could fail to match.
  const std::string number = Raw(D_NUM);
  // The waybill's B_CODE holds the CODE of the document that an earlier transfer wrote to. When it
  // is blank, a new document is appended.
  const std::string transferred(plat::Trim(Raw(B_CODE)));
  const CValue date = w.GetFieldValue(FieldNumber(D_DATE));
  d.SetOrder(1);
  bool found = false;
  if (!transferred.empty()) {
    const int codeWidth = d.FieldLen(docs->FieldNumber(R::CODE));
    // A code wider than the CODE field cannot belong to a document, so it counts as not found and
    // a new one is appended.
    found = transferred.size() <= static_cast<std::size_t>(codeWidth) &&
            SeekPadded(d, WorkingYearText() + plat::PadRight(transferred, codeWidth));
  }
  if (found) {
    const std::string doc = docs->Text(R::D_DOC);
    const std::string docDate = DateText(d.GetFieldValue(docs->FieldNumber(R::D_DATE)));
    // A document with ISCONT set is never overwritten: the user is told and the waybill stays as
    // it was.
    if (d.GetLogical(docs->FieldNumber(R::ISCONT))) {
      ShowMessage(plat::LoadTemplate(kMsgWaybillDocPosted, {doc, docDate}));
      return true;
    }
    CWaybillRequest own;
    // Without a requester the answer lives in a local object, so "replace all" lasts for this one
    // waybill only.
    CWaybillRequest& request = m_pRequester ? *m_pRequester : own;
    // Only "replace all" spares the question; a plain "replace" or "skip" from the row before is
    // asked again.
    if (request.m_answer != CWaybillRequest::kReplaceAll) request.m_answer = AskReplace(doc, docDate);
    if (request.m_answer != CWaybillRequest::kReplace && request.m_answer != CWaybillRequest::kReplaceAll)
      return true;
  } else if (!d.Append(false, false, nullptr, nullptr)) {
    ShowMessage(plat::LoadTemplate(kMsgWaybillNotAppended, {std::string(plat::Trim(number)), DateText(date)}));
    return true;
  }

  // Read after the seek or the append, so it is the code of the record now being filled, whether
  // old or new. The waybill, its lines and its payments all receive this value.
  const std::string code = docs->Raw(R::CODE);
  d.SetFieldText(docs->FieldNumber(R::D_GOODS), number);
  w.SetFieldText(FieldNumber(B_CODE), code);
  CValue key;
  // The two B_CODE fields differ: the register's gets a key made from the waybill's date, the
  // waybill's gets the document's code.
  MakeCodeKey(&key, date, nullptr);
  d.SetFieldText(docs->FieldNumber(R::B_CODE), key.Deref().TextView());
  d.SetFieldText(docs->FieldNumber(R::D_TYPE), kind);
  const CValue fromTemporary(m_fromTemporary);
  d.SetFieldValue(docs->FieldNumber(R::D_REP), &fromTemporary);
  d.SetFieldText(docs->FieldNumber(R::D_DOC), Raw(D_DOC));
  d.SetFieldValue(docs->FieldNumber(R::D_DATE), &date);

  // The document's own kind names its paper and its operation.
  std::string operationName;
  if (SeekPadded(k, docs->Raw(R::TYPE) + paddedKind)) {
    operationName = k.GetFieldString(kinds->FieldNumber(COperTypeHandler::OP_NAME));
    // D_VID is filled only when empty, so a replaced document keeps the paper name it already has.
    if (docs->Text(R::D_VID).empty())
      d.SetFieldText(docs->FieldNumber(R::D_VID), k.GetFieldString(kinds->FieldNumber(COperTypeHandler::D_NAME)));
  }
  const std::string party(plat::Trim(Raw(L_CODE)));
  auto* firms = PartnerHandler<CFirmHandler>(CFirmHandler::kBase, true);
  bool known = false;
  if (!party.empty() && firms) {
    CDbTable& f = *firms->m_pTable;
    const int width = f.FieldLen(firms->FieldNumber(CFirmHandler::CODE));
    f.SetOrder(1);
    // A party code too long for the firm's CODE field counts as unknown rather than being looked
    // up.
    known = party.size() <= static_cast<std::size_t>(width) && SeekPadded(f, plat::PadRight(party, width));
  }
  if (known) {
    d.SetFieldText(docs->FieldNumber(R::L_CODE), party);
    d.SetFieldText(docs->FieldNumber(R::D_MEMO), operationName);
  } else {
    // For a party missing from the firm base the waybill's own memo is kept instead of the
    // operation's name.
    d.SetFieldText(docs->FieldNumber(R::D_MEMO), Raw(D_MEMO));
  }
  d.Commit(false);

  if (auto* lines = PartnerHandler<CWaybillLineHandler>(CWaybillLineHandler::kBase, true))
    lines->TransferLines(kind, code, number, firstVat, secondVat);

  const CValue yes(true);
  w.SetFieldValue(FieldNumber(D_CLOSED), &yes);
  w.SetFieldText(FieldNumber(B_CODE), code);
  // Committed before the payments, because TransferPayments moves this same table to other rows.
  w.Commit(false);

  if (m_pRequester && m_pRequester->m_payIn) return TransferPayments(number, code);
  return true;
}

// Works in two passes over the waybill's own base: the first collects the record numbers, the
// second writes. A payment that cannot be added ends it with false, which makes TransferRow stop
// the run; the rows handled before it stay committed.
bool CWaybillHandler::TransferPayments(const std::string& number, const std::string& code) {
  auto* pays = PartnerHandler<CPaymentHandler>(CPaymentHandler::kBase, true);
  if (!pays || !m_pTable) return true;
  CDbTable& w = *m_pTable;
  CDbTable& p = *pays->m_pTable;
  // The waybill's payment rows share its number; order and record come back.
  CTablePlace place(w, 1);
  // Collecting the records first keeps the index walk apart from the writes and commits of the
  // second loop.
  std::vector<long> rows;
  for (bool found = w.Seek(number, false, tbl::kSeekExact); found && !w.IsEof() && Raw(D_NUM) == number;
       w.Skip(1, false))
    rows.push_back(w.GetRecNo());
  const CValue yes(true);
  // Order 2 is sought by working year, document code and payment number together.
  p.SetOrder(2);
  for (long r : rows) {
    w.GoTo(r, false);
    const double amount = w.GetFieldDouble(FieldNumber(D_RSUM));
    // A row counts as a payment only when YES_OPL is set and its sum is not zero.
    if (!w.GetLogical(FieldNumber(YES_OPL)) || CNumCmp(amount).IsEqual(0)) continue;
    const std::string paymentNumber = Raw(D_NPP);
    // A payment already present under this key gets the new sum instead of a second row, so
    // repeating a transfer does not double it.
    if (p.Seek(WorkingYearText() + code + paymentNumber, false, tbl::kSeekExact)) {
      pays->SetPaymentSum(amount, true);
    } else if (!pays->AddPayment(w.GetFieldValue(FieldNumber(D_OPL)), paymentNumber, &amount)) {
      return false;
    }
    w.SetFieldText(FieldNumber(B_CODE), code);
    w.Commit(false);
    // The mark goes to the row p stands on, so both branches above must leave p on the payment
    // they found or added.
    p.SetFieldValue(pays->FieldNumber(CPaymentHandler::FROMG), &yes);
    p.Commit(false);
  }
  return true;
}
