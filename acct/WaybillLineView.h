#pragma once
// CWaybillLineView: the behaviour of window 86, the goods lines of the
// current waybill of base 53 (base 54, from the waybill's D_NUM). Display
// numbers: 1 the goods' name and 2 its unit from the goods-keeping side's
// goods base (GTBASE), 3 the quantity, 4 the price, 5 the amount, 6 the
// VAT rate, 7 the VAT, 8 the sales-tax rate, 9 the sales tax of the line.
// An ordinary waybill shows one row a goods code with the quantities of its
// lines summed; a return ("21", "25") shows every line with its own.
//
// What it keeps true: each row's numbers are those of its own line (they
// are computed again whenever the line asked about is another), and a
// value given to a column is never stored.
#include <string>

#include "db/DbTable.h"
#include "wnd/ViewHandler.h"

class CWaybillLineView : public CViewHandler {
 public:
  static constexpr int kWindow = 86;

  bool CanShow(int mode) override;
  void RowChanged() override;
  void GetDisplayValue(int displayNumber, CValue* out) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;
  void OnClose() override;

 private:
  // The numbers of the goods line the base stands on.
  void Compute();

  CDbTable m_goodsBase;  // GTBASE, open from the first showing to the close
  int m_nameField = -1;
  int m_unitField = -1;
  bool m_return = false;
  bool m_incoming = false;
  std::string m_computedKey;  // the line key (and record) last computed
};
