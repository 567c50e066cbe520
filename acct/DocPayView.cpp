// CDocPayView: the register's windows and the payments chosen from them.
#include "acct/DocPayView.h"

#include <string>

#include "acct/AcctSettings.h"
#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "acct/TablePlace.h"
#include "acct/WaybillHandler.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kPaysFromCustomers = 50;
constexpr int kPaysToSuppliers = 57;

// A payment of the unpaid rest of the window's current document.
bool PayCurrentDocument(CViewHandler*, long, long, void*) {
  auto* pays = PartnerHandler<CPaymentHandler>(CPaymentHandler::kBase);
  CValue blank;
  blank.SetBlankDate();
  return pays && pays->AddPayment(blank, "", nullptr);
}

}  // namespace

bool CDocPayView::CanShow(int) {
  // Documents put into the journal from here open the operation from here.
  if (auto* docs = PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase); docs && m_pOwner)
    docs->m_journalWindow = m_pOwner->m_number;
  return true;
}

int CDocPayView::GetChoiceAction() {
  if (!m_pOwner || !m_pOwner->m_forChoice) return 0;
  CWndBase* caller = m_pOwner->m_pCaller;
  if (!caller || (caller->m_number != kPaysFromCustomers && caller->m_number != kPaysToSuppliers))
    return kActionEsc;
  m_pOwner->ForEachSelectedCall(PayCurrentDocument, 0, 0, nullptr);
  SetSysVarLogical(SysVar::Last_S, true);
  return kActionEsc;
}

bool CDocPayView::HandleCommand(int id) {
  if (id != kTransferWaybills) return false;
  if (m_pOwner && m_pOwner->m_number == kReceived) TransferWaybills();
  return true;
}

bool CDocPayView::TransferWaybills() {
  auto* waybills = PartnerHandler<CWaybillHandler>(CWaybillHandler::kBase);
  if (!m_pOwner || !waybills || !waybills->ListDayFiles(SysVarLogical(SysVar::IsRep))) return false;
  // A class of the goods-keeping side's own ("0...") transfers every kind.
  std::string kind = AcctSettingText(AcctSetting::IsTo);
  if (!kind.empty() && kind[0] == '0') kind.clear();
  const CValue argument(kind);
  return m_pOwner->OpenChildWindow(kWaybillsWindow, &argument, false);
}
