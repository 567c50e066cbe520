// The windows of the documents, payments, register and declarations over
// the delivered windows register: what they show and what their behaviours
// do with the example organisation's March 2004.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acct/DeclHandler.h"
#include "acct/DeclListView.h"
#include "acct/DeclView.h"
#include "acct/DocPayView.h"
#include "acct/RegDocView.h"
#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/acct/doc_fixture.h"
#include "tests/acct/recording_window.h"
#include "tests/acct/window_cells.h"
#include "db/TreeSource.h"
#include "wnd/TblWnd.h"

namespace accttest {
namespace {

// Checks windows from the user's side: a test opens a window by number, moves its current row,
// runs a choice, menu command or cell edit, and compares the shown text or the records beneath.
// Moving a window's row also moves the record of its base, so the field readers F, L, N, PF and PN
// see what the window stands on. Where a child window would need a user, a recording or choosing
// window is put in its place. Settings and system variables are written before the window opens or
// acts. SetUp clears the recorded messages, so Texts() holds just what the test caused, and
// TearDown closes windows that are still open.
class DocWindowTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_->LoadWindowsRegister());
    ui_->ClearRecords();
  }
  void TearDown() override {
    // Windows opened from others come first: 56 and 66 before 49, 68 before 62, 45 and 48 before
    // 47. A child is thus closed while its opener still exists.
    for (int n : {56, 45, 48, 66, 68, 49, 54, 50, 57, 62, 47})
      if (CWndBase* w = app_->GetWindow(n); w && w->m_open) w->Close();
    DocTest::TearDown();
  }
  CTblWnd* Open(int number) {
    // Null stands both for a refused opening and for a window that is not a table window, so
    // callers assert the result before using it.
    if (!app_->OpenWindow(number, nullptr, false)) return nullptr;
    return dynamic_cast<CTblWnd*>(app_->GetWindow(number));
  }
  // Every row's shown text of the column of heading, joined by ";".
  static std::string Cells(CTblWnd& w, const std::string& heading) {
    const int c = ColumnOfHeading(w, heading);
    // A missing column comes back as text, so the comparison fails with the heading in its message
    // instead of indexing with -1.
    if (c < 0) return "<no column " + heading + ">";
    std::string out;
    for (int row = 0; row < w.GetRowCount(); ++row) out += ShownCell(w, row, c) + ";";
    return out;
  }
  static std::string Footer(CTblWnd& w, const std::string& heading) {
    const int c = ColumnOfHeading(w, heading);
    // Footers are kept in the ANSI code page while the literals here are UTF-8, hence the
    // conversion before comparing.
    return c < 0 ? "<no column>" : plat::AnsiToUtf8(w.m_columns[static_cast<std::size_t>(c)].m_footer);
  }
  std::string Texts() {
    std::string out;
    for (const auto& m : ui_->messages) out += plat::AnsiToUtf8(m.text) + "\n";
    return out;
  }
};

TEST_F(DocWindowTest, TheRegistersWindowsShowTheirClassesWithTheirTotals) {
  struct Case {
    int window;
    const char* codes;
    const char* total;
  };
  // The two windows split the five documents by class, and their footers equal the totals of
  // sections 00010001 and 00010002 in the register.
  for (const Case& c : {Case{49, "000002;000004;", "153400.00"}, Case{54, "000001;000003;000005;", "147500.00"}}) {
    CTblWnd* w = Open(c.window);
    ASSERT_NE(w, nullptr) << c.window << " " << Texts() << g_pEvaluator->m_detail;
    EXPECT_EQ(Cells(*w, "Номер"), c.codes);
    EXPECT_EQ(Footer(*w, "Сумма"), c.total);
    w->Close();
  }
}

TEST_F(DocWindowTest, TheRegistersSectionsShowTheirTotalsAndTheGroupOpensOnItsSections) {
  CTblWnd* w = Open(62);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Cells(*w, "Раздел"), "Счета-фактуры;Прочие документы;");
  w->SetCurrentRow(0);
  // Going in replaces the rows of the same window with the group's subsections, so the second
  // Cells call reads through the same pointer.
  ASSERT_TRUE(w->GoIn());
  EXPECT_EQ(Cells(*w, "Раздел"), "Выставленные;Полученные;");
  CValue total;
  // The short code '1' finds the group stored as 0001; its total is the sum of both subsections.
  ASSERT_TRUE(EvalText("NL_SUM('1')", &total));
  EXPECT_EQ(total.Deref().GetNumber(), 300900);
}

