// The account checks of postings against the delivered chart and analytic
// plan, including and excluding postings, a side's new account chosen on
// behalf of a window, and the names of the sides.
#include <filesystem>
#include <functional>

#include "tests/acct/journal_fixture.h"
#include "wnd/WndBase.h"

using namespace accttest;

namespace {

// A window whose choice windows are stand-ins: each opening is noted and
// answered with the next of chosen ("" gives up the choice).
class ChoiceWnd : public CWndBase {
 public:
  using CWndBase::CWndBase;
  // The answer travels through the system variable Last_S, and the return value says whether a
  // choice was made. The opening is noted first, so the first call reads chosen[0], and an opening
  // beyond the end of chosen counts as given up. onOpen runs before the answer is set, which lets
  // a test look at the state at the moment of choosing.
  bool OpenChildWindow(int number, const CValue* argument, bool) override {
    opened.push_back({number, argument ? std::string(argument->Deref().TextView()) : ""});
    if (onOpen) onOpen();
    const std::string answer = opened.size() <= chosen.size() ? chosen[opened.size() - 1] : "";
    SetSysVar(SysVar::Last_S, answer.empty() ? CValue() : CValue(answer));
    return !answer.empty();
  }
  // The window number and the argument's text, in order of opening. A null argument is noted as
  // "".
  std::vector<std::pair<int, std::string>> opened;
  std::vector<std::string> chosen;
  std::function<void()> onOpen;
};

class JournalCheckTest : public JournalTest {
 public:
  // A copy of the posting of key, its sides set as given.
  void CopyWithSides(const std::string& debit, const std::string& debitCode, const std::string& credit,
                     const std::string& creditCode, const std::string& debitQuantity = "") {
    // The source is a first posting, so each copy opens an operation of its own and the delivered
    // postings stay as they were. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    ASSERT_TRUE(Stand("103030004"));
    ASSERT_TRUE(T().Append(true, false, nullptr, nullptr));
    T().SetFieldTextByName("D_COUNT", debit);
    T().SetFieldTextByName("LD_CODE", debitCode);
    T().SetFieldTextByName("C_COUNT", credit);
    T().SetFieldTextByName("LC_CODE", creditCode);
    // Without a quantity given, the one copied from the source stays.
    if (!debitQuantity.empty()) T().SetFieldTextByName("D_QUANT", debitQuantity);
    ASSERT_TRUE(T().Commit(true));
  }
  // Section "0009" for account 51 in the chart, which the plan lacks.
  void GiveAccount51AMissingSection() {
    CTableUseScope s(25, 1);
    ASSERT_TRUE(s.Open(false));
    CDbTable& c = *GetTable(25);
    ASSERT_TRUE(c.Seek("51   ", false, tbl::kSeekExact));
    c.SetFieldTextByName("C_ACH", "0009");
    ASSERT_TRUE(c.Commit(true));
  }
  // Base 25 cannot be opened: its file and its templates are gone.
  void RemoveTheChart() {
    for (const char* f : {"WORK/COUNTS.DBF", "TEMPL/COUNTS.DBF"}) std::filesystem::remove(home_ / f);
  }
  // Queues the answer to a coming message box, so it has to be called before the step that asks.
  bool Ask(bool yes) {
    ui_->messageAnswers.push_back(yes ? plat::MsgResult::Yes : plat::MsgResult::No);
    return yes;
  }
};

}  // namespace

TEST_F(JournalCheckTest, EveryDeliveredPostingPassesTheAccountCheck) {
  int n = 0;
  for (T().GoTop(false); !T().IsEof(); T().Skip(1, false), ++n) {
    std::string text;
    EXPECT_EQ(J().ValidateAccounts(&text, false), 0) << F("B_CODE") << " " << F("NPP") << " " << text;
  }
  // The count guards the loop: over an empty journal it would pass without checking a single
  // posting.
  EXPECT_EQ(n, 49);
  EXPECT_TRUE(ui_->messages.empty());
}

