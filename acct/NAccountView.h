#pragma once
// CNAccountView: the behaviour of the document register's sections (window
// 62), the tree of base 56 with each section's total in base 58, filled for
// the working period as the window opens. When the documents of a section
// (window 68) were changed, the change of its total is carried up to every
// ancestor.
#include "wnd/ViewHandler.h"

class CNAccountView : public CViewHandler {
 public:
  static constexpr int kWindow = 62;
  static constexpr int kSectionDocs = 68;

  bool CanShow(int mode) override;
  // The sections are walked as a tree: a group's name goes into the group.
  int FilterAction(int action) override;
  void OnChildClosed() override;
};
