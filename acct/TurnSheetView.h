#pragma once
// CTurnSheetView: the behaviour of windows 37 and 40, the turnover and
// balance sheet of the working period next to the chart of accounts (37)
// or the analytic plan (40), shown as a tree. The sheet is built when the
// window opens and follows every posting while the window stays open: the
// journal is linked to the sheet's handler until the window closes.
//
// What it keeps true:
// - one sheet window at a time: both show the one base 40 of the station,
//   so the second does not open while the first is (message 2460), and
//   nothing is rebuilt under the first;
// - a build that fails keeps the window closed and the journal unlinked;
// - the postings the build left out for their accounts open window 38
//   once per build.
#include "wnd/ViewHandler.h"

class CJournalHandler;
class CTurnSheetHandler;

// "Оборотная ведомость уже открыта в окне %s"
inline constexpr int kMsgSheetOpenElsewhere = 2460;

class CTurnSheetView : public CViewHandler {
 public:
  static constexpr int kChartWindow = 37;
  static constexpr int kPlanWindow = 40;
  static constexpr int kErrorWindow = 38;
  // The display number of the tree's text of a row.
  static constexpr int kTreeTextCode = 1;

  bool CanShow(int mode) override;
  // Enter goes into a group and Esc back up; Enter on an account without
  // sub-accounts, and going in on any row, open the inner window.
  int FilterAction(int action) override;
  void GetDisplayValue(int code, CValue* out) override;
  void OnClose() override;
  void OnIdleUpdate() override;

 private:
  CTurnSheetHandler* Sheet() const;
};

// The tree's text of the current row of a tree window (the tree source of
// its base), for a column of display number code.
void TreeDisplayText(CWndBase* window, CValue* out);
