// The journal's windows over the example March 2004: window 30 lists the
// period's postings and edits them through the journal's rules, window 35
// the postings of one money account on one day under a stand-in for its
// daily balances, window 38 the postings whose accounts failed the check.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "acct/AcctPostingsView.h"
#include "acct/AcctSettings.h"
#include "acct/DayRestParent.h"
#include "acct/ErrPostView.h"
#include "acct/JournalView.h"
#include "acct/TurnSheetHandler.h"
#include "core/SysVars.h"
#include "tests/acct/journal_window_fixture.h"

using namespace accttest;

namespace {

// The tests open the real windows on the headless host, change cells found by their headings, and
// then compare what the window shows with what the journal table holds. Filters, settings and
// spoiled accounts are put in place before a window opens, because opening is when it takes its
// start key, order and caption. A row is looked up by its posting's key, which also makes it the
// current row, and it is looked up again after a write that may have moved or dropped it. The
// later fixtures add what their windows depend on: a parent with daily balances, postings with
// wrong accounts, or a linked turnover sheet.
constexpr int kJoinAction = 37;

class JournalViewTest : public JournalWindowTest {
 protected:
  // A function that returns a value cannot use ASSERT_NE, so a failed opening is reported here
  // with EXPECT_NE.
  CTblWnd& Window30() {
    CTblWnd* w = Open(CJournalView::kWindow);
    EXPECT_NE(w, nullptr);
    return *w;
  }
  std::string Caption(CTblWnd& w) {
    std::string caption;
    w.GetCaption(caption, 1);
    return plat::AnsiToUtf8(caption);
  }
};

// The start key "103" is a key prefix. In "103040006" the digits after the leading 1 are month 03
// and day 04, which the cell shows as 04.03.04, so the prefix takes in all of March.
TEST_F(JournalViewTest, TheJournalListsThePeriodsPostingsWithTheDateOnAnOperationsFirst) {
  CTblWnd& w = Window30();
  EXPECT_EQ(w.GetRowCount(), 49);
  EXPECT_EQ(w.m_startKey.Deref().String(), "103");
  EXPECT_EQ(T().GetOrder(), 1);
  EXPECT_EQ(Caption(w), "Журнал проводок");
  // The first posting of an operation has an empty NPP, and the following ones count from "01".
  // RowOf without a third argument therefore finds the row that carries the date.
  const int first = RowOf(w, "103040006");
  ASSERT_GE(first, 0);
  EXPECT_EQ(Cell(w, first, "Дата"), "04.03.04");
  for (const char* npp : {"01", "02", "03"}) EXPECT_EQ(Cell(w, RowOf(w, "103040006", npp), "Дата"), "");
  EXPECT_EQ(Cell(w, first, "Дебет"), "41.1");
  EXPECT_EQ(Cell(w, first, "Сумма"), "50000.00");
  EXPECT_EQ(Footer(w, "Сумма"), "1188074.08");
}

// The filter has to be set before the window opens. A posting passes it with 51 on either side,
// and each listed row carries its own date, so that it can be read without its operation's first
// posting in the list.
TEST_F(JournalViewTest, TheAccountFilterShowsItsPostingsWithTheirDates) {
  J().SetFilterTexts("51", "51", "", "");
  J().FilterByAccount();
  CTblWnd& w = Window30();
  EXPECT_EQ(w.GetRowCount(), 9);
  EXPECT_EQ(Caption(w), "Журнал проводок Счет <51>");
  for (int row = 0; row < w.GetRowCount(); ++row) EXPECT_NE(Cell(w, row, "Дата"), "") << row;
}

// With two users and R_Work 1 the window runs on order 2, and its start key has two more
// characters in front: "00103" instead of "103". Switching the panel goes back to order 1 and the
// plain period prefix. The row count stays at 49 both ways, so the order and the key are what tell
// the two modes apart.
TEST_F(JournalViewTest, TwoUsersSeeTheirOwnPostingsUntilThePanelIsSwitched) {
  SetSysVar(SysVar::U_COUNT, CValue(2));
  SetSysVar(SysVar::R_Work, CValue(1));
  SetSysVarText(SysVar::User_Name, plat::Utf8ToAnsi("Администратор"));
  CTblWnd& w = Window30();
  EXPECT_EQ(T().GetOrder(), 2);
  EXPECT_EQ(w.m_startKey.Deref().String(), "00103");
  EXPECT_TRUE(Caption(w).ends_with(" /Администратор/")) << Caption(w);
  EXPECT_EQ(w.GetRowCount(), 49);  // every delivered posting is the administrator's
  ASSERT_TRUE(w.View()->SwitchPanel());
  // The switch only marks the window for reopening, since another order and start key are taken at
  // opening. The test does the closing and opening itself.
  EXPECT_TRUE(w.m_reopenPending);
  w.Close();
  CTblWnd& again = Window30();
  EXPECT_EQ(T().GetOrder(), 1);
  EXPECT_EQ(again.m_startKey.Deref().String(), "103");
  EXPECT_EQ(again.GetRowCount(), 49);
  // The choice of all users has to outlive the closing, or the reopened window would fall back to
  // order 2.
  EXPECT_TRUE(dynamic_cast<CJournalView*>(again.View())->AllUsers());
  // R_Work 2: everybody's, whatever U_COUNT says.
  again.Close();
  SetSysVar(SysVar::R_Work, CValue(2));
  EXPECT_EQ(Window30().m_startKey.Deref().String(), "103");
}

// The new posting is numbered after the operation's last one, not after the current row. Standing
// on "01" of an operation that ends with "03", it becomes "04" and the count goes from 4 to 5. The
// joining state must be off again afterwards, and the added posting is not the operation's ROOT.
TEST_F(JournalViewTest, CtrlInsertAddsAPostingToTheCurrentOperation) {
  CTblWnd& w = Window30();
  w.SetCurrentRow(RowOf(w, "103040006", "01"));
  EXPECT_EQ(w.View()->FilterAction(kJoinAction), 0);
  EXPECT_FALSE(J().IsJoining());
  EXPECT_EQ(CountKey("103040006"), 5);
  ASSERT_TRUE(Stand("103040006", "04"));
  EXPECT_FALSE(L("ROOT"));
}

TEST_F(JournalViewTest, AmountsAndInclusionChangeTheFooterAsTheTurnoversDo) {
  CTblWnd& w = Window30();
  RecordingSheet& sheet = LinkSheet();
  ASSERT_TRUE(Type(w, RowOf(w, "103170013"), "Сумма", "12000"));
  ASSERT_TRUE(Stand("103170013"));
  EXPECT_EQ(N("SUM_VALUE"), 12000);
  EXPECT_EQ(Footer(w, "Сумма"), "1188274.08");
  ASSERT_EQ(sheet.calls.size(), 2u);
  EXPECT_FALSE(sheet.calls[0].add);
  EXPECT_EQ(sheet.calls[0].amount, 11800);
  EXPECT_TRUE(sheet.calls[1].add);
  EXPECT_EQ(sheet.calls[1].amount, 12000);

  // The record is emptied so that the balance check at the end covers just the exclusion and the
  // inclusion that follow.
  sheet.calls.clear();
  const int row = RowOf(w, "103030004");
  // Excluding the posting takes its 10000 out of the footer, 1188274.08 to 1178274.08, and
  // including it again brings the same 10000 back.
  ASSERT_TRUE(Put(w, row, "Учет", CValue(false)));
  EXPECT_EQ(Cell(w, RowOf(w, "103030004"), "Сумма"), "");  // 0 shows blank
  EXPECT_EQ(Footer(w, "Сумма"), "1178274.08");
  ASSERT_TRUE(Put(w, RowOf(w, "103030004"), "Учет", CValue(true)));
  EXPECT_EQ(Footer(w, "Сумма"), "1188274.08");
  EXPECT_TRUE(sheet.Balanced());
}

// An excluded posting stays listed even when its accounts no longer match the filter, so the
// conflict comes up when it is included. The question must be asked then, because a Yes makes the
// row vanish from under the user.
TEST_F(JournalViewTest, IncludingAPostingTheFilterWouldHideAsksAndOnYesDropsItsRow) {
  J().SetFilterTexts("51", "51", "", "");
  J().FilterByAccount();
  CTblWnd& w = Window30();
  ASSERT_EQ(w.GetRowCount(), 9);
  // Excluded, it takes a credit the filter does not hold and stays listed.
  ASSERT_TRUE(Put(w, RowOf(w, "103050007"), "Учет", CValue(false)));
  // The posting was 60.1/51 and becomes 60.1/66, so neither side is 51 any longer. The row count
  // still has to be 9.
  ASSERT_TRUE(Type(w, RowOf(w, "103050007"), "Кредит", "66"));
  ASSERT_EQ(w.GetRowCount(), 9);
  const std::vector<std::string> asked{
      "Счета не удовлетворяют фильтру. Продолжить?\n(Проводка в этом режиме будет не видна)"};
  struct Case {
    plat::MsgResult answer;
    bool included;
    int rows;
  } cases[] = {{plat::MsgResult::No, false, 9}, {plat::MsgResult::Yes, true, 8}};
  // No has to come before Yes: after No the posting is still excluded and listed for the second
  // round, while Yes removes its row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.included ? "Yes" : "No");
    ui_->ClearRecords();
    // The answer is queued before the write, because the question is asked inside Put.
    ui_->messageAnswers.push_back(c.answer);
    const int row = RowOf(w, "103050007");
    ASSERT_GE(row, 0);
    Put(w, row, "Учет", CValue(true));
    EXPECT_EQ(Texts(), asked);
    EXPECT_EQ(w.GetRowCount(), c.rows);
    // The row may be gone by now, so the result is read from the journal itself. The credit stays
    // 66 after either answer: No refuses the inclusion but does not undo the earlier change of
    // account.
    ASSERT_TRUE(Stand("103050007"));
    EXPECT_EQ(L("B_INC"), c.included);
    EXPECT_EQ(F("C_COUNT"), "66");
  }
  EXPECT_EQ(RowOf(w, "103050007"), -1);
}

