// The account filter over the delivered month, its turnovers by account
// and the sums of one day.
#include "tests/acct/journal_fixture.h"

using namespace accttest;

namespace {

// Compares three ways of adding up or selecting postings by account: a filter expression built
// from typed texts, turnovers over a range of months, and sums of one day. The filter tests set
// the texts, have the handler build the expression and then count the postings the table accepts
// under it. The sum tests call the handler directly and compare debit and credit totals. Some
// tests first add postings of small amounts, so their effect can be read off the known totals of
// March.
class JournalSumsTest : public JournalTest {
 public:
  // The postings that the base's filter of expression accepts.
  int Accepted(const std::string& expression) {
    // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
    // value. The filter is cleared again so that later counts see the whole journal.
    EXPECT_TRUE(T().SetFilter(expression));
    int n = 0;
    for (T().GoTop(false); !T().IsEof(); T().Skip(1, false)) ++n;
    EXPECT_TRUE(T().SetFilter(""));
    return n;
  }
  void AddSubAccountFixture() {
    // 60.1 is a prefix of 60.12, and the amounts 1 and 2 tell in a total which of the two was
    // matched.
    AddPosting({{"B_CODE", "103300090"}, {"ROOT", "T"}, {"D_COUNT", "60.1"}, {"C_COUNT", "51"},
                {"SUM_VALUE", "1.00"}, {"B_INC", "T"}});
    AddPosting({{"B_CODE", "103300091"}, {"ROOT", "T"}, {"D_COUNT", "60.12"}, {"C_COUNT", "51"},
                {"SUM_VALUE", "2.00"}, {"B_INC", "T"}});
  }
  std::pair<double, double> Turnover(const std::string& d, const std::string& c, bool byCode = false,
                                     int first = 3, int last = 3) {
    // Totals start at -1, so one the call failed to set cannot pass for a zero turnover.
    double debit = -1, credit = -1;
    EXPECT_TRUE(J().GetTurnover(d, c, &debit, &credit, byCode, byCode, first, last));
    return {debit, credit};
  }
};

}  // namespace