TEST_F(DocWindowTest, TheCardOfADocumentShowsItsItemsAndTheStockMarkWritesItsField) {
  CTblWnd* docs = Open(49);
  ASSERT_NE(docs, nullptr);
  // Row 1 is document 000004, the second of the codes window 49 shows.
  docs->SetCurrentRow(1);
  ASSERT_TRUE(docs->GoIn());
  auto* card = dynamic_cast<CTblWnd*>(app_->GetWindow(56));
  ASSERT_TRUE(card && card->m_open);
  const std::string items = Cells(*card, "Реквизит");
  EXPECT_NE(items.find("Складской учёт"), std::string::npos) << items;
  EXPECT_NE(items.find("Строка декларации"), std::string::npos) << items;
  EXPECT_TRUE(L("ISVED"));  // a waybill's document, marked for the stock
  int stock = -1;
  for (int row = 0; row < card->GetRowCount() && stock < 0; ++row) {
    // The item's name is read from the current record of base 32, so the row has to be made
    // current before each comparison. The loop ends at the first match and leaves stock at -1 if
    // there is none.
    card->SetCurrentRow(row);
    if (plat::AnsiToUtf8(plat::Trim(GetTable(32)->GetFieldStringByName("F_NAME"))) == "Складской учёт") stock = row;
  }
  ASSERT_GE(stock, 0);
  card->SetCurrentRow(stock);
  ASSERT_TRUE(card->SetColumnValue(1, CValue(false), false, true));
  // The write goes through the card's row to a field of the document, and the document must still
  // be the current record afterwards.
  EXPECT_EQ(F("CODE"), "000004");
  EXPECT_FALSE(L("ISVED"));
  card->Close();
}

// Window 50 whose choice child runs in place: the register's window opens
// for a choice from it, the rows named are selected and the choice taken.
class ChoosingPayments : public CTblWnd {
 public:
  explicit ChoosingPayments(int number) : CTblWnd(number, 2) {}
  // Plays the user's part inside the call: the choice is opened, made and closed before this
  // returns, so AddRecord goes on as if a dialog had ended. The result is what the choice left in
  // Last_S; a missing or non-logical value counts as nothing chosen.
  bool OpenChildWindow(int number, const CValue*, bool) override {
    chooser = number;
    // Taken now because AddRecord clears the default date once the choice is over; a test reading
    // it later would find it blank.
    defaultDate = DateText(dynamic_cast<CPaymentHandler*>(GetTable(47)->m_pHandler)->m_defaultDate);
    CWndBase* docs = g_pSystemApp->GetWindow(number);
    if (!docs || !::OpenWindow(docs, this, false, true, nullptr, false)) return false;
    auto* table = dynamic_cast<CTblWnd*>(docs);
    for (int row = 0; row < table->GetRowCount(); ++row) {
      // Makes the row's document the current record of base 51, from which the code is then read.
      table->SetCurrentRow(row);
      const std::string code(plat::Trim(GetTable(51)->GetFieldStringByName("CODE")));
      for (const std::string& c : codes)
        if (c == code) table->SelectRow(row);
    }
    // Asking for the choice's action is the step that adds the payments for the selected rows, so
    // it has to come before the window is closed.
    action = docs->View()->GetChoiceAction();
    docs->Close();
    const CValue* chosen = SysVarValue(SysVar::Last_S);
    return chosen && chosen->Deref().Type() == VT_LOGICAL && chosen->Deref().GetLogical();
  }
  std::vector<std::string> codes;
  int chooser = 0;
  int action = 0;
  std::string defaultDate;
};

