#pragma once
// CCorrView: the behaviour of window 39, the correspondences of one account
// as a tree (CCorrTree over base 39): the accounts it was posted against
// with the turnover between them. Going into a pair opens the journal of
// that pair (window 41).
//
// What it keeps true:
// - the tree starts at the caller's account: the current chart row of the
//   sheet, or with R_Work 14 the account of the current base-35 row, for
//   whose month base 39 is filled from the monthly turnovers;
// - a base 39 that cannot be emptied keeps the window closed (message
//   2461) rather than listing the pairs of the last sheet;
// - the texts of base 39 reach the journal's filter only as literals, and
//   closing the window empties them.
#include <string>

#include "wnd/ViewHandler.h"

class CCorrTree;

// "База %s должна быть открыта монопольно: корреспонденция счетов не
// заполнена"
inline constexpr int kMsgCorrBaseShared = 2461;

class CCorrView : public CViewHandler {
 public:
  static constexpr int kWindow = 39;
  // The panel's work value of the opening balances' window.
  static constexpr int kMonthWork = 14;
  static constexpr int kTreeTextCode = 1;

  bool CanShow(int mode) override;
  // Enter on a pair whose other account is no group goes in; on a group it
  // opens the group's journal instead of its level.
  int FilterAction(int action) override;
  void OnPrepared(CValue* startKey) override;
  void OnClose() override;
  // The journal's filter texts from the pair of the current row.
  bool CanGoIn() override;
  void GetDisplayValue(int code, CValue* out) override;

 private:
  CCorrTree* Tree() const;
  // Base 39 emptied and filled for the month of base 35's current row.
  bool FillForMonth();

  std::string m_account;  // the start account, padded to five
};