TEST_F(JournalSumsTest, TheAccountFilterIsBuiltFromTheTextsAsLiterals) {
  struct Case {
    const char* debit;
    const char* credit;
    const char* debitCode;
    const char* creditCode;
    const char* expression;
    std::string_view caption;
    int accepted;
  } cases[] = {
      {"51", "51", "", "", "D_COUNT='51'.or.C_COUNT='51'", "Счет <51>"_w, 9},
      {"60", "51", "", "", "D_COUNT='60'.and.C_COUNT='51'", "Д <60>/К <51>"_w, 2},
      {"60", "", "", "", "D_COUNT='60'", "Д <60>"_w, 2},
      {"", "51", "", "", "C_COUNT='51'", "К <51>"_w, 4},
      {"60.1", "60.1", "", "", "D_COUNT='60.1 '.or.C_COUNT='60.1 '", "Счет <60.1>"_w, 10},
      {" 62 ", "", "", "", "D_COUNT='62'", "Д <62>"_w, 2},
      {"", "", "00099999", "", "LD_CODE='00099999'", "Д <00099999>"_w, 0},
      {"60'.or..T..or.'", "", "", "", "D_COUNT=\"60'.or..T..or.'\"", "Д <60'.or..T..or.'>"_w, 0},
      {"6'0\"&", "", "", "", "D_COUNT=&6'0\"&+'&'", "Д <6'0\"&>"_w, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    J().SetFilterTexts(c.debit, c.credit, c.debitCode, c.creditCode);
    J().FilterByAccount();
    EXPECT_TRUE(J().IsFilterActive());
    EXPECT_EQ(J().FilterExpression(), c.expression);
    EXPECT_EQ(J().FilterCaption(), c.caption);
    EXPECT_EQ(Accepted(J().FilterExpression()), c.accepted);
  }
  J().SetFilterTexts("", "", "", "");
  J().FilterByAccount();
  EXPECT_FALSE(J().IsFilterActive());
  EXPECT_EQ(J().FilterExpression(), "");
  EXPECT_EQ(J().FilterCaption(), "");
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(JournalSumsTest, ResetEmptiesTheTextsAndSwitchesTheFilterOff) {
  J().SetFilterTexts("51", "51", "", "");
  J().FilterByAccount();
  J().ResetCache();
  EXPECT_FALSE(J().IsFilterActive());
  // Building the filter again shows that the texts themselves are gone, not just the switch.
  J().FilterByAccount();
  EXPECT_FALSE(J().IsFilterActive());
  EXPECT_EQ(J().FilterExpression(), "");
}

TEST_F(JournalSumsTest, ASubAccountMatchesAsItselfAndATopLevelAccountTakesItsSubAccounts) {
  AddSubAccountFixture();
  J().SetFilterTexts("60.1", "", "", "");
  J().FilterByAccount();
  // Two delivered debits and the added 60.1 give 3; for 60 the added 60.12 counts too, giving 4.
  EXPECT_EQ(Accepted(J().FilterExpression()), 3);
  J().SetFilterTexts("60", "", "", "");
  J().FilterByAccount();
  EXPECT_EQ(Accepted(J().FilterExpression()), 4);
  // Unlike the filter, the turnover does not pad the account. "60.1 " gives 118000 + 1, while
  // "60.1" is a prefix that takes 60.12 as well: 118000 + 1 + 2.
  EXPECT_EQ(Turnover("60.1 ", "60.1 "), std::make_pair(118001.0, 147500.0));
  EXPECT_EQ(Turnover("60.1", "60.1"), std::make_pair(118003.0, 147500.0));
}

TEST_F(JournalSumsTest, TurnoversOfTheMonthByAccountAndAnalyticCode) {
  struct Case {
    const char* debit;
    const char* credit;
    bool byCode;
    double debitTotal, creditTotal;
  } cases[] = {
      {"51", "51", false, 438000, 128600},
      {"62", "62", false, 153400, 138000},
      {"60", "51", false, 118000, 118000},
      {"41", "60", false, 115000, 115000},
      {"90.2 ", "41.1 ", false, 83500, 83500},
      {"00030001", "00030001", true, 50000, 47500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debit);
    EXPECT_EQ(Turnover(c.debit, c.credit, c.byCode), std::make_pair(c.debitTotal, c.creditTotal));
  }
  EXPECT_EQ(Turnover("51", "51", false, 4, 4), std::make_pair(0.0, 0.0));
}

TEST_F(JournalSumsTest, PairsAndOneDigitWildcardsNarrowTheTurnover) {
  AddSubAccountFixture();  // 60.1/51 of 1.00 and 60.12/51 of 2.00
  struct Case {
    const char* debit;
    const char* credit;
    bool pair, debitWild, creditWild;
    double debitTotal, creditTotal;
  } cases[] = {
      {"51", "51", false, false, false, 438000, 128603},
      {"51", "51", true, false, false, 0, 0},
      {"60", "51", true, false, false, 118003, 118003},
      {"60.", "51", false, true, false, 118001, 118001},
      {"60.", "51", true, true, false, 118001, 118001},
      {"6", "6", false, true, true, 0, 202500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.debit) + "/" + c.credit);
    double debit = -1, credit = -1;
    ASSERT_TRUE(J().GetTurnover(c.debit, c.credit, &debit, &credit, false, false, 3, 3, c.pair,
                                c.debitWild, c.creditWild));
    EXPECT_NEAR(debit, c.debitTotal, 0.001);
    EXPECT_NEAR(credit, c.creditTotal, 0.001);
  }
}

TEST_F(JournalSumsTest, TheDeliveredMonthAddsUpByAccountByGroupAndInAll) {
  struct Row {
    const char* account;
    double debit, credit;
  } rows[] = {
      {"19", 22500, 18000},   {"19.3 ", 20700, 16200}, {"19.4 ", 1800, 1800},
      {"41", 115000, 83500},  {"41.1 ", 115000, 83500}, {"44", 42058, 42058},
      {"50", 13230, 5000},    {"50.1 ", 13230, 5000},  {"51", 438000, 128600},
      {"60", 118000, 147500}, {"60.1 ", 118000, 147500}, {"62", 153400, 138000},
      {"62.1 ", 153400, 138000}, {"66", 0, 202500},   {"68", 18000, 26686.08},
      {"68.1 ", 0, 2964},     {"68.2 ", 18000, 23400}, {"68.3 ", 0, 322.08},
      {"69", 0, 6288},        {"69.1 ", 0, 816},       {"69.2 ", 0, 4800},
      {"69.3 ", 0, 672},      {"70", 2964, 24000},     {"71", 5000, 5000},
      {"75", 100000, 100000}, {"75.1 ", 100000, 100000}, {"80", 0, 100000},
      {"90", 153400, 153400}, {"90.1 ", 0, 153400},    {"90.2 ", 125558, 0},
      {"90.3 ", 23400, 0},    {"90.9 ", 4442, 0},      {"91", 3100, 3100},
      {"91.2 ", 3100, 0},     {"91.9 ", 0, 3100},      {"99", 3422.08, 4442},
  };
  double debitAll = 0, creditAll = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.account);
    const auto [d, c] = Turnover(r.account, r.account);
    EXPECT_NEAR(d, r.debit, 0.001);
    EXPECT_NEAR(c, r.credit, 0.001);
    // Only the two-character groups are added; their sub-accounts are already inside them, as 68
    // holds 2964 + 23400 + 322.08 = 26686.08. A posting has one debit and one credit, so both sums
    // equal the month's total.
    if (std::string(r.account).size() == 2) {
      debitAll += d;
      creditAll += c;
    }
  }
  EXPECT_NEAR(debitAll, 1188074.08, 0.001);
  EXPECT_NEAR(creditAll, 1188074.08, 0.001);
}