// The debit side is judged before the credit side. In the last case 62.1 with 00010004 is
// accepted, so the error named is that of 95 on the credit side. In the case before it 60.1 with
// 00010001 is fine, and 41.1 fails for lack of a code: a missing analytic code gives the same 821
// as an unsuitable one.
TEST_F(JournalCheckTest, TheAccountCheckNamesTheFirstErrorAndTheAccount) {
  struct Case {
    const char* debit;
    const char* debitCode;
    const char* credit;
    const char* creditCode;
    int result;
    const char* text;
  } cases[] = {
      {"", "", "51", "", 817, ""},
      {"50.1", "", "", "", 818, ""},
      {"95", "", "51", "", 819, "95"},
      {"60", "", "51", "", 820, "60"},
      {"60.1", "00020001", "51", "", 821, "60.1"},
      {"41.1", "", "60.1", "00010001", 821, "41.1"},
      {"62.1", "00010004", "95", "", 819, "95"},
  };
  // Checked afresh, then twice with the answers a pass keeps: once filling
  // them and once from them.
  CJournalHandler::SideAnswers answers;
  // The cast gives the list one element type, since nullptr alone would not match the pointers
  // beside it. All cases share one answers object, so the second round fills it and the third must
  // reach the same results from it.
  for (CJournalHandler::SideAnswers* kept : {static_cast<CJournalHandler::SideAnswers*>(nullptr), &answers, &answers})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.debit) + "/" + c.credit + (kept ? " kept" : ""));
      CopyWithSides(c.debit, c.debitCode, c.credit, c.creditCode);
      // A text that is not empty beforehand shows that the check itself clears it for 817 and 818,
      // which have no account to name.
      std::string text = "?";
      EXPECT_EQ(J().ValidateAccounts(&text, true, kept), c.result);
      EXPECT_EQ(text, c.text);
      // With true as the second argument the result is also stored in the posting's ERR field.
      EXPECT_DOUBLE_EQ(N("ERR"), c.result);
    }
}

TEST_F(JournalCheckTest, AnAccountWithoutAnalyticsLosesItsCodeAndQuantity) {
  CopyWithSides("51", "00010001", "50.1", "", "5.000");
  // Linked after the copy was made, so the sheet sees only what the check does.
  RecordingSheet& sheet = LinkSheet();
  std::string text;
  EXPECT_EQ(J().ValidateAccounts(&text, true), 0);
  EXPECT_EQ(F("LD_CODE"), "");
  EXPECT_DOUBLE_EQ(N("D_QUANT"), 0);
  EXPECT_DOUBLE_EQ(N("ERR"), 0);
  // Dropping the code and quantity changes what the sheet holds, so the posting is taken out and
  // put back. The first call must still carry the old code 00010001, or the sheet would be asked
  // to remove something it was not given.
  EXPECT_EQ(sheet.calls.size(), 2u);
  EXPECT_TRUE(sheet.calls[0].debitCode == "00010001" && !sheet.calls[0].add);
  // The same sides again, answered from what a pass kept: the code goes too.
  CJournalHandler::SideAnswers answers;
  // Each round needs a fresh copy, because the check has already emptied the code and quantity of
  // the last one. Round 0 fills the answers and round 1 works from them.
  for (int round = 0; round < 2; ++round) {
    CopyWithSides("51", "00010001", "50.1", "", "5.000");
    EXPECT_EQ(J().ValidateAccounts(&text, true, &answers), 0);
    EXPECT_EQ(F("LD_CODE"), "");
    EXPECT_DOUBLE_EQ(N("D_QUANT"), 0);
  }
}

TEST_F(JournalCheckTest, ASectionThePlanLacksIsNamedByItsAccount) {
  GiveAccount51AMissingSection();
  CopyWithSides("51", "", "50.1", "");
  std::string text;
  EXPECT_EQ(J().ValidateAccounts(&text, true), 812);
  // The text is the account whose chart entry points to the section, not the section "0009"
  // itself.
  EXPECT_EQ(text, "51");
}

