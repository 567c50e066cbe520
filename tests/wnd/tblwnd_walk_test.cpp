// Tree levels and print walks of a table window: going in and out, the
// caption and row numbers of a level, walks over rows, selections, inner
// and additional windows and tree levels, saved states, and the cells of
// the window a walk stands in.
#include <gtest/gtest.h>

#include "tests/wnd/walk_fixture.h"

using namespace wndtest;

namespace {

using Seen = std::vector<std::string>;

class TreeLevelTest : public WalkTest {};
class PrintWalkTest : public WalkTest {
 protected:
  // Master rows A and B; the detail has rows for A only; the inner window
  // 51 over it keyed by the master's code.
  CTblWnd& MasterWithInner() {
    MakeBase({{"A", "1", "one"}, {"B", "2", "two"}});
    MakeDetail({{"A", "1", "10"}, {"A", "2", "20"}});
    CTblWnd& w = MakeWindow();
    w.m_innerWindow = 51;
    ListWindow(51, 2, {{"LINE", 'C'}, {"AMT", 'N'}}, "|m, w| T->CODE");
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    return w;
  }
};

TEST_F(TreeLevelTest, GoingInAndOutBringsBackTheParentsRowColumnAndTopRow) {
  CTblWnd& w = TreeWindow();
  ASSERT_EQ(w.GetRowCount(), 3);
  w.SetCurrentRow(1);  // 02
  w.m_curCol = 1;
  view_.topRow = 1;
  ASSERT_TRUE(w.GoIn());
  EXPECT_EQ(RowsOf(w), (Seen{"0201"}));
  EXPECT_EQ(w.m_levelPath.size(), 1u);
  view_.topRow = 0;
  ASSERT_TRUE(w.GoOut());
  EXPECT_EQ(RowsOf(w), (Seen{"01", "02", "03"}));
  EXPECT_EQ(w.m_curRow, 1);
  EXPECT_EQ(w.m_curCol, 1);
  EXPECT_EQ(view_.topRow, 1);
  EXPECT_TRUE(w.m_levelPath.empty());
}

TEST_F(TreeLevelTest, TheCaptionInsideALevelIsTheNodesCaption) {
  CTblWnd& w = TreeWindow();
  w.m_heading = "Tree";
  std::string caption;
  w.GetCaption(caption, true);
  EXPECT_EQ(caption, "Tree");
  ASSERT_TRUE(w.GoIn());  // 01 One
  caption.clear();
  w.GetCaption(caption, true);
  EXPECT_EQ(caption, "One");
  w.SetCurrentRow(1);
  ASSERT_TRUE(w.GoIn());  // 0102 B
  caption.clear();
  w.GetCaption(caption, true);
  EXPECT_EQ(caption, "B");
}

TEST_F(TreeLevelTest, RowNumbersCountTheLevelsFromTheGivenDepth) {
  CTblWnd& w = TreeWindow();
  ASSERT_TRUE(w.GoIn());  // first node
  w.SetCurrentRow(1);
  ASSERT_TRUE(w.GoIn());  // its second child
  w.SetCurrentRow(2);
  struct Case {
    int row, fromDepth;
    const char* text;
  } cases[] = {{-1, 0, "1.2.3"}, {0, 0, "1.2.1"}, {-1, 1, "2.3"}, {-1, 5, "3"}, {-1, -1, "1.2.3"}};
  for (const Case& c : cases) {
    std::string text;
    w.GetRowNumberText(text, c.row, c.fromDepth);
    EXPECT_EQ(text, c.text) << c.row << " from " << c.fromDepth;
  }
}

TEST_F(TreeLevelTest, GoingInOnALeafOpensTheInnerWindowAndOutAtTheTopCloses) {
  MakeDetail({{"03", "1", "5"}});
  CTblWnd& w = TreeWindow();
  w.m_innerWindow = 51;
  CTblWnd& inner = ListWindow(51, 2, {{"LINE", 'C'}}, "|m, w| TR->NODE");
  w.m_open = true;
  w.SetCurrentRow(2);  // 03, a leaf
  ASSERT_TRUE(w.GoIn());
  EXPECT_TRUE(inner.m_open);
  EXPECT_EQ(w.m_pChild, &inner);
  EXPECT_TRUE(w.m_levelPath.empty());
  inner.Close();
  EXPECT_TRUE(w.GoOut());
  EXPECT_FALSE(w.m_open);
}

TEST_F(PrintWalkTest, AWalkVisitsAllRowsOrOnlyTheSelectedOnesInRowOrder) {
  MakeBase({{"A", "1", ""}, {"B", "2", ""}, {"C", "3", ""}, {"D", "4", ""}});
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(Walk(w), (Seen{"A", "B", "C", "D"}));
  w.SelectRow(3);
  w.SelectRow(1);
  EXPECT_EQ(Walk(w), (Seen{"B", "D"}));
  // The simple iteration follows the selection the same way.
  std::vector<int> rows;
  w.FirstIterRow();
  do rows.push_back(w.m_curRow);
  while (w.NextIterRow());
  EXPECT_EQ(rows, (std::vector<int>{1, 3}));
  EXPECT_TRUE(w.m_endOfRows);
}

TEST_F(PrintWalkTest, PrintNxtWalksTheInnerRowsOfEachMasterRow) {
  CTblWnd& w = MasterWithInner();
  SetSysVarLogical(SysVar::Print_Nxt, true);
  std::vector<double> amounts;
  const Seen seen = Walk(w, 100, [&](int) {
    CValue v;
    EXPECT_EQ(w.GetCellValue(v, 1, false), 1);
    amounts.push_back(v.GetNumber());
  });
  // In_Nxt follows: the inner rows are marked.
  EXPECT_EQ(seen, (Seen{"A", ">1", ">2", "B"}));
  EXPECT_EQ(amounts, (std::vector<double>{1, 10, 20, 2}));
  EXPECT_FALSE(SysVarLogical(SysVar::In_Nxt));
  EXPECT_FALSE(app_.m_windows[51]->m_open);
  // At the end every cell is empty.
  std::string text = "x";
  w.GetCellText(text, 0, false, false);
  EXPECT_EQ(text, "");
}

TEST_F(PrintWalkTest, AnInnerWindowThatIsNotATableTakesNoPart) {
  CTblWnd& w = MasterWithInner();
  app_.m_windows[51]->m_kind = 4;
  SetSysVarLogical(SysVar::Print_Nxt, true);
  EXPECT_EQ(Walk(w), (Seen{"A", "B"}));
  EXPECT_FALSE(SysVarLogical(SysVar::Print_Nxt));
}

TEST_F(PrintWalkTest, TheAdditionalWindowsRowsFollowEachRowWithInDop) {
  MakeBase({{"A", "1", ""}, {"B", "2", ""}});
  MakeExtra({{"x1"}, {"x2"}});
  CTblWnd& w = MakeWindow();
  ListWindow(52, 4, {{"NAME", 'C'}});
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  w.m_addWndNumber = 52;
  EXPECT_EQ(Walk(w), (Seen{"A", "+x1", "+x2", "B", "+x1", "+x2"}));
  // Its own number, or a window that is missing, is no additional window.
  for (int number : {50, 60}) {
    w.m_addWndNumber = static_cast<std::uint8_t>(number);
    EXPECT_EQ(Walk(w), (Seen{"A", "B"}));
    EXPECT_EQ(w.m_addWndNumber, 0);
  }
}

TEST_F(PrintWalkTest, ATreeWalkGoesDownTheLevelsAndARefusedLevelIsALeaf) {
  CTblWnd& w = TreeWindow();
  const Seen all{"01", "0101", "0102", "B1", "B2", "B3", "0103", "02", "0201", "03"};
  EXPECT_EQ(Walk(w), (Seen{"01", "02", "03"}));  // Is_Tree off: the top level only
  SetSysVarLogical(SysVar::Is_Tree, true);
  EXPECT_EQ(Walk(w), all);
  EXPECT_TRUE(w.m_levels.empty());
  // Every child level refused: each node is walked as a leaf, and the walk ends.
  Behaviour().beforeReload = false;
  w.SetCurrentRow(0);
  EXPECT_EQ(Walk(w), (Seen{"01", "02", "03"}));
}

TEST_F(PrintWalkTest, SaveLevelSavesOnceAndRestoreLevelGoesBackIntoTheInnerWindow) {
  CTblWnd& w = MasterWithInner();
  SetSysVarLogical(SysVar::Print_Nxt, true);
  ASSERT_TRUE(w.Build(true));
  EXPECT_EQ(w.GetLevelCount(), 1);
  ASSERT_TRUE(w.Build(false));
  ASSERT_TRUE(w.Build(false));  // the inner row 2
  EXPECT_EQ(w.SaveLevel(2), 2);
  EXPECT_EQ(w.SaveLevel(2), 3);  // saved already: nothing more
  EXPECT_EQ(w.SaveLevel(7), 3);
  EXPECT_EQ(w.GetLevelCount(), 2);
  ASSERT_TRUE(w.Build(false));  // B
  EXPECT_FALSE(SysVarLogical(SysVar::In_Nxt));
  std::string text;
  w.RestoreLevel(5);  // outside the saved states: nothing
  w.GetCellText(text, 0, false, false);
  EXPECT_EQ(plat::TrimRight(text), "B");
  w.RestoreLevel(2);
  EXPECT_TRUE(SysVarLogical(SysVar::In_Nxt));
  w.GetCellText(text, 0, false, false);
  EXPECT_EQ(plat::TrimRight(text), "2");
  // With the step flag the walk moves on after the read.
  w.GetCellText(text, 0, true, false);
  w.GetCellText(text, 0, false, false);
  EXPECT_EQ(plat::TrimRight(text), "B");
  w.RestoreLevel(1);
  w.GetCellText(text, 0, false, false);
  EXPECT_EQ(plat::TrimRight(text), "A");
  EXPECT_FALSE(SysVarLogical(SysVar::In_Nxt));
  w.ClearLevels();
  EXPECT_EQ(w.GetLevelCount(), 0);
}

TEST_F(PrintWalkTest, ATreeWalkThatGoesOnAfterSaveLevelVisitsEveryRowOnce) {
  CTblWnd& w = TreeWindow();
  SetSysVarLogical(SysVar::Is_Tree, true);
  const Seen seen = Walk(w, 100, [&](int step) {
    if (step == 3 || step == 6) {  // in B1 and back in the first level
      CWndState state;
      w.SaveState(state);
      w.SaveLevel(w.GetLevelCount() + 1);
    }
  });
  EXPECT_EQ(seen, (Seen{"01", "0101", "0102", "B1", "B2", "B3", "0103", "02", "0201", "03"}));
  // The state saved in B1 brings the walk back there, with its levels.
  w.RestoreLevel(2);
  std::string text;
  w.GetCellText(text, 0, false, false);
  EXPECT_EQ(plat::TrimRight(text), "B1");
  Seen rest;
  do {
    w.GetCellText(text, 0, false, false);
    rest.push_back(std::string(plat::TrimRight(text)));
  } while (w.Build(false) && rest.size() < 50);
  EXPECT_EQ(rest, (Seen{"B1", "B2", "B3", "0103", "02", "0201", "03"}));
}

TEST_F(PrintWalkTest, ARowWhoseInnerWindowIsRefusedInsideALevelNeverSendsTheWalkBack) {
  MakeDetail({{"0103", "1", "5"}, {"B2", "1", "7"}});
  CTblWnd& w = TreeWindow();
  w.m_innerWindow = 51;
  ListWindow(51, 2, {{"LINE", 'C'}}, "|m, w| TR->NODE");
  ASSERT_TRUE(EvalCompile("|w| TR->NODE != '0101'", w.m_inCode));
  SetSysVarLogical(SysVar::Is_Tree, true);
  SetSysVarLogical(SysVar::Print_Nxt, true);
  EXPECT_EQ(Walk(w),
            (Seen{"01", "0101", "0102", "B1", "B2", ">1", "B3", "0103", ">1", "02", "0201", "03"}));
}

}  // namespace

namespace {

TEST_F(PrintWalkTest, ATreeWhoseDataFormALoopIsWalkedOnceAndEnds) {
  CTblWnd& w = TreeWindow();
  // 0201 becomes a group named 02 under 02: its children are 02's again.
  CDbTable& t = *w.m_pTable;
  t.SetOrder(1);
  ASSERT_TRUE(t.Seek("0201"));
  ASSERT_TRUE(t.Lock(true));
  t.SetFieldText(1, "02");
  t.SetFieldText(2, "T");
  ASSERT_TRUE(t.Commit(true));
  t.Unlock(true);
  t.SetOrder(2);
  ASSERT_TRUE(w.Reload(&w.m_startKey, false, false));
  SetSysVarLogical(SysVar::Is_Tree, true);
  EXPECT_EQ(Walk(w), (Seen{"01", "0101", "0102", "B1", "B2", "B3", "0103", "02", "02", "03"}));
}

}  // namespace
