// Every accounting built-in survives odd arguments, those still to come fail
// with their name, and the rows of the declarations in the monthly balances
// are read by their keys.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "acct/AcctEvaluator.h"
#include "acct/AcctSettings.h"
#include "app/SystemApp.h"
#include "core/DbInterface.h"
#include "core/Evaluator.h"
#include "tests/acct/journal_fixture.h"
#include "tests/acct/recording_window.h"

namespace accttest {
namespace {

// Calls the accounting built-ins with odd, missing and ordinary arguments and checks that they end
// in a result or in the argument error. The built-ins are taken from their own table, so a new
// entry is tried with the odd arguments without a change here. A second group of checks builds
// small tables for the monthly balances and the declarations and reads sums from them by key.
class AcctBuiltinsRobustTest : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    SetTableCount(72);
    g_pEvaluator->m_showErrors = false;
  }
  void TearDown() override {
    g_pSystemApp->m_pCurWindow = nullptr;
    scopes_.clear();
    JournalTest::TearDown();
  }
  static int Error(std::string_view text) {
    CValue r;
    EvalText(text, &r);
    return g_pEvaluator->m_lastError;
  }
  static double Num(std::string_view text) {
    CValue r;
    EvalText(text, &r);
    return r.Deref().GetNumber();
  }
  // Base 35 with rows of N_COUNT, B_MONTH and D_REST1, keyed N_COUNT+B_MONTH.
  void MonthRest(const std::vector<apptest::Row>& rows) {
    // The index joins account and month, so the months of one row key stand next to each other in
    // order.
    MakeTable("C:\\WORK\\2004\\MREST.DBF",
              {{"B_MONTH", "C", 2, 0}, {"N_COUNT", "C", 16, 0}, {"D_REST1", "N", 15, 2},
               {"C_REST1", "N", 15, 2}},
              rows);
    MakeIndex("C:\\WORK\\2004\\MREST.DBF", "C:\\WORK\\2004\\MREST.NTX", "N_COUNT+B_MONTH");
    Register(35, "MREST", "Y_DIR + 'MREST'");
  }
  void Register(int base, const char* alias, const char* path) {
    CDbTable& t = *GetTable(base);
    // The old handler is deleted and the pointer cleared, so the base works as a plain table
    // without any handler's own behaviour.
    delete t.m_pHandler;
    t.m_pHandler = nullptr;
    t.m_alias = alias;
    t.m_ownIndexCount = 1;
    ASSERT_TRUE(EvalCompileBlock(std::string("|n| ") + path, t.m_pathCode));
  }
  // Each scope is kept in the fixture, so the base stays open until TearDown clears the list.
  void Hold(int base, int order) {
    scopes_.push_back(std::make_unique<CTableUseScope>(base, order));
    ASSERT_TRUE(scopes_.back()->Open(false));
  }
  std::vector<std::unique_ptr<CTableUseScope>> scopes_;
};

// Tries each entry with each argument list, first without a current window and then with one
// standing on base 30. Success and error 524 are the two accepted endings; the values returned do
// not matter.
TEST_F(AcctBuiltinsRobustTest, EveryAccountingBuiltinSurvivesOddArguments) {
  CRecordingWindow w(41);
  w.m_pTable = GetTable(30);
  const char* odd[] = {"",
                       ",",
                       "1",
                       "999999999999",
                       "-999999999999",
                       "'abc'",
                       "''",
                       "CTOD('05.03.04')",
                       "ARRAY(1, 2)",
                       "READBLOCK('1')",
                       "@RV",
                       "1, 999999999999",
                       "'60', -5, 999999999999",
                       "'60.1*', 13, 0",
                       "'0577', '51', 4, 3",
                       "@RV, 'abc', 2, ARRAY()",
                       "999999999999, 999999999999, 999999999999, 999999999999",
                       "READBLOCK('1'), 'x', , -1"};
  // The variable has to exist with a value before the lists that pass it by reference are used.
  ASSERT_TRUE(EvalText("PUBLICS('RV')", nullptr));
  ASSERT_TRUE(EvalText("RV := 1", nullptr));
  for (bool inWindow : {false, true}) {
    g_pSystemApp->m_pCurWindow = inWindow ? &w : nullptr;
    for (const CBuiltinEntry& e : AcctBuiltinTable()) {
      for (const char* args : odd) {
        const std::string call = std::string(e.name) + "(" + args + ")";
        const int error = Error(call);
        EXPECT_TRUE(error == 0 || error == 524) << call << " " << error;
      }
    }
  }
}

