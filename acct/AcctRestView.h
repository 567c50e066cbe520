#pragma once
// CAcctRestView: the behaviour of window 43, the opening balances of the
// working month next to the chart of accounts, or with S_FLT 2 next to the
// analytic plan, as a tree. Each row is related to its row of the monthly
// balances (base 35) for the month; a missing row reads 0.
//
// What it keeps true:
// - the groups' balances are the sums of their children, computed again
//   (walk mode 12) at every showing, so a group's cells are read-only;
// - a balance typed into a row is carried into every group above it (walk
//   mode 11) by its difference, and its row appended when missing;
// - a balance on the side the account's type refuses is not written
//   (message 823);
// - the trees' walk mode is 0 again after every walk.
#include "wnd/ViewHandler.h"

class CTreeSource;

// "Счет имеет другой тип Сальдо!"
inline constexpr int kMsgOtherBalanceSide = 823;

class CAcctRestView : public CViewHandler {
 public:
  static constexpr int kWindow = 43;
  static constexpr int kDebitCode = 1;
  static constexpr int kCreditCode = 2;
  static constexpr int kKeyCode = 3;
  static constexpr int kNameCode = 4;

  bool CanShow(int mode) override;
  // Enter on a group goes into it, whatever its cell; Esc back up.
  int FilterAction(int action) override;
  void GetDisplayValue(int code, CValue* out) override;
  // Codes 1 and 2: the opening debit and credit balance.
  void OnColumn(int code, CValue* out, CValue* in, bool clearing) override;

  int Month() const { return m_month; }
  bool Analytic() const { return m_analytic; }

 private:
  CTreeSource* Tree() const;
  void Store(int code, double value);

  int m_month = 1;
  bool m_analytic = false;
};
