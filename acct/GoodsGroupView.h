#pragma once
// CGoodsGroupView: window 73, the goods of one group (base 61 in order 2,
// keyed by the group). Goods are moved between groups: the catalogue's
// move-pending flag carries moving mode from window to window until Enter
// files the goods taken under the group shown.
#include "acct/GroupMoveView.h"

class CGoodsGroupView : public CGroupMoveView {
 public:
  bool CanShow(int mode) override;

 protected:
  bool* MovingFlag() override;
  CDbTable* MovedBase(int* groupField) override;
};
