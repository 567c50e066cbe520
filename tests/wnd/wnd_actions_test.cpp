// A table window's actions on their way through the view behaviour and the
// post block, the rows it deletes, recalls and moves, its row loops, its
// clipboard and its menu commands over its base.
#include <filesystem>
#include <map>

#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "platform/Literal.h"
#include "platform/Ui.h"
#include "tests/wnd/tblwnd_fixture.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// The literals in the tests follow from this table: row r holds the amount r + 1, so row 1 is the
// "2.00" and "b" sought on the clipboard, and 5 is the row count before anything is added or
// deleted.
const Rows kRows = {{"A1", "1.00", "a"}, {"A2", "2.00", "b"}, {"B1", "3.00", "c"},
                    {"B2", "4.00", "d"}, {"C1", "5.00", "e"}};

// Records the actions it filters and replaces those it is told to.
class FilterView : public CountingView {
 public:
  // Holds each action as it arrived, before replacement, so a dropped action still shows here.
  std::vector<int> seen;
  // Maps an action to what becomes of it. A value of 0 drops the action, and an action without an
  // entry passes unchanged.
  std::map<int, int> replace;
  bool canDelete = true;
  int FilterAction(int action) override {
    seen.push_back(action);
    const auto it = replace.find(action);
    return it == replace.end() ? action : it->second;
  }
  bool CanDelete() override { return canDelete; }
};

class ActionsTest : public TblWndTest {
 protected:
  // The base must exist before the window that reads it. The window's handler takes ownership of
  // the filter, so filter_ is a borrowed pointer that dangles once m_pViewHandler is reset. The
  // records are cleared last, so that host_->calls holds just what the test itself causes.
  CTblWnd& Window() {
    MakeBase(kRows);
    CTblWnd& w = MakeWindow();
    filter_ = new FilterView;
    filter_->m_pOwner = &w;
    w.m_pViewHandler.reset(filter_);
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    GiveFrame(w);
    host_->ClearRecords();
    return w;
  }
  // Returns void because ASSERT_TRUE leaves the function by a plain return. A failed compile
  // therefore ends this helper and marks the test failed, but the caller runs on.
  static void Compile(CCodeArray& code, const std::string& text) {
    ASSERT_TRUE(EvalCompile(text, code)) << text;
  }
  static bool Deleted(CTblWnd& w, int row) { return w.IsRowDeleted(row); }
  FilterView* filter_ = nullptr;
};

// A row function that fails on the rows listed, and stops there when asked.
struct Failing {
  // The row loop takes a plain function pointer, which can carry no state, so the orders and the
  // record are static. They outlive a test, and each use has to set them first.
  static inline std::vector<int> failOn;
  static inline bool stop = false;
  static inline std::vector<int> called;
  // A null row is recorded as -1 and succeeds. On a listed row the window's stop flag is written
  // from stop, which also clears it when stop is false. Failing alone therefore does not end the
  // loop.
  static bool Run(CWndBase* w, int* row, int*) {
    called.push_back(row ? *row : -1);
    for (int r : failOn)
      if (row && *row == r) {
        w->m_stopRowLoop = stop;
        return false;
      }
    return true;
  }
};

// Unlike Failing, this gets no row argument. It reads m_curRow, which proves that the loop makes
// each row current before the call. The failing row always asks for a stop, and failAt = -1
// matches no row index.
struct Calls {
  static inline std::vector<int> rows;
  static inline int failAt = -1;
  static bool Run(CViewHandler* view, long, long, void*) {
    const int row = view->m_pOwner->m_curRow;
    rows.push_back(row);
    if (row != failAt) return true;
    view->m_pOwner->m_stopRowLoop = true;
    return false;
  }
};

}  // namespace

