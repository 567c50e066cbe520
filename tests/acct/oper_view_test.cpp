// The typical operations over the delivered windows: a receipt of the
// register put into the journal through its operation's posting templates,
// the working postings of the second journal, and the templates edited from
// the kinds' window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "acct/AcctSettings.h"
#include "acct/JournalHandler.h"
#include "acct/OperView.h"
#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/Literal.h"
#include "tests/acct/doc_fixture.h"
#include "tests/acct/window_cells.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace accttest {
namespace {

// Windows and tables are numbered apart: window 51 is the tree while table 51 is the register
// behind Doc(), and window 52 shows rows of table 49 or 50.
constexpr int kTreeWindow = 51;
constexpr int kOperWindow = 52;
constexpr int kQuantityWindow = 19;

// Each test queues its steps in host_->modalSteps and then makes the call that opens the windows;
// a step runs while its window is open modally. A step that opens further windows must first push
// their steps to the front, ahead of whatever is still queued.
class OperViewTest : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    // A failed ASSERT in the base only leaves the base's own function, so it has to be asked about
    // here before its half-built state is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenDocumentBases(scope_));
    ASSERT_TRUE(app_->LoadWindowsRegister());
    ASSERT_TRUE(app_->OpenWindow(30, nullptr, false));
    Docs().m_journalWindow = 30;
    // A goods receipt like the one waybill 40 becomes.
    ASSERT_TRUE(Doc().AppendBlank());
    // The amounts agree: 6200 + 1116 = 7316. The two templates take D_SUM1 and D_SUM2, which is
    // where the expected 6200.00 and 1116.00 come from. B_CODE ends in 0000 until posting gives
    // the operation its number.
    for (auto [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"YEAR", "2004"}, {"TYPE", "1"}, {"D_TYPE", "11"}, {"CODE", "000009"}, {"B_CODE", "103310000"},
             {"D_DATE", "20040331"}, {"D_SALL", "7316"}, {"D_SUM", "7316"}, {"D_SUM1", "6200"},
             {"D_SUM2", "1116"}, {"ISCONT", "F"}})
      Doc().SetFieldTextByName(name, text);
    ASSERT_TRUE(Doc().Commit(true));
    // The key is YEAR followed by CODE, 2004 + 000009. SetJournalLink works on the current
    // document, so the register has to stand on this record when a test starts.
    ASSERT_TRUE(Doc().Seek("2004000009", true, tbl::kSeekExact));
    ui_->ClearRecords();
  }
  void TearDown() override {
    // A test that stopped halfway may leave windows open. The operation window is closed before
    // the tree that holds it, and both before the windows they were opened from.
    for (int n : {kOperWindow, kTreeWindow, 55, 30})
      if (CWndBase* w = app_->GetWindow(n); w && w->m_open) w->Close();
    scope_.reset();
    if (app_) app_->DeleteWindows(0);
    ExampleOrgTest::TearDown();
  }

  static CDbTable& Doc() { return *GetTable(51); }
  static CInvRegHandler& Docs() { return *dynamic_cast<CInvRegHandler*>(Doc().m_pHandler); }
  static CDbTable& Templates() { return *GetTable(49); }
  static CDbTable& Working() { return *GetTable(50); }
  // Gives null for a missing window and also for one of another class, so callers can test a
  // single result.
  CTblWnd* Window(int n) { return dynamic_cast<CTblWnd*>(app_->GetWindow(n)); }
  COperView* Oper() { return Window(kOperWindow) ? dynamic_cast<COperView*>(Window(kOperWindow)->View()) : nullptr; }

  // Trimming drops the field padding, and the conversion lets the result be compared with the
  // UTF-8 literals of this file.
  static std::string Text(CDbTable& t, const char* field) {
    return plat::AnsiToUtf8(plat::Trim(t.GetFieldStringByName(field)));
  }
  // A working posting as "debit/credit amount text|TYPE|N_OBJ|codes|quantities".
  static std::string WorkingRow() {
    // Reads whatever record table 50 stands on, so the caller must have positioned it, by a window
    // row or a seek.
    CDbTable& w = Working();
    if (w.IsEof()) return "<none>";
    // LD_CODE and LC_CODE are joined with no separator. A posting with neither shows as "||"
    // between N_OBJ and the quantities, as in "|1|51||0.000/0.000".
    return Text(w, "D_COUNT") + "/" + Text(w, "C_COUNT") + " " + Text(w, "SUM_VALUE") + " " +
           Text(w, "CONTENTS") + "|" + Text(w, "TYPE") + "|" + Text(w, "N_OBJ") + "|" + Text(w, "LD_CODE") +
           Text(w, "LC_CODE") + "|" + Text(w, "D_QUANT") + "/" + Text(w, "C_QUANT");
  }
  // Every row of window 52 with its working posting, ";" after each.
  std::string WorkingRows() {
    CTblWnd* w = Window(kOperWindow);
    std::string out;
    for (int row = 0; w && row < w->GetRowCount(); ++row) {
      // Making a row current also brings table 50 to that row's posting, even when the window
      // itself stands on the templates. The window is left on its last row afterwards.
      w->SetCurrentRow(row);
      out += WorkingRow() + ";";
    }
    return out;
  }
  // The postings of the journal whose key begins with prefix, each as
  // "B_CODE ROOT NPP U_CODE N_OBJ TYPE debit:code/credit:code amount ERR".
  static std::string Postings(const std::string& prefix) {
    CTableUseScope s(30, 1);
    // A journal that can't be opened must not look like one without postings, because several
    // tests expect "" as proof that nothing was written.
    if (!s.Open(false)) return "<closed>";
    CDbTable& j = *GetTable(30);
    std::string out;
    // The result of Seek isn't needed: the loop checks the prefix itself and ends at once if the
    // record reached doesn't begin with it. Order 1 keeps the postings of one operation together.
    for (j.Seek(prefix, false); !j.IsEof() && j.GetFieldRawByName("B_CODE").rfind(prefix, 0) == 0; j.Skip(1, false)) {
      // NPP stands in quotes because it is blank on the operation's root posting: '' there, '01'
      // on the next one.
      out += Text(j, "B_CODE") + " " + (j.GetLogicalByName("ROOT") ? "T" : "F") + " '" + Text(j, "NPP") + "' " +
             Text(j, "U_CODE") + " " + Text(j, "N_OBJ") + " " + Text(j, "TYPE") + " " + Text(j, "D_COUNT") + ":" +
             Text(j, "LD_CODE") + "/" + Text(j, "C_COUNT") + ":" + Text(j, "LC_CODE") + " " +
             Text(j, "SUM_VALUE") + " " + Text(j, "ERR") + "\n";
    }
    return out;
  }
  static int Counter(const std::string& key) {
    CTableUseScope s(17, 1);
    if (!s.Open(false)) return -1;
    CDbTable& c = *GetTable(17);
    // Returns the last number given out, so an unchanged counter shows that no operation number
    // was taken. A missing key gives -1, as a failed opening does.
    return c.Seek(key, false) ? c.GetFieldIntByName("D_LAST") : -1;
  }
  // A working posting of 99 written as a fixture.
  static void AddWorkingPosting(const char* key, const char* debit) {
    // The key is two digits of the station and the template's code: 011101 is template 1101 at
    // station 01, 001101 the same template at station 00.
    CTableUseScope s(50, 1);
    ASSERT_TRUE(s.Open(false));
    ASSERT_TRUE(Working().AppendBlank());
    Working().SetFieldTextByName("B_CODE", key);
    Working().SetFieldTextByName("D_COUNT", debit);
    Working().SetFieldTextByName("SUM_VALUE", "99");
    ASSERT_TRUE(Working().Commit(true));
  }
  // A template's field written as a fixture.
  static void SetTemplate(const std::string& code, const char* field, const std::string& text) {
    CTableUseScope s(49, 1);
    ASSERT_TRUE(s.Open(false));
    CDbTable& t = Templates();
    // Templates are found by walking the table and comparing the trimmed CODE. The return after
    // the first match is what keeps FAIL for a code that isn't there.
    for (t.GoTop(); !t.IsEof(); t.Skip())
      if (plat::Trim(t.GetFieldRawByName("CODE")) == code) {
        t.SetFieldTextByName(field, text);
        ASSERT_TRUE(t.Commit(true));
        return;
      }
    FAIL() << "no template " << code;
  }

  // A step of a choice window: the row whose field holds code is chosen,
  // or with an empty code the window is closed without a choice.
  std::function<void()> Choose(int window, const char* field, std::string code) {
    // The step runs long after Choose has returned, so the window number, field and code are
    // captured by value.
    return [this, window, field, code] {
      CTblWnd* w = Window(window);
      std::string open;
      // Lists the open windows for the failure message, which then tells which window came up
      // instead of the expected one.
      for (int n = 1; n < 90; ++n)
        if (app_->GetWindow(n) && app_->GetWindow(n)->m_open) open += std::to_string(n) + " ";
      ASSERT_TRUE(w && w->m_open) << window << " open: " << open;
      if (!code.empty())
        for (int row = 0; row < w->GetRowCount(); ++row) {
          w->SetCurrentRow(row);
          if (plat::Trim(w->m_pTable->GetFieldRawByName(field)) == code) {
            // Action 19 makes the choice; it has nothing to do with quantity window 19. The return
            // keeps the step from closing the window a second time.
            w->DoAction(19);
            return;
          }
        }
      // A missing row is reported without leaving the step, so the window is still closed and the
      // modal call can return.
      EXPECT_TRUE(code.empty()) << "no row " << code << " in window " << window;
      w->Close();
    };
  }
  // The analytic objects the receipt's two postings are completed with:
  // the goods (its quantity question given up) and the supplier for both.
  void ChooseReceiptObjects(bool both = true) {
    // Pushed to the front in reverse, the steps run from the last line up: goods 00030002, the
    // quantity window closed, supplier 00010002, and the supplier again for the second posting.
    // With both false only the first posting is expected, so the supplier is asked for once.
    if (both) host_->modalSteps.push_front(Choose(26, "NODE", "00010002"));
    host_->modalSteps.push_front(Choose(26, "NODE", "00010002"));
    host_->modalSteps.push_front(Choose(kQuantityWindow, "", ""));
    host_->modalSteps.push_front(Choose(26, "NODE", "00030002"));
  }
  // Puts the current document into the journal; inside window 52 step
  // runs, then, unless it closed the window, the choice.
  void PostDocument(std::function<void()> step) {
    // Queued before SetJournalLink, which opens window 52 and returns only when it is closed.
    // Variables the step captures by reference are therefore filled by the time PostDocument
    // returns.
    host_->modalSteps.push_back([this, step] {
      step();
      if (CTblWnd* w = Window(kOperWindow); w && w->m_open) {
        // The answers must be queued before action 19, since the choice itself opens windows 26
        // and 19.
        ChooseReceiptObjects();
        w->DoAction(19);
      }
    });
    Docs().SetJournalLink(true);
  }

  plat::ScopedHeadlessFrameHost host_;
};

