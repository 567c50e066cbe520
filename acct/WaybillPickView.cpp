/*
 * Filters the waybill list by the register's class, changes the day file shown, and runs the
 * transfer of the selected waybills. GetChoiceAction settles the questions of the run first, opens
 * the bases, and then has TransferRow called for the selected rows, which leaves the work to the
 * waybill handler. That handler reads m_registerType and m_payIn and updates m_answer through its
 * requester pointer, so an answer given for one waybill still holds for the next.
 */
#include "acct/WaybillPickView.h"

#include "acct/AcctApp.h"
#include "acct/AcctSettings.h"
#include "acct/GoodsBaseFiles.h"
#include "acct/GoodsHandler.h"
#include "acct/TablePlace.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/TableUseScope.h"
#include "platform/FrameHost.h"
#include "platform/StringTable.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kPreviousFile = 38;
constexpr int kNextFile = 39;
constexpr int kOtherFolder = 40;
constexpr int kActionReload = 15;

// The requester and the goods base files for the life of one transfer.
class CTransferLinks {
 public:
  CTransferLinks(CWaybillHandler* waybills, CWaybillRequest* request, CGoodsHandler* goods,
                 CGoodsBaseFiles* files)
      : waybills_(waybills), goods_(goods) {
    if (waybills_) waybills_->m_pRequester = request;
    if (goods_) goods_->m_pFiles = files;
  }
  ~CTransferLinks() {
    if (waybills_) waybills_->m_pRequester = nullptr;
    if (goods_) goods_->m_pFiles = nullptr;
  }
  CTransferLinks(const CTransferLinks&) = delete;
  CTransferLinks& operator=(const CTransferLinks&) = delete;

 private:
  CWaybillHandler* waybills_;
  CGoodsHandler* goods_;
};

CWaybillHandler* Waybills() { return PartnerHandler<CWaybillHandler>(CWaybillHandler::kBase); }

}  // namespace

std::string CWaybillPickView::TypeFilter(std::string_view type) {
  if (type == "1") return "!(D_TYPE='5'.or.D_TYPE='15'.or.D_TYPE='31'.or.D_FROM='1*')";
  if (type == "2") return "!(D_TYPE='5'.or.D_TYPE='23')";
  // '.'$D_NUM is true when the number contains a dot, so class "0" takes type 10 only when its
  // number has none.
  if (type == "0")
    return "D_TYPE='00'.or.(D_TYPE='10'.and.!('.'$D_NUM)).or.D_TYPE='30'.or.D_TYPE='20'.or.D_FROM='1*'";
  return "";
}

bool CWaybillPickView::CanShow(int mode) {
  (void)mode;
  // A class that is not a text (the setting starts as a logical) is none.
  if (auto* table = dynamic_cast<CTblWnd*>(m_pOwner))
    table->SetFilter(TypeFilter(AcctSettingText(AcctSetting::IsTo)));
  return true;
}

// An action other than the three file steps goes back unchanged. The three are used up here and
// give 0, even when the handler is absent or did not move; the window is reopened only after a
// real move.
int CWaybillPickView::FilterAction(int action) {
  if (action != kPreviousFile && action != kNextFile && action != kOtherFolder) return action;
  CWaybillHandler* waybills = Waybills();
  if (!waybills) return 0;
  const bool moved = action == kOtherFolder ? waybills->ListDayFiles(!waybills->FromTemporary())
                                            : waybills->Step(action == kNextFile);
  if (moved) MarkForReopening(m_pOwner);
  return 0;
}

bool CWaybillPickView::TransferRow(CViewHandler* view, long, long, void* data) {
  auto* self = static_cast<CWaybillPickView*>(data);
  CWaybillHandler* waybills = Waybills();
  // TransferToRegister also returns true for a waybill it skipped, so a cancelled question can
  // only be recognised by m_answer.
  const bool done = waybills && waybills->TransferToRegister();
  if (done && self->m_answer != kCancel) return true;
  if (view->m_pOwner) view->m_pOwner->m_stopRowLoop = true;
  return false;
}

int CWaybillPickView::GetChoiceAction() {
  if (!m_pOwner || !m_pOwner->m_forChoice) return 0;
  // Cleared for each run, or a "replace all" given in an earlier run would overwrite documents in
  // this one without a question.
  m_answer = kNone;
  m_registerType = AcctSettingText(AcctSetting::IsTo);
  m_payIn = m_registerType != "0" && AskYesNo(plat::LoadString(kMsgWaybillPayIn), 0, true);

  CTableUseScope scope;
  scope.Add(51, 1);
  if (m_payIn) scope.Add(47, 2);
  for (int base : {27, 52, 54, 62, 60, 61}) scope.Add(base, 1);
  const bool open = scope.Open(false);
  CGoodsBaseFiles files;
  if (!files.Open()) return 0;
  if (open) {
    CTransferLinks links(Waybills(), this, PartnerHandler<CGoodsHandler>(CGoodsHandler::kBase), &files);
    plat::WaitCursor wait;
    m_pOwner->ForEachSelectedCall(&CWaybillPickView::TransferRow, 0, 0, this);
    SetSysVar(SysVar::Last_S, CValue(true));
    scope.Release();
    MarkForReloading(m_pOwner->m_pCaller);
  }
  return kActionReload;
}
