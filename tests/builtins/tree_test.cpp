// The tree built-ins over the tree window of the walk tests:
//   01 One   -> 0101 A, 0102 B (-> B1, B2, B3), 0103 C
//   02 Two   -> 0201 D
//   03 Three (a leaf)
#include "tests/builtins/win_fixture.h"
#include "tests/wnd/walk_fixture.h"

using namespace bitest;

namespace {

// Puts the formula helpers on top of the walk tests' tree, so a test can call a built-in and then
// look at the same window and table directly.
class TreeBiTest : public FormulaTest<wndtest::WalkTest> {
 protected:
  // The tree window in CUR_W, gone into node 01 (its rows 0101, 0102, 0103).
  CTblWnd& IntoFirstNode() {
    CTblWnd& w = TreeWindow();
    w.m_open = true;
    SetCurrent(&w);
    // EnterChildLevel goes into the current row, so row 0, node 01, has to be chosen first.
    w.SetCurrentRow(0);
    EXPECT_TRUE(w.EnterChildLevel());
    return w;
  }
  // Reads from the table's current record, so a test must set the window's row first. The blanks
  // that fill the field are cut off.
  std::string Field(CTblWnd& w, const char* name) {
    const std::string text = w.m_pTable->GetFieldStringByName(name);
    return std::string(plat::TrimRight(text));
  }
};

}  // namespace

// With no tree source each built-in gives false, an empty text or 0, and TREE_ADD leaves the
// record's code as it was.
TEST_F(TreeBiTest, OutsideTreeModeTheTreeBuiltinsGiveTheirEmptyResults) {
  MakeBase({{"01", "1", "a"}});
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  SetCurrent(&w);
  EXPECT_FALSE(Logical("CUR_W:TREE_ADD(.T.)"));
  EXPECT_EQ(Field(w, "CODE"), "01");
  EXPECT_EQ(Str("CUR_W:N_PART()"), "");
  EXPECT_DOUBLE_EQ(Num("CUR_W:TREE_LEVEL()"), 0);
  EXPECT_FALSE(Logical("CUR_W:TREE_GO('.T.')"));
  EXPECT_FALSE(Logical("CUR_W:TREE_BDEL('.T.')"));
  // TREE_INIT makes a tree source over the base and switches tree mode on.
  EXPECT_TRUE(Logical("CUR_W:TREE_INIT()"));
  ASSERT_NE(w.m_pTable->m_pTreeSource, nullptr);
  EXPECT_TRUE(w.m_tree);
  EXPECT_TRUE(Logical("CUR_W:TREE_INIT('X')"));  // already in tree mode
}

TEST_F(TreeBiTest, ANewRecordGetsItsKeyUnderTheLevelsParent) {
  CTblWnd& w = IntoFirstNode();
  EXPECT_DOUBLE_EQ(Num("CUR_W:TREE_LEVEL()"), 1);
  CDbTable& t = *w.m_pTable;
  // The record must exist before TREE_ADD, which fills in the keys of the current record: the
  // parent "01" of the level and a new node of its own.
  ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
  EXPECT_TRUE(Logical("CUR_W:TREE_ADD(.T.)"));
  EXPECT_EQ(Field(w, "UP_NODE"), "01");
  EXPECT_FALSE(Field(w, "NODE").empty());
  EXPECT_TRUE(t.Commit(true));
}

TEST_F(TreeBiTest, DeletingAGroupAsksAndClearingItDeletesTheSubtree) {
  CTblWnd& w = IntoFirstNode();
  w.SetCurrentRow(1);  // 0102, a group
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_FALSE(Logical("CUR_W:TREE_DEL()"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  CDbTable& t = *w.m_pTable;
  t.SetOrder(1);
  EXPECT_TRUE(t.Seek("B1", true, tbl::kSeekExact));
  t.SetOrder(2);
  // The seek moved the table off 0102, so the row is set again before the next formula acts on it.
  w.SetCurrentRow(1);
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  EXPECT_FALSE(Logical("CUR_W:SET_PART(.F.)"));
  w.SetCurrentRow(1);
  // The group itself stays and only loses its mark, while B1 below it is gone.
  EXPECT_EQ(Field(w, "ROOT"), "F");
  t.SetOrder(1);
  EXPECT_FALSE(t.Seek("B1", true, tbl::kSeekExact));
  t.SetOrder(2);
}

TEST_F(TreeBiTest, TheRowNumberCountsTheLevelsRows) {
  CTblWnd& w = IntoFirstNode();
  w.SetCurrentRow(1);
  ASSERT_TRUE(w.EnterChildLevel());
  w.SetCurrentRow(2);
  // Each level gives its row counted from 1: rows 0, 1 and 2 become "1.2.3". The argument 1 leaves
  // out the first level.
  EXPECT_EQ(Str("CUR_W:N_PART()"), "1.2.3");
  EXPECT_EQ(Str("CUR_W:N_PART(1)"), "2.3");
  EXPECT_DOUBLE_EQ(Num("CUR_W:TREE_LEVEL()"), 2);
}

TEST_F(TreeBiTest, AWalkVisitsTheSubtreeAndStopsOnFalse) {
  CTblWnd& w = IntoFirstNode();
  CTreeSource& tree = *w.m_pTable->m_pTreeSource;
  ASSERT_TRUE(Logical("PUBLICS('CNT')"));
  Eval("CNT := 0");
  // @CNT passes the variable itself, so the block's n counts in CNT. The six visits are 0101,
  // 0102, B1, B2, B3 and 0103; the start node 01 is not among them.
  EXPECT_TRUE(Logical("CUR_W:TREE_GO('|n| n := n + 1, .T.', '01', @CNT)"));
  EXPECT_DOUBLE_EQ(Num("CNT"), 6);
  EXPECT_EQ(tree.m_mode, 0);
  Eval("CNT := 0");
  EXPECT_FALSE(Logical("CUR_W:TREE_GO('|n| n := n + 1, .F.', '01', @CNT)"));
  EXPECT_DOUBLE_EQ(Num("CNT"), 1);
  // The tree's mode has to be 0 again after a walk that was stopped early too, not just after a
  // full one.
  EXPECT_EQ(tree.m_mode, 0);
  EXPECT_FALSE(Logical("CUR_W:TREE_GO('1+')"));
  EXPECT_TRUE(Logical("CUR_W:TREE_BEMPTY('.T.')"));
  EXPECT_FALSE(Logical("CUR_W:TREE_BDEL('1+')"));
}