// The date is part of the key, so a new date gives the whole operation new keys: all four postings
// of "103310023" move to "103060023", keeping the number 0023. A date typed on a later posting
// would split the operation and is refused with a message.
TEST_F(JournalViewTest, ANewDateMovesTheOperationFromItsFirstPostingOnly) {
  CTblWnd& w = Window30();
  CValue date;
  date.SetDate(2004, 3, 6);
  ASSERT_TRUE(Put(w, RowOf(w, "103310023", "01"), "Дата", date));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Корректировка разрешена только для первой проводки операции!"});
  EXPECT_EQ(CountKey("103310023"), 4);
  ui_->ClearRecords();
  ASSERT_TRUE(Put(w, RowOf(w, "103310023"), "Дата", date));
  EXPECT_EQ(CountKey("103310023"), 0);
  EXPECT_EQ(CountKey("103060023"), 4);
  // The moved rows belong elsewhere in key order, so the window asks for a reload instead of
  // patching one row.
  EXPECT_TRUE(w.m_reloadPending);
}

// The posting has 41.1, the window's account, on its debit, so its quantity belongs in the debit
// column.
TEST_F(JournalViewTest, QuantitiesGoIntoTheColumnOfTheWindowsAccountOnly) {
  J().SetFilterTexts("41.1", "41.1", "", "");
  J().FilterByAccount();
  J().SetSingleAccount("41.1");
  MakeOwn("103040006");
  CTblWnd& w = Window30();
  const int row = RowOf(w, "103040006");
  ASSERT_GE(row, 0);
  // The store reports success even though the quantity is refused, so the refusal shows in the
  // message and not in the result.
  ASSERT_TRUE(Type(w, row, "Кол. К", "5"));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Вы вводите количество не в то поле!"});
  ui_->ClearRecords();
  ASSERT_TRUE(Type(w, RowOf(w, "103040006"), "Кол. Д", "5"));
  EXPECT_TRUE(ui_->messages.empty());
  ASSERT_TRUE(Stand("103040006"));
  EXPECT_EQ(N("D_QUANT"), 5);
}

