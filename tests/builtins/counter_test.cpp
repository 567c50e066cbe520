// NEW_CODE issues document numbers through the working period's counters
// (base 17), and SYSVALUE still runs a derived evaluator's own body.
#include "app/DocNumHandler.h"
#include "app/Period.h"
#include "app/SystemApp.h"
#include "tests/app/app_fixture.h"
#include "tests/builtins/win_fixture.h"

using namespace bitest;

namespace {

// Sets up base 17 with an empty counter table indexed by D_CODE+D_DATE, so the first number a test
// asks for starts its counter.
class CounterBiTest : public FormulaTest<apptest::AppTest> {
 protected:
  void SetUp() override {
    FormulaTest::SetUp();
    apptest::Row counters = Base("17", "DOCNUM", "|n| Sys_Dir + 'DOCNUM'");
    counters.push_back({"BS_SHARED", "T"});
    WriteBases({counters});
    MakeTable("C:\\DOCNUM.DBF",
              {{"D_CODE", "C", 3, 0}, {"D_DATE", "C", 6, 0}, {"D_LAST", "N", 10, 0}, {"D_REST", "L", 1, 0}},
              {});
    MakeIndex("C:\\DOCNUM.DBF", "C:\\DOCNUM.NTX", "D_CODE+D_DATE");
    ASSERT_TRUE(app_.LoadBasesRegister());
    period_ = std::make_unique<CPeriod>();
    // The handler belongs to table 17, so the register has to be loaded before this line. A
    // handler of another type makes the cast null, and the assertion below stops the test there.
    period_->m_pCounterHandler = dynamic_cast<CDocNumHandler*>(GetTable(17)->m_pHandler);
    ASSERT_NE(period_->m_pCounterHandler, nullptr);
  }
  void TearDown() override {
    // The period goes first, since it holds a plain pointer to the handler of a table that the
    // base fixture may take down.
    period_.reset();
    FormulaTest::TearDown();
  }
  CSystemApp app_;
  std::unique_ptr<CPeriod> period_;
};

class OwnSysValue : public CEvaluator {
 public:
  int SysValue(CArgList& args, CValue& result) override {
    // Adds 40 to the argument count, so the two arguments of SYSVALUE(5, 6) give 42, a result that
    // neither argument supplies.
    result = CValue(static_cast<int>(args.size()) + 40);
    return 0;
  }
};

}  // namespace

TEST_F(CounterBiTest, NewCodeGivesTheNextNumbersOfTheCounterThroughTheReference) {
  ASSERT_TRUE(Logical("PUBLICS('N')"));
  EXPECT_TRUE(Logical("NEW_CODE('TST', @N, 2004, 3, 'A')"));
  EXPECT_EQ(Str("N"), "A00001");
  EXPECT_TRUE(Logical("NEW_CODE('TST', @N, 2004, 3, 'A')"));
  EXPECT_EQ(Str("N"), "A00002");
  // A width of two leaves one digit: the tenth number is refused.
  for (int i = 1; i <= 9; ++i) EXPECT_TRUE(Logical("NEW_CODE('WID', @N, 2004, 3, 'B', , 2)")) << i;
  EXPECT_EQ(Str("N"), "B9");
  // Drops earlier records, so the one message counted below comes from the refused tenth number.
  ui_->ClearRecords();
  EXPECT_FALSE(Logical("NEW_CODE('WID', @N, 2004, 3, 'B', , 2)"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(538));
  // Without a counter handler in the period NEW_CODE gives false.
  period_->m_pCounterHandler = nullptr;
  EXPECT_FALSE(Logical("NEW_CODE('TST', @N)"));
}

TEST_F(CounterBiTest, ADerivedEvaluatorsSysValueStillRuns) {
  OwnSysValue own;
  CValue r;
  ASSERT_TRUE(own.EvalText("SYSVALUE(5, 6)", &r));
  EXPECT_DOUBLE_EQ(r.GetNumber(), 42);
}