TEST_F(OperViewTest, AReceiptIsPostedAsOneOperationLinkedToItsDocument) {
  // Another station's working posting of the same template.
  AddWorkingPosting("011101", "50");
  // Kept to show that posting a document dated 31 March leaves the journal's default date as it
  // was.
  const CValue before = GetTable(30) ? dynamic_cast<CJournalHandler*>(GetTable(30)->m_pHandler)->DefaultDate() : CValue();
  std::string rows;
  bool chained = false, chainMark = false, onTemplates = false, straightIn = false;
  PostDocument([&] {
    CTblWnd* w = Window(kOperWindow);
    ASSERT_TRUE(w && w->m_open);
    straightIn = Window(kTreeWindow)->m_open && Window(kTreeWindow)->m_openInner;
    chained = Oper()->IsChained();
    chainMark = w->m_chainMark;
    // The window's own table is 49, while the amounts and accounts that WorkingRows reads lie in
    // table 50.
    onTemplates = w->m_pTable == &Templates();
    rows = WorkingRows();
    // The register's window may stand elsewhere meanwhile.
    Doc().GoTo(1, true);
  });
  EXPECT_TRUE(straightIn);
  EXPECT_TRUE(chained);
  EXPECT_TRUE(chainMark);
  EXPECT_TRUE(onTemplates);
  EXPECT_EQ(rows,
            "41.1/60.1 6200.00 Товары по накладной|1|51||0.000/0.000;"
            "19.3/60.1 1116.00 НДС по накладной|1|51||0.000/0.000;");
  // The number 0027 replaces the 0000 of the document's B_CODE. The debit 19.3 takes no analytic
  // object, so nothing follows its colon.
  EXPECT_EQ(Postings("103310027"),
            "103310027 T '' 00 51 1 41.1:00030002/60.1:00010002 6200.00 0\n"
            "103310027 F '01' 00 51 1 19.3:/60.1:00010002 1116.00 0\n");
  EXPECT_EQ(Counter("BK_       2004"), 27);
  auto* journal = dynamic_cast<CJournalHandler*>(GetTable(30)->m_pHandler);
  EXPECT_FALSE(journal->IsJoining());
  EXPECT_EQ(DateText(journal->DefaultDate()), DateText(before));
  // The answer linked the document to the operation, and the chain closed.
  ASSERT_TRUE(Doc().Seek("2004000009", true, tbl::kSeekExact));
  // The step moved the register to record 1, so the link had to find its way back to the receipt;
  // record 1 must keep its own B_CODE.
  EXPECT_EQ(Text(Doc(), "B_CODE"), "103310027");
  EXPECT_TRUE(Doc().GetLogicalByName("ISCONT"));
  Doc().GoTo(1, true);
  EXPECT_EQ(Text(Doc(), "B_CODE"), "103040006");
  EXPECT_FALSE(Window(kOperWindow)->m_open);
  EXPECT_FALSE(Window(kTreeWindow)->m_open);
  EXPECT_FALSE(AcctSettingLogical(AcctSetting::DUPTPP));
  CTableUseScope s(50, 1);
  ASSERT_TRUE(s.Open(false));
  ASSERT_TRUE(Working().Seek("011101", false, tbl::kSeekExact));
  // The other station's posting is unchanged: debit 50 and amount 99 as written, every other field
  // blank.
  EXPECT_EQ(WorkingRow(), "50/ 99 ||||/");
}