// A filled N_OBJ marks the posting as coming from another base. It is written and committed before
// the window opens, so the window meets it as stored data.
TEST_F(JournalViewTest, APostingOfAnotherBaseIsOnlySetAndRefusesAStore) {
  ASSERT_TRUE(Stand("103030004"));
  T().SetFieldTextByName("N_OBJ", "51");
  ASSERT_TRUE(T().Commit(true));
  CTblWnd& w = Window30();
  const int row = RowOf(w, "103030004");
  w.SetCurrentRow(row);
  CValue value;
  // The variable is cleared first, so that the true value checked below can only come from reading
  // the cell.
  SetSysVarLogical(SysVar::OnlySet, false);
  w.m_columns[static_cast<std::size_t>(Column(w, "Сумма"))].GetValue(&value);
  EXPECT_TRUE(SysVarLogical(SysVar::OnlySet));
  ui_->ClearRecords();
  // The result of the write is left unchecked on purpose. What counts is one message and the
  // amount still standing at 10000 in the table.
  Type(w, row, "Сумма", "1");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(Texts()[0].find("Корректируйте через соответствующий журнал"), std::string::npos);
  ASSERT_TRUE(Stand("103030004"));
  EXPECT_EQ(N("SUM_VALUE"), 10000);
}

// The amount goes into the column of the side on which the window's account stands: 51/66 shows
// its 200000 under debit, 60.1/51 its 106200 under credit, and the other cell stays blank.
TEST_F(JournalViewTest, TheAccountWindowShowsItsAccountsDebitsAndCreditsApart) {
  J().SetFilterTexts("51", "51", "", "");
  // FilterByAccount is not called here. The window takes its account from the setting and filters
  // on opening, and closing it must clear both the active filter and its texts, or window 30 would
  // inherit them.
  SetAcctSetting(AcctSetting::Cur_Ch, CValue("51"));
  CTblWnd* w = Open(CJournalView::kAccountWindow);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetRowCount(), 9);
  const int credit = RowOf(*w, "103020003");  // 51 / 66, 200 000
  EXPECT_EQ(Cell(*w, credit, "Дебет"), "200000.00");
  EXPECT_EQ(Cell(*w, credit, "Кредит"), "");
  const int debit = RowOf(*w, "103050007");  // 60.1 / 51, 106 200
  EXPECT_EQ(Cell(*w, debit, "Дебет"), "");
  EXPECT_EQ(Cell(*w, debit, "Кредит"), "106200.00");
  EXPECT_EQ(Cell(*w, debit, "Счет К"), "51");
  w->Close();
  EXPECT_FALSE(J().IsFilterActive());
  EXPECT_EQ(J().FilterTexts()[0], "");
}