TEST_F(JournalSumsTest, ExcludedPostingsAndZeroAmountsCountNowhere) {
  // One posting has an amount but is not included, the other is included but has no amount. Both
  // fall on 30 March, so the day's sums must stay zero as well.
  AddPosting({{"B_CODE", "103300092"}, {"ROOT", "T"}, {"D_COUNT", "51"}, {"C_COUNT", "51"},
              {"SUM_VALUE", "7.00"}, {"B_INC", "F"}});
  AddPosting({{"B_CODE", "103300093"}, {"ROOT", "T"}, {"D_COUNT", "51"}, {"C_COUNT", "51"},
              {"SUM_VALUE", "0.00"}, {"B_INC", "T"}});
  EXPECT_EQ(Turnover("51", "51"), std::make_pair(438000.0, 128600.0));
  double debit, credit;
  J().GetDaySums("10330", "51", &debit, &credit);
  EXPECT_EQ(std::make_pair(debit, credit), std::make_pair(0.0, 0.0));
}

TEST_F(JournalSumsTest, EscStopsTheTurnoverWithTheTotalsSoFar) {
  for (int i = 0; i < 120; ++i)
    AddPosting({{"B_CODE", "103010" + std::to_string(100 + i)}, {"ROOT", "T"}, {"D_COUNT", "51"},
                {"C_COUNT", "80"}, {"SUM_VALUE", "1.00"}, {"B_INC", "T"}});
  // The key waits before the call starts. Without it the debit would reach 438000 + 120; the
  // stopped call returns false but still hands over what it had added.
  ui_->pendingKeys.push_back(plat::kVkEscape);
  double debit = -1, credit = -1;
  EXPECT_FALSE(J().GetTurnover("51", "51", &debit, &credit, false, false, 3, 3));
  EXPECT_GT(debit, 0);
  EXPECT_LT(debit, 438120);
  EXPECT_GE(credit, 0);
}

TEST_F(JournalSumsTest, DaySumsAddTheIncludedAmountsOfTheDayAndGiveThePositionBack) {
  struct Case {
    const char* day;
    const char* account;
    double debit, credit;
  } cases[] = {
      {"10315", "51", 118000, 0},
      {"10331", "51", 0, 600},
      {"10317", "60", 11800, 0},
      {"10317", "19.4", 0, 1800},
      {"10304", "60.1", 0, 106200},
  };
  // The expected sums include 600 and 1800, which this filter hides, so the day is summed without
  // it. The filter, order 2 and the record must be back afterwards.
  ASSERT_TRUE(T().SetFilter("SUM_VALUE > 100000"));
  T().SetOrder(2);
  T().GoTop(false);
  const long record = T().GetRecNo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    double debit = -1, credit = -1;
    // The day is the first five characters of the key, so "10315" covers the operations of 15
    // March.
    J().GetDaySums(c.day, c.account, &debit, &credit);
    EXPECT_DOUBLE_EQ(debit, c.debit);
    EXPECT_DOUBLE_EQ(credit, c.credit);
    EXPECT_EQ(T().GetOrder(), 2);
    EXPECT_TRUE(T().m_filterOn);
    EXPECT_EQ(T().GetRecNo(), record);
  }
}