TEST_F(OperViewTest, AReopeningKeepsTheTypedAccountsAndANewShowingStartsFromTheTemplates) {
  std::string reopened, shownAgain;
  host_->modalSteps.push_back([&] {
    CTblWnd* w = Window(kOperWindow);
    ASSERT_TRUE(w && w->m_open);
    w->SetCurrentRow(1);
    CValue typed("68.2"), none;
    // Passes the account as typed into the debit column of row 1, the posting of template 1102.
    Oper()->OnColumn(COperView::kSetDebit, nullptr, &typed, false);
    // The amount computed again from a document that changed meanwhile.
    Doc().SetFieldTextByName("D_SUM2", "1000");
    ASSERT_TRUE(Doc().Commit(true));
    // As a reopening prepares the window again.
    ASSERT_TRUE(w->Prepare(1));
    // Read before closing: the typed 68.2 must survive Prepare while the amount follows the
    // document from 1116 to 1000.
    reopened = WorkingRows();
    w->Close();
  });
  Docs().SetJournalLink(true);
  EXPECT_EQ(reopened,
            "41.1/60.1 6200.00 Товары по накладной|1|51||0.000/0.000;"
            "68.2/60.1 1000.00 НДС по накладной|1|51||0.000/0.000;");
  host_->modalSteps.push_back([&] {
    shownAgain = WorkingRows();
    Window(kOperWindow)->Close();
  });
  Docs().SetJournalLink(true);
  EXPECT_EQ(shownAgain,
            "41.1/60.1 6200.00 Товары по накладной|1|51||0.000/0.000;"
            "19.3/60.1 1000.00 НДС по накладной|1|51||0.000/0.000;");
  // Both showings were closed without a choice, so neither may leave postings or mark the
  // document.
  EXPECT_EQ(Postings("103310027"), "");
  EXPECT_FALSE(Doc().GetLogicalByName("ISCONT"));
}

