// Window 34 over the example March 2004: the daily balances of the bank
// and the cash, the account chosen or refused, a quarter period, a credit
// opening, a short base 34, and the days computed again after window 35
// changed postings; window 35 opened from it as its real parent.
#include <gtest/gtest.h>

#include <algorithm>

#include "acct/AcctPostingsView.h"
#include "acct/AcctSettings.h"
#include "acct/DayRestView.h"
#include "acct/MonthRestHandler.h"
#include "app/Period.h"
#include "db/TableUseScope.h"
#include "tests/acct/pick_answer.h"
#include "tests/acct/balance_window_fixture.h"

using namespace accttest;

namespace {

// The window and the base holding its rows share this number, so it goes both to OpenWith and to
// GetTable.
constexpr int kDays = 34;
// Work 3 leads the window to account 51 and work 2 to account 50.
constexpr int kBank = 3;
constexpr int kCash = 2;

// One shown row: the day (dd.mm, "" for the opening row), opening,
// receipts, payments and closing.
struct Day {
  std::string date;
  double opening, receipts, payments, closing;
  // Compares the doubles exactly. That holds here because the amounts are whole numbers, which a
  // double adds and subtracts without rounding.
  bool operator==(const Day&) const = default;
};
// Lets a failed comparison print the day and its amounts instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Day& d) {
  return os << d.date << ": " << d.opening << " " << d.receipts << " " << d.payments << " " << d.closing;
}

// Opens window 34 for an account and reads its rows back as Day values, to be compared with a
// worked-out bank month or checked as a chain of balances. Reading goes through the window's
// current row, so the helpers move it.
class DayRestTest : public BalanceWindowTest {
 protected:
  // Setting the window's row also places base 34 on the matching record, from which the amounts
  // are read. The window is left on its last row afterwards, so a test that needs a certain row
  // must set it again.
  std::vector<Day> Rows(CTblWnd& w) {
    std::vector<Day> out;
    for (int row = 0; row < w.GetRowCount(); ++row) {
      w.SetCurrentRow(row);
      CValue date;
      GetTable(kDays)->GetField(GetTable(kDays)->FieldIndex("D_DATE"), &date);
      // The text begins with dd.mm, so five characters are enough; an empty date stays "" and
      // marks the opening row.
      out.push_back({DateText(date).substr(0, 5), Num(kDays, "D_REST1"), Num(kDays, "D_DEBET"),
                     Num(kDays, "D_CREDIT"), Num(kDays, "D_REST")});
    }
    return out;
  }
  // The rows of the listed days (dd.mm; "" the opening row).
  std::map<std::string, Day> Of(CTblWnd& w, const std::vector<std::string>& days) {
    // A listed day that the window lacks is left out of the map, so comparing with the expected
    // map fails instead of meeting a made-up row.
    std::map<std::string, Day> out;
    for (const Day& d : Rows(w))
      if (std::find(days.begin(), days.end(), d.date) != days.end()) out[d.date] = d;
    return out;
  }
  static int RowOfDay(CTblWnd& w, int day) {
    for (int row = 0; row < w.GetRowCount(); ++row) {
      w.SetCurrentRow(row);
      CValue date;
      GetTable(kDays)->GetField(GetTable(kDays)->FieldIndex("D_DATE"), &date);
      // The opening row has no date, so that is tested before the day is asked for. The current
      // row stays on the day found.
      if (date.Deref().GetDate() && date.Deref().GetDay() == day) return row;
    }
    return -1;
  }
  // Only for window 34: the cast result is dereferenced without a test, so the window must carry a
  // CDayRestView.
  CDayRestView& View(CTblWnd& w) { return *dynamic_cast<CDayRestView*>(w.View()); }
  static CValue March(int day) {
    CValue d;
    d.SetDate(2004, 3, day);
    return d;
  }
  // The example bank month, every closing shifted by shift.
  static std::map<std::string, Day> BankDays(double shift) {
    // The shift goes into openings and closings but not into receipts or payments. With 0 the
    // balance runs 300000, 290000, 183800, 301800, 290000, 310000, 309400; with -5000 it ends at
    // 304400. The first entry has a closing only, as the opening row does.
    return {{"", {"", 0, 0, 0, shift}},
            {"01.03", {"01.03", shift, 0, 0, shift}},
            {"02.03", {"02.03", shift, 300000, 0, 300000 + shift}},
            {"03.03", {"03.03", 300000 + shift, 0, 10000, 290000 + shift}},
            {"05.03", {"05.03", 290000 + shift, 0, 106200, 183800 + shift}},
            {"15.03", {"15.03", 183800 + shift, 118000, 0, 301800 + shift}},
            {"17.03", {"17.03", 301800 + shift, 0, 11800, 290000 + shift}},
            {"24.03", {"24.03", 290000 + shift, 20000, 0, 310000 + shift}},
            {"31.03", {"31.03", 310000 + shift, 0, 600, 309400 + shift}}};
  }
  static std::vector<std::string> BankDayNames() {
    // These must be the same days as the keys of BankDays, or the two maps differ whatever the
    // window shows.
    return {"", "01.03", "02.03", "03.03", "05.03", "15.03", "17.03", "24.03", "31.03"};
  }
  // Every day keeps the balance of the day before.
  static void ExpectChained(const std::vector<Day>& rows) {
    // Starts at 1 because the opening row has no row before it. Together with the second check
    // this ties each closing to the very first one.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_DOUBLE_EQ(rows[i].opening, rows[i - 1].closing) << rows[i];
      EXPECT_DOUBLE_EQ(rows[i].closing, rows[i].opening + rows[i].receipts - rows[i].payments) << rows[i];
    }
  }
};

