#pragma once
// CPanelView: the behaviour of window 1, the panel. Base 11 holds its
// entries; records that follow each other with the same raw P_REG form one
// panel, and one panel at a time is the window's value array. An entry row
// is [P_NAME, P_NUM, P_WORK, the block of P_SET]; the window reads its
// columns 2, 3 and 4 by index, so the columns register keeps elements 1, 2
// and 3 there.
//
// What it keeps true:
// - every CanShow reads base 11 again and shows panel 0; a panel is kept
//   even when none of its entries was admitted, so the panel numbers follow
//   the groups of the base;
// - the window's panel-switching flag is set exactly while there is more
//   than one panel.
#include "core/Value.h"
#include "wnd/ViewHandler.h"

class CDbTable;

class CPanelView : public CViewHandler {
 public:
  CPanelView();

  // Reads the panels from base 11 (nothing is created); false when it
  // cannot be opened.
  bool CanShow(int mode) override;
  // Up on the first row and down on the last wrap within the page, Home and
  // End page, Enter goes in; 0 when the working period takes the action.
  int FilterAction(int action) override;
  // The entry of the current row names the inner window, runs its block and
  // sets R_Work; false for an entry without a window number.
  bool CanGoIn() override;
  // The next panel (the first after the last), reloaded.
  bool SwitchPanel() override;

  int PanelCount() const { return m_panels.ArrayCount(); }
  int CurrentPanel() const { return m_currentPanel; }

  // Set by the window list's behaviour: the next showing of the panel posts
  // the reload of every window instead.
  bool m_reloadRequest = false;

 private:
  void ShowPanel(int panel);

  CValue m_panels;
  CDbTable* m_pPanelBase = nullptr;  // base 11, not owned
  int m_currentPanel = 0;
};
