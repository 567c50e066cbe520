// The quick search: the row search over a base keyed by surnames, the bar
// that drives it, and the code list's accept and cancel.
#include <string>
#include <vector>

#include "platform/Literal.h"
#include "platform/Ui.h"
#include "tests/wnd/tblwnd_fixture.h"
#include "wnd/CellEdit.h"
#include "wnd/QuickSearch.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Counts close requests without destroying the bar, so a test can go on sending keys to it
// afterwards.
struct BarHost : IQuickSearchHost {
  void CloseBar() override { ++closed; }
  void ShowText(const std::string& text) override { shown = text; }
  int closed = 0;
  std::string shown;
};

// Keeps sent and posted commands apart, because the combo sends on Enter and Esc but posts when a
// selection ends.
struct ComboHost : ICellComboHost {
  void SendToParent(int command) override { sent.push_back(command); }
  void PostToParent(int command) override { posted.push_back(command); }
  std::vector<int> sent;
  std::vector<int> posted;
};

// Builds a four-record base indexed by surname and a window whose rows are those records. Searches
// move the window's current row, and the tests compare the surname found there and the typed text
// kept in m_typedSearch.
class QuickSearchTest : public TblWndTest {
 protected:
  // Surnames in key order: Иванов, Исаев, Петров, Сидоров.
  CTblWnd& MakeSurnames() {
    // The records are added out of order, so the row order the tests rely on comes from the index,
    // not from the record numbers.
    const Rows rows = {{std::string("Петров"_w)}, {std::string("Иванов"_w)},
                       {std::string("Сидоров"_w)}, {std::string("Исаев"_w)}};
    const std::string dbf = MakeTable("S.DBF", {{"NAME", "C", 10, 0}}, rows);
    MakeIndex(dbf, "S.NTX", "NAME");
    CDbTable& t = *GetTable(1);
    EXPECT_NE(t.Open(Path("S"), "S", true, false, 1), 0);
    t.SetOrder(1);
    window_ = std::make_unique<CTblWnd>(50, 2);
    CTblWnd& w = *window_;
    w.m_pTable = &t;
    w.m_rowsAreRecords = true;
    AddColumn("NAME", 'C', 10, 0);
    w.SetGridView(&view_);
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    return w;
  }
  // Selects the current row again before reading, as the field comes from the record the table
  // stands on. The trim removes the padding of the 10-character field.
  std::string CurrentName() {
    window_->SetCurrentRow(window_->m_curRow);
    return std::string(plat::TrimRight(window_->m_pTable->GetFieldString(0)));
  }
};

TEST_F(QuickSearchTest, TypedLettersFindTheSurnameInEitherCaseAndGrowTheText) {
  CTblWnd& w = MakeSurnames();
  ASSERT_EQ(w.GetRowCount(), 4);
  // Starts on Петров, below the match, so the search must also find rows above the current one.
  w.SetCurrentRow(2);
  EXPECT_TRUE(w.TypeSearch("и"_w[0]));
  EXPECT_EQ(CurrentName(), std::string("Иванов"_w));
  EXPECT_EQ(w.m_typedSearch, std::string("И"_w));
  // The letter extends the kept text to Ис, which passes over Иванов and stops at Исаев.
  EXPECT_TRUE(w.TypeSearch("с"_w[0]));
  EXPECT_EQ(CurrentName(), std::string("Исаев"_w));
  EXPECT_EQ(w.m_typedSearch, std::string("Ис"_w));
  EXPECT_EQ(w.m_prevRow, w.m_curRow);
  // Nothing begins with "Исx": false, the row and the text stay.
  EXPECT_FALSE(w.TypeSearch('x'));
  EXPECT_EQ(CurrentName(), std::string("Исаев"_w));
  EXPECT_EQ(w.m_typedSearch, std::string("Ис"_w));
}

TEST_F(QuickSearchTest, TheScopeKeyPrefixesWhatIsTyped) {
  CTblWnd& w = MakeSurnames();
  CValue start("И"_w);
  // The start key limits the rows to surnames beginning with И, leaving Иванов and Исаев.
  ASSERT_TRUE(w.Reload(&start, false, false));
  ASSERT_TRUE(w.m_keyScope);
  ASSERT_EQ(w.GetRowCount(), 2);
  w.m_typedSearch.clear();
  // The search joins the scope И and the typed С and finds Исаев. Only the typed part is kept, in
  // the case of the found name: с.
  EXPECT_TRUE(w.TypeSearch("С"_w[0]));
  EXPECT_EQ(CurrentName(), std::string("Исаев"_w));
  EXPECT_EQ(w.m_typedSearch, std::string("с"_w));
}

TEST_F(QuickSearchTest, BarClosesOnDownWithTheKeyAndTheGridThenMovesDown) {
  CTblWnd& w = MakeSurnames();
  w.m_frame = 1;
  w.SetCurrentRow(0);
  w.m_typedSearch = "И"_w;
  BarHost host;
  CQuickSearchBar bar(&w, &host);
  bar.Init();
  EXPECT_EQ(host.shown, std::string("И"_w));
  // Down closes the bar but is remembered in m_closeKey, so the grid can still act on it.
  EXPECT_TRUE(bar.OnKeyDown(plat::kVkDown, false, false));
  EXPECT_EQ(host.closed, 1);
  EXPECT_EQ(bar.m_closeKey, plat::kVkDown);
  // The remembered key maps to command 32776; less 32770 that is action 6, which moves from row 0
  // to row 1.
  const int command = w.KeyToCommand(bar.m_closeKey, bar.m_ctrl, bar.m_shift);
  ASSERT_EQ(command, 32776);
  w.DoAction(command - 32770);
  EXPECT_EQ(w.m_curRow, 1);
}

TEST_F(QuickSearchTest, BarClosesWithoutAKeyOnEscAndOnACharacterThatFindsNothing) {
  CTblWnd& w = MakeSurnames();
  BarHost host;
  CQuickSearchBar bar(&w, &host);
  w.m_typedSearch = "П"_w;
  bar.Init();
  // No surname begins with Пz, so the bar asks to close, hands on no key and leaves the text as П.
  bar.OnChar('z');
  EXPECT_EQ(host.closed, 1);
  EXPECT_EQ(bar.m_closeKey, 0);
  EXPECT_EQ(w.m_typedSearch, std::string("П"_w));
  // Backspace removes the one letter and does not ask to close: the count reaches 2 only with Esc.
  bar.OnChar('\b');
  EXPECT_EQ(w.m_typedSearch, "");
  bar.OnKeyDown(plat::kVkEscape, true, false);
  EXPECT_EQ(host.closed, 2);
  EXPECT_EQ(bar.m_closeKey, 0);
}

TEST(CellComboTest, EscCancelsAndTheSelectionEndThatFollowsDoesNotAccept) {
  ComboHost host;
  CCellCombo combo(&host);
  // Without an Esc before it, a selection end accepts, by posting.
  combo.OnSelEndOk();
  EXPECT_EQ(host.posted, std::vector<int>{kCmdEditAccept});
  combo.OnKeyDown(plat::kVkReturn);
  EXPECT_EQ(host.sent, std::vector<int>{kCmdEditAccept});
  host.sent.clear();
  host.posted.clear();
  // Esc sends the cancel and is remembered, so the selection end that follows posts no accept to
  // contradict it.
  combo.OnKeyDown(plat::kVkEscape);
  combo.OnSelEndOk();
  EXPECT_EQ(host.sent, std::vector<int>{kCmdEditCancel});
  EXPECT_TRUE(host.posted.empty());
}

}  // namespace