TEST_F(OperViewTest, AFormulaThatFailsOrGivesNoNumberMakesNoPosting) {
  // The first formula is incomplete and the second yields text. Either way the row shows 0.00 and
  // is left out of the journal.
  for (const char* formula : {"1/", "'x'"}) {
    SCOPED_TRACE(formula);
    SetTemplate("1102", "FML", formula);
    std::string rows;
    host_->modalSteps.push_back([&] {
      rows = WorkingRows();
      ChooseReceiptObjects(false);
      Window(kOperWindow)->DoAction(19);
    });
    Docs().SetJournalLink(true);
    EXPECT_EQ(rows,
              "41.1/60.1 6200.00 Товары по накладной|1|51||0.000/0.000;"
              "19.3/60.1 0.00 НДС по накладной|1|51||0.000/0.000;");
    ASSERT_TRUE(Doc().Seek("2004000009", true, tbl::kSeekExact));
    // The key is read from the document, so the check doesn't depend on which number each pass is
    // given.
    const std::string key = Text(Doc(), "B_CODE");
    EXPECT_EQ(Postings(key), key + " T '' 00 51 1 41.1:00030002/60.1:00010002 6200.00 0\n");
    // Out of the journal again for the next formula.
    ui_->messageAnswers.push_back(plat::MsgResult::Yes);
    Docs().SetJournalLink(false);
    EXPECT_EQ(Postings(key), "");
  }
}