TEST_F(JournalCheckTest, ACheckThatCouldNotRunHasItsOwnMessageAndLeavesTheMark) {
  CopyWithSides("95", "", "51", "");
  std::string text;
  // Puts 819 into ERR, so that the test can tell a mark left alone from one rewritten by the
  // failed check.
  ASSERT_EQ(J().ValidateAccounts(&text, true), 819);
  RemoveTheChart();
  EXPECT_EQ(J().ValidateAccounts(&text, true), 860);
  EXPECT_EQ(text, "95");
  // A check that could not run has learned nothing about the posting, so the earlier mark 819
  // stays and 860 is only returned.
  EXPECT_DOUBLE_EQ(N("ERR"), 819);
  EXPECT_EQ(plat::LoadTemplate(860, {text}), std::string("План счетов недоступен: счет 95 не проверен!"_w));
  ui_->ClearRecords();
  EXPECT_FALSE(J().CheckAccounts(true, true, nullptr));
  EXPECT_EQ(ui_->messages.back().text, plat::LoadTemplate(860, {"95"}));
}

TEST_F(JournalCheckTest, IncludingAPostingWithAnAccountErrorIsRefused) {
  CopyWithSides("95", "", "51", "");
  // The posting starts out excluded, so that including it is a real change, and the sheet is
  // linked afterwards to catch only the refused attempts.
  T().SetFieldTextByName("B_INC", "F");
  RecordingSheet& sheet = LinkSheet();
  // The second argument decides whether the refusal is shown. The result is false either way.
  EXPECT_FALSE(J().CheckAccounts(true, false, nullptr));
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_FALSE(J().CheckAccounts(true, true, nullptr));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(819, {"95"}));
  EXPECT_FALSE(L("B_INC"));
  EXPECT_TRUE(sheet.calls.empty());
}

TEST_F(JournalCheckTest, IncludingAPostingTheFilterHidesExcludesItOrAsks) {
  J().SetFilterTexts("51", "", "", "");
  J().FilterByAccount();
  ASSERT_TRUE(Stand("103030004"));  // 50.1 / 51
  bool hidden = false;
  // Without messages the filter wins: the call succeeds, but the posting ends up excluded and
  // hidden is set.
  EXPECT_TRUE(J().CheckAccounts(true, false, &hidden));
  EXPECT_FALSE(L("B_INC"));
  EXPECT_TRUE(hidden);

  // With messages the user decides. No makes the call fail and leaves the posting excluded, while
  // Yes includes it although the filter still hides it.
  Ask(false);
  EXPECT_FALSE(J().CheckAccounts(true, true, &hidden));
  EXPECT_FALSE(L("B_INC"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(822));

  Ask(true);
  // Reset so that the true expected below comes from this call and not from the first one.
  hidden = false;
  EXPECT_TRUE(J().CheckAccounts(true, true, &hidden));
  EXPECT_TRUE(L("B_INC"));
  EXPECT_TRUE(hidden);
}

TEST_F(JournalCheckTest, ExcludingAndIncludingAgainLeavesTheSheetAsItWas) {
  ASSERT_TRUE(Stand("103040006"));
  RecordingSheet& sheet = LinkSheet();
  EXPECT_TRUE(J().CheckAccounts(false, true, nullptr));
  EXPECT_FALSE(L("B_INC"));
  EXPECT_TRUE(J().CheckAccounts(true, true, nullptr));
  EXPECT_TRUE(L("B_INC"));
  // Each change of B_INC reaches the sheet in two calls, so excluding and including again make
  // four, and additions and removals must cancel out.
  EXPECT_EQ(sheet.calls.size(), 4u);
  EXPECT_TRUE(sheet.Balanced());
}

TEST_F(JournalCheckTest, ClearingASideAsksAboutItsDocumentFirst) {
  MakeDocumentBase({{{"CODE", "000001"}, {"DOC_NUM", "12"}, {"B_CODE", "103030004000001"}}});
  ChoiceWnd window(30, 2);
  ASSERT_TRUE(Stand("103030004"));
  GiveDebitDocument("000001");
  RecordingSheet& sheet = LinkSheet();
  // The question comes before any change. After No the account, the document and the sheet are all
  // as before.
  Ask(false);
  EXPECT_FALSE(J().SetSideAccount("", true, true, &window, true));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(816, {"Приходный кассовый ордер"_w, "12"}));
  EXPECT_EQ(F("D_COUNT"), "50.1");
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_TRUE(sheet.calls.empty());

  Ask(true);
  EXPECT_TRUE(J().SetSideAccount("", true, true, &window, true));
  EXPECT_EQ(F("D_COUNT"), "");
  EXPECT_FALSE(L("D_ISDOC"));
  EXPECT_EQ(F("D_DCODE"), "");
  EXPECT_TRUE(Documents().empty());
  // Out of the sheet, and not back: the posting has no debit now.
  EXPECT_EQ(sheet.calls, (std::vector<Seen>{{false, 10000, "50.1", "51", "", "", 0, 0, true}}));
}


