// Moving in a table window, editing cells and the store bracket around a
// column's store.
#include "tests/wnd/tblwnd_fixture.h"

#include "core/SysVars.h"
#include "platform/DrawFlags.h"

using namespace wndtest;

namespace {
// Checks a table window's cursor moves, paging, cell edits, stores, totals, copying and frame size
// on a small base whose rows are given out of key order. Loaded puts the base in order 1 and
// reloads the window, so rows 0 to 3 become A1, A2, B1 and C1 with a total of 10.5. A test then
// sets the current row or column, which a store or an edit acts on, changes window fields directly
// and calls the window. The outcome is read from the rows, the totals and what the fake view and
// ui recorded.
const Rows kFour = {{"B1", "3.00", "b"}, {"A2", "2.00", "x"}, {"A1", "1.00", "a"},
                    {"C1", "4.50", "c"}};
}  // namespace

class TblWndEditTest : public TblWndTest {
 protected:
  // The start text is the key scope: an empty one lets all four rows in, "A" leaves A1 and A2. The
  // reload is checked with EXPECT_TRUE because an ASSERT macro returns without a value and cannot
  // stand here.
  CTblWnd& Loaded(const char* start = "") {
    CDbTable& t = MakeBase(kFour);
    t.SetOrder(1);
    CTblWnd& w = MakeWindow();
    CValue s(start);
    EXPECT_TRUE(w.Reload(&s, false, false));
    return w;
  }
};

TEST_F(TblWndEditTest, SetCurrentRowClampsAndStandsTheBaseOnTheRow) {
  CTblWnd& w = Loaded();
  struct Case {
    int row;
    int current;
  };
  // A row outside the list lands on the last row from either side: with four rows both -1 and 9
  // give 3.
  for (const Case& c : {Case{-1, 3}, Case{9, 3}, Case{1, 1}, Case{0, 0}}) {
    w.SetCurrentRow(c.row);
    EXPECT_EQ(w.m_curRow, c.current) << c.row;
    EXPECT_EQ(w.m_pTable->GetRecNo(), w.m_rows[static_cast<std::size_t>(c.current)].m_recNo);
  }
  w.m_rows.clear();
  w.SetCurrentRow(5);
  EXPECT_EQ(w.m_curRow, 0);
}

TEST_F(TblWndEditTest, ColumnMovesKeepToShownColumnsFromTheFirstEnterable) {
  CTblWnd& w = Loaded();
  AddColumn("AMT", 'N', 10, 2);
  w.m_columns[2].m_hidden = true;  // NAME
  w.m_firstEnterable = 1;
  w.m_curCol = 1;
  EXPECT_FALSE(w.MoveLeft());  // column 0 is shown but before the first enterable
  EXPECT_TRUE(w.MoveRight());
  EXPECT_EQ(w.m_curCol, 3);  // NAME hidden
  EXPECT_FALSE(w.MoveRight());
  w.GoLineStart();
  EXPECT_EQ(w.m_curCol, 1);
}

TEST_F(TblWndEditTest, PagesUseTheViewsTopRowAndVisibleRows) {
  Rows rows;
  for (int i = 0; i < 30; ++i) rows.push_back({std::to_string(10 + i), "1", ""});
  CDbTable& t = MakeBase(rows);
  t.SetOrder(1);
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  view_.visibleRows = 10;
  struct Case {
    int top, row;
    bool down;
    int expect;
  };
  // A page first goes to the edge of the visible rows and from there moves by 10 - 1 = 9. With top
  // 0, row 3 goes down to 9 and row 9 to 18; with top 25 the edge would be 34 and is cut to the
  // last row, 29. Upwards, row 15 goes to the top row 10, and row 10 to 1.
  const Case cases[] = {
      {0, 3, true, 9},    {0, 9, true, 18},  {25, 26, true, 29},
      {10, 15, false, 10}, {10, 10, false, 1}, {0, 4, false, 0},
  };
  for (const Case& c : cases) {
    view_.topRow = c.top;
    w.SetCurrentRow(c.row);
    c.down ? w.PageDown() : w.PageUp();
    EXPECT_EQ(w.m_curRow, c.expect) << c.top << " " << c.row << " " << c.down;
  }
  w.SetGridView(nullptr);
  w.SetCurrentRow(3);
  w.PageDown();
  EXPECT_EQ(w.m_curRow, 3);
}

