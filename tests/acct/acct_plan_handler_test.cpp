// The chart's handler over the delivered chart: account keys, own numbers,
// the keys of both orders, finding and checking account numbers.
#include <gtest/gtest.h>

#include "acct/AcctPlanView.h"
#include "acct/AnalPlanView.h"
#include "plan_fixture.h"
#include "tests/acct/index_keys.h"
#include "wnd/WndBase.h"
#include "platform/StringTable.h"
#include "tableengine/Engine.h"

using namespace accttest;

namespace {

// Stands the delivered chart on an account and asks its handler for keys, own numbers and
// searches, after a first test of how both plans are wired to handlers, trees and views. Answers
// depend on the current record and, for supplied keys, on the selected order, so tests place the
// chart with OnAccount before they ask. Chart keys are compared with their trailing blanks, five
// characters wide, as in "60.1 ".
TEST_F(PlanTest, TheApplicationGivesThePlansTheirHandlersTreesAndWindowBehaviours) {
  for (CDbTable* t : {&Chart(), &Plan()}) {
    EXPECT_TRUE(t->m_handlerKeys);
    ASSERT_NE(t->m_pTreeSource, nullptr);
    EXPECT_TRUE(t->m_pTreeSource->m_fieldsBound);
  }
  EXPECT_NE(dynamic_cast<CAcctPlanTree*>(Chart().m_pTreeSource)->m_pPlan, nullptr);
  EXPECT_NE(dynamic_cast<CAnalPlanTree*>(Plan().m_pTreeSource)->m_pPlan, nullptr);
  CWndBase chart(25, 2), plan(26, 2);
  bool attempted = false;
  ASSERT_TRUE(app_->CreateViewHandler(&chart, &attempted));
  EXPECT_TRUE(attempted);
  EXPECT_NE(dynamic_cast<CAcctPlanView*>(chart.View()), nullptr);
  ASSERT_TRUE(app_->CreateViewHandler(&plan, &attempted));
  EXPECT_NE(dynamic_cast<CAnalPlanView*>(plan.View()), nullptr);
}

TEST_F(PlanTest, AnOwnNumberGivesTheKeyUnderTheCurrentRecordsParent) {
  struct Case {
    const char* standOn;
    const char* own;
    const char* key;
  } cases[] = {
      {"51", "5", "05   "},     // under the root: two digits
      {"60.1", "1", "60.1 "},   // under 60
      {"60.1", "12", "60.12"},
      {"41.3", "2", "41.2 "},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OnAccount(c.standOn)) << c.standOn;
    // The current record supplies only the parent, and the own number takes the place of its last
    // part: standing on 41.3, "2" gives "41.2 ".
    EXPECT_EQ(ChartHandler().MakeAccountNumber(c.own), c.key) << c.standOn << " " << c.own;
  }
}

TEST_F(PlanTest, TheOwnNumberAndTheSubAccountTestFollowTheParentField) {
  struct Case {
    const char* key;
    const char* own;
    bool sub;
  } cases[] = {{"60.1", "1", true}, {"60", "60", false}, {"**", "**", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(OnAccount(c.key)) << c.key;
    EXPECT_EQ(ChartHandler().GetTopAccount(), c.own) << c.key;
    EXPECT_EQ(ChartHandler().IsSubAccount(), c.sub) << c.key;
  }
  // A sub-account of two characters.
  ASSERT_TRUE(OnAccount("60.1"));
  // Set in the field without a commit. The parent field still holds 60, so what remains of 60.12
  // is "12".
  Chart().SetFieldTextByName("N_COUNT", "60.12");
  EXPECT_EQ(ChartHandler().GetTopAccount(), "12");
}

TEST_F(PlanTest, TheHandlerGivesTheKeysOfBothOrdersUntrimmed) {
  ASSERT_TRUE(OnAccount("60.1"));
  std::string key;
  Chart().SetOrder(1);
  ASSERT_TRUE(ChartHandler().SupplyKey(&key));
  EXPECT_EQ(key, "60.1 ");
  Chart().SetOrder(2);
  ASSERT_TRUE(ChartHandler().SupplyKey(&key));
  // The second order puts the parent before the account: "60" and then "60.1 ". With order 0 there
  // is no key to give and the call fails.
  EXPECT_EQ(key, "6060.1 ");
  Chart().SetOrder(0);
  EXPECT_FALSE(ChartHandler().SupplyKey(&key));
}

TEST_F(PlanTest, TheHandlersKeysAreTheKeysOfTheDeliveredIndexes) {
  for (int order : {1, 2}) {
    ExpectHandlerKeysMatchTheIndex(Chart(), ChartHandler(), order, 1 + 62 + 55);
    ExpectHandlerKeysMatchTheIndex(Plan(), PlanHandler(), order, 1 + 6 + 21);
  }
}

TEST_F(PlanTest, AnAccountNumberHeldByAnotherAccountIsRefused) {
  ASSERT_TRUE(OnAccount("60.1"));
  const long current = Chart().GetRecNo();
  long found = 0;
  EXPECT_TRUE(ChartHandler().FindAccount("60.2 ", &found));
  EXPECT_NE(found, 0);
  EXPECT_NE(found, current);
  // The search leaves the chart where it stood.
  EXPECT_EQ(Chart().GetRecNo(), current);
  EXPECT_EQ(Chart().GetOrder(), 1);

  // Under the parent of 60.1 the own number "2" makes "60.2 ", which another record holds.
  EXPECT_FALSE(ChartHandler().CheckAccountNumber("2"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(Messages()[0], "Счет 60.2 уже есть в Плане Счетов!");
  ui_->ClearRecords();

  // The key is found, but on the current record itself, so keeping an account's number unchanged
  // is no conflict.
  EXPECT_TRUE(ChartHandler().CheckAccountNumber("1"));  // its own key
  EXPECT_TRUE(ChartHandler().CheckAccountNumber("7"));  // free
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_FALSE(ChartHandler().FindAccount("60.123", &found));  // never cut to "60.12"
}

TEST_F(PlanTest, AChartThatCannotBeOpenedAcceptsNoNumber) {
  ASSERT_TRUE(OnAccount("60.1"));
  // The bases are closed before the file is renamed, so the handler has to open the chart anew and
  // fails.
  bases_.reset();
  ASSERT_FALSE(Chart().IsOpen());
  std::filesystem::rename(temp_.path() / "tesk" / "WORK" / "COUNTS.DBF",
                          temp_.path() / "tesk" / "WORK" / "COUNTS.OLD");
  long found = 0;
  bool opened = true;
  EXPECT_FALSE(ChartHandler().FindAccount("60.2 ", &found, &opened));
  // The result false alone would also mean "not found"; this output tells the two apart.
  EXPECT_FALSE(opened);
  // The same "7" is accepted as free when the chart can be searched, so the refusal comes from the
  // failed opening.
  EXPECT_FALSE(ChartHandler().CheckAccountNumber("7"));
}

}  // namespace
