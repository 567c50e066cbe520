// Window 53, the journal's postings by the dates of their documents, over
// the example March 2004: the operation's date read and typed through the
// journal's rules, the posting's document, and the journal's filter texts
// of another window left behind.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/acct/pick_answer.h"
#include "acct/WaybillView.h"
#include "core/SysVars.h"
#include "tests/acct/journal_window_fixture.h"

using namespace accttest;

namespace {

class PostingsByDateTest : public JournalWindowTest {
 protected:
  void TearDown() override {
    if (CWndBase* w = app_->GetWindow(CWaybillView::kWindow); w && w->m_open) w->Close();
    JournalWindowTest::TearDown();
  }
  CTblWnd& Window53() {
    CTblWnd* w = Open(CWaybillView::kWindow);
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // The value of a set number on the posting of key and npp, and OnlySet.
  std::pair<std::string, bool> Read(CTblWnd& w, const std::string& key, const std::string& npp, int number) {
    w.SetCurrentRow(RowOf(w, key, npp));
    SetSysVarLogical(SysVar::OnlySet, false);
    CValue out;
    w.View()->OnColumn(number, &out, nullptr, false);
    const std::string text = out.Deref().Type() == VT_DATE ? DateText(out) : out.Deref().PlainText();
    return {plat::AnsiToUtf8(plat::Trim(text)), SysVarLogical(SysVar::OnlySet)};
  }
};

TEST_F(PostingsByDateTest, TheDateIsEveryPostingsAndOnlyTheOperationsFirstTakesOne) {
  // A document's operation takes its date through the document only.
  struct Case {
    const char* key;
    const char* npp;
    const char* date;
    bool onlySet;
  } cases[] = {{"103310023", "", "31.03.2004", false},
               {"103310023", "01", "31.03.2004", true},
               {"103040006", "", "04.03.2004", true}};
  CTblWnd& w = Window53();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + c.npp);
    EXPECT_EQ(Read(w, c.key, c.npp, CWaybillView::kSetDate), std::make_pair(std::string(c.date), c.onlySet));
  }
  EXPECT_EQ(Cell(w, RowOf(w, "103310023", "01"), "Дата"), "31.03.04");
}

TEST_F(PostingsByDateTest, TheDocumentColumnShowsThePostingsDocument) {
  ASSERT_TRUE(Stand("103040006"));
  T().SetFieldTextByName("P_DOC", plat::Utf8ToAnsi("Накладная 112"));
  ASSERT_TRUE(T().Commit(true));
  CTblWnd& w = Window53();
  EXPECT_EQ(Read(w, "103040006", "", CWaybillView::kSetDocument).first, "Накладная 112");
}

TEST_F(PostingsByDateTest, ADateTypedOnTheFirstPostingMovesTheOperation) {
  CTblWnd& w = Window53();
  CValue date;
  date.SetDate(2004, 3, 6);
  ASSERT_TRUE(Put(w, RowOf(w, "103310023"), "Дата", date));
  EXPECT_EQ(CountKey("103310023"), 0);
  EXPECT_EQ(CountKey("103060023"), 4);
  EXPECT_TRUE(w.m_reloadPending);
}

TEST_F(PostingsByDateTest, OpeningForgetsTheFilterTextsAnotherWindowLeft) {
  J().SetFilterTexts("51", "51", "", "");
  Window53();
  EXPECT_EQ(J().FilterTexts(), (std::array<std::string, 4>{}));
}

}  // namespace
