#pragma once
// CDocPayView: the behaviour of the register's windows (49 the invoices
// issued, 54 those received), over base 51. Opened for a choice from a
// payments window (50 or 57), the documents chosen get a payment of their
// unpaid rest each; window 54 also transfers the goods receipts of the
// waybill day files (command 33138).
#include "wnd/ViewHandler.h"

class CDocPayView : public CViewHandler {
 public:
  static constexpr int kIssued = 49;
  static constexpr int kReceived = 54;
  static constexpr int kTransferWaybills = 33138;
  static constexpr int kActionEsc = 15;
  static constexpr int kWaybillsWindow = 58;

  bool CanShow(int mode) override;
  int GetChoiceAction() override;
  bool HandleCommand(int id) override;

  // Opens the waybill transfer (window 58) from window 54 when the working
  // period has day files, for the class of the window's documents.
  bool TransferWaybills();
};