TEST_F(DocWindowTest, ANewPaymentIsAddedByChoosingItsDocument) {
  auto* w = Place(new ChoosingPayments(50));
  ASSERT_TRUE(w->CreateViewHandler());
  auto* view = dynamic_cast<CRegDocView*>(w->View());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->CanShow(0));
  w->codes = {"000004"};
  int record = 0;
  EXPECT_TRUE(view->AddRecord(false, &record));
  EXPECT_EQ(w->chooser, 49);
  EXPECT_EQ(w->defaultDate, "15.03.2004");
  EXPECT_EQ(w->action, CDocPayView::kActionEsc);
  EXPECT_TRUE(w->m_reloadPending);
  // The document of 35400 had 20000 paid, so the new payment takes the remaining 15400 and the sum
  // reaches the full amount.
  EXPECT_DOUBLE_EQ(Pays().SumPayments("2004000004"), 35400);
  // The payment's key is the year, the document's code and the payment's number within the
  // document: 2004, 000004, 01.
  ASSERT_TRUE(Pay().Seek("200400000401", false, tbl::kSeekExact));
  EXPECT_EQ(PN("D_RSUM"), 15400);
  // The digits 0319 are 19 March. The default date was 15 March, and a payment may not precede its
  // document, so the later date wins.
  EXPECT_EQ(PF("B_CODE"), "103190000");  // the document's date, later than the default
  EXPECT_FALSE(Pays().m_defaultDate.Deref().GetDate());
}

TEST_F(DocWindowTest, AnAmountTypedIntoAPaymentInTheJournalIsRefusedAndIntoANewOneSharedOut) {
  ASSERT_TRUE(StandOn("000004"));
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", nullptr));  // 15 400, not in the journal
  CTblWnd* w = Open(50);
  ASSERT_NE(w, nullptr);
  const int amount = ColumnOfHeading(*w, "Сумма");
  // Tells the two payments of document 000004 apart by N_PP, blank for the journal's and "01" for
  // the added one. On success the found row stays current; -1 means no such row.
  auto rowOf = [&](const std::string& npp) {
    for (int row = 0; row < w->GetRowCount(); ++row) {
      w->SetCurrentRow(row);
      if (PF("CODE") == "000004" && PF("N_PP") == npp) return row;
    }
    return -1;
  };
  const int journal = rowOf("");
  ASSERT_GE(journal, 0);
  w->SetCurrentRow(journal);
  // The return value is not looked at: the refusal is proved by message 829 and by the amount
  // still being 20000.
  w->SetColumnValue(amount, CValue(10000.0), false, true);
  EXPECT_NE(Texts().find(plat::AnsiToUtf8(plat::LoadString(829))), std::string::npos) << Texts();
  EXPECT_EQ(PN("D_RSUM"), 20000);
  ASSERT_TRUE(StandOn("000004"));
  // The document's paid total still holds both payments, 20000 + 15400.
  EXPECT_EQ(N("D_RALL"), 35400);

  const int added = rowOf("01");
  ASSERT_GE(added, 0);
  w->SetCurrentRow(added);
  ASSERT_TRUE(w->SetColumnValue(amount, CValue(10000.0), false, true));
  Pay().SetOrder(2);
  ASSERT_TRUE(Pay().Seek("200400000401", false, tbl::kSeekExact));
  // The typed amount includes VAT at 18 %: 10000 * 18 / 118 = 1525.42 is the tax, and 8474.58 is
  // left as the base. The two parts must add up to the amount typed.
  EXPECT_EQ(PF("D_SUM1"), "8474.58");
  EXPECT_EQ(PF("D_SUM2"), "1525.42");
  ASSERT_TRUE(StandOn("000004"));
  // Changing the payment carries over to the document: 20000 + 10000.
  EXPECT_EQ(N("D_RALL"), 30000);
}

TEST_F(DocWindowTest, TheWaybillTransferOpensFromTheInvoicesReceivedOnly) {
  SetAcctSetting(AcctSetting::IsTo, CValue("1"));
  for (int number : {54, 49}) {
    auto* w = Place(new CRecordingWindow(number));
    auto view = std::make_unique<CDocPayView>();
    // The view finds its window through m_pOwner, so this is set before a command is run.
    // Ownership passes to the window below, and the raw pointer serves for the calls.
    view->m_pOwner = w;
    CDocPayView* v = view.get();
    w->m_pViewHandler = std::move(view);
    v->HandleCommand(CDocPayView::kTransferWaybills);
    // The same command is sent once to the view and once through the application, which is why
    // window 54 must show two openings.
    app_->OnWindowCommand(w, CDocPayView::kTransferWaybills);
    if (number == 54) {
      ASSERT_EQ(w->openings.size(), 2u);
      EXPECT_EQ(w->openings[0].window, 58);
      EXPECT_EQ(w->openings[0].start, "1");
    } else {
      EXPECT_TRUE(w->openings.empty());
    }
  }
}

