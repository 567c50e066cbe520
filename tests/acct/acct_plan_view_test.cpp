// Window 25's column hook over the chart: reading and storing the own
// number (renumbering an account and its sub-accounts) and the balance type.
#include <gtest/gtest.h>

#include "acct/AcctPlanView.h"
#include "plan_fixture.h"
#include "platform/StringTable.h"
#include "tests/db/db_fixture.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"

using namespace accttest;

namespace {

// Calls the view's column hook directly: a test puts the chart on an account, passes a value
// through Store or asks for one through Read, then compares the chart's rows, the messages shown
// and the tree's mode. SetUp links view, window and chart by hand after the base fixture has built
// the chart. Base 30 is replaced by a small journal, so that a test decides which accounts have
// postings. UseJournal therefore has to run before the store whose question depends on it.
constexpr int kJournal = 30;

class ChartViewTest : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    window_.m_pTable = &Chart();
    view_.m_pOwner = &window_;
    UseJournal({});
  }
  void TearDown() override {
    // One test hangs a frame from its own stack on the window. That frame is gone by now, so the
    // pointer is cleared before the fixture and the window are taken down.
    window_.m_pFrame = nullptr;
    PlanTest::TearDown();
  }

  // Base 30 over a journal of our own with postings on these debit
  // accounts (their credit 51).
  void UseJournal(const std::vector<std::string>& debits) {
    // Number 30 can be reached only when the count is at least 31.
    SetTableCount(kJournal + 1);
    CDbTable& journal = *GetTable(kJournal);
    journal.Close();
    // SetUp has already made the first journal, so a test that calls this again gets a new file
    // name and never writes over the one before.
    const std::string path = "C:\\WORK\\JFIXTURE" + std::to_string(++journals_);
    CValue s = dbtest::Structure({{"D_COUNT", "C", 5, 0}, {"C_COUNT", "C", 5, 0}, {"SUMMA", "N", 12, 2}});
    ASSERT_TRUE(CreateTable(path + ".DBF", &s, false));
    {
      CDbTable t;
      ASSERT_NE(t.Open(path, "JFIX", false, false, 0), 0);
      for (const std::string& d : debits) {
        ASSERT_TRUE(t.AppendBlank());
        t.SetFieldTextByName("D_COUNT", d);
        t.SetFieldTextByName("C_COUNT", "51");
        ASSERT_TRUE(t.Commit(true));
      }
      // The writing table lets go of the file before base 30 is pointed at it.
      t.Close();
    }
    journal.m_alias = "TALM";
    // No index is made for this file, so the base must not expect one.
    journal.m_ownIndexCount = 0;
    // A base keeps its path as a compiled block. This one ignores its parameter and returns the
    // path as a literal.
    ASSERT_TRUE(EvalCompileBlock("|n| '" + path + "'", journal.m_pathCode));
  }

  // Stores value through the column of a set number on the account key.
  void Store(const std::string& key, int setNumber, const CValue& value) {
    ASSERT_TRUE(OnAccount(key)) << key;
    CValue in(value), out;
    view_.OnColumn(setNumber, &out, &in, false);
  }
  // An empty CValue as the input makes the same hook call a read. CValue("") is different: it is a
  // text of no length and is stored as a value.
  CValue Read(const std::string& key, int setNumber) {
    CValue out;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    EXPECT_TRUE(OnAccount(key)) << key;
    CValue none;
    view_.OnColumn(setNumber, &out, &none, false);
    return out;
  }

  // Leaves only the root and account 60 with 60.1 and 60.2 in the chart.
  void MakeSmallChart() {
    CDbTable& t = Chart();
    // Order 0 walks the records as they lie in the file, so the deletions do not depend on the
    // position in an index.
    t.SetOrder(0);
    for (t.GoTop(); !t.IsEof(); t.Skip()) {
      const std::string key(plat::TrimRight(t.GetFieldRawByName("N_COUNT")));
      if (key != "**" && key != "60" && key != "60.1" && key != "60.2") {
        ASSERT_TRUE(t.Delete());
      }
    }
    t.SetOrder(1);
  }

  CTblWnd window_{CAcctPlanView::kWindow, 2};
  // Declared after window_, so it is destroyed first, while its owner still exists.
  CAcctPlanView view_;
  int journals_ = 0;
};