TEST_F(JournalCheckTest, ANewAccountOfTheSameTwoCharactersKeepsTheDocument) {
  MakeDocumentBase({{{"CODE", "000001"}, {"DOC_NUM", "12"}, {"B_CODE", "103030004000001"}}});
  ChoiceWnd window(30, 2);
  ASSERT_TRUE(Stand("103030004"));
  GiveDebitDocument("000001");
  RecordingSheet& sheet = LinkSheet();
  // Sets the current user, so that U_CODE below shows who changed the side.
  SetSysVarText(SysVar::User_Code, "01");
  // 50.1 and 50.2 share their first two characters, "50", so the document still fits: no question
  // is asked and no choice window opens.
  EXPECT_TRUE(J().SetSideAccount("50.2", false, true, &window, true));
  EXPECT_EQ(F("D_COUNT"), "50.2");
  EXPECT_TRUE(L("D_ISDOC"));
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(window.opened.empty());
  EXPECT_EQ(F("U_CODE"), "01");
  // Only the first and last calls are pinned: out under the old account, in under the new one.
  EXPECT_EQ(sheet.calls.front(), (Seen{false, 10000, "50.1", "51", "", "", 0, 0, true}));
  EXPECT_EQ(sheet.calls.back(), (Seen{true, 10000, "50.2", "51", "", "", 0, 0, true}));
}


TEST_F(JournalCheckTest, AnotherAccountIsChosenFirstAndThenTheDocumentQuestionAsked) {
  MakeDocumentBase({{{"CODE", "000001"}, {"DOC_NUM", "12"}, {"B_CODE", "103030004000001"}}});
  ChoiceWnd window(30, 2);
  // The account check rejects 95, so the chart, base 25, is opened for a choice. The answer 51
  // differs from 50.1 in its first two characters, which is what brings up the document question.
  window.chosen = {"51   "};
  // 99 is a count the messages do not reach here, so the 0 expected later proves both that the
  // window opened and that nothing had been asked by then.
  std::size_t messagesAtChoice = 99;
  window.onOpen = [&] { messagesAtChoice = ui_->messages.size(); };
  ASSERT_TRUE(Stand("103030004"));
  GiveDebitDocument("000001");
  Ask(true);
  EXPECT_TRUE(J().SetSideAccount("95", false, true, &window, true));
  ASSERT_EQ(window.opened.size(), 1u);
  EXPECT_EQ(window.opened[0].first, 25);
  EXPECT_EQ(messagesAtChoice, 0u);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(816, {"Приходный кассовый ордер"_w, "12"}));
  EXPECT_EQ(F("D_COUNT"), "51");
  EXPECT_TRUE(Documents().empty());
}


TEST_F(JournalCheckTest, AChoiceGivenUpChangesNothing) {
  MakeDocumentBase({{{"CODE", "000001"}, {"DOC_NUM", "12"}, {"B_CODE", "103030004000001"}}});
  ChoiceWnd window(30, 2);
  ASSERT_TRUE(Stand("103030004"));
  GiveDebitDocument("000001");
  RecordingSheet& sheet = LinkSheet();
  // Account 60 is in the cases that fail with 820, so a choice is needed. With nothing in chosen
  // the window is given up and the call returns false.
  EXPECT_FALSE(J().SetSideAccount("60", false, true, &window, true));
  EXPECT_EQ(window.opened.size(), 1u);
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(F("D_COUNT"), "50.1");
  EXPECT_TRUE(L("D_ISDOC"));
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_TRUE(sheet.Balanced());
  // The posting had been taken out of the sheet, and giving up the choice puts it back with the
  // same values. A missing second call would leave the sheet short by this posting.
  EXPECT_EQ(sheet.calls.size(), 2u);
}


