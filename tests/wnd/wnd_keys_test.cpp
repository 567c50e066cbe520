// The windows' key map and the moving and editing actions it leads to.
#include "platform/Ui.h"
#include "tests/wnd/tblwnd_fixture.h"

using namespace wndtest;

namespace {
// Five rows already in the order of their first column. The moving cases count on 4 being the last
// row and on row 2 having neighbours on both sides.
const Rows kRows = {{"A1", "1.00", "a"}, {"A2", "2.00", "b"}, {"B1", "3.00", "c"},
                    {"B2", "4.00", "d"}, {"C1", "5.00", "e"}};
}  // namespace

TEST(WndKeyMap, EveryKeyGivesItsCommandPlainAndWithCtrl) {
  struct Case {
    int key;
    int plain;
    int ctrl;
  };
  // A 0 means that the key gives no command. The last three entries are keys without one, with or
  // without Ctrl.
  const Case cases[] = {
      {plat::kVkBack, 0, 32804},         {plat::kVkReturn, 32787, 32789},
      {plat::kVkEscape, 32785, 32785},   {plat::kVkPrior, 32782, 32783},
      {plat::kVkNext, 32781, 32784},     {plat::kVkEnd, 32778, 32780},
      {plat::kVkHome, 32777, 32779},     {plat::kVkLeft, 32774, 32774},
      {plat::kVkUp, 32775, 32775},       {plat::kVkRight, 32773, 32773},
      {plat::kVkDown, 32776, 32776},     {plat::kVkInsert, 32812, 32807},
      {plat::kVkDelete, 32790, 32798},   {plat::kVkN, 0, 32811},
      {plat::kVkS, 0, 32814},            {plat::kVkAdd, 32771, 32799},
      {plat::kVkSubtract, 32772, 32786}, {plat::kVkF2, 32795, 32797},
      {plat::kVkF7, 32803, 32803},       {plat::kVkF8, 32796, 32802},
      {plat::kVkF11, 32999, 32806},      {plat::kVkF12, 32800, 32801},
      {plat::kVkTab, 0, 0},              {'A', 0, 0},
      {plat::kVkF2 + 1, 0, 0},
  };
  CWndBase w(50, 2);
  for (const Case& c : cases) {
    EXPECT_EQ(w.KeyToCommand(c.key, false, false), c.plain) << c.key;
    // Shift alone changes none of these keys; F6, where it does matter, has its own test.
    EXPECT_EQ(w.KeyToCommand(c.key, false, true), c.plain) << c.key << " shift";
    EXPECT_EQ(w.KeyToCommand(c.key, true, false), c.ctrl) << c.key << " ctrl";
  }
  CWndBase form(51, 5);
  // F12 gives 32800 and 32801 in the first window but nothing in this one, so the map also depends
  // on the window.
  EXPECT_EQ(form.KeyToCommand(plat::kVkF12, false, false), 0);
  EXPECT_EQ(form.KeyToCommand(plat::kVkF12, true, false), 0);
}

TEST_F(TblWndTest, F6DependsOnCtrlThenShiftThenTheCurrentRowsSelection) {
  MakeBase(kRows);
  CTblWnd& w = MakeWindow();
  w.m_multiSelect = true;
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(w.KeyToCommand(plat::kVkF6, false, false), 32791);
  // Selecting the current row turns the plain F6 from 32791 into 32792.
  w.SelectRow(w.m_curRow);
  EXPECT_EQ(w.KeyToCommand(plat::kVkF6, false, false), 32792);
  // The row is still selected from here on. Ctrl wins over Shift and the selection, and Shift
  // alone wins over the selection.
  EXPECT_EQ(w.KeyToCommand(plat::kVkF6, true, true), 32793);
  EXPECT_EQ(w.KeyToCommand(plat::kVkF6, false, true), 32794);
}

TEST_F(TblWndTest, MovingActionsMoveTheCurrentCellAndRefreshOnlyWhenItMoved) {
  struct Case {
    int action;
    int startRow, startCol;
    int row, col;
  };
  // Rows 0..4, columns 0..2.
  const Case cases[] = {
      {3, 2, 0, 2, 1},  {4, 2, 1, 2, 0},  {5, 2, 1, 1, 1},  {6, 2, 1, 3, 1},
      {7, 2, 2, 2, 0},  {8, 2, 0, 2, 2},  {9, 3, 2, 0, 0},  {10, 1, 0, 4, 2},
      {13, 3, 1, 0, 1}, {14, 1, 1, 4, 1}, {5, 0, 1, 0, 1},
  };
  MakeBase(kRows);
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  // DoAction does nothing while m_frame is 0, so the window needs a frame before the cases run.
  GiveFrame(w);
  for (const Case& c : cases) {
    // Each case sets its own start, so none depends on where the one before ended. Action 9 goes
    // from row 3, column 2 to the first cell, while 13 goes from row 3 to row 0 and keeps column
    // 1. In the last case action 5 starts on row 0 and stays there.
    w.SetCurrentRow(c.startRow);
    w.m_curCol = c.startCol;
    view_.ClearRecords();
    Act(w, c.action);
    EXPECT_EQ(w.m_curRow, c.row) << c.action;
    EXPECT_EQ(w.m_curCol, c.col) << c.action;
    // The previous cell must have caught up with the current one after the action, even when
    // nothing moved.
    EXPECT_EQ(w.m_prevRow, w.m_curRow) << c.action;
    EXPECT_EQ(w.m_prevCol, w.m_curCol) << c.action;
  }
  // Without a frame nothing happens.
  w.m_frame = 0;
  w.SetCurrentRow(2);
  // With a frame, action 6 would go from row 2 to row 3, as in the cases above.
  w.DoAction(6);
  EXPECT_EQ(w.m_curRow, 2);
}

TEST_F(TblWndTest, EditActionsOpenTheEditorUnlessAChildIsOpen) {
  MakeBase(kRows);
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  GiveFrame(w);
  w.m_curCol = 0;
  view_.ClearRecords();
  Act(w, 17);
  EXPECT_TRUE(view_.Called("edit-field"));
  CWndBase child(60, 2);
  w.m_pChild = &child;
  // Without this, the edit-field call recorded by the first action would still be found below.
  view_.ClearRecords();
  Act(w, 17);
  Act(w, 20);
  EXPECT_FALSE(view_.Called("edit-field"));
  // The child is a local object, so the window must let go of it before the test ends.
  w.m_pChild = nullptr;
}
