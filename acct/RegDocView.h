#pragma once
// CRegDocView: the behaviour of the payments windows (50 from customers, 57
// to suppliers), over base 47. A new row is added by choosing the documents
// to pay in the register's window (49 from 50, 54 from 57); in one-document
// mode (R_Work 8 or 10) the window shows the payments of the document
// CUR_DOC names and a new row pays its rest at once. The amount column
// (set number 1) reads and stores the payment's D_RSUM.
#include "wnd/ViewHandler.h"

class CRegDocView : public CViewHandler {
 public:
  static constexpr int kFromCustomers = 50;
  static constexpr int kToSuppliers = 57;
  static constexpr int kAmountColumn = 1;

  bool CanShow(int mode) override;
  // The new-row slot: the payments are added here.
  bool AddRecord(bool duplicate, int* recordNumber) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;

  bool AddPayments(int* recordNumber);

  bool m_oneDocument = false;
  CWndBase* m_pWindow = nullptr;  // the owning window, not owned
};
