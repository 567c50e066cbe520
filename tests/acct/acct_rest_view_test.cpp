// Window 43 over the example March 2004: the opening balances of the month
// by the chart (or the plan), a balance typed carried into its groups, the
// sides the account's type allows, the groups recomputed from their
// children after March was closed, and the correspondences of the month
// from a row (window 39 with R_Work 14).
#include <gtest/gtest.h>

#include <optional>

#include "acct/AcctRestView.h"
#include "acct/AcctSettings.h"
#include "acct/CorrView.h"
#include "acct/JournalView.h"
#include "acct/MonthRestHandler.h"
#include "acct/TurnSheetHandler.h"
#include "app/Period.h"
#include "db/TableUseScope.h"
#include "platform/Ui.h"
#include "tests/acct/balance_window_fixture.h"

using namespace accttest;

namespace {

// Opens window 43 through the application and works in it as a user would: a test enters a level,
// types into a cell or goes in from a row, then compares the cells shown with the sums in base 35.
// SetUp chooses the chart by setting S_FLT to 0; one test sets 2 and gets the plan in base 26.
// Stored and StoreRow reach base 35 without the window, so they can check or plant what the window
// has to carry, sum or leave alone. A sub-account's row can be found only after Enter has gone
// into its group.
constexpr int kRests = 43;
constexpr int kMonthWork = 14;
constexpr int kInputWindow = 19;

// The opening debit and credit of a base-35 row, none when it is missing.
using Opening = std::optional<std::pair<double, double>>;

class AcctRestTest : public BalanceWindowTest {
 protected:
  void SetUp() override {
    BalanceWindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    SetAcctSetting(AcctSetting::S_FLT, CValue(0));
  }
  CTblWnd* Rests() { return OpenWith(kRests, kMonthWork); }
  static Opening Stored(const std::string& account, int month) {
    CTableUseScope scope(35, 1);
    if (!scope.Open(false)) return std::nullopt;
    CDbTable& t = *GetTable(35);
    // The key is the account padded to 16 characters and the two-digit month, so 50.1 in March is
    // "50.1", twelve blanks and "03". A missing row and a base that does not open both give none.
    if (!t.Seek(plat::PadRight(account, 16) + MonthText(month), false, tbl::kSeekExact)) return std::nullopt;
    return std::pair{t.GetFieldDoubleByName("D_REST1"), t.GetFieldDoubleByName("C_REST1")};
  }
  // Writes one row and carries nothing into the group, so a test that wants both to agree stores
  // both.
  static void StoreRow(const std::string& account, int month, double debit, double credit) {
    CTableUseScope scope(35, 1);
    ASSERT_TRUE(scope.Open(false));
    auto* rests = dynamic_cast<CMonthRestHandler*>(GetTable(35)->m_pHandler);
    // Has to come first: it puts the table on the row of this account and month, which the field
    // writes below then fill.
    ASSERT_TRUE(rests->PrepareAccount(account, month, true, false));
    CDbTable& t = *GetTable(35);
    t.SetFieldDouble(t.FieldIndex("D_REST1"), debit);
    t.SetFieldDouble(t.FieldIndex("C_REST1"), credit);
    ASSERT_TRUE(t.Commit(true));
  }
  // The shown opening of a row at the window's level (its group entered
  // first for a sub-account).
  std::pair<std::string, std::string> Shown(CTblWnd& w, const std::string& account) {
    Enter(w, account);
    const int row = RowWith(w, "N_COUNT", account);
    // A failed ASSERT in Enter ends only Enter, so the row may be missing here. The text makes
    // that readable in the failed comparison.
    if (row < 0) return {"<no row>", ""};
    return {Cell(w, row, "Дебет"), Cell(w, row, "Кредит")};
  }
  // Goes to the level that lists account.
  void Enter(CTblWnd& w, const std::string& account) {
    while (!w.m_levelPath.empty()) w.GoOut();
    // An account without a point is listed at the top level, where the loop above has already
    // arrived.
    if (account.find('.') == std::string::npos) return;
    // The group is the first two characters: 60.1 is looked for under 60.
    const int group = RowWith(w, "N_COUNT", account.substr(0, 2));
    ASSERT_GE(group, 0);
    w.m_curRow = group;
    // Moves the table's record to the row. GoIn needs the record and the window's current row to
    // agree.
    w.SetCurrentRow(group);
    ASSERT_TRUE(w.GoIn());
  }
  // Whether a cell of the account is set without an editor, and what a
  // store there leaves in base 35.
  bool OnlySet(CTblWnd& w, const std::string& account, int code) {
    Enter(w, account);
    w.SetCurrentRow(RowWith(w, "N_COUNT", account));
    CValue out, none;
    // Cleared first, or a true left by an earlier call would be taken for this cell's answer.
    SetSysVarLogical(SysVar::OnlySet, false);
    w.View()->OnColumn(code, &out, &none, false);
    return SysVarLogical(SysVar::OnlySet);
  }
};

TEST_F(AcctRestTest, MarchOpensAtZeroAndTheShowingAppendsNothing) {
  // Held open for the whole test, so that the record count can be read before the window opens and
  // after its rows were drawn.
  CTableUseScope scope(35, 1);
  ASSERT_TRUE(scope.Open(false));
  const long before = GetTable(35)->GetRecCount();
  CTblWnd* w = Rests();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->m_tree);
  EXPECT_EQ(dynamic_cast<CAcctRestView*>(w->View())->Month(), 3);
  // Keeps the loop below from passing on an empty window.
  EXPECT_GT(w->GetRowCount(), 10);
  for (int row = 0; row < w->GetRowCount(); ++row) {
    EXPECT_EQ(Cell(*w, row, "Дебет"), "") << row;
    EXPECT_EQ(Cell(*w, row, "Кредит"), "") << row;
  }
  EXPECT_EQ(GetTable(35)->GetRecCount(), before);
}

