// Window 59, the goods balance of the month day by day, over the example
// organisation after March 2004 was closed: April opens with the 31 500 of
// account 41.1, and two fixture documents of April (a receipt of 7 316 on
// the 2nd, a sale of 5 900 with 100 of packaging on the 5th) give the VAT
// ledger rows the days move by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acct/AcctSettings.h"
#include "acct/DayDocView.h"
#include "acct/TurnSheetHandler.h"
#include "app/Period.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/acct/sheet_fixture.h"
#include "wnd/TblWnd.h"

namespace accttest {
namespace {

// Closes March, adds two April documents and opens the day by day goods window over them. The
// tests read the records of base 34 that the window fills, and compare them with the window's row
// count, the period and the messages.
class DayDocumentsTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    SetAcctSetting(AcctSetting::Rec_Main, CValue(false));
    // The close comes first: it moves the period to April and leaves the opening balance that the
    // first day starts from.
    ASSERT_TRUE(Handler<CTurnSheetHandler>(40).CloseMonth());
    ASSERT_EQ(g_pPeriod->m_month, 4);
    CTableUseScope docs(51, 1);
    ASSERT_TRUE(docs.Open(false));
    CDbTable& d = *GetTable(51);
    // The second to fifth digits of B_CODE carry month and day: 204020000 is 2 April, 204050000 is
    // 5 April. The receipt's 7316.00 is 6200.00 + 1116.00.
    for (const Row& row : {Row{{"YEAR", "2004"}, {"TYPE", "1"}, {"CODE", "000090"}, {"B_CODE", "204020000"},
                               {"D_TYPE", "11"}, {"ISGREP", "T"}, {"D_SUM", "7316.00"}, {"D_SUM1", "6200.00"},
                               {"D_SUM2", "1116.00"}},
                           Row{{"YEAR", "2004"}, {"TYPE", "2"}, {"CODE", "000091"}, {"B_CODE", "204050000"},
                               {"D_TYPE", "22"}, {"ISGREP", "T"}, {"D_SUM", "5900.00"}, {"D_SUM8", "100.00"}}}) {
      ASSERT_TRUE(d.AppendBlank());
      for (const auto& [name, text] : row) d.SetFieldTextByName(name, text);
      ASSERT_TRUE(d.Commit(true));
    }
    ASSERT_TRUE(app_->LoadWindowsRegister());
    // Drops what the preparation recorded, so that a test's check for no messages sees its own
    // window only.
    ui_->ClearRecords();
  }
  void TearDown() override {
    // A test may end with the window open, refused or never asked for, so it is closed only if it
    // exists and is open, and before the base fixture goes down.
    if (CWndBase* w = app_->GetWindow(CDayDocView::kWindow); w && w->m_open) w->Close();
    SheetTest::TearDown();
  }
  // Hides the inherited Open that takes base numbers. Null means that the window refused to open,
  // which some tests expect.
  CTblWnd* Open() {
    if (!app_->OpenWindow(CDayDocView::kWindow, nullptr, false)) return nullptr;
    return dynamic_cast<CTblWnd*>(app_->GetWindow(CDayDocView::kWindow));
  }
  // Base 34's records in natural order: the date, the goods' opening,
  // debit, credit, closing, the packaging's debit, credit and closing, the mark.
  static std::vector<std::string> Days() {
    CDbTable& t = *GetTable(34);
    // Natural order makes the record number follow the day. The order found is put back at the
    // end, because a test checks afterwards that the base still stands in order 1.
    const int order = t.SetOrder(0);
    std::vector<std::string> out;
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
      auto f = [&t](const char* name) { return std::string(plat::Trim(t.GetFieldStringByName(name))); };
      out.push_back(f("D_DATE") + "|" + f("D_REST1") + "|" + f("D_DEBET") + "|" + f("D_CREDIT") + "|" + f("D_REST") +
                    "|" + f("D_CREDIT2") + "|" + f("D_REST2") + "|" + f("D_INC"));
    }
    t.SetOrder(order);
    return out;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it outlives the window
  // closed there.
  plat::ScopedHeadlessFrameHost host_;
};

TEST_F(DayDocumentsTest, EachDayMovesTheBalanceByItsReceiptsAndIssues) {
  CTblWnd* w = Open();
  ASSERT_NE(w, nullptr) << g_pEvaluator->m_detail;
  const std::vector<std::string> days = Days();
  // Record 0 is the opening and records 1 to 31 are days, so an index is also the day of the
  // month: 31500 + 7316 = 38816 on the 2nd, 38816 - 5900 = 32916 on the 5th.
  ASSERT_EQ(days.size(), 32u);
  struct Case {
    std::size_t record;
    const char* row;
  } cases[] = {
      {0, "||||31500.00||0.00|T"},
      {1, "20040401|31500.00|0.00|0.00|31500.00|0.00|0.00|T"},
      {2, "20040402|31500.00|7316.00|0.00|38816.00|0.00|0.00|T"},
      {5, "20040405|38816.00|0.00|5900.00|32916.00|100.00|-100.00|T"},
      {30, "20040430|32916.00|0.00|0.00|32916.00|0.00|-100.00|T"},
  };
  for (const Case& c : cases) EXPECT_EQ(days[c.record], c.row) << c.record;
  // April has no 31st day; its record stays in the base marked F and is not among the window's 31
  // rows.
  EXPECT_TRUE(days[31].ends_with("|F")) << days[31];
  EXPECT_EQ(w->GetRowCount(), 31);  // the opening row and the 30 days
  EXPECT_EQ(GetTable(34)->GetOrder(), 1);
}

TEST_F(DayDocumentsTest, AQuarterBecomesItsFirstMonth) {
  g_pPeriod->SetPeriod(0, 2, 0, false, true);
  // Makes sure that the period really spans several months before the window narrows it.
  ASSERT_NE(g_pPeriod->m_firstMonth, g_pPeriod->m_lastMonth);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(g_pPeriod->m_firstMonth, 4);
  EXPECT_EQ(g_pPeriod->m_lastMonth, 4);
}

TEST_F(DayDocumentsTest, ABrokenBalanceExpressionKeepsTheWindowShut) {
  for (AcctSetting setting : {AcctSetting::TOV_REST, AcctSetting::TOV_TREST}) {
    // Each expression is broken alone: the kept text returns before the next pass. The checks
    // between do not stop the test, so the restoring line is reached even if one fails.
    const CValue kept = AcctSettingValue(setting);
    SetAcctSetting(setting, CValue("REST("));
    EXPECT_EQ(Open(), nullptr);
    EXPECT_FALSE(app_->GetWindow(CDayDocView::kWindow)->m_open);
    EXPECT_TRUE(ui_->messages.empty());
    SetAcctSetting(setting, kept);
  }
}

TEST_F(DayDocumentsTest, AShortBaseShowsOnlyTheDaysItHas) {
  {
    CTableUseScope days(34, 0);
    ASSERT_TRUE(days.Open(false));
    CDbTable& t = *GetTable(34);
    // Records 1 to 20 remain, which are the opening row and the days 1 to 19; hence the last date
    // 20040419 below.
    for (long r = 21; r <= t.GetRecCount(); ++r) {
      t.GoTo(r, false);
      t.Delete();
    }
    ASSERT_TRUE(t.Maintain(2));
  }
  CTblWnd* w = Open();
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> days = Days();
  ASSERT_EQ(days.size(), 20u);
  EXPECT_TRUE(days.back().starts_with("20040419|")) << days.back();
}

}  // namespace
}  // namespace accttest