// The daily balances of account 51 standing on 5 March 2004.
class StandInDays : public CViewHandler, public CDayRestParent {
 public:
  std::string DayAccount() const override { return "51"; }
  std::string DayAccountCaption() const override { return plat::Utf8ToAnsi("Расчетный счет"); }
  bool DayAccountHasParts() const override { return false; }
  CValue CurrentDay() const override {
    CValue d;
    d.SetDate(2004, 3, 5);
    return d;
  }
  // The two balances fit the day's single posting, a payment of 106200: 290000 - 106200 = 183800.
  // The window's own running balance can thus be checked against the closing one.
  double DayOpening() const override { return 290000; }
  double DayClosing() const override { return 183800; }
  // Nothing is computed here. The call is noted as text, the first day in front and a second day,
  // if given, after a plus sign, so that the tests can tell from which day the window wanted the
  // balances redone.
  void RecalcFrom(const CValue& day, const CValue* second) override {
    recalcs.push_back(day.FormatDate(1) + (second ? "+" + second->FormatDate(1) : std::string()));
  }
  std::vector<std::string> recalcs;
};

class DayPostingsTest : public JournalViewTest {
 protected:
  void SetUp() override {
    JournalViewTest::SetUp();
    if (HasFatalFailure()) return;
    // The parent window owns the handler through m_pViewHandler, and days_ merely points to it, so
    // it must not be deleted separately.
    days_ = new StandInDays;
    parent_.m_pViewHandler.reset(days_);
    days_->m_pOwner = &parent_;
  }
  // Closing the window calls RecalcFrom on the parent's handler, so it is closed here while
  // parent_ still exists.
  void TearDown() override {
    if (CWndBase* w = app_->GetWindow(CAcctPostingsView::kWindow); w && w->m_open) w->Close();
    JournalViewTest::TearDown();
  }
  CWndBase parent_{34, 2};
  StandInDays* days_ = nullptr;
};

