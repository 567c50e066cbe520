// CRegDocView: the payments windows.
#include "acct/RegDocView.h"

#include <cstdlib>
#include <string>

#include "acct/AcctApp.h"
#include "acct/AcctSettings.h"
#include "acct/DocKeys.h"
#include "acct/DocLinks.h"
#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "acct/TablePlace.h"
#include "acct/WorkPeriod.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

namespace {

// "Корректировка запрещена"
constexpr int kMsgEditDenied = 500;
constexpr int kRegisterWorkOne = 8;
constexpr int kRegisterWorkOneToo = 10;
constexpr int kIssuedWindow = 49;
constexpr int kReceivedWindow = 54;

CPaymentHandler* Payments() { return PartnerHandler<CPaymentHandler>(CPaymentHandler::kBase, true); }
CInvRegHandler* Register() { return PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase, true); }

// R_Work as a number: a panel entry gives it as a text.
int RegisterWork() {
  // A missing R_Work counts as 0 and so does a text without leading digits, which leaves the
  // window in its ordinary mode; a text " 8 " is trimmed and gives 8, the same as the number 8.
  const CValue* v = SysVarValue(SysVar::R_Work);
  if (!v) return 0;
  if (v->Deref().IsNumber()) return v->Deref().GetInt();
  return std::atoi(plat::Trim(v->Deref().PlainText()).data());
}

// The register on the current payment's document; false when it is gone.
bool SeekPaidDocument(CPaymentHandler& pays, CInvRegHandler& docs) {
  CDbTable& p = *pays.m_pTable;
  CDbTable& d = *docs.m_pTable;
  // The key joins YEAR and CODE in the order of the relation that CanShow sets, so both ways lead
  // to the same document.
  const std::string key = p.GetFieldRaw(pays.FieldNumber(CPaymentHandler::YEAR)) +
                          p.GetFieldRaw(pays.FieldNumber(CPaymentHandler::CODE));
  // The seek needs order 1. Neither the order nor the record is put back, so on success the caller
  // can read the found document at once.
  if (d.GetOrder() != 1) d.SetOrder(1);
  return d.Seek(key, false, tbl::kSeekExact);
}

// The payments' default date, blank again on every way out.
class CDefaultPayDate {
 public:
  // The guard keeps a reference, so the handler must outlive it.
  explicit CDefaultPayDate(CPaymentHandler& pays) : pays_(pays) {}
  ~CDefaultPayDate() { pays_.m_defaultDate.SetBlankDate(); }
  // A copy would blank the date a second time when it went out of scope, possibly while the
  // original was still in use.
  CDefaultPayDate(const CDefaultPayDate&) = delete;
  CDefaultPayDate& operator=(const CDefaultPayDate&) = delete;

 private:
  CPaymentHandler& pays_;
};

}  // namespace

// Picks the mode that AddPayments later follows. The window is shown even when a handler is
// missing; then the tables are simply not prepared.
bool CRegDocView::CanShow(int) {
  m_pWindow = m_pOwner;
  const int work = RegisterWork();
  m_oneDocument = work == kRegisterWorkOne || work == kRegisterWorkOneToo;
  CPaymentHandler* pays = Payments();
  CInvRegHandler* docs = Register();
  if (pays && docs) {
    CDbTable& p = *pays->m_pTable;
    if (m_oneDocument) {
      // One-document mode walks the payments in order 2 and puts the register on CUR_DOC itself,
      // so no relation is set here.
      p.SetOrder(2);
      docs->m_pTable->SetOrder(1);
      docs->m_pTable->Seek(AcctSettingText(AcctSetting::CUR_DOC), true);
    } else {
      // In the ordinary mode the relation makes the register follow the payments from row to row.
      p.SetRelation("YEAR+CODE", CInvRegHandler::kBase);
    }
    pays->m_journalWindow = m_pOwner ? m_pOwner->m_number : 0;
  }
  return true;
}

bool CRegDocView::AddRecord(bool, int* recordNumber) { return AddPayments(recordNumber); }

bool CRegDocView::AddPayments(int* recordNumber) {
  CPaymentHandler* pays = Payments();
  if (!pays || !m_pOwner) return false;
  // Declared before the branches, so the date is blanked after a failed payment and a cancelled
  // choice as well as after a success.
  CDefaultPayDate blankAfter(*pays);
  if (m_oneDocument) {
    pays->m_defaultDate.SetBlankDate();
    CValue blank;
    blank.SetBlankDate();
    // Blank date and empty text are passed on purpose of this mode: nothing is asked of the user.
    // The caller's record number is written only after the payment was added.
    if (!pays->AddPayment(blank, "", nullptr)) return false;
    if (recordNumber) *recordNumber = static_cast<int>(pays->m_pTable->GetRecNo());
    return true;
  }
  CPeriodSaver period;
  // The date set here lasts while the chooser window is open; blankAfter clears it when the method
  // returns.
  SetPeriodBound(&pays->m_defaultDate);
  // Window 57 opens chooser 54; another owner, such as window 50, opens 49.
  const int chooser = m_pOwner->m_number == kToSuppliers ? kReceivedWindow : kIssuedWindow;
  const bool chosen = m_pOwner->OpenChildWindow(chooser, nullptr, false);
  // The reload is asked for even when the choice was cancelled. The record number stays untouched
  // on this path.
  MarkForReloading(m_pOwner);
  return chosen;
}

void CRegDocView::OnColumn(int setNumber, CValue* out, CValue* in, bool) {
  if (setNumber != kAmountColumn) return;
  CPaymentHandler* pays = Payments();
  if (!pays) return;
  CDbTable& p = *pays->m_pTable;
  const bool inJournal = p.GetLogical(pays->FieldNumber(CPaymentHandler::ISCONT));
  // An absent or empty input means the column is being read; another value means it is being
  // stored.
  if (!in || in->Deref().Type() == VT_EMPTY) {
    if (out) *out = CValue(p.GetFieldDouble(pays->FieldNumber(CPaymentHandler::D_RSUM)));
    // OnlySet is refreshed with each row read, so it tells whether the row last read has ISCONT
    // set.
    SetSysVarLogical(SysVar::OnlySet, inJournal);
    return;
  }
  // This check comes before the register is moved, so a payment it stops changes nothing here.
  if (CheckIsCont(&p, true)) return;
  CInvRegHandler* docs = Register();
  // D_SALL below belongs to the register's current record, so the register must first stand on
  // this payment's document.
  if (!docs || !SeekPaidDocument(*pays, *docs)) return;
  // A document whose D_SALL is zero takes no amount: the user gets the message and the payment
  // keeps its sum.
  if (CNumCmp(docs->Number(CInvRegHandler::D_SALL)).IsEqual(0)) {
    ShowMessage(nullptr, kMsgEditDenied);
    return;
  }
  // An input that is not a number is stored as 0, even a text such as "150".
  const double amount = in->Deref().IsNumber() ? in->Deref().GetNumber() : 0;
  pays->SetPaymentSum(amount, true);
}
