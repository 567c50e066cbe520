#pragma once
// CRightsEditView: the behaviour of window 14, the users. Opened from a
// window (its caller), the cell of set number 4 is each user's access level
// to that window ("1" none, "2" view, "3" full); opened from the panel it is
// the user's password, typed hidden and never shown. Only the logged-in
// administrator ("00", as the users handler keeps the login) adds users or
// writes a level or a password; anybody else is refused with message 500.
#include "wnd/ViewHandler.h"

class CRightsEditView : public CViewHandler {
 public:
  bool AddRecord(bool duplicate, int* recordNumber) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;
  bool HidesTypedText() override;

 private:
  // Whether the window edits passwords (opened from the panel).
  bool EditsPasswords() const;
};