// Follows a registration through its working copy. Window 66 is opened over the current row of
// window 49 and puts the entry, existing or new, into base 59. The tests edit that copy and close
// the window, and closing carries the result to base 57 or deletes the entry. Entry() then reads
// the register through a scope of its own, so it does not depend on the window still being open.
class DocRegWindowTest : public DocWindowTest {
 public:
  void SetUp() override {
    DocWindowTest::SetUp();
    if (HasFatalFailure()) return;
    docs_ = Open(49);
    ASSERT_NE(docs_, nullptr);
  }
  // Window 66 opened from window 49 on the document of code.
  bool Register(const std::string& code) {
    for (int row = 0; row < docs_->GetRowCount(); ++row) {
      // The registration works on the opener's current document, so the row is moved first. A code
      // the window does not list gives false, the same as a refused opening.
      docs_->SetCurrentRow(row);
      if (F("CODE") == code) return ::OpenWindow(app_->GetWindow(66), docs_, false, false, nullptr, false);
    }
    return false;
  }
  static CDbTable& Work() { return *GetTable(59); }
  static CDbTable& Reg() { return *GetTable(57); }
  // The entry of a link key as "B_CODE|D_SUM|ISREG", "<none>" without one.
  static std::string Entry(const std::string& link) {
    // Order 3 is the index by link key, which lets the entry be found from its document without
    // knowing its number.
    CTableUseScope s(57, 3);
    if (!s.Open(false) || !Reg().Seek(link, false, tbl::kSeekExact)) return "<none>";
    return std::string(plat::Trim(Reg().GetFieldStringByName("B_CODE"))) + "|" +
           Reg().GetFieldStringByName("D_SUM") + "|" + (Reg().GetLogicalByName("ISREG") ? "T" : "F");
  }

 protected:
  CTblWnd* docs_ = nullptr;
};

TEST_F(DocRegWindowTest, AnExistingEntryIsEditedInItsCopyAndClosingUnregisteredDeletesIt) {
  ASSERT_TRUE(Register("000004"));
  EXPECT_EQ(std::string(plat::Trim(Work().GetFieldStringByName("B_CODE"))), "103190004");
  EXPECT_EQ(Work().GetFieldDoubleByName("D_SUM"), 35400);
  // The mark is cleared in the copy alone; the register itself changes when window 66 closes.
  Work().SetFieldTextByName("ISREG", "F");
  ASSERT_TRUE(Work().Commit(true));
  app_->GetWindow(66)->Close();
  EXPECT_EQ(Entry("5112004000004"), "<none>");
  ASSERT_TRUE(StandOn("000004"));
  EXPECT_FALSE(L("ISPREP"));
}

TEST_F(DocRegWindowTest, ANewEntryIsNumberedAndTakesTheCopy) {
  AddDocument({{"YEAR", "2004"}, {"TYPE", "2"}, {"CODE", "000009"}, {"B_CODE", "103190000"},
               {"D_SALL", "100"}, {"ISPREP", "F"}});
  // Window 49 was opened by SetUp, before this document existed, so its rows have to be read again
  // for Register to find it.
  app_->GetWindow(49)->Reload(nullptr, false, false);
  ASSERT_TRUE(Register("000009"));
  EXPECT_EQ(std::string(plat::Trim(Work().GetFieldStringByName("N_KEY"))), "5112004000009");
  Work().SetFieldTextByName("ISREG", "T");
  Work().SetFieldTextByName("D_SUM", "100");
  Work().SetFieldTextByName("NODE", "00010001");
  ASSERT_TRUE(Work().Commit(true));
  app_->GetWindow(66)->Close();
  // The number takes the document's date, 19 March, and the next running number after the five
  // delivered entries, 0006. The amount and the mark come from the copy.
  EXPECT_EQ(Entry("5112004000009"), "103190006|100|T");
  ASSERT_TRUE(StandOn("000009"));
  // Registering also sets the document's own flag, the counterpart of its clearing on deletion.
  EXPECT_TRUE(L("ISPREP"));
}

TEST_F(DocRegWindowTest, AnEntryAnotherUserHoldsIsNotOpened) {
  CDbTable other;
  // A second handle on the same file under another alias plays the other user, since a lock held
  // by the register's own handle would not stand in its own way.
  ASSERT_NE(other.Open(Reg().GetFilePath(0), "DOCREG2", true, false, 0), 0);
  // Record 4 is the entry of document 000004, so the lock falls on the entry that the registration
  // wants to edit.
  other.GoTo(4, false);
  ASSERT_TRUE(other.Lock(true));
  EXPECT_FALSE(Register("000004"));
  EXPECT_FALSE(app_->GetWindow(66)->m_open);
  // The lock and the second handle are given up before the fixture closes the register's tables.
  other.Unlock(true);
  other.Close();
}

