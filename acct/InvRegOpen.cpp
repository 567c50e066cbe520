// CInvRegHandler: opening a document, with the choice of its kind.
#include <cstdlib>
#include <string>

#include "acct/AcctSettings.h"
#include "acct/DocKeys.h"
#include "acct/InvRegHandler.h"
#include "acct/OperTypeHandler.h"
#include "acct/PaymentHandler.h"
#include "acct/TablePlace.h"
#include "app/DocNumHandler.h"
#include "app/Period.h"
#include "app/SystemApp.h"
#include "builtins/Args.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

namespace {

// Opens a document's card, first settling its kind when it has none or is to get another. The kind
// chosen in a window arrives through the system variable Last_S and is written to the document by
// ChooseKind. OpenDocument then looks that kind up in its own table, takes the number counter,
// card code and title from there, and fills in number and date for a new document. The card learns
// its circumstances from shared settings, so these are set before the window opens. An automatic
// payment comes last, after the card has closed.
constexpr int kKindWindow = 55;
constexpr int kCardWindow = 56;
constexpr int kGoodsLineBase = 62;
constexpr int kPaperNumberWidth = 6;
constexpr const char* kStatementKind = "10";

// New_Doc for the life of the card, false again on every way out.
class CCardScope {
 public:
  explicit CCardScope(bool isNew) { SetAcctSetting(AcctSetting::New_Doc, CValue(isNew)); }
  ~CCardScope() { SetAcctSetting(AcctSetting::New_Doc, CValue(false)); }
  CCardScope(const CCardScope&) = delete;
  CCardScope& operator=(const CCardScope&) = delete;
};

// The record lock for the life of the card.
class CRecordLock {
 public:
  explicit CRecordLock(CDbTable& t) : t_(t), locked_(t.Lock(true)) {}
  ~CRecordLock() {
    // A lock that was refused is not given back.
    if (locked_) t_.Unlock(true);
  }
  CRecordLock(const CRecordLock&) = delete;
  CRecordLock& operator=(const CRecordLock&) = delete;
  bool Locked() const { return locked_; }

 private:
  CDbTable& t_;
  bool locked_;
};

std::string ItemText(const CValue& row, int i) {
  const CValue* item = row.ArrayItem(i);
  // A missing item reads as empty text, so a short row blanks the field it was meant for.
  return item ? bi::ValueText(item->Deref()) : std::string();
}

}  // namespace

bool CInvRegHandler::ChooseKind(bool forced) {
  CDbTable& t = *m_pTable;
  CValue start(Text(TYPE));
  // Leaving the window without a choice returns before anything is written to the document.
  if (!g_pSystemApp || !g_pSystemApp->RunWindowForValue(kKindWindow, &start, false)) return false;
  const CValue* chosen = SysVarValue(SysVar::Last_S);
  // Two items are enough to pass; D_MEMO and D_VID then come out blank.
  if (!chosen || chosen->Deref().ArrayCount() < 2) return false;
  const CValue& row = chosen->Deref();
  t.SetFieldText(FieldNumber(D_TYPE), ItemText(row, 1));
  if (Text(D_TYPE) == kStatementKind) {
    // A statement row stands on the first day of its month.
    CValue date, key;
    DocumentDate(&date);
    if (date.GetDate()) {
      // 17 March becomes 1 March. Only B_CODE is moved here; OpenDocument derives D_DATE from it
      // afterwards, so it has to call ChooseKind first.
      date.SetDate(date.GetYear(), date.GetMonth(), 1);
      if (MakeCodeKey(&key, date, nullptr)) t.SetFieldText(FieldNumber(B_CODE), key.Deref().TextView());
    }
  }
  t.SetFieldText(FieldNumber(D_MEMO), ItemText(row, 4));
  t.SetFieldText(FieldNumber(D_VID), ItemText(row, 5));
  t.Commit(false);
  if (forced) {
    // The lines take the new kind; their totals are the goods lines' to
    // compute, once their handler is there.
    CDbTable* lines = GetTable(kGoodsLineBase);
    if (lines && lines->IsOpen()) {
      // Forced is set after HasGoodsLines has confirmed that the lines are this document's own, so
      // no other document's lines are re-kinded by this walk.
      CTablePlace place(*lines, 1);
      const std::string code = Raw(CODE);
      const int kindField = lines->FieldIndex("D_TYPE");
      for (bool found = lines->Seek(code, false); found && !lines->IsEof() && lines->KeyMatches(code);
           lines->Skip(1, false)) {
        lines->SetFieldText(kindField, Raw(D_TYPE));
        lines->Commit(false);
      }
    }
  }
  return true;
}