TEST_F(ActionsTest, AnActionWaitsForItsPostStepAndRunsAsTheFilterAndThePostBlockSay) {
  CTblWnd& w = Window();
  w.SetCurrentRow(1);
  w.DoAction(6);
  EXPECT_EQ(w.m_curRow, 1);  // not yet
  EXPECT_TRUE(w.m_deferredAction);
  // The move has been queued as one posted message, so the row changes when the host delivers it
  // and not inside DoAction.
  EXPECT_EQ(host_->calls, Strings{"post 50 32998"});
  host_->DeliverPosted();
  EXPECT_EQ(w.m_curRow, 2);
  EXPECT_FALSE(w.m_deferredAction);
  EXPECT_EQ(filter_->seen, std::vector<int>{6});

  struct Case {
    const char* post;  // W_BPOST, "" for none
    int filtered;      // what the filter makes of action 6
    int row;           // from row 2
  };
  const Case cases[] = {
      {"", 0, 2},                       // dropped by the filter
      {"|w,a| IF(a = 6, 5, a)", 6, 1},  // the block runs another action
      {"|w,a| a + 'x'", 6, 3},          // a block that fails leaves the action
      {"|w,a| 0", 6, 2},                // the block drops it
  };
  for (const Case& c : cases) {
    // Each case starts at row 2, where action 5 leads to row 1 and action 6 to row 3. The final
    // row thus tells which action ran, and staying at 2 means that none did.
    w.SetCurrentRow(2);
    filter_->replace[6] = c.filtered;
    // An empty array stands for a window without a post block, and keeps the block of the case
    // before from running in this one.
    w.m_postCode = CCodeArray();
    if (*c.post) Compile(w.m_postCode, c.post);
    // The third block adds text to a number and fails on purpose. Its error display is switched
    // off for the run, and the returned former setting is put back afterwards.
    const bool shown = EvalShowErrors(false);
    Act(w, 6);
    EvalShowErrors(shown);
    EXPECT_EQ(w.m_curRow, c.row) << c.post;
    EXPECT_FALSE(w.m_deferredAction) << c.post;
  }
}

TEST_F(ActionsTest, ActionsBeforeTheFirstPostStepAllPassTheFilterInTheirOrder) {
  CTblWnd& w = Window();
  w.SetCurrentRow(2);
  filter_->replace[5] = 0;  // up is dropped, down still runs
  w.DoAction(5);
  w.DoAction(6);
  w.DoAction(6);
  EXPECT_EQ(w.m_curRow, 2);
  host_->DeliverPosted();
  EXPECT_EQ(filter_->seen, (std::vector<int>{5, 6, 6}));
  // Two steps down from row 2 give 4. Had the dropped step up run as well, the result would be 3.
  EXPECT_EQ(w.m_curRow, 4);
  EXPECT_FALSE(w.m_deferredAction);
}

TEST_F(ActionsTest, AWindowWithoutBehaviourOrPostBlockActsAtOnce) {
  CTblWnd& w = Window();
  w.m_pViewHandler.reset();
  w.SetCurrentRow(0);
  w.DoAction(6);
  EXPECT_EQ(w.m_curRow, 1);
  EXPECT_EQ(host_->PostedCount(), 0u);
}

TEST_F(ActionsTest, SelectionActionsFollowF6AndItsShiftAndCtrl) {
  CTblWnd& w = Window();
  w.m_multiSelect = true;
  w.SetCurrentRow(1);
  // KeyToCommand gives a command id, and subtracting 32770 turns it into the action number:
  // command 32799, for example, is action 29. Plain F6 selects the current row and steps down,
  // here from row 1 to row 2.
  Act(w, w.KeyToCommand(plat::kVkF6, false, false) - 32770);
  EXPECT_TRUE(w.IsRowSelected(1));
  EXPECT_EQ(w.m_curRow, 2);
  w.SetCurrentRow(0);
  // The second argument is Shift and the third Ctrl. Shift selects all five rows, including row 1,
  // which was selected already and is not counted twice.
  Act(w, w.KeyToCommand(plat::kVkF6, true, false) - 32770);
  EXPECT_EQ(w.m_selCount, 5);
  w.SetCurrentRow(3);
  Act(w, w.KeyToCommand(plat::kVkF6, false, false) - 32770);  // selected: unselects
  EXPECT_FALSE(w.IsRowSelected(3));
  Act(w, w.KeyToCommand(plat::kVkF6, false, true) - 32770);
  EXPECT_EQ(w.m_selCount, 0);
  // Where multi-selection is not allowed, neither F6 nor Ctrl+F6 selects.
  w.m_multiSelect = false;
  Act(w, 21);
  Act(w, 23);
  EXPECT_EQ(w.m_selCount, 0);
}