TEST_F(DayPostingsTest, TheDaysPostingsShowFromTheAccountsSideWithTheRunningBalance) {
  CTblWnd* w = Open(CAcctPostingsView::kWindow, &parent_);
  ASSERT_NE(w, nullptr);
  auto* view = dynamic_cast<CAcctPostingsView*>(w->View());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(J().IsFilterActive());
  EXPECT_EQ(J().FilterTexts()[0], "51");
  EXPECT_EQ(J().FilterTexts()[1], "51");
  // Five digits narrow the key to one day: month 03, day 05.
  EXPECT_EQ(w->m_startKey.Deref().String(), "10305");
  ASSERT_EQ(w->GetRowCount(), 1);
  EXPECT_EQ(Cell(*w, 0, "Счет"), "51");
  EXPECT_EQ(Cell(*w, 0, "Приход"), "");  // 0 shows blank
  EXPECT_EQ(Cell(*w, 0, "Расход"), "106200.00");
  EXPECT_EQ(Cell(*w, 0, "Корр. счет"), "60.1");
  EXPECT_EQ(Caption(*w), "Расчетный счет 05 Марта 2004г. / На начало дня: 290000.00");
  EXPECT_TRUE(view->BalancePending());
  // The running balance is left to idle time. No message loop runs here, so the test calls the
  // idle update itself before it reads the footer.
  view->OnIdleUpdate();
  EXPECT_FALSE(view->BalancePending());
  EXPECT_EQ(Footer(*w, "Содержание"), "Остаток: 183800.00");

  // A new posting of the day: included, 51 on the debit, 66 against it.
  ASSERT_TRUE(w->AddRow(false, false, false));
  const int row = w->m_curRow;
  EXPECT_TRUE(L("B_INC"));
  // The key of the new posting starts with the day the parent stands on, although no date was
  // entered.
  EXPECT_EQ(F("B_CODE").substr(0, 5), "10305");
  ASSERT_TRUE(Put(*w, row, "Счет", CValue("51")));
  ASSERT_TRUE(Type(*w, row, "Корр. счет", "66"));
  ASSERT_TRUE(Type(*w, row, "Приход", "1000"));
  EXPECT_EQ(F("D_COUNT"), "51");
  EXPECT_EQ(F("C_COUNT"), "66");
  view->OnIdleUpdate();
  // The receipt of 1000 is added to the previous balance: 183800 + 1000 = 184800.
  EXPECT_EQ(Footer(*w, "Содержание"), "Остаток: 184800.00");

  // Moved to the day before: the parent computes from there.
  CValue earlier;
  earlier.SetDate(2004, 3, 4);
  ASSERT_TRUE(Put(*w, row, "Дата", earlier));
  ASSERT_EQ(days_->recalcs.size(), 1u);
  // The comparison covers the first date alone. It must be the earlier day, because the balances
  // change from there on, not from the day the window shows.
  EXPECT_EQ(days_->recalcs[0].substr(0, 5), "04.03");
  EXPECT_TRUE(view->BalancePending());

  // The move's call is cleared away, so that the one seen after closing is the window's own, from
  // its day, 5 March.
  days_->recalcs.clear();
  w->Close();
  ASSERT_EQ(days_->recalcs.size(), 1u);
  EXPECT_EQ(days_->recalcs[0].substr(0, 5), "05.03");
  EXPECT_FALSE(J().IsFilterActive());
  EXPECT_EQ(J().FilterTexts()[0], "");
}

// This parent has no handler that could supply an account or a day. The refusal must leave the
// window closed, not half open.
TEST_F(DayPostingsTest, AParentWithoutDailyBalancesCannotOpenTheDaysPostings) {
  CWndBase other(2, 2);
  EXPECT_EQ(Open(CAcctPostingsView::kWindow, &other), nullptr);
  EXPECT_FALSE(app_->GetWindow(CAcctPostingsView::kWindow)->m_open);
}