TEST_F(AcctRestTest, ABalanceTypedIsCarriedIntoItsGroup) {
  CTblWnd* w = Rests();
  ASSERT_NE(w, nullptr);
  Enter(*w, "50.1");
  ASSERT_TRUE(Type(*w, RowWith(*w, "N_COUNT", "50.1"), "Дебет", "1000"));
  EXPECT_EQ(Stored("50.1", 3), (Opening{{1000, 0}}));
  EXPECT_EQ(Stored("50", 3), (Opening{{1000, 0}}));
  // The carrying stops at the group: the root gets no row.
  EXPECT_EQ(Stored("**", 3), std::nullopt);
  w->Close();
  // The cash's days open at it.
  CTblWnd* days = OpenWith(34, 2);
  ASSERT_NE(days, nullptr);
  days->SetCurrentRow(0);
  EXPECT_EQ(Num(34, "D_REST"), 1000);
  days->SetCurrentRow(days->GetRowCount() - 1);
  // The last day opens at 9230, which is the 1000 typed plus the 8230 that the days before it
  // brought.
  EXPECT_EQ(Num(34, "D_REST"), 9230);
}

TEST_F(AcctRestTest, AChangedBalanceAddsItsDifferenceToTheGroup) {
  // The group is planted with the same 40 as its only filled sub-account, so that the two agree
  // before anything is typed.
  StoreRow("60.1", 3, 0, 40);
  StoreRow("60", 3, 0, 40);
  // Taken before the typing, to show later that the total row was not touched.
  const Opening total = Stored("ITOGO", 3);
  CTblWnd* w = Rests();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Shown(*w, "60"), (std::pair<std::string, std::string>{"", "40.00"}));
  Enter(*w, "60.1");
  // Typing 100 over 40 is a difference of 60, and the group goes from 40 to 100 by adding it.
  ASSERT_TRUE(Type(*w, RowWith(*w, "N_COUNT", "60.1"), "Кредит", "100"));
  EXPECT_EQ(Stored("60.1", 3), (Opening{{0, 100}}));
  EXPECT_EQ(Stored("60", 3), (Opening{{0, 100}}));
  EXPECT_EQ(Stored("ITOGO", 3), total);
  EXPECT_EQ(Shown(*w, "60"), (std::pair<std::string, std::string>{"", "100.00"}));
}