TEST_F(JournalCheckTest, TheSidesQuantityIsKeptAcrossANewAccount) {
  ChoiceWnd window(78, 2);  // a window that asks no quantities
  // The choice here is the analytic object for 41.2, not an account: 41.2 itself is accepted as
  // given.
  window.chosen = {"00030002"};
  MakeOwn("103040006");
  ASSERT_TRUE(Stand("103040006"));  // 41.1 00030001, 100 pieces
  EXPECT_TRUE(J().SetSideAccount("41.2", false, true, &window, true));
  EXPECT_EQ(F("D_COUNT"), "41.2");
  EXPECT_EQ(F("LD_CODE"), "00030002");
  EXPECT_DOUBLE_EQ(N("D_QUANT"), 100);
  EXPECT_TRUE(L("B_INC"));
}


TEST_F(JournalCheckTest, ANewAccountTheFilterRejectsTakesThePostingOutOfTheTurnovers) {
  // The filter text 50 also covers 50.1, so the posting passes before the change, and 51 on the
  // debit side then fails it.
  J().SetFilterTexts("50", "", "", "");
  J().FilterByAccount();
  ChoiceWnd window(30, 2);
  ASSERT_TRUE(Stand("103030004"));
  RecordingSheet& sheet = LinkSheet();
  EXPECT_TRUE(J().SetSideAccount("51", false, true, &window, true));
  EXPECT_EQ(F("D_COUNT"), "51");
  EXPECT_FALSE(L("B_INC"));
  EXPECT_TRUE(ui_->messages.empty());
  ASSERT_FALSE(sheet.calls.empty());
  // The new account is stored and the posting still reaches the sheet, but marked as not included.
  EXPECT_FALSE(sheet.calls.back().included);
}


TEST_F(JournalCheckTest, ASideOfAPostingOfAnotherBaseKeepsItsAccount) {
  ChoiceWnd window(30, 2);
  ASSERT_TRUE(Stand("103030004"));
  // N_OBJ names the base a posting belongs to. The same change to 50.2 succeeds for a posting of
  // the journal itself, so this field alone causes the refusal.
  T().SetFieldTextByName("N_OBJ", "50");
  EXPECT_FALSE(J().SetSideAccount("50.2", false, true, &window, true));
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(F("D_COUNT"), "50.1");
}

TEST_F(JournalCheckTest, TheSidesAreNamedByTheirObjectOrTheirAccount) {
  std::string name;
  ASSERT_TRUE(Stand("103040006"));
  // False asks for the debit side and true for the credit side. A side with an analytic object
  // takes the object's name, and one without takes the account's name from the chart.
  J().GetAccountName(&name, false);
  EXPECT_EQ(name, std::string("Чайник электрический (100)"_w));
  J().GetAccountName(&name, true);
  EXPECT_EQ(name, std::string("ООО \"Бета-Снаб\""_w));
  ASSERT_TRUE(Stand("103030004"));
  J().GetAccountName(&name, false);
  EXPECT_EQ(name, std::string("Касса организации"_w));
  J().GetAccountName(&name, true);
  EXPECT_EQ(name, std::string("Расчетные счета"_w));
  // Drops the fixture's hold on the journal. With the base closed the name must come back empty
  // and not keep the last one found.
  scope_.reset();
  ASSERT_FALSE(T().IsOpen());
  J().GetAccountName(&name, true);
  EXPECT_EQ(name, "");
}

TEST_F(JournalCheckTest, AnAnalyticFilterIsCaptionedByTheObjectsName) {
  // The third text is the debit side's analytic code, and the filter then tests LD_CODE alone.
  J().SetFilterTexts("", "", "00030001", "");
  J().FilterByAccount();
  EXPECT_EQ(J().FilterExpression(), "LD_CODE='00030001'");
  EXPECT_EQ(J().FilterCaption(), std::string("Д <Чайник электрический>"_w));
  ASSERT_TRUE(T().SetFilter(J().FilterExpression()));
  int n = 0;
  for (T().GoTop(false); !T().IsEof(); T().Skip(1, false)) ++n;
  // Of the 49 delivered postings only the one that opens 103040006 has this code on its debit
  // side.
  EXPECT_EQ(n, 1);
}
