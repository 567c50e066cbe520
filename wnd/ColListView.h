#pragma once
// CColListView: the behaviour of window 20, the column list. Its rows are
// the columns of another table window, the listed window, whose number is
// the start key: one row of ten values a column that is not hidden,
//   [index, heading, name, type letter, length, decimals, width,
//    included, summed, alignment "L", "R" or "C"].
// A set number n names window 20's own column n; writing it changes the
// listed window's column and marks it changed, so that the listed window
// writes it back to the columns register. A property that does not apply
// to the column's type, and a length below 1 or a width below 0, are
// refused silently.
#include "wnd/ViewHandler.h"

class CTblWnd;

class CColListView : public CViewHandler {
 public:
  // Lists the window of the start key; false when there is none. Opened
  // for a choice the list is read-only.
  bool CanReload() override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;

  CTblWnd* ListedWindow() const { return m_pListed; }

 private:
  CTblWnd* m_pListed = nullptr;  // not owned
};