// The windows' context menus: a document's and a payment's journal link and
// a document's registration, run as a user picks them.
TEST_F(DocRegWindowTest, TheContextMenusTakeADocumentOutOfTheJournalAndRegisterIt) {
  // The popups exist once the main menu has been created; without it FindPopup would have nothing
  // to find.
  ASSERT_TRUE(app_->CreateMainMenu());
  struct Case {
    int window;
    int menu;
    std::vector<int> items;
  } cases[] = {{49, 10, {33190, 33191, 33192}},
               {54, 10, {33190, 33191, 33192}},
               {50, 11, {33193, 33194}},
               {57, 11, {33193, 33194}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Window 49 is already open from SetUp and is needed again below, so it is reused here and
    // left open.
    CTblWnd* w = c.window == 49 ? docs_ : Open(c.window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_windowMenu, c.menu);
    if (w != docs_) w->Close();
    ASSERT_NE(app_->FindPopup(c.menu), nullptr);
    EXPECT_EQ(app_->FindPopup(c.menu)->m_itemIds, c.items);
  }
  // Document 000002 is in the journal: "Отменить проведение" asks, and Yes
  // takes it out.
  ASSERT_TRUE(StandOn("000002"));
  for (int row = 0; row < docs_->GetRowCount(); ++row) {
    docs_->SetCurrentRow(row);
    if (F("CODE") == "000002") break;
  }
  ASSERT_EQ(F("CODE"), "000002");
  // The question is asked inside MenuCommand, so the answer has to be waiting before the call.
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  docs_->MenuCommand(33191, false);
  EXPECT_FALSE(L("ISCONT"));
  // Out of the journal the number keeps its date part, 0312 for 12 March, and its running part
  // becomes 0000.
  EXPECT_EQ(F("B_CODE"), "103120000");
  // "Зарегистрировать" opens the registration over it.
  docs_->MenuCommand(33192, false);
  ASSERT_TRUE(app_->GetWindow(66)->m_open);
  EXPECT_EQ(std::string(plat::Trim(Work().GetFieldStringByName("N_KEY"))), "5112004000002");
}

// The card window's context menu builds the current card's schedule again:
// the laptop's 36 months come back after its rows were deleted.
TEST_F(DocWindowTest, TheCardWindowsMenuBuildsTheCurrentCardsSchedule) {
  ASSERT_TRUE(app_->CreateMainMenu());
  ASSERT_NE(app_->FindPopup(12), nullptr);
  EXPECT_EQ(app_->FindPopup(12)->m_itemIds, (std::vector<int>{33195}));
  CTblWnd* cards = Open(77);
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(cards->m_windowMenu, 12);
  int row = 0;
  // Leaves the laptop's card current for the menu command. If the loop runs to the end, row equals
  // the row count, which the assertion after it catches.
  for (; row < cards->GetRowCount(); ++row) {
    cards->SetCurrentRow(row);
    if (plat::Trim(GetTable(64)->GetFieldStringByName("T_CODE")) == "O00001") break;
  }
  ASSERT_LT(row, cards->GetRowCount());
  // Opens the schedule anew at each call, so the count comes from the table and not from a
  // position left by earlier steps. -1 keeps a failed opening apart from an empty schedule.
  auto laptopMonths = [] {
    CTableUseScope s(66, 0);
    if (!s.Open(false)) return -1;
    CDbTable& t = *GetTable(66);
    int n = 0;
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false))
      if (plat::Trim(t.GetFieldStringByName("CODE")) == "O00001") ++n;
    return n;
  };
  EXPECT_EQ(laptopMonths(), 36);
  {
    CTableUseScope s(66, 0);
    ASSERT_TRUE(s.Open(false));
    CDbTable& t = *GetTable(66);
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false))
      if (plat::Trim(t.GetFieldStringByName("CODE")) == "O00001") {
        ASSERT_TRUE(t.Delete());
      }
    t.Commit(false);
  }
  // Shows that the schedule is really gone, so the 36 rows counted at the end can come from the
  // menu command alone.
  ASSERT_EQ(laptopMonths(), 0);
  cards->MenuCommand(33195, false);
  EXPECT_EQ(laptopMonths(), 36);
}