TEST_F(TblWndEditTest, LogicalColumnTogglesAndClearStoresTheBlankValue) {
  CDbTable& t = MakeBase(kFour);
  t.SetOrder(1);
  CTblWnd& w = MakeWindow();
  // A value column of a logical element and a number element.
  w.m_pTable = nullptr;
  // Rows now come from m_values, and a column's name is the element's position counted from 1: "1"
  // reads ArrayItem(0), "2" reads ArrayItem(1).
  w.m_rowsAreRecords = false;
  w.m_columns.clear();
  AddColumn("", 'X', 2, 0);
  AddColumn("1", 'L', 1, 0);
  AddColumn("2", 'N', 8, 2);
  CValue row;
  row.MakeArray(2);
  *row.ArrayItem(0) = CValue(false);
  *row.ArrayItem(1) = CValue(7.5);
  w.m_values.MakeArray(0);
  w.m_values.ArrayAdd(row);
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  w.m_curCol = 1;
  w.EditValue(false);
  EXPECT_TRUE(view_.calls.end() == std::find(view_.calls.begin(), view_.calls.end(), "edit-field"));
  CValue v;
  w.GetColumnValue(v, 1);
  EXPECT_TRUE(v.GetLogical());
  w.m_curCol = 2;
  w.EditValue(true);
  w.GetColumnValue(v, 2);
  // Clearing 7.5 stores the number 0, not an empty value, so the element keeps its type.
  EXPECT_TRUE(v.IsNumber());
  EXPECT_DOUBLE_EQ(v.GetNumber(), 0.0);
  EXPECT_TRUE(w.m_modified);
}

TEST_F(TblWndEditTest, EditorOpensWithTheEditingStatusAndEndEditPutsItBack) {
  CTblWnd& w = Loaded();
  w.m_statusMode = 0;
  w.m_curCol = 2;
  w.EditValue(false);
  EXPECT_TRUE(view_.Called("edit-field"));
  EXPECT_TRUE(w.m_editing);
  EXPECT_EQ(w.m_statusMode, 739);
  EXPECT_EQ(host_->statusText, plat::LoadString(739));
  w.EndEdit();
  EXPECT_FALSE(w.m_editing);
  EXPECT_EQ(w.m_statusMode, 0);
  EXPECT_TRUE(view_.Called("edit-cancel"));

  // A search block adds its key; a code list opens the list.
  w.m_columns[2].m_pSearchCode = CompileColumnBlock("1");
  w.m_columns[2].m_hasCodeList = true;
  w.EditValue(false);
  EXPECT_TRUE(view_.Called("edit-combo"));
  EXPECT_EQ(host_->statusText, plat::LoadString(739) + " " + plat::LoadString(760));
  w.EndEdit();

  // A column whose code sets OnlySet keeps the editor closed.
  view_.ClearRecords();
  w.m_columns[2].m_pSetCode = CompileColumnBlock("OnlySet := .T., 'zz'");
  w.EditValue(false);
  EXPECT_FALSE(w.m_editing);
  // The records were cleared before this edit, since Called would still find the edit-combo of the
  // earlier one.
  EXPECT_FALSE(view_.Called("edit-combo"));

  // Read-only, or a column that may not be edited: message 500.
  ui_->ClearRecords();
  w.m_readOnly = true;
  // Column 2 still carries the OnlySet code, so the refusal is tried on column 1, which has none.
  w.m_curCol = 1;
  w.EditValue(false);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(500));
}

TEST_F(TblWndEditTest, MemoClearAsksBeforeItEmptiesTheText) {
  CTblWnd& w = Loaded();
  w.m_columns[2].m_type = 'M';
  w.m_curCol = 2;
  w.m_readOnly = true;  // a memo may still be cleared only when editable
  ui_->ClearRecords();
  w.EditValue(true);
  EXPECT_EQ(ui_->messages.size(), 1u);  // 500
  w.m_readOnly = false;
  ui_->ClearRecords();
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  w.EditValue(true);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].buttons, plat::MsgButtons::YesNo);
  EXPECT_EQ(ui_->messages[0].defaultButton, 0);
  EXPECT_EQ(plat::TrimRight(w.m_pTable->GetFieldString(2)), "");
}

