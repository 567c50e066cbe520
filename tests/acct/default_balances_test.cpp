// The balance built-ins over the default data: the example organisation's
// postings of March 2004 asked from the journal.
#include <gtest/gtest.h>

#include "core/Evaluator.h"
#include "tests/acct/journal_fixture.h"

namespace accttest {
namespace {

using DefaultBalancesTest = JournalTest;

TEST_F(DefaultBalancesTest, MarchOfTheExampleOrganisationFromTheJournal) {
  scope_.reset();
  struct Case {
    const char* formula;
    double result;
  } cases[] = {
      {"ACC('51', 3, 3)", 309400},
      {"SALDO('41.1', 3, 3)", 31500},
      {"CROSS('51', '62', 3, 3)", 138000},
      {"CROSS('60', '51', 3, 3)", 118000},
      {"CROSS('41', '60', 3, 3)", 115000},
      {"CROSS('90.2', '41.1', 3, 3)", 83500},
      {"SALDO('90', 3, 3)", 0},
      {"DSALDO('90', 3, 3)", 153400},  // 90 keeps its sub-accounts' balances on both sides
      {"CSALDO('90', 3, 3)", 153400},
  };
  for (const Case& c : cases) {
    CValue r;
    ASSERT_TRUE(EvalText(c.formula, &r)) << c.formula;
    EXPECT_DOUBLE_EQ(r.Deref().GetNumber(), c.result) << c.formula;
  }
}

}  // namespace
}  // namespace accttest
