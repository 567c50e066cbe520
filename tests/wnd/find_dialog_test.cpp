// The find and replace dialog's driver over a table window whose rows are
// kept ordered by their text, as a window ordered by the searched column is.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/wnd/window_fixture.h"
#include "wnd/Doc.h"
#include "wnd/FndDlg.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Presses the buttons of a headless find dialog and checks which row of a table window becomes
// current, which texts remain and which message appears. The window is a fake that keeps its rows
// in memory and sorts them after a replacement, so a replaced row can land ahead of the search.
// SetUp puts that window into slot 5 and ties it to a frame, Open starts the dialog through the
// window's Find and fills in the texts, and Press hands an action to the dialog's client, which
// works on the window through FindValue, ReplaceValue and the row moves.
class OrderedWnd : public CTblWnd {
 public:
  OrderedWnd() : CTblWnd(5, 2) {}
  struct Row {
    int record;
    std::string text;
  };
  std::vector<Row> rows;
  int finds = 0;

  int GetRowCount() override { return static_cast<int>(rows.size()); }
  int GetRowRecNo(int row) override { return rows[static_cast<std::size_t>(row)].record; }
  bool HasRows() override { return !rows.empty(); }
  bool IsCellEditable() override { return true; }
  bool MoveDown() override {
    if (m_curRow + 1 >= GetRowCount()) return false;
    ++m_curRow;
    return true;
  }
  bool MoveUp() override {
    if (m_curRow == 0) return false;
    --m_curRow;
    return true;
  }
  int SetCurrentRow(int row) override { return m_curRow = row; }
  // The scan tests the current row first, so whoever wants the next match has to step off the row
  // before calling. With k1, x, k2, k3 and row 0 current, "k" is found at row 0 again; from row 1
  // it is found at row 2. A miss or an empty table returns false and leaves m_curRow alone.
  bool FindValue(const std::string& text, bool forward, bool, int*) override {
    ++finds;
    for (int i = m_curRow; i >= 0 && i < GetRowCount(); i += forward ? 1 : -1) {
      if (rows[static_cast<std::size_t>(i)].text.find(text) != std::string::npos) {
        m_curRow = i;
        return true;
      }
    }
    return false;
  }
  // Replaces in the current row, then the row moves to its place in order
  // and stays current.
  bool ReplaceValue(const std::string& find, const std::string& replace, bool, int*) override {
    Row& row = rows[static_cast<std::size_t>(m_curRow)];
    // Only the first occurrence in the row is replaced; a row without the text is left unsorted
    // and unchanged.
    const std::size_t at = row.text.find(find);
    if (at == std::string::npos) return false;
    row.text.replace(at, find.size(), replace);
    // Copied before the sort because row refers to a position in the vector, which may hold
    // another record afterwards.
    const int record = row.record;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.text < b.text; });
    // The row is found again by record number, since texts may repeat while Rows gives out
    // distinct numbers. Replacing "a" by "za" in a1, b, c sorts to b, c, za1, and the current row
    // goes from 0 to 2.
    for (int i = 0; i < GetRowCount(); ++i)
      if (rows[static_cast<std::size_t>(i)].record == record) m_curRow = i;
    m_endOfRows = false;
    return true;
  }
};

class FindDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    w = new OrderedWnd;
    app_->m_windows.resize(6, nullptr);
    // The slot holds a raw pointer, so its former window is deleted before the new one goes in.
    // Deleting a null slot does nothing.
    delete app_->m_windows[5];
    app_->m_windows[5] = w;
    w->m_scalePending = false;
    w->m_rect = {0, 0, 200, 100};
    w->m_open = true;
    for (const char* heading : {"Code", "Name"}) {
      w->m_columns.emplace_back();
      w->m_columns.back().m_heading = heading;
    }
    CFrame* frame = DocTemplate().CreateNewFrame(w);
    // Window and frame are linked by hand, because the tests never run the window's own Open.
    w->m_pFrame = frame;
    w->m_frame = frame->m_handle;
    w->m_endOfRows = false;
  }
  // Records are numbered from 1 in the given order and the rows are not sorted here, so a test may
  // start from unsorted texts; the first replacement puts them in order.
  void Rows(std::vector<std::string> texts) {
    w->rows.clear();
    int record = 1;
    for (std::string& t : texts) w->rows.push_back({record++, std::move(t)});
  }
  // Opens the dialog with find and replace texts.
  plat::HeadlessFrameHost::FindDialog& Open(bool replace, const std::string& find,
                                            const std::string& by = "") {
    EXPECT_TRUE(w->Find(replace));
    auto* d = host_->OpenDialog();
    EXPECT_NE(d, nullptr);
    // Written after Find has opened the dialog, so these texts override what the application
    // remembers from an earlier one.
    d->state.findText = find;
    d->state.replaceText = by;
    return *d;
  }
  void Press(plat::HeadlessFrameHost::FindDialog& d, plat::FindAction action) {
    d.client->OnFindAction(action);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& r : w->rows) out.push_back(r.text);
    return out;
  }
  std::string LastMessage() { return ui_->messages.empty() ? "" : ui_->messages.back().text; }
  OrderedWnd* w = nullptr;
};

TEST_F(FindDialogTest, ReplaceAllWithoutAMatchGoesBackToTheSavedRowAndSaysSo) {
  Rows({"a", "b", "c", "d"});
  // A row in the middle is chosen so that a run ending on the first or last row would be noticed.
  w->m_curRow = 2;
  auto& d = Open(true, "zz", "y");
  Press(d, plat::FindAction::kReplaceAll);
  EXPECT_EQ(w->m_curRow, 2);
  EXPECT_EQ(LastMessage(), plat::LoadString(769));
}

