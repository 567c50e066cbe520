#pragma once
// CGoodsGroupView: window 73, the goods of one group (base 61 in order 2,
// keyed by the group). Goods are moved between groups: the catalogue's
// move-pending flag carries moving mode from window to window until Enter
// files the goods taken under the group shown. Opened for a choice from
// the goods lines of a document (window 74, through the groups), Enter adds
// the goods chosen to that document and the window stays for more.
#include "acct/GroupMoveView.h"

class CGoodsGroupView : public CGroupMoveView {
 public:
  static constexpr int kActionStay = 19;

  bool CanShow(int mode) override;
  int GetChoiceAction() override;

 protected:
  bool* MovingFlag() override;
  CDbTable* MovedBase(int* groupField) override;
};
