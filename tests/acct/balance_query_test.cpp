// Balance queries: account texts as keys, the number picked from a balance,
// and the worked example asked from the journal, the monthly tables and the
// turnover sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acct/AccountCode.h"
#include "acct/AcctPlanTree.h"
#include "acct/Balance.h"
#include "acct/BalanceQuery.h"
#include "acct/MonthRestHandler.h"
#include "acct/TurnSheetHandler.h"
#include "core/Evaluator.h"
#include "platform/CodePage.h"
#include "platform/HeadlessFrameHost.h"
#include "db/TblHandler.h"
#include "tests/acct/sheet_fixture.h"

namespace accttest {
namespace {

// Checks balance queries from the bottom up: turning an account text into a key, picking a number
// from a balance, then whole formulas run through the evaluator. The fixture writes a worked
// example, closes April and leaves May as the period, so the later tests have known figures to ask
// for. Two settings, Rec_Main and IS_ACC, steer which source answers, and the tests expect the
// same figures from each. An account that is not found gives 0, and its key is caught by a handler
// swapped into base 42.
TEST(AccountText, IsNormalisedIntoItsKey) {
  struct Case {
    const char* text;
    std::string key;
    bool wildcard, analytic;
  } cases[] = {
      {"1", "01   ", false, false},
      {" 41,3 ", "41.3 ", false, false},
      {"41.3*", "41.3 ", true, false},
      {"41.12", "41.12", false, false},
      {"41.", "41   ", false, false},
      {"60.*", "60.* ", false, false},  // a '*' in first place is a character
      {"0577", "0577            ", false, true},
      {"12345", "12345           ", false, true},
      {"", "", false, false},
      {"   ", "", false, false},
  };
  for (const Case& c : cases) {
    // With true as second argument a long text without a dot becomes an analytic key of sixteen
    // characters; with false the same "0577" stays an account of five. A single digit gains a
    // leading zero, a comma becomes a dot, and a closing star moves from the key into the flag.
    const CAccountKey k = NormaliseAccountText(c.text, true);
    EXPECT_EQ(k.key, c.key) << c.text;
    EXPECT_EQ(k.wildcard, c.wildcard) << c.text;
    EXPECT_EQ(k.analytic, c.analytic) << c.text;
  }
  // The chart's own normalising keeps a long text as an account.
  EXPECT_EQ(NormaliseAccountText("0577", false).key, "0577 ");
}

// The sign depends on the kind. Kind 1 counts debit less credit, so a credit turnover of 300 gives
// -300; kind 2 counts credit less debit, 2500 - 1000 = 1500; kind 3 gives the size of the
// difference, so 100 against 300 is 200. Kind 4 keeps both closings and nets them when both sides
// are asked: 2200 - 1500 = 700.
TEST(BalancePick, GivesTheSideAndMeasureAsked) {
  struct Case {
    int kind;
    double od, oc, dt, ct, cd, cc;
    double saldo, dsaldo, csaldo, acc, dacc, cacc;
  } cases[] = {
      {1, 100, 0, 0, 300, -200, 0, -200, -200, 0, -300, 0, 300},  // overdrawn stays on the debit
      {2, 0, 6000, 1000, 2500, 0, 7500, 7500, 0, 7500, 1500, 1000, 2500},
      {3, 0, 6000, 4500, 0, 0, 1500, 1500, 0, 1500, 4500, 4500, 0},  // a credit balance, positive
      {3, 0, 0, 100, 300, 0, 200, 200, 0, 200, 200, 100, 300},
      {4, 1000, 6000, 5700, 0, 2200, 1500, 700, 2200, 1500, 5700, 5700, 0},  // nets only for both
  };
  using Q = CBalanceQuery;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each pick gets a new balance built from zeros, whose amounts are then set directly. Compute
    // is not called afterwards, so the closings are those of the row and the test depends on
    // PickBalance alone.
    auto pick = [&](int side, int measure) {
      CBalance b(c.kind, 0, 0, 0, 0);
      b.m_expanded = c.kind == 4;
      b.m_openDebit = c.od;
      b.m_openCredit = c.oc;
      b.m_debitTurnover = c.dt;
      b.m_creditTurnover = c.ct;
      b.m_closeDebit = c.cd;
      b.m_closeCredit = c.cc;
      return PickBalance(b, side, measure);
    };
    EXPECT_EQ(pick(Q::kBoth, Q::kClosing), c.saldo);
    EXPECT_EQ(pick(Q::kDebit, Q::kClosing), c.dsaldo);
    EXPECT_EQ(pick(Q::kCredit, Q::kClosing), c.csaldo);
    EXPECT_EQ(pick(Q::kBoth, Q::kTurnover), c.acc);
    EXPECT_EQ(pick(Q::kDebit, Q::kTurnover), c.dacc);
    EXPECT_EQ(pick(Q::kCredit, Q::kTurnover), c.cacc);
  }
}

// Stands in for the declarations' handler: notes every unresolved key.
class RecordingDeclarations : public CTblHandler, public IUnresolvedAccounts {
 public:
  using CTblHandler::CTblHandler;
  // Keys and values grow together, one entry a call, so a second hand-over of the same account
  // would show as an extra entry.
  void PutResult(std::string_view key, double value) override {
    keys.emplace_back(key);
    values.push_back(value);
  }
  std::vector<std::string> keys;
  std::vector<double> values;
};

// The worked example after April 2024 was closed through the sheet: base
// 35 holds April's rows and May's openings, base 36 April's pairs, and the
// period is May.
class BalanceQueryTest : public SheetTest {
 protected:
  // The example has to be written before the close that works on it. Errors are silenced because
  // several formulas ask for accounts that do not exist.
  void SetUp() override {
    SheetTest::SetUp();
    WriteWorkedExample();
    CloseApril();
    g_pEvaluator->m_showErrors = false;
  }
  // The held scope is a member and would otherwise live until the fixture is destroyed, after the
  // base class has torn down its tables. It is therefore released first, and the two settings go
  // back to false.
  void TearDown() override {
    held_.reset();
    SetAcctSetting(AcctSetting::Rec_Main, CValue(false));
    SetAcctSetting(AcctSetting::IS_ACC, CValue(false));
    SheetTest::TearDown();
  }
  // Closes April through the sheet; the working period is then May.
  void CloseApril() {
    SetMonth(2024, 4);
    ASSERT_TRUE(Handler<CTurnSheetHandler>(40).CloseMonth());
    SetMonth(2024, 5);
  }
  // A formula that fails gives -999999 and not 0, since 0 is an expected answer in many of the
  // cases.
  static double Num(std::string_view formula) {
    CValue r;
    if (!EvalText(formula, &r)) return -999999;
    return r.Deref().GetNumber();
  }
  struct Expect {
    const char* formula;
    double result;
  };
  static void Check(const std::vector<Expect>& cases) {
    for (const Expect& c : cases) EXPECT_DOUBLE_EQ(Num(c.formula), c.result) << c.formula;
  }
  // The table's pointer is simply overwritten, so the old handler is deleted first. The returned
  // reference is good for as long as the table keeps this handler.
  RecordingDeclarations& StandInForDeclarations() {
    CDbTable* t = GetTable(42);
    delete t->m_pHandler;
    auto* d = new RecordingDeclarations(t);
    t->m_pHandler = d;
    return *d;
  }
  std::unique_ptr<CTableUseScope> held_;
};

// Account 51 opens April with 20000 and turns over 10000 against 8500, which gives 21500 as
// April's closing and as May's opening. Account 60 is the sum of its sub-accounts: 60.2 closes at
// 2200 on the debit and 60.1 at 1500 on the credit, 700 when netted. Months outside the year, and
// a month with no opening yet, give 0.
TEST_F(BalanceQueryTest, TheJournalAnswersTheWorkedExample) {
  Check({
      {"REST('51')", 21500},
      {"REST('60')", 700},  // netted for both sides
      {"DREST('60')", 2200},
      {"CREST('60')", 1500},
      {"REST('60.1')", 1500},  // a credit balance, positive
      {"DREST('60.1')", 0},
      {"REST('80')", 27000},
      {"REST('51', 4)", 20000},
      {"REST('1')", 0},  // no 01 in the chart
      {"SALDO('51', 4, 4)", 21500},
      {"ACC('51', 4, 4)", 1500},
      {"DACC('51', 4, 4)", 10000},
      {"CACC('51', 4, 4)", 8500},
      {"ACC('50', 4, 4)", 2800},  // the excluded 999 does not count
      {"ACC('80', 4, 4)", 10000},
      {"ACC('60', 4, 4)", 5700},
      {"SALDO('60', 4, 4)", 700},
      {"DSALDO('60', 4, 4)", 2200},
      {"CSALDO('60', 4, 4)", 1500},
      {"CROSS('60', '51', 4, 4)", 4500},
      {"CROSS('51', '60', 4, 4)", 0},
      {"CROSS('60.2', '50', 4, 4)", 1200},
      {"CROSS('50', '51', 4, 4)", 4000},
      {"CROSS('60', '60', 4, 4)", 0},  // no posting has 60 on both sides
      {"ACC('51', 4, 3)", 1500},       // the last month raised to the first
      {"REST('51', 6)", 0},
      {"REST('51', 13)", 0},
      {"REST('51', 0)", 0},
      {"REST(51)", 21500},
      {"REST('')", 0},
  });
}

// The expected numbers repeat those of the journal test, so a change to one source that the other
// does not follow shows up here.
TEST_F(BalanceQueryTest, TheMonthlyTablesGiveTheSameNumbers) {
  SetAcctSetting(AcctSetting::Rec_Main, CValue(true));
  Check({
      {"SALDO('51', 4, 4)", 21500},
      {"ACC('51', 4, 4)", 1500},
      {"SALDO('60', 4, 4)", 700},
      {"DSALDO('60', 4, 4)", 2200},
      {"CROSS('60', '51', 4, 4)", 4500},
      {"CROSS('60.1', '51', 4, 4)", 4500},
      {"CROSS('60', '60', 4, 4)", 0},
      {"REST('51')", 21500},
      {"ACC('50', 4, 4)", 2800},
  });
}

TEST_F(BalanceQueryTest, EmptyTextIsAnsweredWithoutOpeningABase) {
  for (int base : {25, 26, 30, 35, 36}) ASSERT_FALSE(T(base).IsOpen()) << base;
  CBalanceQuery query("  ");
  EXPECT_EQ(query.Compute(), 0);
  // An empty second account settles the answer at 0 although the first one, 60, exists.
  const std::string_view none;
  CBalanceQuery pair("60", &none);
  EXPECT_EQ(pair.Compute(), 0);
  for (int base : {25, 26, 30, 35, 36}) EXPECT_FALSE(T(base).IsOpen()) << base;
}

// The list mixes accounts that are found with 01 and 99, which are not, so the early ways out are
// covered too. The count of cursors shown proves that the depth of 0 comes from waits that were
// begun and ended.
TEST_F(BalanceQueryTest, TheWaitCursorEndsOnEveryPathOut) {
  plat::ScopedHeadlessFrameHost host;
  for (const char* formula : {"SALDO('60', 4, 4)", "REST('1')", "CROSS('60', '99')", "ACC('51')"}) {
    Num(formula);
    EXPECT_EQ(host->waitDepth, 0) << formula;
  }
  EXPECT_GE(host->waitShown, 4);
  for (int base : {25, 26, 30, 35, 36}) EXPECT_FALSE(T(base).IsOpen()) << base;
}

TEST_F(BalanceQueryTest, TheExpandedWalkGathersTheSubAccountsSums) {
  CDbTable& chart = T(25);
  CTableUseScope scope;
  scope.Add(25, 1);
  scope.Add(35, 1);
  ASSERT_TRUE(scope.Open(false));
  auto& tree = dynamic_cast<CAcctPlanTree&>(*chart.m_pTreeSource);
  // The walk adds its sums to a group that must already be there, so one is opened before it
  // starts.
  OpenBalanceGroup(tree.m_accumulators);
  CValue first(4), last(4);
  {
    // The inner block ends the mode scope before the last check, which expects the tree back in
    // mode 0.
    CWalkModeScope mode(tree, kBalanceWalkMode);
    ASSERT_TRUE(tree.Walk("60", &first, &last));
  }
  ASSERT_EQ(tree.m_accumulators.size(), 1u);
  // The order is opening, turnover and closing, each debit before credit. The sides are summed
  // apart: 60.2 closes at 1000 + 1200 = 2200 on the debit, 60.1 at 6000 - 4500 = 1500 on the
  // credit.
  EXPECT_EQ(tree.m_accumulators[0], (std::vector<double>{1000, 6000, 5700, 0, 2200, 1500}));
  tree.m_accumulators.clear();
  EXPECT_EQ(tree.m_mode, 0);
}

// The key arrives normalised, "01   " for '1', together with the answer 0, and the formula itself
// still succeeds. In a pair the second account is reported as well, even when the first is found.
TEST_F(BalanceQueryTest, UnresolvedAccountIsHandedToTheDeclarationsOnce) {
  RecordingDeclarations& decl = StandInForDeclarations();
  EXPECT_EQ(Num("REST('1')"), 0);
  EXPECT_EQ(decl.keys, (std::vector<std::string>{"01   "}));
  EXPECT_EQ(decl.values, (std::vector<double>{0}));
  EXPECT_EQ(Num("CROSS('60', '99', 4, 4)"), 0);
  EXPECT_EQ(decl.keys.back(), "99   ");
}

// The working period is May, yet formulas without months give April's figures, because the sheet
// was last built for April. The scope sits in the fixture so that TearDown can release it in time.
TEST_F(BalanceQueryTest, TheSheetAnswersAsItWasLastBuilt) {
  // April's sheet and its correspondences, still there after the close.
  held_ = std::make_unique<CTableUseScope>();
  held_->Add(40, 1);
  held_->Add(39, 1);
  ASSERT_TRUE(held_->Open(false));
  RecordingDeclarations& decl = StandInForDeclarations();
  SetAcctSetting(AcctSetting::IS_ACC, CValue(true));
  Check({
      {"SALDO('60')", 700},
      {"DSALDO('60')", 2200},
      {"ACC('51')", 1500},
      {"SALDO('80')", 27000},
      {"CROSS('60', '51')", 4500},
      {"CROSS('60.1*', '51')", 0},  // 60.10 to 60.19, not 60.1 itself
      {"DACC('60.1*')", 0},
      {"REST('51')", 21500},  // an opening never comes from the sheet
  });
  // A wildcard that matches nothing answers 0 without being reported as unresolved, unlike the
  // plain account 99 below.
  EXPECT_TRUE(decl.keys.empty());
  EXPECT_EQ(Num("SALDO('99')"), 0);
  EXPECT_EQ(decl.keys, (std::vector<std::string>{"99   "}));
}

TEST_F(BalanceQueryTest, AnalyticAccountsAreAnsweredFromThePlanAndTheirCodes) {
  auto node = [](const std::string& up, const std::string& code, bool group, const char* name) {
    return Row{{"UP_NODE", up}, {"NODE", code}, {"ROOT", group ? "T" : "F"}, {"TYPE_C", "3"},
               {"N_NAME", std::string(plat::Utf8ToAnsi(name))}};
  };
  // Each level adds four digits to its parent's code, so 0001 is the group over 00010001 and
  // 00010002.
  WritePlan({node("####", "****", true, "(root)"), node("****", "0001", true, "Поставщики"),
             node("0001", "00010001", false, "ООО \"Бета-Снаб\""),
             node("0001", "00010002", false, "ООО \"Гамма\"")});
  Row first = Posting("204090002", "60.1", "51", "4500.00");
  first.push_back({"LD_CODE", "00010001"});
  Row second = Posting("204160003", "60.2", "50", "1200.00");
  second.push_back({"LD_CODE", "00010002"});
  WriteJournal("2024", {first, second});
  // The group has an opening row of its own, which must equal the sum of its two leaves: 1000 on
  // the debit and 6000 on the credit.
  WriteMonthRest("2024", {Opening("00010001", 0, 6000), Opening("00010002", 1000, 0),
                          Opening("0001", 1000, 6000)});
  RecordingDeclarations& decl = StandInForDeclarations();
  Check({
      {"SALDO('00010001', 4, 4)", 1500},
      {"DACC('00010001', 4, 4)", 4500},
      {"SALDO('0001', 4, 4)", 700},  // the expanded walk over the plan's leaves
      {"DSALDO('0001', 4, 4)", 2200},
      {"CSALDO('0001', 4, 4)", 1500},
      {"ACC('0001', 4, 4)", 5700},  // its lower levels count
      {"CROSS('00010001', '51', 4, 4)", 4500},
      {"CROSS('00010001', '50', 4, 4)", 0},
  });
  EXPECT_TRUE(decl.keys.empty());
  SetAcctSetting(AcctSetting::Rec_Main, CValue(true));
  EXPECT_EQ(Num("CROSS('00010002', '50', 4, 4)"), 1200);  // a code is asked of the journal
  EXPECT_EQ(Num("REST('0577')"), 0);
  EXPECT_EQ(decl.keys, (std::vector<std::string>{"0577            "}));
}

// A chart with both 41.1 and 41.10 under 41.
class EverySourceTest : public BalanceQueryTest {
 protected:
  // The base class has already closed April for the worked example. Chart, journal, openings and
  // turnovers are all replaced before April is closed again, so the monthly tables are rebuilt
  // from these two postings.
  void SetUp() override {
    BalanceQueryTest::SetUp();
    WriteChart({
        {{"N_UPCOUNT", "##"}, {"N_COUNT", "**"}, {"TYPE_C", "3"}, {"ROOT", "T"}},
        {{"N_UPCOUNT", "**"}, {"N_COUNT", "41"}, {"TYPE_C", "1"}, {"ROOT", "T"}},
        {{"N_UPCOUNT", "41"}, {"N_COUNT", "41.1"}, {"TYPE_C", "1"}, {"ROOT", "F"}},
        {{"N_UPCOUNT", "41"}, {"N_COUNT", "41.10"}, {"TYPE_C", "1"}, {"ROOT", "F"}},
        {{"N_UPCOUNT", "**"}, {"N_COUNT", "51"}, {"TYPE_C", "1"}, {"ROOT", "F"}},
    });
    WriteJournal("2024", {Posting("204020001", "41.1", "51", "100.00"),
                          Posting("204030002", "41.10", "51", "30.00")});
    WriteMonthRest("2024", {Opening("ITOGO", 0, 0)});
    WriteTurnovers("2024", {});
    CloseApril();
  }
};

// 41.1 is also the beginning of 41.10, so a comparison by prefix would give 130 for it. The plain
// text must give 100, the starred one the 30 of 41.10, and the parent 41 both, 130.
TEST_F(EverySourceTest, JournalAndMonthlyTablesAnswerForTheSameAccounts) {
  for (bool tables : {false, true}) {
    SCOPED_TRACE(tables ? "monthly tables" : "journal");
    SetAcctSetting(AcctSetting::Rec_Main, CValue(tables));
    Check({
        {"ACC('41.1', 4, 4)", 100},
        {"DACC('41.1*', 4, 4)", 30},
        {"DACC('41', 4, 4)", 130},
        {"CROSS('41.1', '51', 4, 4)", 100},
        {"CROSS('41.1*', '51', 4, 4)", 30},
        {"CROSS('41', '51', 4, 4)", 130},
    });
  }
}

}  // namespace
}  // namespace accttest