TEST_F(DayRestTest, TheBankListsEveryDayOfMarchWithItsReceiptsAndPayments) {
  CTblWnd* w = OpenWith(kDays, kBank);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(View(*w).DayAccount(), "51");
  EXPECT_EQ(AcctSettingText(AcctSetting::Cur_Ch), "51");
  EXPECT_EQ(Caption(*w).rfind("Расчетные счета", 0), 0u) << Caption(*w);
  // The opening row and the 31 days of March.
  EXPECT_EQ(GetTable(kDays)->GetRecCount(), 32);
  ASSERT_EQ(w->GetRowCount(), 32);
  const std::vector<Day> rows = Rows(*w);
  EXPECT_EQ(rows.front().date, "");
  EXPECT_EQ(rows.back().date, "31.03");
  ExpectChained(rows);
  EXPECT_EQ(Of(*w, BankDayNames()), BankDays(0));
  // The receipts are 300000 + 118000 + 20000 and the payments 10000 + 106200 + 11800 + 600; their
  // difference is the last closing, 309400.
  EXPECT_EQ(Footer(*w, "Приход"), "438000.00");
  EXPECT_EQ(Footer(*w, "Расход"), "128600.00");
}

TEST_F(DayRestTest, TheCashIsTheAccountOfTheSettingWithoutAChoice) {
  CTblWnd* w = OpenWith(kDays, kCash);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(View(*w).DayAccount(), "50");
  // Here the account is the group 50 itself, so the days add up its parts: 10000 - 5000 leaves
  // 5000 on 03.03, and 3230 more makes 8230 on 10.03.
  EXPECT_TRUE(View(*w).DayAccountHasParts());
  EXPECT_EQ(Of(*w, {"03.03", "10.03", "31.03"}),
            (std::map<std::string, Day>{{"03.03", {"03.03", 0, 10000, 5000, 5000}},
                                        {"10.03", {"10.03", 5000, 3230, 0, 8230}},
                                        {"31.03", {"31.03", 8230, 0, 0, 8230}}}));
  ExpectChained(Rows(*w));
}