TEST_F(FindDialogTest, ReplaceAllCountsItsReplacements) {
  Rows({"ax", "bx", "c", "dx"});
  auto& d = Open(true, "x", "y");
  Press(d, plat::FindAction::kReplaceAll);
  // Spelled out instead of loaded as a template, which also pins the plural form that goes with 3.
  EXPECT_EQ(LastMessage(), "Сделано 3 замены"_w);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"ay", "by", "c", "dy"}));
}

TEST_F(FindDialogTest, ReplaceAllReplacesEachRecordOnceWhenTheReplacementHoldsTheText) {
  // The replaced row moves past the others and is met again by the search.
  Rows({"a1", "b", "c"});
  auto& d = Open(true, "a", "za");
  Press(d, plat::FindAction::kReplaceAll);
  // A second pass over za1 would find its "a" again and give zza1 with a count of 2.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "c", "za1"}));
  EXPECT_EQ(LastMessage(), plat::LoadTemplate(770, {1}));
}

TEST_F(FindDialogTest, ReplaceWithoutAMatchOnlyBeeps) {
  Rows({"a", "b"});
  auto& d = Open(true, "a", "z");
  // Row 0 holds "a", yet nothing has been found by the dialog so far, so Replace beeps and changes
  // nothing. After Find Next the same press turns "a" into "z", which sorts behind "b".
  Press(d, plat::FindAction::kReplace);
  EXPECT_EQ(ui_->beeps, 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
  Press(d, plat::FindAction::kFindNext);
  Press(d, plat::FindAction::kReplace);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "z"}));
  EXPECT_EQ(ui_->beeps, 1);
}

TEST_F(FindDialogTest, FindNextStartsAtTheCurrentRowThenStepsPastTheLastMatch) {
  Rows({"k1", "x", "k2", "k3"});
  auto& d = Open(false, "k");
  Press(d, plat::FindAction::kFindNext);
  EXPECT_EQ(w->m_curRow, 0);
  Press(d, plat::FindAction::kFindNext);
  EXPECT_EQ(w->m_curRow, 2);
  // Upwards from row 2 the search steps to row 1, which has no "k", and stops at row 0.
  d.state.down = false;
  Press(d, plat::FindAction::kFindNext);
  EXPECT_EQ(w->m_curRow, 0);
  d.state.down = true;
  d.state.findText = "q";  // nowhere: back to the row, and said
  w->m_curRow = 1;
  Press(d, plat::FindAction::kFindNext);
  EXPECT_EQ(w->m_curRow, 1);
  EXPECT_EQ(LastMessage(), plat::LoadString(769));
}

TEST_F(FindDialogTest, TheCaptionNamesTheCurrentColumnAndFollowsIt) {
  Rows({"a"});
  auto& d = Open(false, "a");
  EXPECT_EQ(d.caption, "Поиск: Поле Code"_w);
  Press(d, plat::FindAction::kFindNext);
  w->m_curCol = 1;
  // The column was changed directly in the window; the caption catches up when the client gets
  // this call.
  d.client->OnFindPointer();
  EXPECT_EQ(d.caption, "Поиск: Поле Name"_w);
  // A new column restarts: the next find starts at the current row.
  Press(d, plat::FindAction::kFindNext);
  EXPECT_EQ(w->m_curRow, 0);
}

TEST_F(FindDialogTest, TheTextsAreRememberedWhenTheDialogEnds) {
  Rows({"a"});
  auto& d = Open(true, "what", "with");
  d.state.matchCase = true;
  host_->CloseFindDialog(d.handle);
  EXPECT_EQ(app_->m_findText, "what");
  EXPECT_EQ(app_->m_replaceText, "with");
  EXPECT_TRUE(app_->m_matchCase);
  // The frame has to forget the dialog as it ends, or the Find below would still count it as open.
  EXPECT_FALSE(w->m_pFrame->m_findDlgOpen);
  EXPECT_EQ(w->m_pFrame->m_pFindDlg, nullptr);
  ASSERT_TRUE(w->Find(false));
  const auto* again = host_->OpenDialog();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->state.findText, "what");
  EXPECT_TRUE(again->state.matchCase);
  EXPECT_TRUE(again->state.down);
}

TEST_F(FindDialogTest, ClosingTheFrameEndsItsDialogFirst) {
  Rows({"a"});
  auto& d = Open(false, "kept");
  host_->CloseFrame(w->m_frame);
  EXPECT_FALSE(d.open);
  // The text reaches the application when a dialog ends, so finding it here shows that closing the
  // frame went through the dialog's normal end.
  EXPECT_EQ(app_->m_findText, "kept");
}

TEST_F(FindDialogTest, ReplaceInAReadOnlyWindowOffersTheFind) {
  Rows({"a"});
  w->m_readOnly = true;
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_FALSE(w->Find(true));
  EXPECT_EQ(host_->OpenDialog(), nullptr);
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  host_->ClearRecords();
  EXPECT_TRUE(w->Find(true));
  // A Yes does not open the dialog within the call: Find succeeds by posting a command to frame 5,
  // and that post is the only host call recorded since the clearing.
  EXPECT_EQ(host_->calls, (std::vector<std::string>{"post 5 32896"}));
}

}  // namespace