TEST_F(ActionsTest, DeletingAsksNamingTheSelectedRowsAndNoDeletesNothing) {
  CTblWnd& w = Window();
  w.SelectRow(0);
  w.SelectRow(2);
  w.SelectRow(4);
  ui_->messageAnswers = {plat::MsgResult::No};
  EXPECT_FALSE(w.DeleteRows(true));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Удалить выделенные строки?\n\rСтрок: 3"_w);
  for (int r = 0; r < 5; ++r) EXPECT_FALSE(Deleted(w, r)) << r;

  ui_->messageAnswers = {plat::MsgResult::Yes};
  EXPECT_TRUE(w.DeleteRows(true));
  // Rows 0, 2 and 4 are gone, and their selection with them. That is why the next question is
  // about the current row instead of a count.
  EXPECT_EQ(RowCodes(), (Strings{"A2", "B2"}));

  ui_->ClearRecords();
  ui_->messageAnswers = {plat::MsgResult::No};
  EXPECT_FALSE(w.DeleteRows(true));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Удалить текущую строку?"_w);
  EXPECT_EQ(RowCodes(), (Strings{"A2", "B2"}));
}

// Every case calls DeleteRows(false), so no question is asked and a message can come only from the
// refusal. Read-only and the behaviour's refusal show text 500, while a refusing W_BDEL block
// leaves that to itself.
TEST_F(ActionsTest, DeletingIsRefusedOrFindsNothingToDelete) {
  struct Case {
    const char* name;
    bool readOnly;
    bool viewAllows;
    const char* delBlock;
    bool message500;
  };
  const Case cases[] = {
      {"read-only", true, true, "", true},
      {"behaviour refuses", false, false, "", true},
      {"W_BDEL refuses", false, true, "|w| .F.", false},
  };
  for (const Case& c : cases) {
    CTblWnd& w = Window();
    w.m_readOnly = c.readOnly;
    filter_->canDelete = c.viewAllows;
    if (*c.delBlock) Compile(w.m_delCode, c.delBlock);
    ui_->ClearRecords();
    EXPECT_FALSE(w.DeleteRows(false)) << c.name;
    EXPECT_EQ(RowCodes().size(), 5u) << c.name;
    const bool shown500 = !ui_->messages.empty() && ui_->messages[0].text == plat::LoadString(500);
    EXPECT_EQ(shown500, c.message500) << c.name;
    // The window goes before the table it reads, and the table is closed so that the next case can
    // make the same base anew.
    window_.reset();
    GetTable(1)->Close();
  }
}

