#pragma once
// CGoodsView: window 72, the goods groups as a tree (base 60). Its set
// numbers are 1 the group flag, 2 the VAT rate and 3 the sales-tax rate; a
// rate typed in may be pushed down the group's whole subtree and into the
// goods of its leaf groups.
#include "wnd/ViewHandler.h"

class CGoodsGroupTree;

class CGoodsView : public CViewHandler {
 public:
  static constexpr int kSetGroupFlag = 1;
  static constexpr int kSetVat = 2;
  static constexpr int kSetSalesTax = 3;

  bool CanShow(int mode) override;
  int FilterAction(int action) override;
  bool AfterAdd(bool duplicate) override;
  void OnClose() override;
  void GetDisplayValue(int displayNumber, CValue* out) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;

  // Sets the rate of walk mode on the current group and its whole subtree.
  static bool SetForSubtree(CGoodsGroupTree& tree, CValue* value, int mode);
};
