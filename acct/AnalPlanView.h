#pragma once
// CAnalPlanView: the behaviour of window 26, the plan of analytic accounts
// as a tree. Its column hook serves set number 2, the node's name: an
// unnamed leaf whose section names a window (N_OBJ) is named by choosing
// in that window, after the section's expression (FML) ran. The window and
// the expression are remembered only from a read of the cell to the store
// that follows it. Enter on a section shows its objects, Esc goes
// back.
#include <string>

#include "wnd/ViewHandler.h"

class CAnalPlanHandler;
class CValue;

class CAnalPlanView : public CViewHandler {
 public:
  static constexpr int kWindow = 26;
  static constexpr int kNameSet = 2;

  bool CanShow(int mode) override;
  int FilterAction(int action) override;
  // Display number 2 shows the name.
  void GetDisplayValue(int displayNumber, CValue* out) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;

  int m_window = 0;          // the window the name is chosen in, 0 for none
  std::string m_expression;  // run before that window opens

 private:
  void ReadName(CAnalPlanHandler& plan, CValue* out);
  void StoreName(CAnalPlanHandler& plan, const CValue& in);
};