TEST_F(ActionsTest, MoveModeTakesTheSelectedRecordsAndEndsWithEsc) {
  CTblWnd& w = Window();
  w.m_movable = true;
  w.SetCurrentRow(3);
  // Nothing is selected yet, so F7 selects the current row itself and takes its record. The list
  // holds record numbers, not row indexes.
  Act(w, w.KeyToCommand(plat::kVkF7, false, false) - 32770);
  EXPECT_EQ(w.m_statusMode, kStatusMoving);
  EXPECT_TRUE(w.IsRowSelected(3));
  EXPECT_EQ(w.m_moveList, std::vector<int>{w.GetRowRecNo(3)});
  Act(w, 15);
  EXPECT_EQ(w.m_statusMode, 0);
  EXPECT_TRUE(w.m_moveList.empty());

  // With a selection the list is the selected rows' records in row order.
  w.UnselectAll();
  // Row 4 is selected before row 1 so that a list in order of selection would differ from the
  // expected one in row order.
  w.SelectRow(4);
  w.SelectRow(1);
  w.BeginMoveMode();
  EXPECT_EQ(w.m_moveList, (std::vector<int>{w.GetRowRecNo(1), w.GetRowRecNo(4)}));
  w.EndMoveMode();

  struct Case {
    const char* name;
    bool movable, readOnly, rows;
  };
  for (const Case& c : {Case{"without W_MOVE", false, false, true}, Case{"read-only", true, true, true},
                        Case{"no rows", true, false, false}}) {
    w.m_movable = c.movable;
    w.m_readOnly = c.readOnly;
    // Emptying the rows cannot be undone here, so this case has to stay the last one in the list.
    if (!c.rows) w.m_rows.clear();
    Act(w, 33);
    EXPECT_EQ(w.m_statusMode, 0) << c.name;
  }
}

