// Account codes: texts as the user types them become chart keys, and a
// posting side is checked against the chart and the analytic plan.
#include <gtest/gtest.h>

#include "plan_fixture.h"

using namespace accttest;

namespace {

TEST(AccountCodeText, TheTypedTextBecomesTheChartKey) {
  struct Case {
    const char* text;
    const char* key;
    bool wildcard;
  } cases[] = {
      {"1", "01   ", false},     {"41.12", "41.12", false}, {"41,3", "41.3 ", false},
      {"41.3*", "41.3 ", true},  {" 60 ", "60   ", false},  {"41.", "41   ", false},
      {".5", ".5   ", false},    {"", "", false},           {"   ", "", false},
      {"41.*", "41.* ", false},  {"60.123", "60.123", false},  // too long: found nowhere
      {"41,3.2", "41,3.2", false},
  };
  for (const Case& c : cases) {
    CAccountCode code(c.text);
    EXPECT_EQ(code.m_key, c.key) << '"' << c.text << '"';
    EXPECT_EQ(code.m_wildcard, c.wildcard) << '"' << c.text << '"';
    EXPECT_EQ(code.m_text, c.text);
  }
  CAccountCode none;
  EXPECT_EQ(none.m_key, "");
}

struct SideCase {
  const char* account;
  const char* analytic;
  bool result;
  bool group;
  bool invalid;
  bool sectionMissing;
};

void ExpectSide(CAccountCode& code, const SideCase& c) {
  const bool result = code.CheckSide(CValue(c.account), CValue(c.analytic));
  const std::string where = std::string(c.account) + " / " + c.analytic;
  EXPECT_EQ(result, c.result) << where;
  EXPECT_EQ(code.m_group, c.group) << where;
  EXPECT_EQ(code.m_analyticInvalid, c.invalid) << where;
  EXPECT_EQ(code.m_sectionNotFound, c.sectionMissing) << where;
  EXPECT_FALSE(code.m_notChecked) << where;
}

TEST_F(PlanTest, APostingSideIsCheckedAgainstTheChartAndThePlan) {
  const SideCase cases[] = {
      {"95   ", "", false, false, false, false},          // not in the chart
      {"60   ", "", false, true, false, false},           // a group
      {"51   ", "", true, false, false, false},           // no analytics
      {"60.1 ", "00010004", true, false, false, false},   // a counterparty
      {"60.1 ", "00010004        ", true, false, false, false},
      {"60.1 ", "00020001", false, false, true, false},   // an employee
      {"60.1 ", "0001", false, false, true, false},       // the section itself
      {"60.1 ", "", false, false, true, false},
      {"60.1 ", "00019999", false, false, true, false},   // no such object
      {"60.123", "", false, false, false, false},
  };
  // One object for every side, as a journal pass checks them.
  CAccountCode code;
  for (const SideCase& c : cases) ExpectSide(code, c);
  // The bases stand where they stood.
  EXPECT_EQ(Chart().GetOrder(), 1);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(PlanTest, AnAccountWhoseSectionIsMissingOrALeafIsRefused) {
  ASSERT_TRUE(OnAccount("51"));
  Chart().SetFieldTextByName("C_ACH", "0009");  // no such section
  ASSERT_TRUE(Chart().Commit());
  ASSERT_TRUE(OnNode("0006"));
  Plan().SetFieldTextByName("ROOT", "F");  // a section that is a leaf
  ASSERT_TRUE(Plan().Commit());
  ASSERT_TRUE(OnAccount("52"));
  Chart().SetFieldTextByName("C_ACH", "0006");
  ASSERT_TRUE(Chart().Commit());
  CAccountCode code;
  ExpectSide(code, {"51   ", "00090001", false, false, false, true});
  ExpectSide(code, {"52   ", "00060001", false, false, false, true});
}

TEST_F(PlanTest, BasesThatCannotBeOpenedLeaveASideUnchecked) {
  bases_.reset();
  std::filesystem::rename(temp_.path() / "tesk" / "WORK" / "ACLASS.DBF",
                          temp_.path() / "tesk" / "WORK" / "ACLASS.OLD");
  CAccountCode code;
  EXPECT_FALSE(code.CheckSide(CValue("51   "), CValue("")));
  EXPECT_TRUE(code.m_notChecked);
  EXPECT_FALSE(Chart().IsOpen());
}

}  // namespace
