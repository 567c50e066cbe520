#pragma once
// CGroupMoveView: a window of the members of one group (its start key)
// whose records are moved between groups. A flag of the members' handler
// carries moving mode from window to window: going one level up sets it,
// Esc clears it, and Enter files the records taken under the group shown.
#include <string>

#include "wnd/ViewHandler.h"

class CDbTable;

class CGroupMoveView : public CViewHandler {
 public:
  static constexpr int kActionLevelUp = 2;
  static constexpr int kActionEsc = 15;
  static constexpr int kActionEnter = 17;

  int FilterAction(int action) override;
  void OnFrameCreated() override;

  // Moves the records being moved into the group shown.
  void FinishMove();

 protected:
  // The flag that carries moving mode; null without the members' handler.
  virtual bool* MovingFlag() = 0;
  // The open base of the members and its group field; null without them.
  virtual CDbTable* MovedBase(int* groupField) = 0;
  // Whether the current record may join the group target.
  virtual bool MayJoin(CDbTable&, const std::string&) { return true; }
};