TEST_F(TblWndEditTest, ChangingTheKeyMovesTheRowAndLeavingTheScopeDropsItWithItsValues) {
  CTblWnd& w = Loaded("A");
  EXPECT_EQ(RowCodes(), (Strings{"A1", "A2"}));
  w.SetCurrentRow(0);
  ASSERT_TRUE(w.SetColumnText(0, "A3", false, true));
  EXPECT_EQ(RowCodes(), (Strings{"A2", "A3"}));
  EXPECT_EQ(w.m_curRow, 1);

  // A changed amount and a key outside the scope in one store (the key's
  // post code): the totals lose exactly the row's new values.
  w.m_columns[1].m_pPostCode = CompileColumnBlock("T->CODE := 'Z1'");
  ASSERT_TRUE(w.SetColumnText(1, "10", false, true));
  EXPECT_EQ(RowCodes(), (Strings{"A2"}));
  // The total goes from 1 + 2 = 3 to 3 - 1 + 10 = 12 with the new amount, then to 12 - 10 = 2 as
  // the row leaves. Taking off the old amount instead would leave 11.
  EXPECT_DOUBLE_EQ(Total(), 2.0);
  EXPECT_EQ(w.m_columns[1].m_footer, "2.00");
}

TEST_F(TblWndEditTest, AfterWriteCodeStoringIntoASummedColumnCountsOnce) {
  CTblWnd& w = Loaded();
  w.m_columns[2].m_pPostCode = CompileColumnBlock("T->AMT := 100");
  w.SetCurrentRow(0);  // A1, 1.00
  ASSERT_TRUE(w.SetColumnText(2, "n", false, true));
  EXPECT_DOUBLE_EQ(Total(), 109.5);
  ASSERT_TRUE(w.SetColumnText(2, "m", false, true));
  // The second store replaces 100 by 100; adding without first taking the old amount off would
  // give 209.5.
  EXPECT_DOUBLE_EQ(Total(), 109.5);
}

TEST_F(TblWndEditTest, FailedStoreLeavesRowAndTotalsAndClosesTheBracket) {
  CTblWnd& w = Loaded();
  w.m_columns[1].m_pValidCode = CompileColumnBlock(".F.");
  w.SetCurrentRow(0);
  EXPECT_FALSE(w.SetColumnText(1, "50", false, true));
  // A bracket left open by the refused store would make the next store look like an inner one, and
  // its row would not be put in key order.
  EXPECT_FALSE(w.m_storeRunning);
  EXPECT_DOUBLE_EQ(Total(), 10.5);
  w.m_columns[1].m_pValidCode.reset();
  ASSERT_TRUE(w.SetColumnText(1, "50", false, true));
  EXPECT_DOUBLE_EQ(Total(), 59.5);
  ASSERT_TRUE(w.SetColumnText(0, "Z9", false, true));  // still an outer store: reordered
  EXPECT_EQ(RowCodes().back(), "Z9");
}

TEST_F(TblWndEditTest, DroppingABlockOfTwoRowsTakesBothRowsValuesOff) {
  CTblWnd& w = Loaded();
  w.SetCurrentRow(1);  // A2, B1
  w.m_blockCount = 2;
  w.DropCurrentRows();
  EXPECT_EQ(RowCodes(), (Strings{"A1", "C1"}));
  EXPECT_DOUBLE_EQ(Total(), 5.5);
}

