// The tree sources of the chart and of the analytic plan over the delivered
// bases: new nodes completed under their parents, and the order of names.
#include <gtest/gtest.h>

#include <algorithm>

#include "plan_fixture.h"

using namespace accttest;

namespace {

// The fields of a record read back from the file.
struct Written {
  std::string key;
  std::string parent;
  double type = 0;
  bool root = true;
  std::string section;
  bool quantity = false;
};

Written ReadBack(CDbTable& t, long record, bool chart) {
  t.GoTo(0);
  t.GoTo(record);
  Written w;
  w.key = std::string(plat::TrimRight(t.GetFieldRawByName(chart ? "N_COUNT" : "NODE")));
  w.parent = std::string(plat::TrimRight(t.GetFieldRawByName(chart ? "N_UPCOUNT" : "UP_NODE")));
  w.type = t.GetFieldDoubleByName("TYPE_C");
  w.root = t.GetLogicalByName("ROOT");
  if (chart)
    w.section = std::string(plat::TrimRight(t.GetFieldRawByName("C_ACH")));
  else
    w.quantity = t.GetLogicalByName("A_QUANT");
  return w;
}

TEST_F(PlanTest, ANewAccountTakesItsParentsTypeAndSection) {
  struct Case {
    const char* parent;
    double type;
    const char* section;
  } cases[] = {{"41", 1, "0003"}, {"60", 3, "0001"}, {"70", 2, "0002"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Chart().AppendBlank());
    const long record = Chart().GetRecNo();
    ASSERT_TRUE(ChartTree().NewChildKey(c.parent, 0, true, -1)) << c.parent;
    const Written w = ReadBack(Chart(), record, true);
    EXPECT_EQ(w.parent, c.parent);
    // The key is a placeholder under the parent until the own number is typed.
    EXPECT_EQ(w.key.substr(0, 3), std::string(c.parent) + ".") << w.key;
    EXPECT_EQ(w.type, c.type) << c.parent;
    EXPECT_EQ(w.section, c.section) << c.parent;
    EXPECT_FALSE(w.root) << c.parent;
    EXPECT_EQ(ChartTree().m_mode, 0);
  }
}

TEST_F(PlanTest, ANewTopLevelAccountGetsAnEmptyKeyAndNoClimb) {
  ASSERT_TRUE(Chart().AppendBlank());
  const long record = Chart().GetRecNo();
  ASSERT_TRUE(ChartTree().NewChildKey("**", 0, true, -1));
  const Written w = ReadBack(Chart(), record, true);
  EXPECT_EQ(w.parent, "**");
  EXPECT_EQ(w.key, "");
  EXPECT_EQ(w.type, 0);
  EXPECT_EQ(w.section, "");
}

TEST_F(PlanTest, AnUnboundChartTreeGivesNoNewKey) {
  ChartTree().m_fieldsBound = false;
  ASSERT_TRUE(Chart().AppendBlank());
  EXPECT_FALSE(ChartTree().NewChildKey("41", 0, true, -1));
}

TEST_F(PlanTest, ANewNodeOfThePlanIsKeyedUnderItsParentAndTakesItsQuantityFlag) {
  struct Case {
    const char* parent;
    int prefix;
    const char* key;
    bool group;
    bool quantity;
  } cases[] = {
      {"****", 0, "0007", true, false},         // a section: the root's ROWS was 6
      {"0003", 4, "00030004", false, true},     // an object of the goods
      {"0001", 4, "00010006", false, false},    // a sixth counterparty
      {"00030001", 8, "000300010001", false, true},  // a leaf below an object
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Plan().AppendBlank());
    const long record = Plan().GetRecNo();
    ASSERT_TRUE(PlanTree().NewChildKey(c.parent, 0, true, c.prefix)) << c.parent;
    ASSERT_TRUE(Plan().Commit());
    const Written w = ReadBack(Plan(), record, false);
    EXPECT_EQ(w.key, c.key) << c.parent;
    EXPECT_EQ(w.parent, c.parent);
    EXPECT_EQ(w.root, c.group) << c.parent;
    EXPECT_EQ(w.quantity, c.quantity) << c.parent;
    EXPECT_EQ(w.type, 3) << c.parent;
    EXPECT_EQ(PlanTree().m_mode, 0);
  }
}