TEST_F(AcctRestTest, TheAccountsTypeDecidesWhichSideIsTyped) {
  CTblWnd* w = Rests();
  ASSERT_NE(w, nullptr);
  // True means that the side has no editor. 50.1 takes a debit only, 80 a credit only and 60.1
  // either side; 50 is a group and takes neither.
  struct Case {
    std::string account;
    bool debitSetOnly, creditSetOnly;
  };
  for (const Case& c : {Case{"50.1", false, true}, Case{"80", true, false}, Case{"60.1", false, false},
                        Case{"50", true, true}}) {
    SCOPED_TRACE(c.account);
    EXPECT_EQ(OnlySet(*w, c.account, CAcctRestView::kDebitCode), c.debitSetOnly);
    EXPECT_EQ(OnlySet(*w, c.account, CAcctRestView::kCreditCode), c.creditSetOnly);
  }
  // A credit stored into an active account is refused.
  ui_->ClearRecords();
  Enter(*w, "50.1");
  // The result of Type is not asserted, since the refusal is judged by the message and by base 35.
  Type(*w, RowWith(*w, "N_COUNT", "50.1"), "Кредит", "500");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Счет имеет другой тип Сальдо!"}));
  // Not even a row of zeros may be left behind by the refused store.
  EXPECT_EQ(Stored("50.1", 3), std::nullopt);
  // A group's sum is not typed.
  Enter(*w, "50");
  Type(*w, RowWith(*w, "N_COUNT", "50"), "Дебет", "500");
  EXPECT_EQ(Stored("50", 3), std::nullopt);
}

TEST_F(AcctRestTest, AfterMarchIsClosedAprilOpensAtItsClosingsWithTheGroupsSummed) {
  auto* sheet = dynamic_cast<CTurnSheetHandler*>(GetTable(40)->m_pHandler);
  ASSERT_TRUE(sheet->CloseMonth());
  // Closing March moves the period on, so the window opened below shows April.
  ASSERT_EQ(g_pPeriod->m_savedStart.Deref().GetMonth(), 4);
  // A group row spoilt: the showing sums it from its sub-accounts again.
  StoreRow("60", 4, 0, 1);
  CTblWnd* w = Rests();
  ASSERT_NE(w, nullptr);
  using P = std::pair<std::string, std::string>;
  // Account 90 has 153400.00 on both sides: a group adds up the debits and the credits of its
  // sub-accounts separately and does not set one against the other.
  struct Case {
    std::string account;
    P shown;
  };
  for (const Case& c : {Case{"51", {"309400.00", ""}}, Case{"60", {"", "29500.00"}}, Case{"68", {"", "8686.08"}},
                        Case{"90", {"153400.00", "153400.00"}}, Case{"99", {"", "1019.92"}}})
    EXPECT_EQ(Shown(*w, c.account), c.shown) << c.account;
  // The sum is written back as well as shown: the planted 1 has become 29500 in base 35.
  EXPECT_EQ(Stored("60", 4), (Opening{{0, 29500}}));
}

TEST_F(AcctRestTest, ThePlanAsksTheQuantityOfAnObjectThatKeepsOne) {
  // Has to be set before the window opens, because it decides which table the window stands on.
  SetAcctSetting(AcctSetting::S_FLT, CValue(2));
  CTblWnd* w = Rests();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_pTable, GetTable(26));
  // Enter cannot be used here: the plan is keyed by NODE, where section 0003 holds the object
  // 00030001, and not by account numbers with a point.
  const int section = RowWith(*w, "NODE", "0003");
  ASSERT_GE(section, 0);
  w->m_curRow = section;
  w->SetCurrentRow(section);
  ASSERT_TRUE(w->GoIn());
  std::string question;
  // The input window is modal, so Type does not return until it is closed. The step that fills it
  // in has to be queued beforehand.
  host_->modalSteps.push_back([&] {
    auto* input = dynamic_cast<CTblWnd*>(app_->GetWindow(kInputWindow));
    ASSERT_NE(input, nullptr);
    question = plat::AnsiToUtf8(input->m_columns[1].m_heading);
    input->m_editing = true;
    ASSERT_TRUE(input->SetColumnText(1, "5", false, true));
    input->EndEdit();
  });
  ASSERT_TRUE(Type(*w, RowWith(*w, "NODE", "00030001"), "Дебет", "2500"));
  EXPECT_NE(question.find("Чайник"), std::string::npos) << question;
  CTableUseScope scope(35, 1);
  ASSERT_TRUE(scope.Open(false));
  ASSERT_TRUE(GetTable(35)->Seek(plat::PadRight("00030001", 16) + "03", false, tbl::kSeekExact));
  EXPECT_EQ(Num(35, "D_REST1"), 2500);
  EXPECT_EQ(Num(35, "D_QREST1"), 5);
  ASSERT_TRUE(GetTable(35)->Seek(plat::PadRight("0003", 16) + "03", false, tbl::kSeekExact));
  // The section gets the object's sum of 2500 in the same way as a group of the chart.
  EXPECT_EQ(Num(35, "D_REST1"), 2500);
}