// Window 38 over the journal with two postings whose debits the check
// refuses: "103160012" (44/60.1) on the group 60 and "103170014" (68.2/19.4)
// on 95, missing from the chart.
class ErrorWindowTest : public JournalViewTest {
 protected:
  // With errors the postings get them as a build under control would.
  void SpoilDebits(bool errors) {
    // The accounts are written straight into the table, past the window's rules, which would
    // refuse them. 820 goes with an account that has subaccounts, 819 with one missing from the
    // chart.
    for (const auto& [key, debit, error] :
         {std::tuple{"103160012", "60", "820"}, std::tuple{"103170014", "95", "819"}}) {
      ASSERT_TRUE(Stand(key));
      T().SetFieldTextByName("D_COUNT", debit);
      if (errors) T().SetFieldTextByName("ERR", error);
      ASSERT_TRUE(T().Commit(true));
    }
  }
  // The window with both postings and their errors' texts, the account left out.
  CTblWnd* OpenErrors() {
    CTblWnd* w = Open(CErrPostView::kWindow);
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    // The two spaces in the expected text are where the account would stand.
    EXPECT_EQ(Cell(*w, RowOf(*w, "103160012"), "Ошибка"), "Счет  содержит субсчета!\nИспользуйте один из них.");
    EXPECT_EQ(Cell(*w, RowOf(*w, "103170014"), "Ошибка"), "Счет  не найден в Плане Счетов!");
    return w;
  }
  // Including "103170014" while its account is wrong: the message, and
  // neither the posting nor the rows change.
  void ExpectInclusionRefused(CTblWnd& w) {
    ui_->ClearRecords();
    const int rows = w.GetRowCount();
    ASSERT_TRUE(Stand("103170014"));
    // The whole record is copied before the attempt, so that the later comparison catches a change
    // in any of its fields, not just in the inclusion.
    const std::string before = T().GetBuffer();
    ASSERT_TRUE(Put(w, RowOf(w, "103170014"), "Учет", CValue(true)));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Счет 95 не найден в Плане Счетов!"});
    EXPECT_EQ(w.GetRowCount(), rows);
    // The table is left standing on this posting, and a caller may go on reading its fields.
    ASSERT_TRUE(Stand("103170014"));
    EXPECT_EQ(T().GetBuffer(), before);
  }
};

class ErrorPostingsTest : public ErrorWindowTest {
 protected:
  void SetUp() override {
    ErrorWindowTest::SetUp();
    if (HasFatalFailure()) return;
    SpoilDebits(true);
  }
};

TEST_F(ErrorPostingsTest, APostingLeavesTheWindowOnceItsAccountsPassTheCheck) {
  CTblWnd* w = OpenErrors();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GetRowCount(), 2);

  RecordingSheet& sheet = LinkSheet();
  ExpectInclusionRefused(*w);
  // A refused inclusion may leave the sheet alone or be added and taken out again. Both are
  // accepted, a one-sided call is not.
  EXPECT_TRUE(sheet.calls.empty() || sheet.Balanced());

  // Mended: the posting leaves the window.
  ASSERT_TRUE(Put(*w, RowOf(*w, "103170014"), "Дебет", CValue("68.2")));
  EXPECT_EQ(w->GetRowCount(), 1);
  EXPECT_GE(RowOf(*w, "103160012"), 0);
  ASSERT_TRUE(Stand("103170014"));
  EXPECT_EQ(F("D_COUNT"), "68.2");
  EXPECT_EQ(N("ERR"), 0);
}

// The two postings as a build of the turnover sheet under control finds
// them: it gives them their errors and leaves them out, and the sheet stays
// linked while window 38 mends them.
class ErrorPostingsOnTheSheetTest : public ErrorWindowTest {
 protected:
  // By row: the opening, turnover and closing of each side.
  using Sums = std::map<std::string, std::vector<double>>;
  // These are positions in the list of fields that SheetSums reads, where D_ACC is at 2 and C_ACC
  // at 3. They have to change together with that list.
  static constexpr std::size_t kDebitTurnover = 2, kCreditTurnover = 3;

  void SetUp() override {
    ErrorWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The postings are spoiled without their errors, so the ERR values found later must come from
    // the build below.
    SpoilDebits(false);
    // The bases a sheet window holds.
    sheetBases_ = std::make_unique<CTableUseScope>();
    for (int base : {CTurnSheetHandler::kBase, 39, 25, 26}) sheetBases_->Add(base, 1);
    ASSERT_TRUE(sheetBases_->Open(false));
    Sheet().m_control = true;
    Sheet().m_source = false;
    Sheet().m_analytic = false;
    journal_ = &J();
    // The link is set before the build and stays, so later changes in window 38 reach this same
    // sheet. The build succeeds even though it leaves two postings out.
    J().SetSheetLink(&Sheet());
    ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  }
  void TearDown() override {
    if (CWndBase* w = app_->GetWindow(CErrPostView::kWindow); w && w->m_open) w->Close();
    // The journal lets go of the sheet before the scope releases the sheet's bases, so that it
    // keeps no link to a closed table. The checks for null cover a setup that stopped early.
    if (journal_) journal_->SetSheetLink(nullptr);
    sheetBases_.reset();
    ErrorWindowTest::TearDown();
  }

