// The balance built-ins over the default data: the example organisation's
// March 2004 closed, asked in April from the journal and the monthly tables.
#include <gtest/gtest.h>

#include "acct/AcctSettings.h"
#include "acct/TurnSheetHandler.h"
#include "core/Evaluator.h"
#include "tests/acct/journal_fixture.h"

namespace accttest {
namespace {

// Closes March through the turn sheet and then asks one table of formulas twice, with Rec_Main off
// and on. The setting outlives a test, so TearDown puts it back to false before the base teardown
// runs.
class DefaultBalancesTest : public JournalTest {
 protected:
  void TearDown() override {
    SetAcctSetting(AcctSetting::Rec_Main, CValue(false));
    JournalTest::TearDown();
  }
  struct Case {
    const char* formula;
    double result;
  };
  static void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // A failed evaluation leaves Check at once, because the value of r would mean nothing; a
      // wrong number lets the remaining formulas run.
      CValue r;
      ASSERT_TRUE(EvalText(c.formula, &r)) << c.formula;
      EXPECT_NEAR(r.Deref().GetNumber(), c.result, 0.001) << c.formula;
    }
  }
};

TEST_F(DefaultBalancesTest, AprilAfterMarchWasClosedFromEverySource) {
  scope_.reset();
  auto* sheet = dynamic_cast<CTurnSheetHandler*>(GetTable(40)->m_pHandler);
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->CloseMonth());
  g_pPeriod->SetPeriod(4, 0, 0, false, true);
  // The order matters only for what is left behind: the last pass leaves Rec_Main true. Account 90
  // shows why three forms are asked: 153400 on each side gives DREST and CREST 153400 but REST 0.
  for (bool tables : {false, true}) {
    SCOPED_TRACE(tables ? "monthly tables" : "journal");
    SetAcctSetting(AcctSetting::Rec_Main, CValue(tables));
    Check({
        {"REST('51')", 309400},
        {"REST('60')", 29500},
        {"REST('66')", 202500},
        {"REST('68')", 8686.08},
        {"REST('90')", 0},
        {"DREST('90')", 153400},
        {"CREST('90')", 153400},
        {"REST('99')", 1019.92},
        {"ACC('51', 3, 3)", 309400},
        {"SALDO('41.1', 3, 3)", 31500},
        {"CROSS('51', '62', 3, 3)", 138000},
        {"CROSS('60', '51', 3, 3)", 118000},
        {"CROSS('41', '60', 3, 3)", 115000},
        {"CROSS('90.2', '41.1', 3, 3)", 83500},
        {"SALDO('90', 3, 3)", 0},
        {"DSALDO('90', 3, 3)", 153400},
    });
  }
}

}  // namespace
}  // namespace accttest