TEST_F(DayRestTest, AGroupNotFromTheSettingIsChosenInTheChart) {
  // With the setting empty the window has no cash account of its own and asks for one in the
  // chart, window 25.
  SetAcctSetting(AcctSetting::Ch_Kas, CValue(""));
  auto* chart = dynamic_cast<CTblWnd*>(app_->GetWindow(25));
  ASSERT_NE(chart, nullptr);
  std::string start;
  // Queued before the window is opened, because the choice runs inside OpenWith, which returns
  // only after the chart has closed. The start key is copied out there and checked later.
  host_->modalSteps.push_back([&] {
    ASSERT_TRUE(chart->m_open);
    start = chart->m_startKey.Deref().String();
    const int row = RowWith(*chart, "N_COUNT", "50.1");
    ASSERT_GE(row, 0);
    chart->SetCurrentRow(row);
    host_->PostCommand(chart->m_frame, chart->KeyToCommand(plat::kVkReturn, true, false));
  });
  CTblWnd* w = OpenWith(kDays, kCash);
  ASSERT_NE(w, nullptr);
  // The chart is positioned at the group 50, while the account taken is the row chosen, 50.1,
  // which is also written to Cur_Ch.
  EXPECT_EQ(start, "50");
  EXPECT_EQ(View(*w).DayAccount(), "50.1");
  EXPECT_EQ(AcctSettingText(AcctSetting::Cur_Ch), "50.1");
  EXPECT_EQ(Of(*w, {"03.03", "10.03"}),
            (std::map<std::string, Day>{{"03.03", {"03.03", 0, 10000, 5000, 5000}},
                                        {"10.03", {"10.03", 5000, 3230, 0, 8230}}}));
}

TEST_F(DayRestTest, WithoutAnAccountTheWindowDoesNotOpen) {
  struct Case {
    const char* name;
    int work;
    bool closeChoice;
  };
  for (const Case& c : {Case{"the chart's choice closed", kCash, true}, Case{"no account kept", 5, false}}) {
    SCOPED_TRACE(c.name);
    SetAcctSetting(AcctSetting::Ch_Kas, CValue(""));
    auto* chart = dynamic_cast<CTblWnd*>(app_->GetWindow(25));
    // The second case needs no step, since it is refused without a choice to answer.
    if (c.closeChoice) host_->modalSteps.push_back([chart] { chart->Close(); });
    EXPECT_EQ(OpenWith(kDays, c.work), nullptr);
    EXPECT_FALSE(app_->GetWindow(kDays)->m_open);
    // A step that was not used would otherwise answer the next case's dialog.
    host_->modalSteps.clear();
  }
}

TEST_F(DayRestTest, AQuarterBecomesItsFirstMonth) {
  // Month 0 with quarter 1 is a period of three months; the window cuts it down to January, whose
  // 31 days and opening row again make 32 rows.
  g_pPeriod->SetPeriod(0, 1, 0, false, true);
  CTblWnd* w = OpenWith(kDays, kBank);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(g_pPeriod->m_firstMonth, 1);
  EXPECT_EQ(g_pPeriod->m_lastMonth, 1);
  const std::vector<Day> rows = Rows(*w);
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[1].date, "01.01");
  EXPECT_EQ(rows.back().date, "31.01");
}

TEST_F(DayRestTest, ACreditOpeningLowersEveryDay) {
  {
    CTableUseScope rests(35, 1);
    ASSERT_TRUE(rests.Open(false));
    auto* handler = dynamic_cast<CMonthRestHandler*>(GetTable(35)->m_pHandler);
    ASSERT_TRUE(handler->PrepareAccount("51", 3, true, false));
    // The opening is put on the credit side, so it counts as -5000 in the daily balance. The scope
    // closes the base before the window opens and reads it.
    GetTable(35)->SetFieldDouble(GetTable(35)->FieldIndex("C_REST1"), 5000);
    ASSERT_TRUE(GetTable(35)->Commit(true));
  }
  CTblWnd* w = OpenWith(kDays, kBank);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Of(*w, BankDayNames()), BankDays(-5000));
}

TEST_F(DayRestTest, AShortBaseGetsTheRowsOfTheWholeMonth) {
  {
    CTableUseScope days(kDays, 0);
    ASSERT_TRUE(days.Open(false));
    CDbTable& t = *GetTable(kDays);
    ASSERT_TRUE(t.Zap());
    // Twenty blank records are too few for March; the window has to bring the base up to 32 before
    // it fills the days.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(t.AppendBlank() && t.Commit(true));
    ASSERT_EQ(t.GetRecCount(), 20);
  }
  CTblWnd* w = OpenWith(kDays, kBank);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetTable(kDays)->GetRecCount(), 32);
  EXPECT_EQ(Rows(*w).back(), (Day{"31.03", 310000, 0, 600, 309400}));
}