TEST_F(TblWndEditTest, TotalsModesAndSelectionFooters) {
  CTblWnd& w = Loaded();
  w.m_columns[1].m_separator = ',';
  w.m_columns[1].m_trimZeros = true;
  w.SetCurrentRow(3);  // C1, 4.50
  // Mode 3 takes the current row's values off the totals and mode 4 adds them, so the change of
  // the field has to stand between the two: 10.5 - 4.5 + 1234.25 = 1240.25.
  w.UpdateTotals(3);
  w.m_pTable->SetFieldText(1, "1234.25");
  w.UpdateTotals(4, true);
  EXPECT_DOUBLE_EQ(Total(), 1240.25);
  EXPECT_EQ(w.m_columns[1].m_footer, "1240,25");
  w.UpdateTotals(3);
  w.UpdateTotals(2, true);
  EXPECT_DOUBLE_EQ(Total(), 6.0);
  EXPECT_EQ(w.m_columns[1].m_footer, "6");

  // Selection totals, then the totals of all rows after the last unselect.
  w.SelectRow(0);
  w.SelectRow(1);
  EXPECT_EQ(w.m_columns[1].m_footer, "3");
  EXPECT_DOUBLE_EQ(Total(), 3.0);
  w.UnselectRow(0);
  EXPECT_EQ(w.m_columns[1].m_footer, "2");
  w.UnselectRow(1);
  // C1 was taken off above and not added again, so the total that comes back is 6, the other three
  // rows.
  EXPECT_EQ(w.m_columns[1].m_footer, "6");

  w.SetCurrentRow(2);
  // SelectAll starts at the current row: from row 2 it takes rows 2 and 3 and leaves the cursor
  // where it was.
  w.SelectAll();
  EXPECT_FALSE(w.IsRowSelected(0));
  EXPECT_TRUE(w.IsRowSelected(2) && w.IsRowSelected(3));
  EXPECT_EQ(w.m_selCount, 2);
  EXPECT_EQ(w.m_curRow, 2);
  w.UnselectAll();
  EXPECT_EQ(w.m_selCount, 0);
  EXPECT_EQ(w.m_columns[1].m_footer, "6");
}

TEST_F(TblWndEditTest, TotalsComeFromTheWindowTheWalkStandsIn) {
  CTblWnd& w = Loaded();
  CTblWnd inner(51, 2);
  CColumn c;
  c.Fill(&inner, "S", "1", 'N', 8, 1, "", "", "", "", "", -1);
  inner.m_columns.push_back(std::move(c));
  inner.m_columns[0].m_summed = true;
  CValue row;
  row.MakeArray(1);
  *row.ArrayItem(0) = CValue(2.5);
  inner.m_values.MakeArray(0);
  inner.m_values.ArrayAdd(row);
  ASSERT_TRUE(inner.Reload(nullptr, false, false));
  w.m_pInnerWnd = &inner;
  w.m_insideInner = true;
  CValue total;
  EXPECT_EQ(w.GetColumnTotal(total, 0, false), 0);
  EXPECT_DOUBLE_EQ(total.GetNumber(), 2.5);
  std::string text;
  w.GetColumnTotalText(text, 0, false);
  EXPECT_EQ(text, "2.5");  // formatted by the inner window's column
  // Column 1 does exist in the outer window, with a total of 10.5; the result must be 0 and not
  // fall back to that one.
  w.GetColumnTotal(total, 1, false);  // not a column of the inner window
  EXPECT_DOUBLE_EQ(total.GetNumber(), 0.0);
}

TEST_F(TblWndEditTest, CopiedRowsGiveTextWithoutSeparatorsAndTheirRecords) {
  CTblWnd& w = Loaded();
  w.SelectRow(0);
  w.SelectRow(2);
  std::string text;
  // The text starts with the amount, while the buffer keeps rows whose element 0 is the code. The
  // copy also ends the selection.
  w.GetCopyText(text);
  // Each cell in its field's width, nothing between them.
  EXPECT_EQ(text, "      1.00a         \n      3.00b         \n");
  EXPECT_EQ(w.m_selCount, 0);
  EXPECT_EQ(app_.m_copySource, 50);
  const CValueArray* buffer = app_.m_copyBuffer.ArrayPtr();
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(buffer->size(), 2u);
  EXPECT_EQ(plat::TrimRight((*buffer)[1].ArrayItem(0)->TextView()), "B1");
  // Without a selection, the current cell.
  w.SetCurrentRow(3);
  w.m_curCol = 0;
  w.GetCopyText(text);
  EXPECT_EQ(plat::TrimRight(text), "C1");
  EXPECT_EQ(app_.m_copySource, 0);
}