TEST_F(AcctRestTest, TheCorrespondencesOfARowAreThoseOfItsMonth) {
  SetAcctSetting(AcctSetting::IS_DCORR, CValue(true));
  auto* sheet = dynamic_cast<CTurnSheetHandler*>(GetTable(40)->m_pHandler);
  ASSERT_TRUE(sheet->CloseMonth());
  // Closing has moved the period to April; it is set back so that the rows shown are March's.
  g_pPeriod->SetPeriod(3, 0, 0, false, true);
  // Base 39 holds another sheet's pairs, which must not show.
  CTblWnd* w = Rests();
  ASSERT_NE(w, nullptr);
  const int row = RowWith(*w, "N_COUNT", "51");
  ASSERT_GE(row, 0);
  w->m_curRow = row;
  w->SetCurrentRow(row);
  // Makes sure that the record belongs to March before going in.
  ASSERT_EQ(Raw(35, "B_MONTH"), "03");
  ASSERT_TRUE(w->GoIn());
  auto* corr = dynamic_cast<CTblWnd*>(app_->GetWindow(CCorrView::kWindow));
  ASSERT_TRUE(corr && corr->m_open);
  std::vector<std::pair<std::string, double>> pairs;
  for (int r = 0; r < corr->GetRowCount(); ++r) {
    corr->SetCurrentRow(r);
    pairs.emplace_back(Cell(*corr, r, "Счет"), Num(39, "D_SUM"));
  }
  // The whole list is compared, so a pair left in base 39 by another sheet would make it fail.
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, double>>{
                       {"Счет 62", 138000}, {"Счет 66", 200000}, {"Счет 75", 100000}}));
  const int partner = RowWith(*corr, "C_COUNT", "66");
  ASSERT_GE(partner, 0);
  corr->m_curRow = partner;
  corr->SetCurrentRow(partner);
  EXPECT_EQ(corr->View()->FilterAction(17), 1);
  ASSERT_TRUE(corr->GoIn());
  auto* postings = dynamic_cast<CTblWnd*>(app_->GetWindow(CJournalView::kAccountWindow));
  ASSERT_TRUE(postings && postings->m_open);
  EXPECT_EQ(postings->m_startKey.Deref().String(), "103");
  // One posting makes up the whole 200000 with account 66.
  EXPECT_EQ(postings->GetRowCount(), 1);
}

TEST_F(AcctRestTest, ABase39ThatCannotBeEmptiedKeepsTheCorrespondencesClosed) {
  CTblWnd* w = Rests();
  ASSERT_NE(w, nullptr);
  w->m_curRow = RowWith(*w, "N_COUNT", "51");
  w->SetCurrentRow(w->m_curRow);
  // Emptying base 39 needs it opened for exclusive use, which this flag prevents.
  GetTable(39)->m_sharedWanted = true;
  ui_->ClearRecords();
  // Going in has to fail as a whole: the window must not open on pairs left from an earlier
  // filling.
  EXPECT_FALSE(w->GoIn());
  EXPECT_FALSE(app_->GetWindow(CCorrView::kWindow)->m_open);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "База CORR должна быть открыта монопольно: корреспонденция счетов не заполнена"}));
  // The table object belongs to the application and not to this test, so the flag is put back.
  GetTable(39)->m_sharedWanted = false;
}

}  // namespace
