// Moving an operation to a new date: its key, its documents, the sheet,
// the count of postings still visible, and the date column's rules.
#include "tests/acct/journal_fixture.h"
#include "wnd/TblWnd.h"

using namespace accttest;

namespace {

// Moves operations between days and checks what has to follow: the postings' keys, linked
// documents, the sheet's totals and the counter of operations. A move rewrites the key in place,
// so the caller passes the old key and reads the new one back from the same string. Several tests
// chain moves, each starting from the key the one before produced. The date column's edit goes
// through the same move once its own checks have let the posting through.
CValue Date(int y, int m, int d) {
  CValue v;
  v.SetDate(y, m, d);
  return v;
}

class JournalMoveTest : public JournalTest {
 public:
  // Moves the operation of key; the new key, or "" when refused.
  std::string Move(const std::string& key, const CValue& date, int* counter = nullptr,
                   CWndBase* window = nullptr) {
    std::string k = key;
    // The sheet flag follows whether a recorder is linked, so tests without LinkSheet move
    // operations with no sheet updates. The key is passed by pointer and comes back rewritten.
    if (!J().MoveOperation(date, &k, J().GetSheetLink() != nullptr, counter, window)) return "";
    return k;
  }
};

}  // namespace

TEST_F(JournalMoveTest, AnOperationMovesToTheKeyOfItsNewDayWithItsNumber) {
  ASSERT_TRUE(Stand("103170013"));
  int counter = 0;
  // The key is a leading digit (1 for March, 2 for April and May), month, day and a four-digit
  // number: 1 03 17 0013 becomes 1 03 18 0013. The number is free on the new day, so the counter
  // stays at 26.
  EXPECT_EQ(Move("103170013", Date(2004, 3, 18), &counter), "103180013");
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(CountKey("103170013"), 0);
  EXPECT_EQ(CountKey("103180013"), 1);
  EXPECT_EQ(LastNumber(), 26);
  // The journal stands where it stood.
  EXPECT_EQ(F("B_CODE"), "103180013");
}

TEST_F(JournalMoveTest, TheSameDateMovesNothing) {
  int counter = 0;
  EXPECT_EQ(Move("103170013", Date(2004, 3, 17), &counter), "103170013");
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(CountKey("103170013"), 1);
}

TEST_F(JournalMoveTest, ANumberTakenOnTheNewDayOrNoNumberGetsTheCountersNext) {
  AddPosting({{"B_CODE", "103180013"}, {"ROOT", "T"}});
  // 0013 is already used on 18 March, so the counter goes from 26 to 27 and the operation becomes
  // 103180027.
  EXPECT_EQ(Move("103170013", Date(2004, 3, 18)), "103180027");
  AddPosting({{"B_CODE", "103170000"}, {"ROOT", "T"}});
  AddPosting({{"B_CODE", "103170000"}, {"NPP", "01"}});
  // 0000 means no number yet. Even with the date unchanged the operation is rekeyed, to 0028, and
  // both of its postings take the same new number.
  EXPECT_EQ(Move("103170000", Date(2004, 3, 17)), "103170028");
  EXPECT_EQ(CountKey("103170028"), 2);
}

TEST_F(JournalMoveTest, ADateOutsideTheWorkingYearOrBlankMovesNothing) {
  CValue blank;
  blank.SetBlankDate();
  // The three dates are one of another year, a blank date and a value that holds no date; they are
  // refused with the same message and the old key stays.
  for (const CValue& date : {Date(2005, 3, 5), blank, CValue()}) {
    ui_->ClearRecords();
    EXPECT_EQ(Move("103170013", date), "");
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, plat::LoadString(780));
    EXPECT_EQ(CountKey("103170013"), 1);
  }
}

TEST_F(JournalMoveTest, DocumentsFollowTheNewKey) {
  // A document's B_CODE is the nine-character operation key followed by its six-character code, so
  // only the first part changes: 103030004 + 000007 becomes 103050004 + 000007.
  MakeDocumentBase({{{"CODE", "000007"}, {"DOC_NUM", "7"}, {"B_CODE", "103030004000007"}}});
  ASSERT_TRUE(Stand("103030004"));
  GiveDebitDocument("000007");
  EXPECT_EQ(Move("103030004", Date(2004, 3, 5)), "103050004");
  EXPECT_EQ(Documents(), std::vector<std::string>{"103050004000007"});
}

TEST_F(JournalMoveTest, TheSheetFollowsPostingsThatLeaveOrEnterTheSavedBounds) {
  AddPosting({{"B_CODE", "204020099"}, {"ROOT", "T"}, {"SUM_VALUE", "5.00"}, {"D_COUNT", "51"},
              {"C_COUNT", "62.1"}, {"B_INC", "T"}});
  struct Case {
    const char* key;
    CValue date;
    const char* moved;
    std::vector<Seen> calls;
  } cases[] = {
      {"103170013", Date(2004, 3, 18), "103180013", {}},
      {"103180013", Date(2004, 4, 2), "204020013", {{false, 11800, "60.1", "51", "00010003", "", 0, 0, true}}},
      {"204020099", Date(2004, 3, 20), "103200099", {{true, 5, "51", "62.1", "", "", 0, 0, true}}},
      {"204020013", Date(2004, 5, 5), "205050013", {}},
  };
  // The cases run in order: the second and the last start from keys that earlier ones produced. A
  // fresh recorder for each keeps the calls apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    RecordingSheet& sheet = LinkSheet();
    EXPECT_EQ(Move(c.key, c.date), c.moved);
    EXPECT_EQ(sheet.calls, c.calls);
  }
}

