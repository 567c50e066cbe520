#pragma once
// CWaybillPickView: the behaviour of window 58, the waybills of the
// goods-keeping side's current day file (base 53). It filters them by the
// register's class (IsTo), steps from day file to day file (Alt+Page Up
// and Alt+Page Down, Ctrl+O the year's other folder: the keys that step the
// working period elsewhere, which here never move it) and, opened for a
// choice, transfers the chosen waybills into the register of documents.
//
// What it keeps true: the waybill handler's requester and the goods
// handler's goods base files are set only while a transfer runs, and are
// null again on every way out.
#include <string>
#include <string_view>

#include "acct/WaybillHandler.h"
#include "wnd/ViewHandler.h"

class CWaybillPickView : public CViewHandler, public CWaybillRequest {
 public:
  static constexpr int kWindow = 58;

  bool CanShow(int mode) override;
  int FilterAction(int action) override;
  int GetChoiceAction() override;

  // The filter of the waybills a register class takes, "" for all.
  static std::string TypeFilter(std::string_view type);

 private:
  static bool TransferRow(CViewHandler* view, long, long, void* data);
};