TEST_F(TblWndEditTest, FrameRectAndCellsAsOneTable) {
  CTblWnd& w = Loaded();
  w.m_headHeight = 20;
  w.m_footHeight = 16;
  w.m_rowHeight = 10;
  struct Case {
    bool head, foot, awt;
    int rows;
    int bottom;
  };
  const Case cases[] = {
      {true, true, false, 4, 100 + 20 + 16 + 40},
      {false, false, false, 4, 100 + 40 + 1},
      {true, true, false, 0, 100 + 2 * 36},  // at least twice the bands
      {true, false, false, 0, 100 + 40 + 1},
      {true, true, true, 4, 500},
  };
  for (const Case& c : cases) {
    w.m_headShown = c.head;
    w.m_footShown = c.foot;
    w.m_widthOnlyAutosize = c.awt;
    // Cleared rows stay cleared for the later cases, so a case whose height counts rows has to
    // stand before the first one with 0 rows.
    if (c.rows == 0) w.m_rows.clear();
    plat::Rect r{5, 100, 0, 500};
    w.CalcFrameRect(r);
    // With both bands the height is 20 + 16 + 4 * 10; the cases without a foot get one more. If
    // the rows need less room than the bands, the height is twice the bands: 2 * 36, or 2 * 20 + 1
    // with the head alone. With m_widthOnlyAutosize the given bottom is kept.
    EXPECT_EQ(r.bottom, c.bottom) << c.head << c.foot << c.awt << c.rows;
    EXPECT_EQ(r.right, 5 + 3 * 10 + 1);
  }
  CColumn& col = w.m_columns[1];
  col.m_bandWidth = 3;
  col.m_align = plat::kDrawRight;
  col.m_multiLine = true;
  std::int16_t border = 0;
  // The band width 3 is handed back through the pointer and is not part of the 10.
  EXPECT_EQ(col.GetCellWidth(&border), 10);
  EXPECT_EQ(border, 3);
  EXPECT_EQ(col.GetDrawFlags(), plat::kDrawRight | plat::kDrawWordBreak);
  col.m_multiLine = false;
  col.m_align = plat::kDrawCenter;
  EXPECT_EQ(col.GetDrawFlags(), plat::kDrawCenter);
  col.m_hidden = true;
  EXPECT_EQ(col.GetCellWidth(nullptr), 0);
  col.m_hidden = false;
  col.m_included = false;
  EXPECT_EQ(col.GetCellWidth(nullptr), 0);
}

namespace {
// Stores the amount itself and asks the window to skip what follows a store.
class NoFollowUpView : public CViewHandler {
 public:
  // An empty in means there is nothing to store, so the call must end before PutField. The cast
  // needs m_pOwner to be a table window, as the test sets it.
  void OnColumn(int, CValue*, CValue* in, bool) override {
    auto* w = static_cast<CTblWnd*>(m_pOwner);
    if (in->Type() == VT_EMPTY) return;
    w->m_pTable->PutField(1, in);
    w->m_storeNoFollowUp = true;
  }
};
}  // namespace

TEST_F(TblWndEditTest, BehaviourThatStoresWithoutFollowUpSkipsTotalsPostCodeAndKeyOrder) {
  CTblWnd& w = Loaded();
  auto* view = new NoFollowUpView;
  view->m_pOwner = &w;
  w.m_pViewHandler.reset(view);
  w.m_columns[1].m_setNumber = 1;
  w.m_columns[1].m_pPostCode = CompileColumnBlock("T->CODE := 'Z1'");
  w.SetCurrentRow(0);  // A1, 1.00
  ASSERT_TRUE(w.SetColumnText(1, "50", false, true));
  EXPECT_DOUBLE_EQ(Total(), 10.5);  // the behaviour keeps its own totals
  // Had the post code run and the rows been put in order, A1 would now be Z1 and stand last.
  EXPECT_EQ(RowCodes(), (Strings{"A1", "A2", "B1", "C1"}));
  EXPECT_TRUE(w.m_modified);
}
