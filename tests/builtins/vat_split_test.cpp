/*
 * Checks how an amount that includes tax is split into its parts, and how such splits are added up
 * by rate. The first test feeds plain numbers to CVatSplit; the others pass lines to AddVatSplit,
 * which gathers them in an array of three rows: high rate, low rate and the rest. The two rates
 * come from system variables, so the fixture sets them to 20 and 10 before each test and again
 * after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "builtins/VatSplit.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "tests/builtins/bi_fixture.h"

namespace bitest {
namespace {

class VatSplitTest : public BiTest {
 protected:
  void SetUp() override {
    BiTest::SetUp();
    SetRates(20, 10);
  }
  // The rates are system variables and outlive the fixture, so a test that changed them must not
  // leave its own behind.
  void TearDown() override {
    SetRates(20, 10);
    BiTest::TearDown();
  }
  static void SetRates(double high, double low) {
    CValue h, l;
    h.SetNumber(high);
    l.SetNumber(low);
    SetSysVar(SysVar::MAX_NDS, h);
    SetSysVar(SysVar::MIN_NDS, l);
  }
  // The breakdown as rows of numbers; empty for anything else.
  static std::vector<std::vector<double>> Rows(const CValue& b) {
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < b.ArrayCount(); ++i) {
      std::vector<double> row;
      for (int j = 0; j < b.ArrayItem(i)->ArrayCount(); ++j)
        row.push_back(b.ArrayItem(i)->ArrayItem(j)->GetNumber());
      rows.push_back(row);
    }
    return rows;
  }
  using Grid = std::vector<std::vector<double>>;
};

TEST(VatSplit, SplitsAmountIntoSecondTaxVatNetAndUnitPrice) {
  struct Case {
    double amount, vat, second, quantity;
    double secondTax, tax, net, unit;
  } cases[] = {
      {120, 20, 0, 2, 0, 20, 100, 50},
      {123, 20, 2.5, 1, 3, 20, 100, 100},
      {1000, 20, 0, 0, 0, 166.67, 833.33, 0},  // no division by quantity 0
      {1180, 18, 0, 1, 0, 180, 1000, 1000},
      {250, 10, 0, 3, 0, 22.73, 227.27, 75.76},
      {1050, 20, 5, 1, 50, 166.67, 833.33, 833.33},
      {0.63, 20, 0, 1, 0, 0.11, 0.52, 0.52},  // 0.105 rounds away from zero
      {-0.63, 20, 0, 1, 0, -0.11, -0.52, -0.52},
      {100, -100, 0, 1, 0, 0, 100, 100},  // no division by zero
      {100, 20, -100, 1, 0, 16.67, 83.33, 83.33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    CVatSplit split(c.amount, c.vat, c.second, c.quantity);
    EXPECT_DOUBLE_EQ(split.m_secondTax, c.secondTax);
    EXPECT_DOUBLE_EQ(split.m_vat, c.tax);
    EXPECT_DOUBLE_EQ(split.m_net, c.net);
    EXPECT_DOUBLE_EQ(split.m_unitPrice, c.unit);
    // An object made empty and then computed must agree with one made from the same numbers, and
    // Compute yields the VAT.
    CVatSplit again;
    EXPECT_DOUBLE_EQ(again.Compute(c.amount, c.vat, c.second, c.quantity), c.tax);
  }
}

TEST_F(VatSplitTest, LinesAddIntoTheRowOfTheirRate) {
  CValue b;
  AddVatSplit(b, 20, 100, 20, 120);
  AddVatSplit(b, 10, 50, 5, 55);
  AddVatSplit(b, 19.9, 10, 2, 12);
  AddVatSplit(b, 18, 100, 18, 118);
  AddVatSplit(b, 0, 30, 0, 30);
  // The line at 19.9 joins the row of 20: 100 + 10, 20 + 2 and 120 + 12. Rates 18 and 0 match
  // neither row, so just their totals are kept, 118 + 30 = 148, in both last columns of the third
  // row.
  EXPECT_EQ(Rows(b), (Grid{{20, 110, 22, 132}, {10, 50, 5, 55}, {0, 0, 148, 148}}));
}

// A rate belongs to a row when it lies within 0.2 of that row's rate, ends included: 20.2 still
// counts as 20, and 20.21 falls to the third row. The total of 3 shows where the line went.
TEST_F(VatSplitTest, RateBoundsAreInclusive) {
  struct Case {
    double rate;
    int row;
  } cases[] = {{19.8, 0}, {20.2, 0}, {20.21, 2}, {19.79, 2}, {9.8, 1}, {10.2, 1}, {10.21, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    CValue b;
    AddVatSplit(b, c.rate, 1, 2, 3);
    const Grid rows = Rows(b);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[static_cast<std::size_t>(c.row)][3], 3);
  }
}

TEST_F(VatSplitTest, FirstCallMakesTheArrayWithTheRatesReadThen) {
  CValue b;
  AddVatSplit(b, 20, 0, 0, 0);
  EXPECT_EQ(Rows(b), (Grid{{20, 0, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}}));
  // The rates are read at each call, the column of rates only when made.
  SetRates(18, 10);
  // 18 is now the high rate, so the line goes into the first row, although that row is still
  // labelled 20 from when the array was made.
  AddVatSplit(b, 18, 100, 18, 118);
  EXPECT_EQ(Rows(b), (Grid{{20, 100, 18, 118}, {10, 0, 0, 0}, {0, 0, 0, 0}}));
  CValue fresh;
  AddVatSplit(fresh, 18, 100, 18, 118);
  EXPECT_EQ(Rows(fresh), (Grid{{18, 100, 18, 118}, {10, 0, 0, 0}, {0, 0, 0, 0}}));
}

TEST_F(VatSplitTest, ValueThatIsNoBreakdownIsLeftAsItIs) {
  CValue number;
  number.SetNumber(5);
  AddVatSplit(number, 20, 1, 2, 3);
  EXPECT_TRUE(number.IsNumber());
  EXPECT_EQ(number.GetNumber(), 5);

  // An array of the wrong size is refused as well: the two elements stay empty instead of being
  // turned into rows.
  CValue pair;
  pair.MakeArray(2);
  AddVatSplit(pair, 20, 1, 2, 3);
  EXPECT_EQ(pair.ArrayCount(), 2);
  EXPECT_TRUE(pair.ArrayItem(0)->Type() == VT_EMPTY);

  CValue text("abc");
  AddVatSplit(text, 20, 1, 2, 3);
  EXPECT_EQ(text.String(), "abc");
}

}  // namespace
}  // namespace bitest
