// Windows 37 and 40 over the example March 2004: the sheet built when the
// window opens, kept in step with the journal while it is open, one sheet
// window at a time, a failed build, the window of postings with errors;
// and window 39, the correspondences of an account of the sheet, with the
// journal of a pair (window 41).
#include <gtest/gtest.h>

#include <algorithm>

#include "acct/AcctSettings.h"
#include "acct/CorrView.h"
#include "acct/JournalView.h"
#include "acct/TurnSheetHandler.h"
#include "acct/TurnSheetView.h"
#include "app/Period.h"
#include "core/Format.h"
#include "tests/acct/balance_window_fixture.h"

using namespace accttest;

namespace {

// These are window numbers, but 39 and 40 are also table numbers. kCorr serves for both window 39
// and base 39, while window kPlanSheet and base 40 are different things that share a number.
constexpr int kSheet = 37;
constexpr int kPlanSheet = 40;
constexpr int kCorr = 39;
constexpr int kActionGoIn = 1;
constexpr int kActionEdit = 17;

// A sheet row: openings, turnovers and closings, debit and credit.
using Amounts = std::vector<double>;

class SheetWindowTest : public BalanceWindowTest {
 protected:
  void SetUp() override {
    BalanceWindowTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so it has to be
    // checked here before the settings are touched.
    if (HasFatalFailure()) return;
    SetAcctSetting(AcctSetting::Rec_Main, CValue(false));
    SetAcctSetting(AcctSetting::Ctrl_Talm, CValue(true));
  }
  // Opening the window builds the sheet, so settings and journal changes that the build should see
  // must be made before this call.
  CTblWnd& Sheet37() {
    CTblWnd* w = OpenWith(kSheet, 1);
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // Reads the record base 40 stands on, so the caller has to move it to the wanted row first.
  static Amounts Row40() {
    Amounts out;
    for (const char* f : {"D_REST1", "C_REST1", "D_ACC", "C_ACC", "D_SALDO", "C_SALDO"}) out.push_back(Num(40, f));
    return out;
  }
  // The sheet amounts of the row of an account at the window's level.
  static Amounts AmountsOf(CTblWnd& w, const char* field, const std::string& key) {
    // Looks among the rows now shown, so a sub-account is found just after going into its group. A
    // missing row gives an empty list, which fails the comparison with six amounts.
    const int row = RowWith(w, field, key);
    if (row < 0) return {};
    w.SetCurrentRow(row);
    return Row40();
  }
  static bool StandOn(CTblWnd& w, const char* field, const std::string& key) {
    const int row = RowWith(w, field, key);
    if (row < 0) return false;
    // The window's own current row is set along with the table's record, because a following
    // action starts from it. AmountsOf moves just the record.
    w.m_curRow = row;
    w.SetCurrentRow(row);
    return true;
  }
  // Runs an action as the window's post step does: through its behaviour.
  static void Act(CTblWnd& w, int action) {
    // The behaviour may turn one action into another, as Enter becomes going in. Nothing but going
    // in is carried out here; other results are dropped.
    const int filtered = w.View()->FilterAction(action);
    if (filtered == kActionGoIn) w.GoIn();
  }
  CTblWnd* Window(int number) {
    // The application can return a window that exists but is closed, so m_open is tested too and a
    // closed window counts as none.
    auto* w = dynamic_cast<CTblWnd*>(app_->GetWindow(number));
    return w && w->m_open ? w : nullptr;
  }
  // The rows of window 39: the tree's text and the pair's sum.
  static std::vector<std::pair<std::string, double>> Pairs(CTblWnd& w) {
    std::vector<std::pair<std::string, double>> out;
    for (int row = 0; row < w.GetRowCount(); ++row) {
      // The sum is read from base 39, so its record must follow the row before Num is called.
      w.SetCurrentRow(row);
      out.emplace_back(Cell(w, row, "Счет"), Num(kCorr, "D_SUM"));
    }
    return out;
  }
  using PairList = std::vector<std::pair<std::string, double>>;
  // Window 39 from window 37's row of account (a sub-account: in its group).
  CTblWnd* CorrFrom(CTblWnd& sheet, const std::string& account) {
    if (account.find('.') != std::string::npos) {
      // A group's number is the first two characters, so 60.1 is reached through 60. The first
      // edit action goes down into the group, and the second, on the account itself, opens window
      // 39.
      if (!StandOn(sheet, "N_COUNT", account.substr(0, 2))) return nullptr;
      Act(sheet, kActionEdit);  // into the group
    }
    if (!StandOn(sheet, "N_COUNT", account)) return nullptr;
    Act(sheet, kActionEdit);
    return Window(kCorr);
  }
};

TEST_F(SheetWindowTest, TheSheetOfMarchShowsTheMonthsTurnoversAndBalances) {
  CTblWnd& w = Sheet37();
  EXPECT_TRUE(w.m_tree);
  // Opening the window has linked the journal to the handler of base 40, with no call from the
  // test.
  EXPECT_EQ(J().GetSheetLink(), dynamic_cast<CSheetLink*>(GetTable(40)->m_pHandler));
  struct Case {
    std::string account;
    Amounts amounts;
  };
  // 51 closes at 438000 - 128600 = 309400. The turnovers of 90 are equal, yet it shows 153400 on
  // both sides, since a group keeps the debit and credit closings of its sub-accounts apart.
  for (const Case& c : {Case{"51", {0, 0, 438000, 128600, 309400, 0}},
                        Case{"60", {0, 0, 118000, 147500, 0, 29500}},
                        Case{"90", {0, 0, 153400, 153400, 153400, 153400}}})
    EXPECT_EQ(AmountsOf(w, "N_COUNT", c.account), c.amounts) << c.account;
  EXPECT_EQ(Cell(w, RowWith(w, "N_COUNT", "51"), "Счет"), "Счет 51");
  EXPECT_EQ(Footer(w, "Оборот Д"), "1188074.08");
  EXPECT_EQ(Footer(w, "Оборот К"), "1188074.08");
  EXPECT_EQ(Footer(w, "Сальдо кон. Д"), "525530.00");
  EXPECT_EQ(Footer(w, "Сальдо кон. К"), "525530.00");
  // Enter on a group goes into it, Esc back up.
  ASSERT_TRUE(StandOn(w, "N_COUNT", "60"));
  EXPECT_EQ(w.View()->FilterAction(kActionEdit), kActionGoIn);
  ASSERT_TRUE(w.GoIn());
  EXPECT_EQ(AmountsOf(w, "N_COUNT", "60.1"), (Amounts{0, 0, 118000, 147500, 0, 29500}));
  EXPECT_EQ(w.View()->FilterAction(15), 2);
}

TEST_F(SheetWindowTest, WhileOpenTheSheetFollowsEveryPostingAndClosedItDoesNot) {
  CTblWnd& sheet = Sheet37();
  CTblWnd* journal = Open(CJournalView::kWindow);
  ASSERT_NE(journal, nullptr);
  // Enters a posting through the journal's window as a user would. ApplyPosting isn't called here,
  // so a change in the sheet has to come from the journal by way of the link.
  auto post = [&] {
    ASSERT_TRUE(journal->AddRow(false, false, false));
    const int row = journal->m_curRow;
    ASSERT_TRUE(Type(*journal, row, "Дебет", "50.1"));
    ASSERT_TRUE(Type(*journal, row, "Кредит", "51"));
    ASSERT_TRUE(Type(*journal, row, "Сумма", "1000"));
  };
  post();
  EXPECT_EQ(AmountsOf(sheet, "N_COUNT", "51"), (Amounts{0, 0, 438000, 129600, 308400, 0}));
  // The footer is checked after a reload, which works the totals out again: 1188074.08 + 1000.
  sheet.Reload(nullptr, true, false);
  EXPECT_EQ(Footer(sheet, "Оборот Д"), "1189074.08");
  EXPECT_EQ(Footer(sheet, "Оборот К"), "1189074.08");

  sheet.Close();
  EXPECT_EQ(J().GetSheetLink(), nullptr);
  post();
  // The window that held base 40 is closed, so the test opens the base itself to read the stored
  // sheet.
  CTableUseScope osv(40, 1);
  ASSERT_TRUE(osv.Open(false));
  ASSERT_TRUE(GetTable(40)->Seek(SheetKey("51"), false, tbl::kSeekExact));
  // The first 1000 is in and the second is not: once unlinked, the stored sheet stays as the
  // window left it until the next build.
  EXPECT_EQ(Row40(), (Amounts{0, 0, 438000, 129600, 308400, 0}));
}

TEST_F(SheetWindowTest, ClosingTheMonthFromTheSheetShowsTheNextMonthsSheet) {
  CTblWnd& sheet = Sheet37();
  EXPECT_TRUE(app_->OnWindowCommand(&sheet, 33122));
  EXPECT_EQ(g_pPeriod->m_savedStart.Deref().GetMonth(), 4);
  // The command closes March and moves the period to April but leaves the rebuild pending. The
  // test therefore calls Prepare itself below, in place of the idle update.
  EXPECT_TRUE(sheet.m_reopenPending);
  // What the reopening runs once the idle update comes.
  ASSERT_TRUE(sheet.Prepare(1));
  // March's closing of 309400 is now the opening, and with no turnovers in April it is the closing
  // too.
  EXPECT_EQ(AmountsOf(sheet, "N_COUNT", "51"), (Amounts{309400, 0, 0, 0, 309400, 0}));
  EXPECT_EQ(J().GetSheetLink(), dynamic_cast<CSheetLink*>(GetTable(40)->m_pHandler));
}

TEST_F(SheetWindowTest, OnlyOneSheetWindowOpensAtATime) {
  CTblWnd& sheet = Sheet37();
  const Amounts before = AmountsOf(sheet, "N_COUNT", "51");
  ui_->ClearRecords();
  // Both windows show base 40, so building the second sheet would overwrite the rows under the
  // first. It is refused before that, and the amounts and the link stay as they were.
  EXPECT_EQ(OpenWith(kPlanSheet, 1), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Оборотная ведомость уже открыта в окне Оборотно-сальдовая ведомость"}));
  EXPECT_EQ(AmountsOf(sheet, "N_COUNT", "51"), before);
  EXPECT_EQ(J().GetSheetLink(), dynamic_cast<CSheetLink*>(GetTable(40)->m_pHandler));
}

TEST_F(SheetWindowTest, AFailedBuildKeepsTheWindowClosedAndTheJournalUnlinked) {
  // A build has to have base 40 to itself. Asking for shared use makes it fail, and the window
  // then doesn't open over an old or empty sheet.
  GetTable(40)->m_sharedWanted = true;
  EXPECT_EQ(OpenWith(kSheet, 1), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"База OSV должна быть открыта монопольно: оборотная ведомость не построена"}));
  EXPECT_FALSE(app_->GetWindow(kSheet)->m_open);
  EXPECT_EQ(J().GetSheetLink(), nullptr);
  GetTable(40)->m_sharedWanted = false;
}

TEST_F(SheetWindowTest, PostingsLeftOutOpenTheirWindowOnceOverTheSheet) {
  ASSERT_TRUE(Stand("103160012"));
  // 60 is a group, so with control on the build leaves this posting out and marks it. The change
  // must come before the sheet's window opens.
  T().SetFieldTextByName("D_COUNT", "60");
  ASSERT_TRUE(T().Commit(true));
  CTblWnd& sheet = Sheet37();
  EXPECT_EQ(Window(CTurnSheetView::kErrorWindow), nullptr);
  // The window of errors waits for the idle update and doesn't open during the build. After it is
  // closed, another idle update must not bring it back for the same build.
  sheet.View()->OnIdleUpdate();
  CTblWnd* errors = Window(CTurnSheetView::kErrorWindow);
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(errors->m_pCaller, &sheet);
  errors->Close();
  sheet.View()->OnIdleUpdate();
  EXPECT_EQ(Window(CTurnSheetView::kErrorWindow), nullptr);
}

TEST_F(SheetWindowTest, TheAnalyticSheetShowsTheObjectsWithTheirQuantities) {
  CTblWnd* w = OpenWith(kPlanSheet, 1);
  ASSERT_NE(w, nullptr);
  // The node adds up the objects below it: 115000 - 83500 = 31500.
  EXPECT_EQ(AmountsOf(*w, "NODE", "0003"), (Amounts{0, 0, 115000, 83500, 31500, 0}));
  ASSERT_TRUE(StandOn(*w, "NODE", "0003"));
  ASSERT_TRUE(w->GoIn());
  EXPECT_EQ(AmountsOf(*w, "NODE", "00030001"), (Amounts{0, 0, 50000, 47500, 2500, 0}));
  // Quantities go the same way as sums: 100 - 95 leaves 5, and at 500 apiece that is the 2500 of
  // the closing.
  EXPECT_EQ((std::vector<double>{Num(40, "D_QACC"), Num(40, "C_QACC"), Num(40, "D_QSALDO"), Num(40, "C_QSALDO")}),
            (std::vector<double>{100, 95, 5, 0}));
  // Rows are looked up at the window's current level, so it has to go back up before 0001 can be
  // found.
  w->GoOut();
  ASSERT_TRUE(StandOn(*w, "NODE", "0001"));
  ASSERT_TRUE(w->GoIn());
  EXPECT_EQ(AmountsOf(*w, "NODE", "00010005"), (Amounts{0, 0, 35400, 20000, 15400, 0}));
}

TEST_F(SheetWindowTest, TheCorrespondencesOfAnAccountAreItsPairsByTheSideChosen) {
  struct Case {
    std::string account;
    bool byDebit;
    PairList pairs;
  };
  // The partners add up to the account's turnover on the chosen side: 138000 + 200000 + 100000 =
  // 438000 in debit of 51, and 10000 + 118000 + 600 = 128600 in credit.
  for (const Case& c : {Case{"51", true, {{"Счет 62", 138000}, {"Счет 66", 200000}, {"Счет 75", 100000}}},
                        Case{"51", false, {{"Счет 50", 10000}, {"Счет 60", 118000}, {"Счет 91", 600}}},
                        Case{"60.1", true, {{"Счет 51", 118000}}}}) {
    SCOPED_TRACE(c.account + (c.byDebit ? " by debit" : " by credit"));
    SetAcctSetting(AcctSetting::IS_DCORR, CValue(c.byDebit));
    CTblWnd& sheet = Sheet37();
    CTblWnd* corr = CorrFrom(sheet, c.account);
    ASSERT_NE(corr, nullptr);
    EXPECT_EQ(corr->m_pCaller, &sheet);
    EXPECT_EQ(Pairs(*corr), c.pairs);
    corr->Close();
    // One sheet window may be open at a time, so this one is closed before the next case opens it
    // again.
    sheet.Close();
  }
}

TEST_F(SheetWindowTest, GoingIntoAPairOpensItsJournalAndClosingEmptiesTheTexts) {
  SetAcctSetting(AcctSetting::IS_DCORR, CValue(true));
  CTblWnd& sheet = Sheet37();
  // The go-in command on a group opens its correspondences, not its level.
  ASSERT_TRUE(StandOn(sheet, "N_COUNT", "51"));
  EXPECT_EQ(sheet.View()->FilterAction(kActionGoIn), kActionGoIn);
  sheet.GoIn();
  CTblWnd* corr = Window(kCorr);
  ASSERT_NE(corr, nullptr);

  // Going in on the group 75 goes down to its sub-account.
  ASSERT_TRUE(StandOn(*corr, "C_COUNT", "75"));
  // The two actions change places between the windows. In window 39 going in leads down to the
  // sub-accounts and the edit action opens the journal; in window 37 the edit action leads down
  // and going in opens window 39.
  Act(*corr, kActionGoIn);
  EXPECT_EQ(Pairs(*corr), (PairList{{"Счет 75.1", 100000}}));
  // Back to the top level, where the rows of 66 and 75 are found by the cases below.
  corr->GoOut();

  struct Case {
    std::string partner, filter;
    std::vector<std::string> postings;
  };
  // The journal's postings name 75.1, and the text '75' reaches them as a prefix. Two postings
  // share the key 103020002, so the key is expected twice.
  for (const Case& c : {Case{"66", "D_COUNT='51'.and.C_COUNT='66'", {"103020003"}},
                        Case{"75", "D_COUNT='51'.and.C_COUNT='75'", {"103020002", "103020002"}}}) {
    SCOPED_TRACE(c.partner);
    ASSERT_TRUE(StandOn(*corr, "C_COUNT", c.partner));
    Act(*corr, kActionEdit);
    CTblWnd* postings = Window(CJournalView::kAccountWindow);
    ASSERT_NE(postings, nullptr);
    EXPECT_EQ(J().FilterExpression(), c.filter);
    std::vector<std::string> keys;
    for (int row = 0; row < postings->GetRowCount(); ++row) {
      postings->SetCurrentRow(row);
      keys.push_back(F("B_CODE"));
    }
    // The order of rows in the window isn't part of this test, so the keys are sorted before they
    // are compared.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, c.postings);
    postings->Close();
  }
  corr->Close();
  // Left in place, the texts would go on narrowing the journal after the pair's window is gone.
  EXPECT_EQ(J().FilterTexts(), (std::array<std::string, 4>{"", "", "", ""}));
}

TEST_F(SheetWindowTest, ASubAccountOfAPairFiltersTheJournalAsItself) {
  SetAcctSetting(AcctSetting::IS_DCORR, CValue(true));
  CTblWnd& sheet = Sheet37();
  CTblWnd* corr = CorrFrom(sheet, "60.1");
  ASSERT_NE(corr, nullptr);
  ASSERT_TRUE(StandOn(*corr, "C_COUNT", "51"));
  // CanGoIn also puts the filter into the journal, so it has to run before the expression is read.
  EXPECT_TRUE(corr->View()->CanGoIn());
  // The sub-account matches as itself, the top account as a prefix.
  EXPECT_EQ(J().FilterExpression(), "D_COUNT='60.1 '.and.C_COUNT='51'");
}

TEST_F(SheetWindowTest, AnAccountTextOfBase39ReachesTheFilterOnlyAsALiteral) {
  SetAcctSetting(AcctSetting::IS_DCORR, CValue(true));
  CTblWnd& sheet = Sheet37();
  CTblWnd* corr = CorrFrom(sheet, "51");
  ASSERT_NE(corr, nullptr);
  ASSERT_TRUE(StandOn(*corr, "C_COUNT", "66"));
  // A text as an exchange file could bring it (five characters wide).
  GetTable(kCorr)->SetFieldTextByName("C_COUNT", "6'.or");
  EXPECT_TRUE(corr->View()->CanGoIn());
  EXPECT_EQ(J().FilterExpression(), "D_COUNT='51'.and.C_COUNT=" + TextLiteral("6'.or"));
  // Nothing of the journal passes it.
  CTblWnd* postings = Open(CJournalView::kAccountWindow, corr);
  ASSERT_NE(postings, nullptr);
  // No posting has this account, so no rows may show. If the filter were dropped or misread,
  // postings of the journal would appear here.
  EXPECT_EQ(postings->GetRowCount(), 0);
}

}  // namespace
