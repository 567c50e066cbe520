// The closing balance of an account by its kind.
#include <gtest/gtest.h>

#include "acct/Balance.h"

namespace {

// Builds a balance from openings and turnovers and checks the closing sides for each kind of
// account. A netted closing lands on one side: an opening credit of 1000 with a debit turnover of
// 2500 gives 1500 on the debit.
TEST(BalanceTest, ClosingBalancesFollowTheKindOfTheAccount) {
  struct Case {
    int kind;
    bool expanded;
    double od, oc, td, tc;
    double cd, cc;
    const char* what;
  } cases[] = {
      {1, false, 1000, 0, 500, 200, 1300, 0, "active"},
      {1, false, 100, 0, 0, 300, -200, 0, "an active account overdrawn stays on the debit side"},
      {2, false, 0, 6000, 1000, 2500, 0, 7500, "passive"},
      {3, false, 100, 30, 0, 0, 70, 0, "the opening is netted"},
      {3, false, 0, 6000, 4500, 0, 0, 1500, "active-passive on the credit side"},
      {3, false, 0, 1000, 2500, 0, 1500, 0, "the balance changes side"},
      {3, false, 50, 50, 0, 0, 0, 0, "equal sides give 0"},
      {3, true, 1000, 6000, 5700, 0, 6700, 6000, "expanded: nothing netted"},
      {5, false, 10, 0, 0, 30, 0, 20, "any other kind is active-passive"},
  };
  for (const Case& c : cases) {
    CBalance b(c.kind, c.od, c.oc, c.td, c.tc);
    if (c.expanded) {
      // Set before the amounts, as the constructor has netted them.
      b.m_expanded = true;
      // The openings are set again from the row, since the constructor may have changed them.
      // Compute then adds each side by itself, 1000 + 5700 = 6700 on the debit and 6000 on the
      // credit, and turns the kind into kExpanded.
      b.m_openDebit = c.od;
      b.m_openCredit = c.oc;
      b.Compute();
      EXPECT_EQ(b.m_kind, CBalance::kExpanded) << c.what;
    }
    EXPECT_DOUBLE_EQ(b.m_closeDebit, c.cd) << c.what;
    EXPECT_DOUBLE_EQ(b.m_closeCredit, c.cc) << c.what;
  }
}

}  // namespace