TEST_F(ActionsTest, RowLoopsKeepFailedRowsSelectedAndStopWhenAsked) {
  CTblWnd& w = Window();
  for (int r : {0, 1, 3}) w.SelectRow(r);
  Failing::failOn = {1};
  Failing::stop = false;
  Failing::called.clear();
  // The qualified call picks the base class's loop, whatever CTblWnd declares under that name. The
  // result counts successes: of rows 0, 1 and 3, row 1 fails, which leaves 2.
  EXPECT_EQ(w.CWndBase::ForEachSelectedRow(&Failing::Run), 2);
  EXPECT_EQ(Failing::called, (std::vector<int>{0, 1, 3}));
  EXPECT_TRUE(w.IsRowSelected(1));
  EXPECT_FALSE(w.IsRowSelected(0));
  EXPECT_FALSE(w.m_rowLoopRunning);

  // Row 1 is still selected from the failure above, so the loop faces rows 0, 1 and 3 again. This
  // time it stops at row 1 after one success, and row 3, never reached, keeps its selection.
  for (int r : {0, 3}) w.SelectRow(r);
  Failing::stop = true;
  Failing::called.clear();
  EXPECT_EQ(w.CWndBase::ForEachSelectedRow(&Failing::Run), 1);
  EXPECT_EQ(Failing::called, (std::vector<int>{0, 1}));
  EXPECT_TRUE(w.IsRowSelected(3));

  // Over every row, the current one put back; selected rows stay selected.
  w.UnselectAll();
  w.SetCurrentRow(2);
  Calls::rows.clear();
  Calls::failAt = 3;
  // With no selection the loop covers all rows. Rows 0 to 2 succeed, row 3 fails and stops it, and
  // row 4 is not visited.
  EXPECT_EQ(w.ForEachRowCall(&Calls::Run, 0, 0, nullptr), 3);
  EXPECT_EQ(Calls::rows, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(w.m_curRow, 2);
  w.SelectRow(4);
  w.SelectRow(1);
  Calls::rows.clear();
  // A selection narrows the same call to rows 1 and 4. failAt is still 3, but that row is not
  // visited, so both succeed.
  EXPECT_EQ(w.ForEachRowCall(&Calls::Run, 0, 0, nullptr), 2);
  EXPECT_EQ(Calls::rows, (std::vector<int>{1, 4}));

  // One call per selected row, each made current and unselected.
  w.SelectRow(4);
  w.SelectRow(1);
  w.SetCurrentRow(2);
  Calls::rows.clear();
  Calls::failAt = -1;
  EXPECT_EQ(w.ForEachSelectedCall(&Calls::Run, 0, 0, nullptr), 2);
  EXPECT_EQ(Calls::rows, (std::vector<int>{1, 4}));
  EXPECT_EQ(w.m_selCount, 0);
  EXPECT_EQ(w.m_curRow, 2);
}

TEST_F(ActionsTest, TheClipboardTakesTheCopyTextAndPastesRowsOrText) {
  CTblWnd& w = Window();
  w.SelectRow(1);
  w.CopyToClipboard();
  EXPECT_NE(ui_->clipboard.find("2.00b"), std::string::npos);
  w.UnselectAll();
  // Rows copied from this window are added again.
  w.SetCurrentRow(4);
  w.PasteFromClipboard();
  EXPECT_EQ(w.GetRowCount(), 6);
  // A text goes into the current cell.
  ui_->clipboard = "Z9";
  // Clearing the copy source makes the paste treat the clipboard as plain text. Otherwise the
  // window would still count as the source of copied rows.
  app_.m_copySource = 0;
  w.SetCurrentRow(0);
  w.m_curCol = 0;
  w.PasteFromClipboard();
  EXPECT_EQ(plat::TrimRight(GetTable(1)->GetFieldString(0)), "Z9");
}

namespace {

// The window's own base in its usage scope, and window 6 in the list.
class CommandsTest : public ActionsTest {
 protected:
  // The preset file has to be in the scope's entry before Open, which takes the base from there.
  // Window 6 must be in the application's list for the order command to work, so the list is sized
  // to 7 to make index 6 valid.
  CTblWnd& ScopedWindow() {
    CTblWnd& w = Window();
    w.m_pViewHandler.reset();  // the commands act at once
    w.SetBases("1");
    w.m_scope.m_entries.front().m_presetFile = Path("T.DBF");
    EXPECT_TRUE(w.m_scope.Open(true, false, false, nullptr));
    w.m_pTable = GetTable(1);
    tools_ = std::make_unique<CWndBase>(6, 2);
    tools_->m_loaded = true;
    app_.m_windows.resize(7, nullptr);
    app_.m_windows[6] = tools_.get();
    return w;
  }
  // The application's list holds a bare pointer to tools_, so it is cleared before that window is
  // destroyed. The scope is released before the fixture takes down the base. Both guards cover a
  // test that ended before its setup was complete.
  void TearDown() override {
    if (app_.m_windows.size() > 6) app_.m_windows[6] = nullptr;
    if (window_) window_->m_scope.Release();
    ActionsTest::TearDown();
  }
  std::unique_ptr<CWndBase> tools_;
};

}  // namespace

TEST_F(CommandsTest, NextOrderCyclesThroughTheIndexFilesAndBackToTheNaturalOrder) {
  CTblWnd& w = ScopedWindow();
  CDbTable& t = *GetTable(1);
  // The table is let go and closed while the second index file is made, then opened again and
  // given back to the scope.
  w.m_scope.Release();
  t.Close();
  MakeIndex(Path("T.DBF"), "T2.NTX", "NAME");
  ASSERT_NE(t.Open(Path("T"), "T", true, false, 1), 0);
  ASSERT_TRUE(t.AddIndex(Path("T2.NTX"), false));
  w.m_scope.m_entries.front().m_presetFile = Path("T.DBF");
  ASSERT_TRUE(w.m_scope.Open(true, false, false, nullptr));
  ASSERT_EQ(t.GetIndexCount(), 2);
  t.SetOrder(0);
  std::vector<int> orders;
  // Two indexes and the natural order make three positions, so three steps from order 0 pass
  // through 1 and 2 and return to 0.
  for (int i = 0; i < 3; ++i) {
    w.MenuCommand(33004, false);
    orders.push_back(t.GetOrder());
  }
  EXPECT_EQ(orders, (std::vector<int>{1, 2, 0}));
  // Without window 6 the command does nothing.
  app_.m_windows[6] = nullptr;
  w.MenuCommand(33004, false);
  EXPECT_EQ(t.GetOrder(), 0);
}

TEST_F(CommandsTest, RecallTakesBackTheSelectedRows) {
  CTblWnd& w = ScopedWindow();
  // Deleted rows have to stay visible, or there would be nothing to select for the recall.
  w.m_showDeleted = true;
  for (int r : {1, 3}) {
    GetTable(1)->GoTo(w.GetRowRecNo(r));
    ASSERT_TRUE(GetTable(1)->Delete());
  }
  w.SelectRow(1);
  w.SelectRow(3);
  w.MenuCommand(33007, false);
  EXPECT_FALSE(Deleted(w, 1));
  EXPECT_FALSE(Deleted(w, 3));
}

TEST_F(CommandsTest, AddingRowsAsksTheCountOnlyForSeveral) {
  CTblWnd& w = ScopedWindow();
  int before = w.GetRowCount();
  w.MenuCommand(33018, false);
  EXPECT_EQ(w.GetRowCount(), before + 1);
  before = w.GetRowCount();
  w.MenuCommand(33019, false);
  EXPECT_EQ(w.GetRowCount(), before + 1);
  // The count asked and cancelled (no input window): nothing is added.
  before = w.GetRowCount();
  w.MenuCommand(33020, false);
  EXPECT_EQ(w.GetRowCount(), before);
  // Deleting through the menu asks as Mess_Del says.
  SetSysVarLogical(SysVar::Mess_Del, false);
  before = w.GetRowCount();
  w.MenuCommand(33021, false);
  EXPECT_EQ(w.GetRowCount(), before - 1);
}

TEST_F(CommandsTest, PackingAsksFirstAndAFailureNamesTheBase) {
  CTblWnd& w = ScopedWindow();
  GetTable(1)->GoTo(w.GetRowRecNo(0));
  ASSERT_TRUE(GetTable(1)->Delete());
  // Deleting only marks the record, so the count stays at 5 until a successful pack brings it to
  // 4.
  ASSERT_TRUE(GetTable(1)->Commit());
  const auto records = [] { return GetTable(1)->GetRecCount(); };
  ui_->messageAnswers = {plat::MsgResult::No};
  w.MenuCommand(33001, false);
  EXPECT_EQ(records(), 5);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(1600));
  EXPECT_EQ(ui_->messages[0].defaultButton, 1);  // No

  // Another station holds the base: packing cannot take it for itself.
  {
    CDbTable other;
    // The second handle opens the same file under another alias and holds it, so the pack fails
    // although the answer is Yes.
    ASSERT_NE(other.Open(Path("T"), "T2", true, false, 1), 0);
    ui_->ClearRecords();
    ui_->messageAnswers = {plat::MsgResult::Yes};
    w.MenuCommand(33001, false);
    EXPECT_EQ(records(), 5);
    // After the layer's own message, ours names the base.
    ASSERT_GE(ui_->messages.size(), 2u);
    EXPECT_EQ(ui_->messages.back().text, plat::LoadTemplate(1602, {std::string("T")}));
    other.Close();
    w.m_pTable->Select();
  }
  // The call returns the former setting, so true proves that the failed pack did not leave error
  // display switched off.
  EXPECT_TRUE(EvalShowErrors(true));  // switched on again

  ui_->ClearRecords();
  ui_->messageAnswers = {plat::MsgResult::Yes};
  w.MenuCommand(33001, false);
  EXPECT_EQ(records(), 4);
  EXPECT_EQ(ui_->messages.size(), 1u);
}

TEST_F(CommandsTest, RemovingTheFilterClearsTheWindowsFilteredFlag) {
  CTblWnd& w = ScopedWindow();
  w.AskFilter("AMT > 2");
  // The flag is set by hand from the table's state, so that the command has something to clear.
  // Afterwards all five rows must be back, including the two with amounts of 1 and 2 that the
  // filter hid.
  w.m_baseFiltered = GetTable(1)->m_filterOn;
  ASSERT_TRUE(w.m_baseFiltered);
  w.MenuCommand(33037, false);
  EXPECT_FALSE(GetTable(1)->m_filterOn);
  EXPECT_FALSE(w.m_baseFiltered);
  EXPECT_EQ(w.GetRowCount(), 5);
}