  CTurnSheetHandler& Sheet() {
    return *dynamic_cast<CTurnSheetHandler*>(GetTable(CTurnSheetHandler::kBase)->m_pHandler);
  }
  Sums SheetSums() {
    Sums out;
    CDbTable& s = *GetTable(CTurnSheetHandler::kBase);
    for (s.GoTop(false); !s.IsEof(); s.Skip(1, false)) {
      // A node that came up twice would append to the same vector and make it twelve values long
      // instead of six.
      std::vector<double>& row = out[std::string(plat::Trim(s.GetFieldStringByName("NODE")))];
      for (const char* f : {"D_REST1", "C_REST1", "D_ACC", "C_ACC", "D_SALDO", "C_SALDO"})
        row.push_back(s.GetFieldDoubleByName(f));
    }
    return out;
  }
  // The next choice window picks the row whose first column is key.
  void ChooseInWindow(int number, const std::string& key) {
    // The choice window runs modally inside the store that opens it, so the step has to be queued
    // beforehand. It then picks the row and posts the command of the Enter key, as a user would.
    host_->modalSteps.push_back([this, number, key] {
      auto* w = dynamic_cast<CTblWnd*>(app_->GetWindow(number));
      ASSERT_TRUE(w && w->m_open) << number;
      for (int row = 0; row < w->GetRowCount(); ++row) {
        w->SetCurrentRow(row);
        CValue v;
        w->GetColumnValue(v, 0);
        if (plat::TrimRight(v.Deref().PlainText()) != key) continue;
        host_->PostCommand(w->m_frame, w->KeyToCommand(plat::kVkReturn, true, false));
        return;
      }
      ADD_FAILURE() << key << " not in window " << number;
    });
  }

  std::unique_ptr<CTableUseScope> sheetBases_;
};

TEST_F(ErrorPostingsOnTheSheetTest, AMendedPostingLeavesTheWindowAndEntersTheSheetOnce) {
  MakeOwn("103160012");  // a document's posting is mended through its register
  CTblWnd* w = OpenErrors();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GetRowCount(), 2);
  const Sums before = SheetSums();

  // 44 keeps its postings by cost item: the plan's window offers the items
  // and Аренда is chosen.
  ChooseInWindow(26, "00040001");
  ASSERT_TRUE(Put(*w, RowOf(*w, "103160012"), "Дебет", CValue("44")));
  // An empty queue shows that the choice window did open and used the step.
  EXPECT_TRUE(host_->modalSteps.empty());
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(w->GetRowCount(), 1);
  EXPECT_EQ(RowOf(*w, "103160012"), -1);
  ASSERT_TRUE(Stand("103160012"));
  EXPECT_EQ(F("D_COUNT"), "44");
  EXPECT_EQ(F("LD_CODE"), "00040001");
  EXPECT_EQ(N("ERR"), 0);
  const Sums mended = SheetSums();
  ASSERT_EQ(mended.size(), before.size());
  // Mending a posting may add to a node but must not take from one. The 0.005 allows for rounding
  // in sums of money.
  for (const auto& [node, sums] : before)
    for (std::size_t i = 0; i < sums.size(); ++i)
      EXPECT_GE(mended.at(node)[i] + 0.005, sums[i]) << node << " value " << i;
  // The posting was missing from the sheet with both its sides, so its 10000 must arrive on the
  // debit of 44 and on the credit of 60.1. A difference of 20000 would mean it was counted twice.
  EXPECT_DOUBLE_EQ(mended.at("44")[kDebitTurnover] - before.at("44")[kDebitTurnover], 10000);
  EXPECT_DOUBLE_EQ(mended.at("60.1")[kCreditTurnover] - before.at("60.1")[kCreditTurnover], 10000);

  ExpectInclusionRefused(*w);
  // The table still stands on "103170014" from the helper, and the 819 was given to it by the
  // build in SetUp.
  EXPECT_EQ(N("ERR"), 819);
  EXPECT_EQ(SheetSums(), mended);

  // What the linked sheet followed is what a new build gives.
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  EXPECT_EQ(SheetSums(), mended);
}

}  // namespace