TEST_F(JournalMoveTest, TheCountHoldsOnlyWhatTheFiltersStillAccept) {
  CTblWnd window(30, 2);
  window.m_pTable = &T();
  struct Case {
    const char* name;
    const char* baseFilter;
    const char* windowFilter;
    int order;
    const char* user;
    int counted;
  } cases[] = {
      {"no filter", "", "", 1, "00", 4},
      {"the base's filter", "SUM_VALUE > 10000", "", 1, "00", 2},
      {"the window's filter", "", "D_COUNT = '19'", 1, "00", 2},
      {"another user's order", "", "", 2, "01", 0},
      {"the user's order", "", "", 2, "00", 4},
  };
  std::string key = "103040006";
  int day = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Stand(key));
    // Clearing an already empty filter is allowed to return false, so the result counts only when
    // there is an expression.
    ASSERT_TRUE(T().SetFilter(c.baseFilter) || !*c.baseFilter);
    ASSERT_TRUE(window.SetFilter(c.windowFilter));
    T().SetOrder(c.order);
    SetSysVarText(SysVar::User_Code, c.user);
    int counter = 0;
    // The day rises from 7 to 11, so every case really moves the operation. The last case still
    // counts four after one that counted none: the count describes visibility and does not limit
    // which postings move.
    key = Move(key, Date(2004, 3, ++day), &counter, &window);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(counter, c.counted);
    // The filter and the order in force before the move must be in force after it.
    EXPECT_EQ(T().m_filterOn, *c.baseFilter != 0);
    EXPECT_EQ(T().GetOrder(), c.order);
    ASSERT_TRUE(T().SetFilter(""));
    SetSysVarText(SysVar::User_Code, "00");
  }
}

TEST_F(JournalMoveTest, OnlyTheFirstPostingOfAnOwnOperationTakesANewDate) {
  CTblWnd window(30, 2);
  window.m_pTable = &T();
  bool accepted = true;
  ASSERT_TRUE(Stand("103310023", "01"));
  EXPECT_EQ(J().CanEditPosting(Date(2004, 3, 6), &window, &accepted), 0);
  EXPECT_FALSE(accepted);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(810));

  ASSERT_TRUE(T().SetFilter("SUM_VALUE > 0"));
  ASSERT_TRUE(Stand("103310023", "01"));
  accepted = true;
  EXPECT_EQ(J().CanEditPosting(Date(2004, 3, 6), &window, &accepted), 0);
  EXPECT_FALSE(accepted);
  // With a filter on, the first posting may be hidden, and the refusal gains a second line of
  // text.
  EXPECT_EQ(ui_->messages.back().text, plat::LoadString(810) + "\n" + plat::LoadString(811));
  ASSERT_TRUE(T().SetFilter(""));

  SetTableCount(52);
  GetTable(51)->m_title = std::string("Реестр документов"_w);
  ASSERT_TRUE(Stand("103030004"));
  T().SetFieldTextByName("N_OBJ", "51");
  accepted = true;
  EXPECT_EQ(J().CanEditPosting(Date(2004, 3, 6), &window, &accepted), 0);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(ui_->messages.back().text, plat::LoadTemplate(809, {"Реестр документов"_w}));
  T().SetFieldTextByName("N_OBJ", "0");
  ASSERT_TRUE(T().Commit(true));

  ASSERT_TRUE(Stand("103310023"));
  // Starting from false shows that the call itself sets the flag. It returns the four moved
  // postings, and the window is told the same number.
  accepted = false;
  EXPECT_EQ(J().CanEditPosting(Date(2004, 3, 6), &window, &accepted), 4);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(window.m_changedRows, 4);
  EXPECT_EQ(CountKey("103060023"), 4);
  EXPECT_EQ(CountKey("103310023"), 0);
}

TEST_F(JournalMoveTest, TheSecondJournalMovesItsOperationsWithoutNumbers) {
  CTableUseScope s(50, 1);
  ASSERT_TRUE(s.Open(false));
  CDbTable& t = *GetTable(50);
  ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
  auto& second = *dynamic_cast<CJournalHandler*>(t.m_pHandler);
  // The appended posting carries the day of the fixture's clock, 15 March, and number 0000. Unlike
  // in base 30, 0000 is kept here, even when the date is repeated, and the counter is left alone.
  std::string key = "103150000";
  ASSERT_TRUE(second.MoveOperation(Date(2004, 3, 20), &key, false, nullptr, nullptr));
  EXPECT_EQ(key, "103200000");
  ASSERT_TRUE(second.MoveOperation(Date(2004, 3, 20), &key, false, nullptr, nullptr));
  EXPECT_EQ(key, "103200000");
  EXPECT_EQ(LastNumber(), 26);
  t.GoTop(false);
  EXPECT_EQ(std::string(plat::TrimRight(t.GetFieldStringByName("B_CODE"))), "103200000");
}