TEST_F(DayRestTest, RecalcFromComputesTheChangedDaysAndCarriesTheRest) {
  CTblWnd* w = OpenWith(kDays, kBank);
  ASSERT_NE(w, nullptr);
  // 10 000 of 03.03 becomes 12 000.
  ASSERT_TRUE(Stand("103030004"));
  T().SetFieldDouble(T().FieldIndex("SUM_VALUE"), 12000);
  ASSERT_TRUE(T().Commit(true));
  // Only the changed day is named, yet the later ones follow: 300000 - 12000 = 288000 on 03.03,
  // and 2000 less up to the end, 307400.
  View(*w).RecalcFrom(March(3), nullptr);
  EXPECT_EQ(Of(*w, {"03.03", "31.03"}),
            (std::map<std::string, Day>{{"03.03", {"03.03", 300000, 0, 12000, 288000}},
                                        {"31.03", {"31.03", 308000, 0, 600, 307400}}}));
  ExpectChained(Rows(*w));
  // The partly recomputed rows are kept to compare them with a full computation by the window
  // opened anew.
  const std::vector<Day> recomputed = Rows(*w);
  w->Close();
  w = OpenWith(kDays, kBank);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Rows(*w), recomputed);

  // 200 000 of 02.03 moved to 05.03: asked for the later day with the
  // earlier one as the second.
  ASSERT_TRUE(Stand("103020003"));
  CValue fifth = March(5);
  // The day is part of the code, so changing 02 to 05 moves the posting.
  T().SetFieldTextByName("B_CODE", "103050003");
  ASSERT_TRUE(T().Commit(true));
  CValue second = March(2);
  // The work has to start from the earlier of the two days. 02.03 keeps 100000 and 03.03 falls to
  // 88000; 05.03 gets 88000 + 200000 - 106200 = 181800. From there the balances are as before,
  // because the month's total did not change.
  View(*w).RecalcFrom(fifth, &second);
  EXPECT_EQ(Of(*w, {"02.03", "03.03", "05.03", "31.03"}),
            (std::map<std::string, Day>{{"02.03", {"02.03", 0, 100000, 0, 100000}},
                                        {"03.03", {"03.03", 100000, 0, 12000, 88000}},
                                        {"05.03", {"05.03", 88000, 200000, 106200, 181800}},
                                        {"31.03", {"31.03", 308000, 0, 600, 307400}}}));
  ExpectChained(Rows(*w));
}

TEST_F(DayRestTest, EnterOnADayListsItsPostingsUnderThisWindow) {
  CTblWnd* days = OpenWith(kDays, kBank);
  ASSERT_NE(days, nullptr);
  struct Case {
    int day;
    std::vector<std::pair<std::string, std::string>> amounts;  // receipts, payments
    std::string caption, footer;
  };
  for (const Case& c : {Case{2, {{"60000.00", ""}, {"40000.00", ""}, {"200000.00", ""}},
                             "Расчетные счета 02 Марта 2004г. / На начало дня: 0.00", "Остаток: 300000.00"},
                        Case{5, {{"", "106200.00"}}, "Расчетные счета 05 Марта 2004г. / На начало дня: 290000.00",
                             "Остаток: 183800.00"}}) {
    SCOPED_TRACE(c.day);
    // RowOfDay walks the rows and moves the current one, so it is called before the row is set for
    // GoIn.
    days->SetCurrentRow(RowOfDay(*days, c.day));
    days->m_curRow = RowOfDay(*days, c.day);
    ASSERT_TRUE(days->GoIn());
    auto* w = dynamic_cast<CTblWnd*>(app_->GetWindow(CAcctPostingsView::kWindow));
    ASSERT_TRUE(w && w->m_open);
    std::vector<std::pair<std::string, std::string>> amounts;
    for (int row = 0; row < w->GetRowCount(); ++row)
      amounts.emplace_back(Cell(*w, row, "Приход"), Cell(*w, row, "Расход"));
    // Both lists are sorted, so the order in which the postings are shown plays no part in the
    // check.
    std::sort(amounts.begin(), amounts.end());
    auto expected = c.amounts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(amounts, expected);
    EXPECT_EQ(Caption(*w), c.caption);
    // The footer is read after the idle update. Its balance is the day's opening with the listed
    // amounts: 0 + 60000 + 40000 + 200000 = 300000, and 290000 - 106200 = 183800.
    w->View()->OnIdleUpdate();
    EXPECT_EQ(Footer(*w, "Содержание"), c.footer);
    w->Close();
  }
}

}  // namespace