TEST_F(DocWindowTest, TheDeclarationsCalculateWhenReadOnlyAndShowTheLastResultsOtherwise) {
  CDeclHandler* decl = CDeclListView::Handler();
  ASSERT_NE(decl, nullptr);
  // The setting is read as the window opens, so it is changed while the window is closed, before
  // each of the three openings.
  SetAcctSetting(AcctSetting::SAF_DOCS, CValue(false));
  CTblWnd* w = Open(47);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->m_readOnly);
  EXPECT_EQ(Cells(*w, "Результат"), ";");  // nothing calculated yet
  w->Close();
  SetAcctSetting(AcctSetting::SAF_DOCS, CValue(true));
  w = Open(47);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->m_readOnly);
  // Results are kept while the read-only window is open, and the flag has to fall again on
  // closing, or the next opening would inherit it.
  EXPECT_TRUE(decl->m_keepResults);
  EXPECT_EQ(Cells(*w, "Результат"), "5400.00;");
  w->Close();
  EXPECT_FALSE(decl->m_keepResults);
  SetAcctSetting(AcctSetting::SAF_DOCS, CValue(false));
  w = Open(47);
  ASSERT_NE(w, nullptr);
  // The figure is still shown although the window is editable again: it was stored by the
  // read-only run and survives the change of mode.
  EXPECT_EQ(Cells(*w, "Результат"), "5400.00;");  // the last results, not calculated again
}

TEST_F(DocWindowTest, AnUnresolvedReferenceOpensItsWindowAtTheNextIdleUpdateOnce) {
  auto* w = Place(new CRecordingWindow(47));
  auto view = std::make_unique<CDeclListView>();
  view->m_pOwner = w;
  CDeclListView* v = view.get();
  w->m_pViewHandler = std::move(view);
  CDeclHandler* decl = CDeclListView::Handler();
  decl->m_secondWritten = true;
  v->OnIdleUpdate();
  // The first update opens the window and clears the flag; the second finds it cleared. Without
  // the clearing, window 48 would open again at each idle moment.
  v->OnIdleUpdate();
  ASSERT_EQ(w->openings.size(), 1u);
  EXPECT_EQ(w->openings[0].window, 48);
  EXPECT_FALSE(decl->m_secondWritten);
}

TEST_F(DocWindowTest, TheDeclarationsWindowNamesItsResultColumnsAndTakesTheCalculationSettings) {
  CTblWnd* list = Open(47);
  ASSERT_NE(list, nullptr);
  // Set before GoIn, because window 45 takes over the calculation settings while it opens.
  SetAcctSetting(AcctSetting::NO_RCNTS, CValue(true));
  ASSERT_TRUE(list->GoIn());
  auto* w = dynamic_cast<CTblWnd*>(app_->GetWindow(45));
  ASSERT_TRUE(w && w->m_open);
  auto* view = dynamic_cast<CDeclView*>(w->View());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->m_useSecond);
  EXPECT_TRUE(view->m_problemsOnly);
  const int first = ColumnOfHeading(*w, "Налоговая база");
  // The next column is reached by index, first + 1, so a heading that is not found must stop the
  // test here.
  ASSERT_GE(first, 0);
  EXPECT_EQ(plat::AnsiToUtf8(w->m_columns[static_cast<std::size_t>(first + 1)].m_heading), "Сумма НДС");
}