TEST_F(PlanTest, ChildrenWithNamesEqualInTwentyCharactersKeepRecordOrder) {
  const std::string first("Расходы на содержание склада"_w), second("Расходы на содержание офиса"_w);
  ASSERT_EQ(first.substr(0, 20), second.substr(0, 20));
  std::vector<long> added;
  for (const std::string& name : {first, second}) {
    ASSERT_TRUE(Plan().AppendBlank());
    ASSERT_TRUE(PlanTree().NewChildKey("0004", 0, true, 4));
    Plan().SetFieldTextByName("N_NAME", name);
    ASSERT_TRUE(Plan().Commit());
    added.push_back(Plan().GetRecNo());
  }
  // In order 2 the section's children come by name; the two equal keys
  // stand in record order, after "Прочие расходы" and before "Страховые".
  std::vector<std::string> names;
  Plan().SetOrder(2);
  const std::string parent = CAcctPlanHandler::Widen("0004", CAnalPlanHandler::kKeyWidth);
  for (bool found = Plan().Seek(parent); found && Plan().KeyMatches(parent); Plan().Skip())
    names.push_back(plat::AnsiToUtf8(plat::TrimRight(Plan().GetFieldRawByName("N_NAME"))));
  EXPECT_EQ(names, (std::vector<std::string>{"Амортизация", "Аренда", "Оплата труда",
                                             "Прочие расходы", "Расходы на содержание склада",
                                             "Расходы на содержание офиса", "Страховые взносы"}));
}

TEST_F(PlanTest, DeletingAGroupDeletesItsSubtreeWhateverTheWalkMode) {
  ASSERT_TRUE(OnAccount("10"));
  ChartTree().m_mode = CAcctPlanTree::kModeSetType;
  EXPECT_TRUE(ChartTree().DeleteNode(false, true));
  ChartTree().m_mode = 0;
  for (const char* key : {"10", "10.1", "10.9"}) EXPECT_FALSE(OnAccount(key)) << key;
  EXPECT_TRUE(OnAccount("11"));
  ASSERT_TRUE(OnNode("0003"));
  EXPECT_TRUE(PlanTree().DeleteNode(false, true));
  for (const char* key : {"0003", "00030001", "00030003"}) EXPECT_FALSE(OnNode(key)) << key;
  EXPECT_TRUE(OnNode("0004"));
}

// Notes every node a walk reaches.
class CNotingTree : public CAcctPlanTree {
 public:
  using CAcctPlanTree::CAcctPlanTree;
  bool AfterChildren(bool*, CValue*, CValue*, CValue*) override {
    keys.push_back(std::string(plat::TrimRight(GetNodeKey())));
    return true;
  }
  std::vector<std::string> keys;
};

TEST_F(PlanTest, AnAccountWithoutItsParentShowsInNoLevelButIsFound) {
  ASSERT_TRUE(Chart().AppendBlank());
  Chart().SetFieldTextByName("N_UPCOUNT", "33");
  Chart().SetFieldTextByName("N_COUNT", "33.1");
  ASSERT_TRUE(Chart().Commit());
  CNotingTree tree(&Chart());
  tree.m_pPlan = &ChartHandler();
  tree.BindFields();
  // The walk from above the root: the root, whose "**" cut to two
  // characters finds the top level, and every account and sub-account.
  ASSERT_TRUE(tree.Walk("##"));
  EXPECT_EQ(tree.keys.size(), 1u + 62u + 55u);
  EXPECT_EQ(tree.keys.back(), "**");
  EXPECT_EQ(std::count(tree.keys.begin(), tree.keys.end(), "33.1"), 0);
  EXPECT_EQ(std::count(tree.keys.begin(), tree.keys.end(), "60.2"), 1);
  long found = 0;
  EXPECT_TRUE(ChartHandler().FindAccount("33.1", &found));
  EXPECT_NE(found, 0);
}

}  // namespace
