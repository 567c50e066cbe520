// New postings of the delivered journal, whose counter of 2004 stands at 26:
// the operation key and number they get, the operations they join, and the
// documents and the sheet a copy takes along.
#include <functional>

#include "tests/acct/journal_fixture.h"

using namespace accttest;
using namespace plat::literals;

namespace {

// Appends postings to the delivered journal and reads back the record that Append leaves current.
// A blank append, a copy and an array of values all pass through the journal's handler, which
// either opens an operation under a number from the counter or joins an existing one. Which of the
// two happens depends on the join key, the key issued last, the ROOT value and the posting being
// copied, so the order of appends within a test matters. An opening posting has ROOT set and a
// blank NPP, while a joining one has ROOT off and the next NPP.
struct NewOperationCase {
  const char* name;
  std::function<void(JournalTest&)> prepare;
  const char* key;
};

class JournalAppendTest : public JournalTest {
 protected:
  bool AppendBlank() { return T().Append(false, false, nullptr, nullptr); }
  bool AppendCopy() { return T().Append(true, false, nullptr, nullptr); }
};

}  // namespace

TEST_F(JournalAppendTest, ABlankPostingOpensAnOperationWithTheNextNumberOfItsDay) {
  const NewOperationCase cases[] = {
      {"today within the period", [](JournalTest&) {}, "103150027"},
      {"a period that today lies outside",
       [](JournalTest&) { g_pPeriod->SetPeriod(4, 0, 2004, false, true); }, "204010027"},
      {"a default date", [](JournalTest& t) {
         CValue d;
         d.SetDate(2004, 3, 20);
         t.J().SetDefaultDate(d);
       }, "103200027"},
      {"the next number already in use",
       [](JournalTest& t) { static_cast<JournalAppendTest&>(t).AddPosting({{"B_CODE", "103150027"}, {"ROOT", "T"}}); },
       "103150028"},
  };
  for (const NewOperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs the counter back at 26 and no default date or period left over. Without the
    // fresh fixture the second case would be issued 28 instead of 27.
    TearDown();
    SetUp();
    c.prepare(*this);
    ASSERT_TRUE(AppendBlank());
    EXPECT_EQ(F("B_CODE"), c.key);
    EXPECT_TRUE(L("ROOT"));
    EXPECT_EQ(F("NPP"), "");
    EXPECT_EQ(F("U_CODE"), "00");
    EXPECT_TRUE(L("B_INC"));
    EXPECT_EQ(J().LastIssuedKey(), c.key);
    // The first five characters of the key stand for the day and the rest is the number, so
    // "103150028" gives 28. The counter must follow even when a number in use was skipped.
    EXPECT_EQ(LastNumber(), std::stoi(std::string(c.key).substr(5)));
  }
}

TEST_F(JournalAppendTest, BlankPostingsJoinTheOperationOfTheJoinKeyWithTheNextNumbers) {
  ASSERT_TRUE(AppendBlank());
  J().SetJoin(true, "103150027");
  for (const char* npp : {"01", "02"}) {
    ASSERT_TRUE(AppendBlank());
    EXPECT_EQ(F("B_CODE"), "103150027");
    EXPECT_FALSE(L("ROOT"));
    EXPECT_EQ(F("NPP"), npp);
  }
  // Joining takes no number from the counter: only the opening posting did, moving it from 26 to
  // 27.
  EXPECT_EQ(LastNumber(), 27);
  EXPECT_EQ(CountKey("103150027"), 3);
}

TEST_F(JournalAppendTest, ANumberAfterNineCarriesIntoTheTensAndAnImportedBlankNumberCounts) {
  for (int i = 1; i <= 9; ++i) AddPosting({{"B_CODE", "103200099"}, {"NPP", i < 9 ? "0" + std::to_string(i) : "09"}});
  J().SetJoin(true, "103200099");
  ASSERT_TRUE(AppendBlank());
  EXPECT_EQ(F("NPP"), "10");
  // An older journal numbered " 1", " 2": the last of them is counted on.
  AddPosting({{"B_CODE", "103200098"}, {"ROOT", "T"}});
  AddPosting({{"B_CODE", "103200098"}, {"NPP", " 1"}});
  T().GoTop(false);
  // The cursor was sent to the top first, so the number has to be found by key. It comes back as
  // stored, with its leading blank.
  J().FindLastNpp("103200098");
  EXPECT_EQ(J().LastNpp(), " 1");
}

TEST_F(JournalAppendTest, ACopyJoinsItsSourcesOperationUnlessItCopiesTheFirstPosting) {
  ASSERT_TRUE(Stand("103040006", "02"));
  ASSERT_TRUE(AppendCopy());
  EXPECT_EQ(F("B_CODE"), "103040006");
  EXPECT_FALSE(L("ROOT"));
  // The source is number 02, but the copy is numbered after the operation's last posting, 03, and
  // not after its source.
  EXPECT_EQ(F("NPP"), "04");
  EXPECT_EQ(CountKey("103040006"), 5);

  ASSERT_TRUE(Stand("103030004"));
  ASSERT_TRUE(AppendCopy());
  // A copied first posting keeps its source's day, 10303, and only the number is new. Accounts and
  // amount come along unchanged.
  EXPECT_EQ(F("B_CODE"), "103030027");
  EXPECT_TRUE(L("ROOT"));
  EXPECT_EQ(F("NPP"), "");
  EXPECT_EQ(F("D_COUNT"), "50.1");
  EXPECT_DOUBLE_EQ(N("SUM_VALUE"), 10000);
}

