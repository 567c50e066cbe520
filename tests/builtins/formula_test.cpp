// XVAL reads stored formulas of base 18 through its handler: the current
// one, or the formula of a key made of the code and the sub-code padded
// with '0' to their fields' widths.
#include "app/FmlHandler.h"
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "tests/app/app_fixture.h"
#include "tests/builtins/win_fixture.h"

using namespace bitest;

namespace {

class FormulaBiTest : public FormulaTest<apptest::AppTest> {
 protected:
  void SetUp() override {
    FormulaTest::SetUp();
    apptest::Row formulas = Base("18", "FML", "|n| Sys_Dir + 'FML'");
    formulas.push_back({"BS_SHARED", "T"});
    WriteBases({formulas, Base("19", "FMLRES", "|n| Sys_Dir + 'FMLRES'")});
    MakeTable("C:\\FML.DBF", {{"CODE", "C", 3, 0}, {"SCODE", "C", 2, 0}, {"FML", "C", 60, 0}},
              {{{"CODE", "007"}, {"SCODE", "01"}, {"FML", "6 * 7"}},
               {{"CODE", "007"}, {"SCODE", "02"}, {"FML", "'two'"}}});
    MakeIndex("C:\\FML.DBF", "C:\\FML.NTX", "CODE+SCODE");
    MakeTable("C:\\FMLRES.DBF",
              {{"CODE", "C", 3, 0}, {"SCODE", "C", 2, 0}, {"TYPE", "C", 1, 0}, {"RES", "C", 254, 0}},
              {});
    MakeIndex("C:\\FMLRES.DBF", "C:\\FMLRES.NTX", "CODE+SCODE");
    ASSERT_TRUE(app_.LoadBasesRegister());
    formulas_ = dynamic_cast<CFmlHandler*>(GetTable(18)->m_pHandler);
    ASSERT_NE(formulas_, nullptr);
    scope_ = std::make_unique<CTableUseScope>();
    scope_->Add(18, 1);
    scope_->Add(19, 1);
    ASSERT_TRUE(scope_->Open(false));
  }
  void TearDown() override {
    scope_.reset();
    FormulaTest::TearDown();
  }
  CSystemApp app_;
  CFmlHandler* formulas_ = nullptr;
  std::unique_ptr<CTableUseScope> scope_;
};

}  // namespace

TEST_F(FormulaBiTest, XvalComputesTheFormulaOfItsPaddedKey) {
  EXPECT_DOUBLE_EQ(Num("XVAL('1', '7')"), 42);
  formulas_->m_currentCode = "007";
  EXPECT_EQ(Str("XVAL(2)"), "two");  // the handler's current code
  // A part longer than its field gives nothing rather than another formula.
  EXPECT_TRUE(Eval("XVAL('1', '0077')").IsEmpty());
  EXPECT_TRUE(Eval("XVAL('100', '7')").IsEmpty());
  GetTable(18)->GoTop();
  EXPECT_DOUBLE_EQ(Num("XVAL()"), 42);  // the current formula
}
