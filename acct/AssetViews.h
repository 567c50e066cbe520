#pragma once
// The behaviours of the fixed-asset card windows over base 64: the card file
// (window 77) and the cards of one group (window 78), where cards are moved
// between groups; and the groups' tree (window 76) that leads to them.
// Moving goes on across windows through the card handler's moving flag:
// going one level up keeps it, Esc and closing the card file or the groups
// clear it. A card joins a group only when its code begins with the group's
// letter (no letter for a group or code that begins with a digit).
#include <string>

#include "acct/GroupMoveView.h"
#include "wnd/ViewHandler.h"

class CAssetHandler;

class CAssetView : public CViewHandler {
 public:
  void OnClose() override;
};

// The groups as a tree: keypad plus goes into a group with subgroups and
// shows the cards of one without.
class CAssetGroupView : public CAssetView {
 public:
  bool CanShow(int mode) override;
  int FilterAction(int action) override;
};

class CAssetMoveView : public CGroupMoveView {
 public:
  bool CanShow(int mode) override;

 protected:
  bool* MovingFlag() override;
  CDbTable* MovedBase(int* groupField) override;
  bool MayJoin(CDbTable& t, const std::string& target) override;
};

CAssetHandler* AssetCards();