// The error detail must end with the built-in's name, which the test cuts from the call as the
// text before the bracket.
TEST_F(AcctBuiltinsRobustTest, MissingOrUnusableArgumentsFailWithTheName) {
  for (const char* call : {"REST()", "SALDO(.T.)", "DACC(ARRAY(1))", "CROSS('60')", "CROSS('60', .F.)",
                           "SET_COUNT('60')", "SET_CONT(30)", "GET_TOP('01')", "CTRLCOUNT()"}) {
    EXPECT_EQ(Error(call), 524) << call;
    const std::string name = std::string(call).substr(0, std::string(call).find('('));
    EXPECT_TRUE(g_pEvaluator->m_detail.ends_with(name)) << call;
  }
  // An account taken by its number's text, and nothing for an empty one.
  EXPECT_EQ(Error("SALDO(99)"), 0);
  EXPECT_EQ(Num("SALDO('  ')"), 0);
}

TEST_F(AcctBuiltinsRobustTest, TheAssetAndOrganisationBuiltinsFailOnlyWithoutTheirArguments) {
  const auto table = AcctBuiltinTable();
  // The size and the two ends of the table are fixed here, so adding or moving an entry means
  // changing these checks as well.
  ASSERT_EQ(table.size(), 48u);
  EXPECT_STREQ(table.front().name, "CTRLCOUNT");
  EXPECT_STREQ(table.back().name, "SETSUMDOC");
  for (const char* call : {"ATOLCODE('1')", "LTOACODE()"}) {
    EXPECT_EQ(Error(call), 524) << call;
    const std::string name = std::string(call).substr(0, std::string(call).find('('));
    EXPECT_TRUE(g_pEvaluator->m_detail.ends_with(name)) << call;
  }
  for (const char* call : {"GET_FIRM()", "GET_FIRM('1')", "GET_ANAME()", "OACCOUNT()", "MK_ATABLE('1')"})
    EXPECT_EQ(Error(call), 0) << call;
  // The symbols follow the settings in the table's order.
  const int first = g_pEvaluator->FindSymbolIndex("CTRLCOUNT");
  for (std::size_t i = 0; i < table.size(); ++i)
    EXPECT_EQ(g_pEvaluator->FindSymbolIndex(table[i].name), first + static_cast<int>(i));
}

// The number 1 becomes the code R001, and the row key adds two blanks and REZ. Months 5 to 6 give
// 1250 + 300 = 1550. Month 13 and a code without rows give 0.
TEST_F(AcctBuiltinsRobustTest, ResultRowsOfTheDeclarationsAreSummedOverTheirMonths) {
  MonthRest({{{"N_COUNT", "R001  REZ"}, {"B_MONTH", "05"}, {"D_REST1", "1250"}},
             {{"N_COUNT", "R001  REZ"}, {"B_MONTH", "06"}, {"D_REST1", "300"}},
             {{"N_COUNT", "R001  IN_"}, {"B_MONTH", "05"}, {"D_REST1", "700"}}});
  EXPECT_EQ(Num("REGREZ(1, 5, 6)"), 1550);
  EXPECT_EQ(Num("REGREZ('1', 5, 6)"), 1550);
  EXPECT_EQ(Num("REGREZ(1, 6, 5)"), 300);  // the last month raised to the first
  EXPECT_EQ(Num("REGREZ(1, 5, 13)"), 0);
  EXPECT_EQ(Num("REGREZ(1234, 5, 6)"), 0);
  // Without arguments the code comes from this setting and the month from the period, here May, so
  // the answer is 1250.
  SetAcctSetting(AcctSetting::CUR_DOC, CValue("R001     "));
  g_pPeriod->SetPeriod(5, 0, 0, false, true);
  EXPECT_EQ(Num("REGREZ()"), 1250);

  EXPECT_EQ(Num("REGREST(5)"), 0);  // base 42 closed
  MakeTable("C:\\WORK\\DECL.DBF", {{"DCODE", "C", 4, 0}, {"PCODE", "C", 2, 0}, {"SCODE", "C", 3, 0}},
            {{{"DCODE", "R001"}, {"SCODE", "IN_"}}});
  Register(42, "DECL", "Net_Dir + 'DECL'");
  // Register has set one index, but this table is made without any, so the count goes back to 0
  // before it is opened.
  GetTable(42)->m_ownIndexCount = 0;
  Hold(42, 0);
  // REGREST takes its row key from the current record of base 42: R001, a blank part of two
  // characters and IN_. The base must therefore be open and standing on a record. That key has a
  // row for May, 700, and none for June.
  GetTable(42)->GoTop(false);
  EXPECT_EQ(Num("REGREST(5)"), 700);
  EXPECT_EQ(Num("REGREST()"), 700);  // the period's first month
  EXPECT_EQ(Num("REGREST(6)"), 0);
}

}  // namespace
}  // namespace accttest
