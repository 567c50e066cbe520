// The monthly balances (35), the turnovers between accounts (36), the
// correspondences (39) and the daily balances (34) through their handlers.
#include <algorithm>
#include <set>

#include "acct/AcctPlanTree.h"
#include "acct/AcctTables.h"
#include "acct/AnalPlanTree.h"
#include "acct/CorrHandler.h"
#include "acct/DayRestHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TurnoverHandler.h"
#include "tests/acct/sheet_fixture.h"

namespace accttest {
namespace {

// The tests write small tables with known rows, choose the month, open the bases and then check
// the handlers' lookups, sums and updates against figures that can be added by hand. Rows are
// written before the bases are opened, and a test that writes them again closes the bases first.
// The handlers work on the table's own order and position, so several tests also check that a call
// leaves both as they were. The last test follows the pointers between the balances, the turnovers
// and the two plan trees when a handler is replaced.
class MonthlyTablesTest : public SheetTest {
 protected:
  CMonthRestHandler& Rests() { return Handler<CMonthRestHandler>(35); }
  CTurnoverHandler& Turns() { return Handler<CTurnoverHandler>(36); }
  CCorrHandler& Corr() { return Handler<CCorrHandler>(39); }

  // Rows of 60 for months 1 to 12 (D_REST1 = month, every value field
  // month), and a row of 60.1 in March.
  void WriteTwelveMonths() {
    std::vector<Row> rows;
    for (int m = 1; m <= 12; ++m) {
      Row r = {{"B_MONTH", MonthText(m)}, {"N_COUNT", "60"}};
      for (const char* f : kValueFields) r.push_back({f, std::to_string(m)});
      rows.push_back(r);
    }
    // The row of 60.1 shares its month and the start of its account with a row of 60, so a
    // clearing that compared only the beginning of the account would be noticed.
    rows.push_back({{"B_MONTH", "03"}, {"N_COUNT", "60.1"}, {"D_REST1", "7"}});
    WriteMonthRest("2024", rows);
    SetMonth(2024, 4);
  }
  double Sum(const std::string& account, int month) {
    CDbTable& t = T(35);
    const int order = t.SetOrder(1);
    double s = 0;
    // The key is the account padded to 16 characters and then the month. A missing row gives 0
    // just as a cleared one does, so tests that must tell them apart also count the records.
    if (t.Seek(plat::PadRight(account, 16) + MonthText(month), false, tbl::kSeekExact))
      for (const char* f : kValueFields) s += t.GetFieldDoubleByName(f);
    // The order is put back, but the table stays where the search left it.
    t.SetOrder(order);
    return s;
  }
};

// With twelve value fields a row of month m sums to 12 * m, so January gives 12 and February 24.
// Preparing from March zeroes months 3 to 12, and the table must end on the month asked for, not
// on the last one cleared.
TEST_F(MonthlyTablesTest, PreparingAnAccountWithZeroClearsItsMonthsFromTheMonthOnAndStandsOnIt) {
  WriteTwelveMonths();
  Open({35});
  ASSERT_TRUE(Rests().PrepareAccount("60", 3, true, true));
  EXPECT_EQ(Text(35, "N_COUNT"), "60");
  EXPECT_EQ(Text(35, "B_MONTH"), "03");
  EXPECT_EQ(Sum("60", 1), 12);
  EXPECT_EQ(Sum("60", 2), 24);
  for (int m = 3; m <= 12; ++m) EXPECT_EQ(Sum("60", m), 0) << m;
  EXPECT_EQ(Sum("60.1", 3), 7) << "another account's row is not the account's";
  // Twelve rows of 60 and one of 60.1: the months are zeroed in place, neither deleted nor
  // appended again.
  EXPECT_EQ(T(35).GetRecCount(), 13);
}

TEST_F(MonthlyTablesTest, PreparingAMissingRowAppendsItOnlyWhenAsked) {
  WriteTwelveMonths();
  Open({35});
  // Without append the table stands on no row: its fields read 0, never
  // the last record's.
  T(35).GoTo(12);
  // The call succeeds although there is no row. The caller learns that from the end-of-file state,
  // not from the result.
  ASSERT_TRUE(Rests().PrepareAccount("51", 4, false, false));
  EXPECT_TRUE(T(35).IsEof());
  EXPECT_EQ(N(35, "D_REST1"), 0);
  EXPECT_EQ(T(35).GetRecCount(), 13);

  ASSERT_TRUE(Rests().PrepareAccount("51", 4, true, false));
  EXPECT_EQ(T(35).GetRecCount(), 14);
  // The raw field is compared with its padding, because the key is built on the full width of 16.
  EXPECT_EQ(Raw(35, "N_COUNT"), plat::PadRight("51", 16));
  EXPECT_EQ(Raw(35, "B_MONTH"), "04");
  EXPECT_FALSE(T(35).IsEof());
}

TEST_F(MonthlyTablesTest, BalancesAreReadByMeasureAndWildcard) {
  std::vector<Row> rows = {
      {{"B_MONTH", "04"}, {"N_COUNT", "60.1"}, {"D_REST1", "1"}, {"C_REST1", "2"},
       {"D_ACC", "3"}, {"C_ACC", "4"}, {"D_SALDO", "5"}, {"C_SALDO", "6"}},
      {{"B_MONTH", "04"}, {"N_COUNT", "60.10"}, {"D_REST1", "10"}, {"C_REST1", "20"}},
      {{"B_MONTH", "04"}, {"N_COUNT", "60.13"}, {"D_REST1", "100"}, {"C_REST1", "200"}},
      {{"B_MONTH", "04"}, {"N_COUNT", "60.19"}, {"D_REST1", "1000"}, {"C_REST1", "2000"}},
      {{"B_MONTH", "05"}, {"N_COUNT", "60.11"}, {"D_REST1", "9999"}},
  };
  WriteMonthRest("2024", rows);
  SetMonth(2024, 4);
  Open({35});
  // Measure 1 reads the opening, 2 the turnover, and 3 and 0 both the closing. With the wildcard,
  // 60.1 stands for itself plus one more digit, so the debits are 10 + 100 + 1000 = 1110. For 60
  // the next character is a dot, not a digit, so the result is 0.
  struct Case {
    int measure;
    const char* account;
    bool wildcard;
    double debit, credit;
  } cases[] = {
      {1, "60.1", false, 1, 2},          {2, "60.1", false, 3, 4},
      {3, "60.1", false, 5, 6},          {0, "60.1", false, 5, 6},
      {1, "60.1", true, 1110, 2220},     // 60.10..60.19, not 60.1 nor May
      {1, "60.2", false, 0, 0},          {1, "60", true, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the call sets both results, also when it finds nothing.
    double d = -1, cr = -1;
    Rests().GetBalance(c.measure, 4, c.account, &d, &cr, c.wildcard);
    EXPECT_EQ(d, c.debit) << c.measure << " " << c.account << " " << c.wildcard;
    EXPECT_EQ(cr, c.credit) << c.measure << " " << c.account << " " << c.wildcard;
  }
}

TEST_F(MonthlyTablesTest, ClearingFromAMonthZeroesEveryLaterMonthAlsoWithoutAPairOfItsOwn) {
  // With 0 no month is left out. With 5 the very month to clear from has no row, so the clearing
  // has to begin at the next one, June, instead of stopping at a failed search.
  for (int missing : {0, 5}) {
    std::vector<Row> rows;
    for (int m = 1; m <= 12; ++m)
      if (m != missing) rows.push_back({{"B_MONTH", MonthText(m)}, {"D_COUNT", "60"}, {"C_COUNT", "51"},
                                        {"D_SUM", std::to_string(m * 10)}});
    // On the second round the base is still open from the first, and it has to be closed before
    // its rows are written anew.
    Close();
    WriteTurnovers("2024", rows);
    SetMonth(2024, 4);
    Open({36});
    ASSERT_TRUE(Turns().ClearFromMonth(5));
    for (int m = 1; m <= 12; ++m) {
      if (m == missing) continue;
      // Months before May keep ten times their number, April 40 for example, and the rest read 0.
      EXPECT_EQ(Turns().GetTurnoverSum(m, "60", "51", false, false), m < 5 ? m * 10 : 0)
          << "month " << m << ", missing " << missing;
    }
  }
}

TEST_F(MonthlyTablesTest, ATurnoverIsSetNotAddedAndSummedOverWholeKeys) {
  WriteTurnovers("2024", {{{"B_MONTH", "04"}, {"D_COUNT", "60.1"}, {"C_COUNT", "51.1"}, {"D_SUM", "5"}},
                          {{"B_MONTH", "04"}, {"D_COUNT", "60.2"}, {"C_COUNT", "51.2"}, {"D_SUM", "7"}},
                          {{"B_MONTH", "04"}, {"D_COUNT", "60"}, {"C_COUNT", "51"}, {"D_SUM", "1000"}}});
  SetMonth(2024, 4);
  Open({36});
  ASSERT_TRUE(Turns().SetTurnover(4, "60.1", "51", 100));
  // The second call replaces the 100, so the pair holds 150 and not 250. It also finds the row of
  // the first call, which leaves four records: three written and one added.
  ASSERT_TRUE(Turns().SetTurnover(4, "60.1", "51", 150));
  EXPECT_EQ(T(36).GetRecCount(), 4);
  // A wildcard stands for exactly one digit after the given text. "60." against "51." takes
  // 60.1/51.1 and 60.2/51.2, 5 + 7 = 12, and leaves out the 150 of 60.1/51, whose credit has no
  // subaccount. The 1000 of 60/51 is a row of its own and is not mixed with its subaccounts.
  struct Case {
    const char* debit;
    const char* credit;
    bool dw, cw;
    double sum;
  } cases[] = {
      {"60.1", "51", false, false, 150},
      {"60.", "51", true, false, 150},     // 60.0..60.9 against 51
      {"60.", "51.", true, true, 12},      // 60.x against 51.x
      {"60", "51", false, false, 1000},
      {"60.1", "51", false, true, 0},      // 51 followed by a digit: no such pair
  };
  for (const Case& c : cases)
    EXPECT_EQ(Turns().GetTurnoverSum(4, c.debit, c.credit, c.dw, c.cw), c.sum)
        << c.debit << "/" << c.credit << " " << c.dw << c.cw;
}

TEST_F(MonthlyTablesTest, ACorrespondenceIsAddedAtBothLevelsOfEachSide) {
  Open({39});
  CDbTable& t = T(39);
  // One call writes a row for the account and one for the account above it. 60.1 against 51 gives
  // 60/51 and 60.1/51, and ** marks an account with nothing above it.
  ASSERT_TRUE(Corr().AddCorrespondence("60.1", "51", 100));
  const std::vector<const char*> f = {"D_COUNT", "D_UPCOUNT", "C_COUNT", "C_UPCOUNT", "D_SUM"};
  EXPECT_EQ(Rows(39, f), (std::vector<std::string>{"60|**|51|**|100.00", "60.1|60|51|**|100.00"}));
  // The table is put on another order and on a chosen record, so that the checks after the call
  // can show both were restored.
  t.SetOrder(2);
  t.GoTo(1);
  // With a subaccount on both sides there are four combinations. 51.2 adds its 50 to the two rows
  // of 51, which reach 150, and starts two rows of its own.
  ASSERT_TRUE(Corr().AddCorrespondence("60.1", "51.2", 50));
  EXPECT_EQ(t.GetOrder(), 2);
  EXPECT_EQ(t.GetRecNo(), 1);
  EXPECT_EQ(Rows(39, f), (std::vector<std::string>{"60|**|51|**|150.00", "60.1|60|51|**|150.00",
                                                   "60|**|51.2|51|50.00", "60.1|60|51.2|51|50.00"}));
  // A negative sum takes the amount out again, but the rows it created stay with 0.00. A pair with
  // an empty or blank side is accepted and adds nothing.
  ASSERT_TRUE(Corr().AddCorrespondence("60.1", "51.2", -50));
  ASSERT_TRUE(Corr().AddCorrespondence("", "51", 10));
  ASSERT_TRUE(Corr().AddCorrespondence("60", "  ", 10));
  EXPECT_EQ(Rows(39, f), (std::vector<std::string>{"60|**|51|**|100.00", "60.1|60|51|**|100.00",
                                                   "60|**|51.2|51|0.00", "60.1|60|51.2|51|0.00"}));

  t.SetOrder(1);
  t.GoTo(2);
  // "60." counts the row of 60.1 and not the one of 60 above it, so the same 100 is not summed
  // twice.
  struct Case {
    const char* debit;
    const char* credit;
    bool dw, cw;
    double sum;
  } cases[] = {{"60", "51", false, false, 100}, {"60.1", "51", false, false, 100},
               {"60.", "51", true, false, 100}, {"60.", "51.", true, true, 0},
               {"50", "51", false, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Corr().GetPairSum(c.debit, c.credit, c.dw, c.cw), c.sum) << c.debit << "/" << c.credit;
  EXPECT_EQ(t.GetOrder(), 1);
  EXPECT_EQ(t.GetRecNo(), 2);
}

TEST_F(MonthlyTablesTest, CrossTurnoversFillTheCorrespondencesOfAnAccount) {
  WriteWorkedExample();
  WriteTurnovers("2024", {{{"B_MONTH", "04"}, {"D_COUNT", "50"}, {"C_COUNT", "51"}, {"D_SUM", "4000"}},
                          {{"B_MONTH", "04"}, {"D_COUNT", "60"}, {"C_COUNT", "51"}, {"D_SUM", "4500"}},
                          {{"B_MONTH", "04"}, {"D_COUNT", "60.1"}, {"C_COUNT", "51"}, {"D_SUM", "4500"}},
                          {{"B_MONTH", "04"}, {"D_COUNT", "60"}, {"C_COUNT", "50"}, {"D_SUM", "1200"}},
                          {{"B_MONTH", "04"}, {"D_COUNT", "60.2"}, {"C_COUNT", "50"}, {"D_SUM", "1200"}},
                          {{"B_MONTH", "04"}, {"D_COUNT", "51"}, {"C_COUNT", "80"}, {"D_SUM", "10000"}}});
  Open({25, 36, 39});
  const std::vector<const char*> f = {"D_COUNT", "D_UPCOUNT", "C_COUNT", "C_UPCOUNT", "D_SUM"};
  // Debit only, for every account of the chart: the pairs of the journal.
  CDbTable& chart = T(25);
  for (chart.GoTop(); !chart.IsEof(); chart.Skip()) {
    // The handler may use the chart while it works, so the position is checked after each call. If
    // it moved, this walk would skip or repeat accounts.
    const long here = chart.GetRecNo();
    // With debit only, a pair is picked up once, when the walk reaches its debit account. Asking
    // for both directions here would meet it again from the credit account and double the sum.
    ASSERT_TRUE(Turns().GetCrossTurnover(Raw(25, "N_COUNT"), Raw(25, "N_UPCOUNT"), 4, 4, false));
    EXPECT_EQ(chart.GetRecNo(), here);
  }
  const auto rows = Rows(39, f);
  // The rows come in the order of the chart, which does not matter here. A multiset ignores the
  // order but still notices a pair listed twice.
  EXPECT_EQ(std::multiset<std::string>(rows.begin(), rows.end()),
            (std::multiset<std::string>{"50|**|51|**|4000.00", "60|**|51|**|4500.00",
                                        "60.1|60|51|**|4500.00", "60|**|50|**|1200.00",
                                        "60.2|60|50|**|1200.00", "51|**|80|**|10000.00"}));

  // Both directions for 51.
  ASSERT_TRUE(T(39).Zap());
  // Sums are added to what the table holds, so it was emptied first. The pair with 51 on the debit
  // comes first, then the three with 51 on the credit.
  ASSERT_TRUE(Turns().GetCrossTurnover("51", "**", 4, 4, true));
  EXPECT_EQ(Rows(39, f), (std::vector<std::string>{"51|**|80|**|10000.00", "50|**|51|**|4000.00",
                                                   "60|**|51|**|4500.00", "60.1|60|51|**|4500.00"}));
  // A pair of March is listed with 0 for April.
  ASSERT_TRUE(T(39).Zap());
  // A pair known from another month still gets its row, with 0 for April. That makes five rows,
  // the new one in front.
  ASSERT_TRUE(Turns().SetTurnover(3, "51", "50", 77));
  ASSERT_TRUE(Turns().GetCrossTurnover("51", "**", 4, 4, true));
  const auto withMarch = Rows(39, f);
  EXPECT_EQ(withMarch.front(), "51|**|50|**|0.00");
  EXPECT_EQ(withMarch.size(), 5u);
}

// The handler builds keys itself in place of the index expression. If the two differed by a single
// character, searches would miss rows that exist, so each order is compared row by row.
TEST_F(MonthlyTablesTest, HandlerKeysAreTheKeysTheIndexesHold) {
  WriteMonthRest("2024", {Opening("60.1", 1, 2, "03"), Opening("ITOGO", 0, 0, "12"), Opening("50", 0, 0, "01")});
  WriteTurnovers("2024", {{{"B_MONTH", "04"}, {"D_COUNT", "60.1"}, {"C_COUNT", "51"}},
                          {{"B_MONTH", "01"}, {"D_COUNT", "50"}, {"C_COUNT", "51.2"}}});
  SetMonth(2024, 4);
  Open({35, 36, 39});
  ASSERT_TRUE(Corr().AddCorrespondence("60.1", "51.2", 1));
  ASSERT_TRUE(Corr().AddCorrespondence("50", "51", 1));
  for (auto [base, orders] : {std::pair{35, 1}, std::pair{36, 1}, std::pair{39, 3}}) {
    CDbTable& t = T(base);
    for (int order = 1; order <= orders; ++order) {
      t.SetOrder(order);
      int seen = 0;
      for (t.GoTop(); !t.IsEof(); t.Skip()) {
        std::string supplied;
        ASSERT_TRUE(t.m_pHandler->SupplyKey(&supplied));
        // With handler keys off, GetKey gives the key by the index's own expression. The flag is
        // turned on again before the table moves to the next row.
        t.m_handlerKeys = false;
        std::string indexed;
        t.GetKey(&indexed);
        t.m_handlerKeys = true;
        EXPECT_EQ(supplied, indexed) << base << " order " << order;
        ++seen;
      }
      // At least two rows must have been compared, since an empty table would pass without testing
      // anything.
      EXPECT_GT(seen, 1) << base;
    }
  }
}

TEST_F(MonthlyTablesTest, TheDailyBalancesComeWithTheirRows) {
  Open({34});
  auto& days = Handler<CDayRestHandler>(34);
  // No rows are written by the test: opening the base is enough to give it its fixed number of
  // rows.
  EXPECT_EQ(T(34).GetRecCount(), CDayRestHandler::kRowCount);
  for (int f = 0; f < CDayRestHandler::kFieldCount; ++f)
    EXPECT_GE(days.FieldNumber(static_cast<CDayRestHandler::Field>(f)), 0) << f;
}

}  // namespace
}  // namespace accttest

namespace accttest {
namespace {

// The links are plain pointers to handlers, so they have to be renewed whenever a handler is
// created again, or they would lead to an object that has been replaced.
TEST_F(SheetTest, TheMonthlyBalancesAreLinkedToThePlansAndTheTurnoversAfterEveryAttach) {
  auto* rests = dynamic_cast<CMonthRestHandler*>(T(35).m_pHandler);
  ASSERT_NE(rests, nullptr);
  auto* chartTree = dynamic_cast<CAcctPlanTree*>(T(25).m_pTreeSource);
  auto* planTree = dynamic_cast<CAnalPlanTree*>(T(26).m_pTreeSource);
  ASSERT_NE(chartTree, nullptr);
  ASSERT_NE(planTree, nullptr);
  EXPECT_EQ(chartTree->m_pMonthRest, rests);
  EXPECT_EQ(planTree->m_pMonthRest, rests);
  EXPECT_EQ(rests->m_pTurnover, T(36).m_pHandler);
  // A new handler of 36 replaces the old one in the link; a new handler of
  // 35 is handed to both trees.
  ASSERT_TRUE(app_->CreateTableHandler(&T(36)));
  EXPECT_EQ(rests->m_pTurnover, T(36).m_pHandler);
  ASSERT_TRUE(app_->CreateTableHandler(&T(35)));
  // The handler is fetched anew, because the earlier pointer refers to the one just replaced.
  auto* again = dynamic_cast<CMonthRestHandler*>(T(35).m_pHandler);
  EXPECT_EQ(chartTree->m_pMonthRest, again);
  EXPECT_EQ(again->m_pTurnover, T(36).m_pHandler);
  // A handler of another class leaves the trees without monthly balances.
  delete T(35).m_pHandler;
  // This handler is put in by hand and not through CreateTableHandler, so the linking has to be
  // called explicitly. As it is not a CMonthRestHandler, both trees must end with null and not
  // keep the pointer to the deleted handler.
  T(35).m_pHandler = new CTblHandler(&T(35));
  LinkMonthlyBalances();
  EXPECT_EQ(chartTree->m_pMonthRest, nullptr);
  EXPECT_EQ(planTree->m_pMonthRest, nullptr);
}

}  // namespace
}  // namespace accttest