TEST_F(JournalAppendTest, ACopyTakesItsOwnCopyOfTheDocumentAndReachesTheSheetOnce) {
  MakeDocumentBase({{{"CODE", "000001"}, {"DOC_NUM", "1"}, {"B_CODE", "103030004000001"}}});
  ASSERT_TRUE(Stand("103030004"));
  GiveDebitDocument("000001");
  RecordingSheet& sheet = LinkSheet();
  ASSERT_TRUE(AppendCopy());
  EXPECT_EQ(F("B_CODE"), "103030027");
  EXPECT_EQ(F("D_DCODE"), "000001");
  // A document's B_CODE is the operation key followed by the document's own code. The copy gets
  // 103030027 in front of the same 000001, and the source keeps its document.
  EXPECT_EQ(Documents(), (std::vector<std::string>{"103030004000001", "103030027000001"}));
  ASSERT_EQ(sheet.calls.size(), 1u);
  EXPECT_EQ(sheet.calls[0], (Seen{true, 10000, "50.1", "51", "", "", 0, 0, true}));
}

TEST_F(JournalAppendTest, ValuesWithRootOpenAnOperationAndTheNextValuesJoinIt) {
  auto values = [](bool root, double amount) {
    CValue v;
    // The array is indexed by the handler's field constants, so it needs room for all of them. The
    // 0000 in B_CODE only fills the place of the number: the day 10322 is kept and 0027 is issued.
    v.MakeArray(CJournalHandler::kFieldCount);
    *v.ArrayItem(CJournalHandler::B_CODE) = CValue("103220000");
    *v.ArrayItem(CJournalHandler::ROOT) = CValue(root);
    *v.ArrayItem(CJournalHandler::SUM_VALUE) = CValue(amount);
    *v.ArrayItem(CJournalHandler::D_COUNT) = CValue("51");
    *v.ArrayItem(CJournalHandler::C_COUNT) = CValue("62.1");
    return v;
  };
  CValue first = values(true, 100), second = values(false, 200);
  ASSERT_TRUE(T().Append(false, false, nullptr, &first));
  EXPECT_EQ(F("B_CODE"), "103220027");
  EXPECT_TRUE(L("ROOT"));
  EXPECT_DOUBLE_EQ(N("SUM_VALUE"), 100);
  ASSERT_TRUE(T().Append(false, false, nullptr, &second));
  EXPECT_EQ(F("B_CODE"), "103220027");
  EXPECT_FALSE(L("ROOT"));
  EXPECT_EQ(F("NPP"), "01");
  EXPECT_DOUBLE_EQ(N("SUM_VALUE"), 200);
}

TEST_F(JournalAppendTest, AShortValuesArrayFillsWhatItHoldsAndLeavesTheRestBlank) {
  CValue v;
  v.MakeArray(3);
  *v.ArrayItem(0) = CValue("07");
  *v.ArrayItem(1) = CValue("103230000");
  ASSERT_TRUE(T().Append(false, false, nullptr, &v));
  // Without ROOT it joins the key issued last; none was, so it opens one.
  EXPECT_EQ(F("B_CODE"), "103150027");
  EXPECT_EQ(F("U_CODE"), "00");
  EXPECT_EQ(F("D_COUNT"), "");
  EXPECT_DOUBLE_EQ(N("SUM_VALUE"), 0);
}

TEST_F(JournalAppendTest, TheSecondJournalGivesAnUnnumberedKeyAndLeavesTheCounter) {
  CTableUseScope s(50, 1);
  ASSERT_TRUE(s.Open(false));
  CDbTable& t = *GetTable(50);
  ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
  // The day is followed by 0000 because this journal draws no number, which is why the counter
  // still stands at 26 below.
  EXPECT_EQ(std::string(plat::TrimRight(t.GetFieldStringByName("B_CODE"))), "103150000");
  EXPECT_TRUE(t.GetLogicalByName("ROOT"));
  EXPECT_TRUE(t.GetLogicalByName("B_INC"));
  EXPECT_EQ(LastNumber(), 26);
  // Base 50 is keyed by its index expressions.
  EXPECT_FALSE(t.m_handlerKeys);
  EXPECT_TRUE(T().m_handlerKeys);
}

TEST_F(JournalAppendTest, ACopyThatFailsTheAccountFilterTakesItsAccountsAndLeavesTheSheetFirst) {
  J().SetFilterTexts("51", "", "", "");
  J().FilterByAccount();
  ASSERT_TRUE(Stand("103030004"));
  RecordingSheet& sheet = LinkSheet();
  ASSERT_TRUE(AppendCopy());
  EXPECT_EQ(F("D_COUNT"), "51");
  EXPECT_EQ(F("C_COUNT"), "51");
  EXPECT_FALSE(L("B_INC"));
  // The sheet gives up the posting under the accounts it was added with, 50.1 and 51. Removing it
  // after the debit had become 51 would leave the turnover of 50.1 behind.
  EXPECT_EQ(sheet.calls, (std::vector<Seen>{{true, 10000, "50.1", "51", "", "", 0, 0, true},
                                             {false, 10000, "50.1", "51", "", "", 0, 0, true}}));
}

TEST_F(JournalAppendTest, AnOperationWithoutANumberFromTheCounterIsRefusedAndDropped) {
  // Without the counters base no number can be issued.
  std::filesystem::remove(home_ / "WORK" / "DOCNUM.DBF");
  std::filesystem::remove(home_ / "TEMPL" / "DOCNUM.DBF");
  const long before = T().GetRecCount();
  EXPECT_FALSE(AppendBlank());
  EXPECT_FALSE(ui_->messages.empty());
  // The record is appended before the number is refused. Deleting only marks it, so the count
  // still grows by one and the record can be visited by number.
  EXPECT_EQ(T().GetRecCount(), before + 1);
  T().GoTo(before + 1, false);
  EXPECT_TRUE(T().IsDeleted());
}