TEST_F(OperViewTest, ASideTheJournalRefusesEndsTheChoiceBeforeAnythingIsWritten) {
  // Account 60 is a group, so a posting can't take it as it stands and the choice has to ask for a
  // sub-account.
  SetTemplate("1101", "D_COUNT", "60");
  int action = -1;
  bool stillOpen = false;
  host_->modalSteps.push_back([&] {
    // The group's sub-accounts are offered; the user gives up.
    host_->modalSteps.push_front(Choose(25, "N_COUNT", ""));
    // Called directly, not through action 19, to see the result: 0 means no choice, and the window
    // stays open.
    action = Oper()->GetChoiceAction();
    stillOpen = Window(kOperWindow)->m_open;
    Window(kOperWindow)->Close();
  });
  Docs().SetJournalLink(true);
  EXPECT_EQ(action, 0);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Postings("103310027"), "");
  // Still 26: the refusal comes before an operation number is taken, so no gap is left in the
  // numbering.
  EXPECT_EQ(Counter("BK_       2004"), 26);
  EXPECT_FALSE(Doc().GetLogicalByName("ISCONT"));
}

TEST_F(OperViewTest, AFormulaThatSetsTheKeepFlagShowsTheWorkingPostings) {
  // The formula sets DUPTPP while it is being evaluated and then gives its last item, D_SUM2, so
  // the amount stays 1116.00.
  SetTemplate("1102", "FML", "(DUPTPP := .T., INVREG->D_SUM2)");
  bool onWorking = false;
  std::string rows;
  host_->modalSteps.push_back([&] {
    CTblWnd* w = Window(kOperWindow);
    onWorking = w->m_pTable == &Working();
    rows = WorkingRows();
    w->Close();
  });
  Docs().SetJournalLink(true);
  EXPECT_TRUE(onWorking);
  EXPECT_EQ(rows,
            "41.1/60.1 6200.00 Товары по накладной|1|51||0.000/0.000;"
            "19.3/60.1 1116.00 НДС по накладной|1|51||0.000/0.000;");
  // The flag lasts for one showing; closing resets it and puts the window back on the templates.
  EXPECT_FALSE(AcctSettingLogical(AcctSetting::DUPTPP));
  EXPECT_EQ(Window(kOperWindow)->m_pTable, &Templates());
}

TEST_F(OperViewTest, FromTheKindsWindowTheTemplatesThemselvesAreEdited) {
  // A working posting left by an earlier showing.
  AddWorkingPosting("001101", "");
  ASSERT_TRUE(app_->OpenWindow(55, nullptr, false));
  // Both start opposite to what is expected, so a step that never ran fails the test.
  bool chained = true, onTemplates = false;
  std::string debit, amount;
  host_->modalSteps.push_back([&] {
    CTblWnd* w = Window(kOperWindow);
    ASSERT_TRUE(w && w->m_open);
    chained = Oper()->IsChained();
    onTemplates = w->m_pTable == &Templates();
    // The leftover posting holds 99; an empty cell shows that working amounts aren't displayed
    // when the templates are edited.
    amount = ShownCell(*w, 0, ColumnOfHeading(*w, "Сумма"));
    w->SetCurrentRow(0);
    CValue typed("41.2");
    Oper()->OnColumn(COperView::kSetDebit, nullptr, &typed, false);
    // Read from table 49 itself: without a chain, the typed account goes into the template and not
    // into a working posting.
    debit = Text(Templates(), "D_COUNT");
    w->Close();
  });
  const CValue node("111");
  Window(55)->OpenChildWindow(kTreeWindow, &node, false);
  EXPECT_FALSE(chained);
  EXPECT_TRUE(onTemplates);
  EXPECT_EQ(amount, "");
  EXPECT_EQ(debit, "41.2");
}

TEST_F(OperViewTest, TheOperationsOfAKindOpenOnItsNodeOrOnTheWholeTree) {
  struct Case {
    const char* kind;
    bool straightIn;
    // Kind 111 leads straight into window 52, with no rows in the tree; kind 105 stops at the tree
    // and lists its two operations.
    const char* rows;
  } cases[] = {{"111 ", true, ""}, {"105 ", false, "Поступление товаров;Реализация товаров;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    bool inner = false;
    std::string rows;
    host_->modalSteps.push_back([&] {
      CTblWnd* tree = Window(kTreeWindow);
      ASSERT_TRUE(tree && tree->m_open);
      inner = Window(kOperWindow)->m_open;
      for (int row = 0; row < tree->GetRowCount(); ++row) rows += ShownCell(*tree, row, 0) + ";";
      (inner ? Window(kOperWindow) : tree)->Close();
    });
    const CValue kind(c.kind);
    Window(30)->OpenChildWindow(kTreeWindow, &kind, false);
    EXPECT_EQ(inner, c.straightIn);
    EXPECT_EQ(rows, c.rows);
    // Holds in both cases: when window 52 was opened straight away, closing it closes the tree as
    // well.
    EXPECT_FALSE(Window(kTreeWindow)->m_open);
  }
}

}  // namespace
}  // namespace accttest