bool CInvRegHandler::HasGoodsLines() const {
  CDbTable* lines = GetTable(kGoodsLineBase);
  const std::string code = Raw(CODE);
  // CODE carries no year, so documents of two years can share it; OwnsGoodsLines decides whose
  // lines they are. A blank code is turned away before it can be sought.
  if (!lines || !lines->IsOpen() || plat::Trim(code).empty() || !OwnsGoodsLines()) return false;
  CTablePlace place(*lines, 1);
  return lines->Seek(code, false);
}

bool CInvRegHandler::OpenDocument(bool ask) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  // A blank kind is what marks a document as new.
  bool isNew = Text(D_TYPE).empty();
  bool forced = false;
  if (ask && HasGoodsLines()) {
    if (!AskYesNo(nullptr, kMsgDocumentHasLines, false)) return false;
    // A re-kinded document takes the whole path of a new one: choice of kind, number, date and,
    // where the kind asks for it, a payment. With ask but no goods lines, a document that has a
    // kind just opens.
    isNew = forced = true;
  }
  if (isNew && !ChooseKind(forced)) return false;

  auto* kinds = PartnerHandler<COperTypeHandler>(COperTypeHandler::kBase);
  CTableUseScope scope(COperTypeHandler::kBase, 1);
  if (!kinds || !scope.Open(false)) return false;
  CDbTable& k = *kinds->m_pTable;
  if (!k.Seek(Raw(TYPE) + Raw(D_TYPE), false, tbl::kSeekExact)) {
    ShowMessage(plat::LoadTemplate(kMsgUnknownKind, {Text(D_TYPE)}), kMsgUnknownKind);
    return false;
  }
  // What is needed from the kind's row is copied out here; nothing below depends on that table's
  // current record.
  const bool autoPay = k.GetLogical(kinds->FieldNumber(COperTypeHandler::AUTO_OPL));
  const std::string counter(plat::Trim(k.GetFieldRaw(kinds->FieldNumber(COperTypeHandler::B_TYPE))));
  const std::string cardCode(plat::Trim(k.GetFieldRaw(kinds->FieldNumber(COperTypeHandler::D_CODE))));
  const std::string title = k.GetFieldString(kinds->FieldNumber(COperTypeHandler::OP_NAME));
  if (isNew) {
    auto* counters = PartnerHandler<CDocNumHandler>(CDocNumHandler::kBase);
    // A kind without a counter leaves D_DOC as it stands, and so does a number that could not be
    // issued.
    if (!counter.empty() && counters) {
      const CValue year(g_pPeriod ? g_pPeriod->m_year : 0);
      CValue issued;
      // The round trip through a number drops leading zeros: "000042" is stored as "42".
      if (counters->NextNumber(counter, &issued, &year, nullptr, "", nullptr, kPaperNumberWidth, 0, false, ""))
        t.SetFieldText(FieldNumber(D_DOC), std::to_string(std::atoll(issued.Deref().String().c_str())));
    }
    CValue date;
    // This must follow ChooseKind, which may have moved B_CODE to the first of the month.
    if (DocumentDate(&date)) t.SetFieldValue(FieldNumber(D_DATE), &date);
    t.Commit(false);
  }

  {
    // The inner block ends both guards before the payment is added: New_Doc goes back to false
    // first, then the record is unlocked. A refused lock returns before New_Doc is touched.
    CRecordLock lock(t);
    if (!lock.Locked()) return false;
    CCardScope card(isNew);
    SetAcctSetting(AcctSetting::Cur_Type, CValue(cardCode));
    SetSysVarText(SysVar::F_HEAD, title);
    CWndBase* active = g_pSystemApp ? g_pSystemApp->m_pActiveWindow : nullptr;
    if (active) active->OpenChildWindow(kCardWindow, nullptr, false);
  }
  if (isNew && autoPay) {
    auto* payments = PartnerHandler<CPaymentHandler>(CPaymentHandler::kBase);
    // D_DATE is read again here, so the payment takes the date as the card left it.
    if (payments) payments->AddPayment(t.GetFieldValue(FieldNumber(D_DATE)), "", nullptr);
  }
  return true;
}
