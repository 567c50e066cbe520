#pragma once
// CAcctPlanView: the behaviour of window 25, the chart of accounts as a
// tree. Its column hook serves set number 1, the account's own number, set
// number 2, its balance type, and set number 3, its analytic section. A new
// own number renumbers the account and its sub-accounts; a type set on a
// group is set on its sub-accounts; a section is stored only when the
// analytic plan holds it.
//
// What it keeps true:
// - a refused own number (invalid, held by another account, or declined
//   because postings name the account) changes nothing, nor does a
//   section the plan does not hold;
// - the chart's walk mode is 0 after every store, done or refused.
#include <string>

#include "wnd/ViewHandler.h"

class CAcctPlanHandler;
class CAcctPlanTree;
class CValue;
class CWndBase;

// "Номер счета - число от 1 до 99!"
inline constexpr int kMsgBadAccountNumber = 802;
// "Номер субсчета - один или два знака без пробелов, точек и звездочек!"
inline constexpr int kMsgBadSubAccountNumber = 803;
// "В Журнале Проводок есть проводки по счету %s. Они сохранят старый номер.
// Перенумеровать?"
inline constexpr int kMsgRenumberWithPostings = 804;

// Switches a table window into tree mode over its base's tree source, as
// the window built-in does: the level path emptied, level 0. Nothing when
// it is in tree mode already; false without a table window over a base
// with a tree source.
bool SwitchTreeMode(CWndBase* window);
// How a tree window takes Enter and Esc: Enter (the edit action) on a
// group's cell that cannot be edited (its key) goes into the group, on any
// other cell it edits; Esc (the close action) inside a level goes back to
// the level above; any other action stays as it is.
int TreeLevelAction(CWndBase* window, int action);
// Goes into the inner window of a tree window's current row with tree mode
// off for that action (a group opens the inner window instead of its
// level), and shows it; true when it opened.
bool GoInWithoutTree(CWndBase* window);

class CAcctPlanView : public CViewHandler {
 public:
  static constexpr int kWindow = 25;
  static constexpr int kOwnNumberSet = 1;
  static constexpr int kTypeSet = 2;
  static constexpr int kSectionSet = 3;

  bool CanShow(int mode) override;
  int FilterAction(int action) override;
  // The cells of display numbers 1 and 2 read as those of set numbers 1 and 2.
  void GetDisplayValue(int displayNumber, CValue* out) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;

 private:
  void ReadOwnNumber(CAcctPlanHandler& plan, CValue* out);
  void StoreOwnNumber(CAcctPlanHandler& plan, CAcctPlanTree& tree, const CValue& in);
  void StoreType(CAcctPlanTree& tree, const CValue& in);
  void StoreSection(CAcctPlanHandler& plan, const CValue& in);
};