TEST_F(ChartViewTest, RenumberingAnAccountTakesItsSubAccountsAlong) {
  MakeSmallChart();
  Store("60", CAcctPlanView::kOwnNumberSet, CValue(63));
  // A row reads parent, number padded to five, type. Going from 60 to 63 changes the account's
  // number, and in each sub-account both the parent and the front of the number: 60|60.1 becomes
  // 63|63.1. The root stays as it was.
  EXPECT_EQ(ChartRows(), (std::vector<std::string>{"##|**   |3", "**|63   |3", "63|63.1 |3", "63|63.2 |3"}));
  EXPECT_EQ(ChartTree().m_mode, 0);
  EXPECT_TRUE(ui_->messages.empty());
  // The sub-accounts are found under their new parent in order 2.
  Chart().SetOrder(2);
  // The key is the parent followed by the number, so 63 and 63.1 give "6363.1". The second seek
  // shows that no entry is left under the old parent.
  EXPECT_TRUE(Chart().Seek("6363.1"));
  EXPECT_FALSE(Chart().Seek("60"));

  // The own number of a sub-account is only the part after the point: "3" turns 63.1 into 63.3,
  // which then sorts behind 63.2.
  Store("63.1", CAcctPlanView::kOwnNumberSet, CValue("3"));
  EXPECT_EQ(ChartRows(), (std::vector<std::string>{"##|**   |3", "**|63   |3", "63|63.2 |3", "63|63.3 |3"}));
  EXPECT_EQ(ChartTree().m_mode, 0);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(ChartViewTest, AnOwnNumberThatAnotherAccountHoldsChangesNothing) {
  const std::vector<std::string> before = ChartBytes();
  Store("60", CAcctPlanView::kOwnNumberSet, CValue(62));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Счет 62 уже есть в Плане Счетов!"}));
  ui_->ClearRecords();
  // "2" is joined to the parent 60 before the check, so the number found taken is 60.2.
  Store("60.1", CAcctPlanView::kOwnNumberSet, CValue("2"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Счет 60.2 уже есть в Плане Счетов!"}));
  EXPECT_EQ(ChartBytes(), before);
  EXPECT_EQ(ChartTree().m_mode, 0);
}

TEST_F(ChartViewTest, AnInvalidOwnNumberGetsItsMessageAndChangesNothing) {
  const std::vector<std::string> before = ChartBytes();
  // An account is refused at 0, at 100 and with a letter in it. A sub-account is refused when its
  // part is empty, holds a point or a star, or has three characters.
  struct Case {
    const char* account;
    CValue value;
    int message;
  } cases[] = {
      {"60", CValue(0), kMsgBadAccountNumber},
      {"60", CValue(100), kMsgBadAccountNumber},
      {"60", CValue("6a"), kMsgBadAccountNumber},
      {"60.1", CValue(""), kMsgBadSubAccountNumber},
      {"60.1", CValue("1."), kMsgBadSubAccountNumber},
      {"60.1", CValue("*"), kMsgBadSubAccountNumber},
      {"60.1", CValue("123"), kMsgBadSubAccountNumber},
  };
  for (const Case& c : cases) {
    ui_->ClearRecords();
    ASSERT_TRUE(OnAccount(c.account));
    CValue in(c.value), out;
    view_.OnColumn(CAcctPlanView::kOwnNumberSet, &out, &in, false);
    // Fatal, because the next check reads the first message.
    ASSERT_EQ(ui_->messages.size(), 1u) << c.account << " " << c.value.PlainText();
    EXPECT_EQ(ui_->messages[0].text, plat::LoadString(c.message));
    EXPECT_EQ(ChartTree().m_mode, 0);
  }
  EXPECT_EQ(ChartBytes(), before);
}

TEST_F(ChartViewTest, PostingsOnTheAccountAskBeforeItIsRenumbered) {
  MakeSmallChart();
  // Only the sub-account has postings, yet renumbering 60 has to ask as well.
  UseJournal({"60.1"});
  const std::vector<std::string> before = ChartBytes();
  const std::string question =
      "В Журнале Проводок есть проводки по счету 60. Они сохранят старый номер. Перенумеровать?";
  // No (the default) changes nothing, for the account and its sub-account.
  Store("60", CAcctPlanView::kOwnNumberSet, CValue(61));
  EXPECT_EQ(Messages(), (std::vector<std::string>{question}));
  // No answer is queued, so the message returns its default button, the one with index 1.
  EXPECT_EQ(ui_->messages[0].defaultButton, 1);
  ui_->ClearRecords();
  Store("60.1", CAcctPlanView::kOwnNumberSet, CValue("5"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ChartBytes(), before);
  EXPECT_EQ(ChartTree().m_mode, 0);
  // Yes renumbers.
  ui_->ClearRecords();
  // The queued answer is used up by the next message.
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  Store("60", CAcctPlanView::kOwnNumberSet, CValue(61));
  EXPECT_EQ(ChartRows()[1], "**|61   |3");
  EXPECT_EQ(ChartTree().m_mode, 0);
}

TEST_F(ChartViewTest, AnAccountWithoutPostingsIsRenumberedWithoutAQuestion) {
  UseJournal({"60.1"});
  Store("62", CAcctPlanView::kOwnNumberSet, CValue(61));
  EXPECT_TRUE(ui_->messages.empty());
  // Finding 61.2 shows that the sub-accounts of 62 moved too; the posting on 60.1 has no bearing
  // on them.
  ASSERT_TRUE(OnAccount("61.2"));
  EXPECT_EQ(ChartTree().m_mode, 0);
}

TEST_F(ChartViewTest, TheTypeOfAGroupIsSetOnItsSubAccounts) {
  Store("68", CAcctPlanView::kTypeSet, CValue("2"));
  for (const char* key : {"68", "68.1", "68.2", "68.3", "68.4", "68.5"}) {
    EXPECT_EQ(Read(key, CAcctPlanView::kTypeSet).Number(), 2) << key;
  }
  // The neighbouring group keeps its type 3, so the change went no further than 68.
  EXPECT_EQ(Read("69.1", CAcctPlanView::kTypeSet).Number(), 3);
  EXPECT_EQ(ChartTree().m_mode, 0);
  // An empty value is 0, which reads as active-passive.
  Store("68.2", CAcctPlanView::kTypeSet, CValue(""));
  EXPECT_EQ(Read("68.2", CAcctPlanView::kTypeSet).Number(), 0);
  // Storing on a sub-account changes that one alone: 68.1 keeps the 2 it got from the group.
  EXPECT_EQ(Read("68.1", CAcctPlanView::kTypeSet).Number(), 2);
}

TEST_F(ChartViewTest, TheOwnNumberReadsAsANumberForAnAccountAndAsTextOtherwise) {
  CValue top = Read("60", CAcctPlanView::kOwnNumberSet);
  ASSERT_TRUE(top.IsNumber());
  EXPECT_EQ(top.Number(), 60);
  EXPECT_EQ(top.Length(), 2);
  EXPECT_EQ(top.Decimals(), 0);
  CValue sub = Read("60.1", CAcctPlanView::kOwnNumberSet);
  ASSERT_TRUE(sub.IsText());
  EXPECT_EQ(sub.String(), "1");
  CFrame frame(&window_);
  // While the frame's find dialog is open, the own number of an account is read as the text "60"
  // instead of a number.
  frame.m_findDlgOpen = true;
  window_.m_pFrame = &frame;
  CValue found = Read("60", CAcctPlanView::kOwnNumberSet);
  ASSERT_TRUE(found.IsText());
  EXPECT_EQ(found.String(), "60");
}

TEST_F(ChartViewTest, TheWindowShowsTheChartAsATree) {
  // The first call switches the window to tree mode and leaves the level path empty.
  EXPECT_TRUE(view_.CanShow(0));
  EXPECT_TRUE(window_.m_tree);
  EXPECT_TRUE(window_.m_levelPath.empty());
  // Already in tree mode, the level path stays.
  window_.m_levelPath.emplace_back(CValue("60"));
  EXPECT_TRUE(view_.CanShow(1));
  EXPECT_EQ(window_.m_levelPath.size(), 1u);
}

}  // namespace
