#pragma once
// The behaviours of the dictionary editors: window 8 (the windows register),
// window 11 (the columns of one window) and windows 12 and 13 (the menus
// and their items).
#include "wnd/ViewHandler.h"

// Window 8: going in on the logical "columns" column edits the window's
// columns (window 11), anywhere else its properties (window 9, the items of
// N_FORM 8). A modified register makes the panel reload every window when
// it shows next.
class CWndListView : public CViewHandler {
 public:
  void OnClose() override;
  bool CanGoIn() override;
};

// Window 11: rows are renumbered in T_NPP when moved; a window without
// columns gets one fixed empty column to start from.
class CColEditView : public CViewHandler {
 public:
  bool CanShow(int mode) override;
};

// Windows 12 and 13: rows are renumbered in M_NPP of the menu items; a
// modified close rebuilds the menus and the main frame's menu bar.
class CMenuEditView : public CViewHandler {
 public:
  bool CanShow(int mode) override;
  void OnClose() override;
};