TEST_F(DocWindowTest, AnEntryAddedInASectionMovesItsGroupsTotal) {
  CTblWnd* w = Open(62);
  ASSERT_NE(w, nullptr);
  w->SetCurrentRow(0);
  ASSERT_TRUE(w->GoIn());
  w->SetCurrentRow(0);  // Выставленные
  ASSERT_TRUE(w->GoIn());
  auto* docs = dynamic_cast<CTblWnd*>(app_->GetWindow(68));
  ASSERT_TRUE(docs && docs->m_open);
  CDbTable& totals = *GetTable(58);
  // Going in twice has left the totals base on the subsection 00010001.
  EXPECT_EQ(totals.GetFieldDoubleByName("N_SUM2"), 153400);
  // The amount written through the column moves the section's total.
  CDbTable& reg = *GetTable(57);
  ASSERT_TRUE(reg.AppendBlank());
  reg.SetFieldTextByName("B_CODE", "103200009");
  reg.SetFieldTextByName("NODE", "00010001");
  ASSERT_TRUE(reg.Commit(true));
  // The order inside LIST matters. The total takes the new amount less the old one while D_SUM
  // still holds the old: 153400 + 1000 - 0. With the two assignments swapped it would add 1000 -
  // 1000 and not move.
  ASSERT_TRUE(EvalText("LIST(NSUMS->N_SUM := NSUMS->N_SUM + 1000 - DOCREG->D_SUM, DOCREG->D_SUM := 1000)", nullptr));
  // The expression wrote past the window, which therefore has to be told of the change; closing
  // then passes it on to the opener and the group.
  docs->m_modified = true;
  docs->Close();
  EXPECT_TRUE(w->m_reloadPending);
  // The record is looked up again because closing may have moved the base. The group's 300900
  // grows by the same 1000.
  totals.SetOrder(1);
  ASSERT_TRUE(totals.Seek("0001", true));
  EXPECT_EQ(totals.GetFieldDoubleByName("N_SUM"), 301900);
}

TEST_F(DocWindowTest, NaccountTotalsTheMonthsAskedInTheWindowsScope) {
  auto* w = Place(new CRecordingWindow(41));
  w->m_pTable = GetTable(51);
  // The function works in the scope of the current window, so a placed window over the document
  // base is made current before the calls.
  g_pSystemApp->m_pCurWindow = w;
  struct Case {
    const char* call;
    double group;
  };
  // The entries lie in March, so a range counts when it includes month 3. A date given as the last
  // month stands for its month: 1 to 10 April takes March in, 4 to 10 April does not. A last month
  // before the first gives zero.
  for (const Case& c : {Case{"NACCOUNT(3, 3)", 300900}, Case{"NACCOUNT(5, 3)", 0}, Case{"NACCOUNT()", 300900},
                        Case{"NACCOUNT(1, CTOD('10.04.04'))", 300900}, Case{"NACCOUNT(4, CTOD('10.04.04'))", 0}}) {
    CValue ok, sum;
    ASSERT_TRUE(EvalText(c.call, &ok)) << c.call;
    EXPECT_TRUE(ok.Deref().GetLogical()) << c.call;
    ASSERT_TRUE(EvalText("NL_SUM('0001')", &sum));
    EXPECT_EQ(sum.Deref().GetNumber(), c.group) << c.call;
  }
  g_pSystemApp->m_pCurWindow = nullptr;
}

TEST_F(DocWindowTest, OneDocumentsPaymentsPayItsRestAtOnce) {
  SetSysVar(SysVar::R_Work, CValue(8));
  // Names the one document by year and code, which must be set before the view is created for
  // m_oneDocument to come out true.
  SetAcctSetting(AcctSetting::CUR_DOC, CValue("2004000004"));
  auto* w = Place(new CRecordingWindow(50));
  ASSERT_TRUE(w->CreateViewHandler());
  auto* view = dynamic_cast<CRegDocView*>(w->View());
  ASSERT_TRUE(view && view->CanShow(0));
  EXPECT_TRUE(view->m_oneDocument);
  int record = 0;
  ASSERT_TRUE(view->AddRecord(false, &record));
  // With the document known there is nothing to choose, so no window is opened.
  EXPECT_TRUE(w->openings.empty());
  Pay().GoTo(record);
  EXPECT_EQ(PF("CODE"), "000004");
  EXPECT_EQ(PN("D_RSUM"), 15400);
  // 20000 + 15400 already make the full 35400, so a second payment would have no amount and is
  // refused.
  EXPECT_FALSE(view->AddRecord(false, &record));  // nothing left to pay
}

TEST_F(DocWindowTest, TheRegistersWindowChosenFromAnotherWindowAddsNothing) {
  auto* caller = Place(new CRecordingWindow(30));
  CWndBase* docs = app_->GetWindow(49);
  ASSERT_TRUE(::OpenWindow(docs, caller, false, true, nullptr, false));
  // The action is the same as for a choice from the payments window, so it alone does not show
  // whether anything was added; the unchanged sum of 20000 does.
  EXPECT_EQ(docs->View()->GetChoiceAction(), CDocPayView::kActionEsc);
  EXPECT_DOUBLE_EQ(Pays().SumPayments("2004000004"), 20000);
  docs->Close();
}

}  // namespace
}  // namespace accttest
