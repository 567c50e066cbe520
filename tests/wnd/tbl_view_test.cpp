// The grid's layout, scroll ranges, content size, heights, hit tests,
// scroll codes, paint lock and keys, over a recording widget with the
// headless UI's fixed font metrics (characters 7 x 16: rows 19 high).
#include "wnd/TblView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "wnd/CellEdit.h"
#include "wnd/QuickSearch.h"
#include "tests/wnd/tblwnd_fixture.h"

using namespace wndtest;

namespace {

// Runs a CTblView over a loaded table window, with RecordingWidget in the place of the real
// widget: what the view asks for lands in counters and lists that the tests read back. View()
// builds the chain in order, from base table and window sizes through Reload to the view and its
// OnInitialUpdate. A test then changes window fields or the client rectangle, calls a handler or
// OnRelayout, and checks pixels worked out from the sizes View() set. Editors go the other way:
// their commands run straight back into the view, inside the key call that caused them.
struct Range {
  int max = -1;
  int page = 0;
  bool disableNoScroll = false;
};

// Records what the view asks; the editors are models it keeps alive to the
// end of the test, as the real widget's outlive their own handlers.
struct RecordingWidget : ITblViewWidget, ICellEditHost, ICellComboHost {
  plat::Rect ClientRect() override { return client; }
  int ScrollBarExtent() override { return 16; }
  void Invalidate(const plat::Rect& r) override {
    ++invalidated;
    rects.push_back(r);
  }
  void InvalidateAll() override { ++invalidated; }
  void RepaintNow() override { ++repainted; }
  void SetScrollRange(bool vertical, int max, int page, bool disable) override {
    (vertical ? v : h) = Range{max, page, disable};
  }
  void SetScrollPos(bool vertical, int pos) override { (vertical ? vPos : hPos) = pos; }
  void SetCursorShape(int shape) override { cursor = shape; }
  void PostViewCommand(int command) override { viewPosted.push_back(command); }
  // Recorded like a posted command and not run; a test that wants the command carried out calls
  // OnCommand itself.
  void SendViewCommand(int command) override { viewPosted.push_back(command); }
  void PostFrameCommand(int command) override { framePosted.push_back(command); }
  void PostKeyToView(int key) override { viewKeys.push_back(key); }
  void PostKeyToEditor(int key) override { editorKeys.push_back(key); }
  CCellEdit* OpenValueEditor(const plat::Rect& rect, bool, bool) override {
    if (!opens) return nullptr;
    // Appended, not replaced: a failed store opens edits[1] while edits[0] is still inside its own
    // OnKeyDown.
    edits.push_back(std::make_unique<CCellEdit>(this));
    editorRect = rect;
    return edits.back().get();
  }
  void ShowValueEditor(bool selectAll) override {
    // Works on the newest editor, so OpenValueEditor must have succeeded before. Selecting the
    // whole of "1.00" gives the range 0 to 4.
    CCellEdit& e = *edits.back();
    if (selectAll) e.SetSelection(0, static_cast<int>(e.m_text.size()));
  }
  std::string ValueEditorText() override { return edits.back()->m_text; }
  CCellCombo* OpenCodeList(const plat::Rect& rect, int height, const std::vector<std::string>& texts,
                           int selection) override {
    if (!opens) return nullptr;
    combos.push_back(std::make_unique<CCellCombo>(this));
    editorRect = rect;
    listHeight = height;
    listTexts = texts;
    choice = selection;
    return combos.back().get();
  }
  // The same field takes the selection the view opens the list with and, once a test overwrites
  // it, plays the user's pick; -1 is no pick.
  int CodeListSelection() override { return choice; }
  void CloseEditor() override { ++closed; }
  void FocusView() override { ++viewFocused; }
  void FocusEditor() override { ++editorFocused; }
  // Returns at once with the ending the test prepared, so no key loop runs.
  QuickSearchEnd RunQuickSearch(const plat::Rect& cell) override {
    barCell = cell;
    return barEnd;
  }
  // The editors' host: commands go to the view at once.
  void Beep() override { ++beeps; }
  // Needs the view pointer, which View() sets before OnInitialUpdate. As the call is direct, the
  // store and the close are over when the editor's OnKeyDown returns.
  void SendToParent(int command) override { view->OnCommand(command); }
  void PostToParent(int command) override { viewPosted.push_back(command); }
  void NextDialogControl() override {}
  void EscapeToDialog() override {}

  CTblView* view = nullptr;
  // Set before View() to shape the first layout; a later change needs OnRelayout to take effect.
  plat::Rect client{0, 0, 400, 300};
  Range v, h;
  int vPos = 0, hPos = 0, invalidated = 0, repainted = 0, closed = 0, cursor = -1;
  int viewFocused = 0, editorFocused = 0, beeps = 0, listHeight = 0, choice = -1;
  bool opens = true;
  std::vector<int> viewPosted, framePosted, viewKeys, editorKeys;
  std::vector<plat::Rect> rects;
  std::vector<std::unique_ptr<CCellEdit>> edits;
  std::vector<std::unique_ptr<CCellCombo>> combos;
  std::vector<std::string> listTexts;
  plat::Rect editorRect, barCell;
  QuickSearchEnd barEnd;
};

Rows NRows(int n) {
  Rows rows;
  for (int i = 0; i < n; ++i) {
    // The text names its row: row 2 holds R102 and 2.00.
    rows.push_back({"R" + std::to_string(100 + i), std::to_string(i) + ".00", "n"});
  }
  return rows;
}

class TblViewTest : public TblWndTest {
 protected:
  // A window of n rows, the three columns 60 pixels wide, header 19, footer 20.
  CTblView& View(int n, bool head = true, bool foot = true) {
    // The rows must be loaded before OnInitialUpdate, since the scroll ranges and the visible row
    // count are worked out from them there.
    MakeBase(NRows(n));
    CTblWnd& w = MakeWindow(false);
    for (CColumn& c : w.m_columns) c.m_width = 60;
    w.m_visibleColumns = 3;
    w.m_headShown = head;
    w.m_footShown = foot;
    w.m_headHeight = 19;
    w.m_footHeight = 20;
    w.m_rowHeight = 19;
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    view_ = std::make_unique<CTblView>(&w, &widget_, &ui_->ScreenMetrics());
    widget_.view = view_.get();
    view_->OnInitialUpdate();
    return *view_;
  }
  RecordingWidget widget_;
  std::unique_ptr<CTblView> view_;
  void TearDown() override {
    // The view points at the fixture's window, so it goes before the base class clears up.
    view_.reset();
    TblWndTest::TearDown();
  }
};

TEST_F(TblViewTest, ALowClientMakesHeaderAndFooterOneRowHighAndMarksTheLayout) {
  // 40 pixels cannot hold 19 + 20 and a row as well, so the footer drops to 19. The header had
  // that height already, which leaves the footer as the visible change.
  widget_.client = {0, 0, 400, 40};
  CTblView& v = View(5);
  EXPECT_EQ(v.m_headHeight, 19);
  EXPECT_EQ(v.m_footHeight, 19);
  EXPECT_EQ(window_->m_footHeight, 19);
  EXPECT_TRUE(window_->m_layoutChanged);
}

TEST_F(TblViewTest, NoRowsStillShowOneRowWithTwoCacheSlots) {
  CTblView& v = View(0);
  EXPECT_EQ(v.m_visibleRows, 1);
  EXPECT_EQ(v.m_cache.m_slots.size(), 2u);
}

TEST_F(TblViewTest, VerticalRangeCountsRowsAndItsPageIsTheRowsThatFit) {
  // 3 rows of 19 fit into 300 - 19 - 20 - ... : a client of 19 + 20 + 3 * 19 + 5.
  widget_.client = {0, 0, 400, 19 + 20 + 3 * 19 + 5};
  CTblView& v = View(10);
  // The range ends at the last row's index, 9 for ten rows. The 5 spare pixels make no further
  // row, so the page stays 3.
  EXPECT_EQ(widget_.v.max, 9);
  EXPECT_EQ(widget_.v.page, 3);
  EXPECT_EQ(v.m_visibleRows, 3);
}

TEST_F(TblViewTest, AlwaysShownBarStaysDisabledWhenAllRowsFitElseItHides) {
  CTblView& v = View(2);
  for (bool always : {true, false}) {
    window_->m_vScroll = always;
    // The view takes over the window's changed setting at a relayout. Two rows fit easily into the
    // 261 pixels between header and footer, so the range is 0 both times and just the flag
    // differs.
    v.OnRelayout();
    EXPECT_EQ(widget_.v.max, 0) << always;
    EXPECT_EQ(widget_.v.disableNoScroll, always);
  }
}

TEST_F(TblViewTest, ColumnsThatOverflowGiveAHorizontalRangeAndAWideColumnIsCut) {
  widget_.client = {0, 0, 150, 300};
  CTblView& v = View(3);
  // Three columns need 180 pixels and have 150; the range ends at the last column's index.
  EXPECT_EQ(widget_.h.max, 2);
  window_->m_columns[2].m_width = 500;
  window_->m_fixedColumns = 1;
  v.OnRelayout();
  // The fixed column takes 60, which leaves 90 of the wanted 500. The cut shows in ColumnWidth and
  // keeps the data area inside the client.
  EXPECT_EQ(v.ColumnWidth(2), 150 - 60);
  EXPECT_LE(v.m_data.right, 150);
}

TEST_F(TblViewTest, ContentSizeWithAndWithoutFooterAndWithWidthOnly) {
  CTblView& v = View(4);
  // The width is 3 * 60 plus one pixel for the closing line.
  EXPECT_EQ(v.GetContentRect(), (plat::Rect{0, 0, 181, 19 + 20 + 4 * 19}));
  v.m_footHeight = 0;
  // Without a footer the closing line below the rows adds its own pixel: 19 + 76 + 1 = 96.
  EXPECT_EQ(v.GetContentRect().bottom, 19 + 4 * 19 + 1);
  window_->m_widthOnlyAutosize = true;
  // With the width alone sized to the content, the height is that of the client.
  EXPECT_EQ(v.GetContentRect().bottom, 300);
}

TEST_F(TblViewTest, AFontNeedingTallerRowsRaisesTheHeightsOnlyForcingLowersThem) {
  CTblView& v = View(2);
  ui_->charHeight = 24;  // rows of 27
  v.SetViewFont(window_->m_font, false, true);
  EXPECT_EQ(window_->m_rowHeight, 27);
  EXPECT_EQ(v.m_rowHeight, 27);
  // Rows of 10 + 3 = 13 would do now, but without the force flag 27 stays; the forced call below
  // brings it down to 13.
  ui_->charHeight = 10;
  v.SetViewFont(window_->m_font, false, true);
  EXPECT_EQ(window_->m_rowHeight, 27);
  v.SetViewFont(window_->m_font, true, true);
  EXPECT_EQ(window_->m_rowHeight, 13);
  // Window 19 keeps its heights; an empty row height becomes one line.
  window_->m_number = 19;
  window_->m_rowHeight = 0;
  ui_->charHeight = 30;
  v.SetViewFont(window_->m_font, false, true);
  EXPECT_EQ(window_->m_rowHeight, 33);
  // The header keeps the 13 of the forced call, although the new font needs 33. The row height
  // changed because it was 0.
  EXPECT_EQ(window_->m_headHeight, 13);
}

TEST_F(TblViewTest, HitTestGivesHeaderFooterRowsAndColumns) {
  CTblView& v = View(3);  // rows from y 19, marker column 0..60
  struct Case {
    int x, y, row, column;
  };
  // Row -1 is the header, -2 the footer, which starts at 300 - 20 = 280, and -3 the gap under the
  // last row. The marker column answers -1, and a point right of the data, such as x 390, counts
  // as the last column.
  const Case cases[] = {
      {70, 5, -1, 1},   {70, 295, -2, 1}, {70, 19, 0, 1},  {130, 19 + 19 * 2 + 3, 2, 2},
      {10, 30, 0, -1},  {390, 30, 0, 2},  {70, 19 + 19 * 3 + 1, -3, 1},  // below the last row
  };
  for (const Case& c : cases) {
    int row = 0, column = 0;
    v.HitTest(c.x, c.y, row, column);
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
  }
}

TEST_F(TblViewTest, ScrollCodesMoveTheTopRowAndTheFirstScrolledColumn) {
  widget_.client = {0, 0, 150, 19 + 20 + 4 * 19};
  CTblView& v = View(10);
  ASSERT_EQ(v.m_visibleRows, 4);
  struct Case {
    int code, pos, start, top;
  };
  // The top row stays within 0 and 10 - 4 = 6. A page moves by three, one less than the visible
  // rows, so one row stays in sight: 0 goes to 3, but 5 stops at 6 instead of 8.
  const Case vcases[] = {
      {kSbLineDown, 0, 0, 1}, {kSbLineUp, 0, 0, 0},   {kSbLineDown, 0, 6, 6},
      {kSbPageDown, 0, 0, 3}, {kSbPageDown, 0, 5, 6}, {kSbPageUp, 0, 4, 1},
      {kSbTop, 0, 5, 0},      {kSbBottom, 0, 0, 6},   {kSbThumbTrack, 9, 0, 6},
      {kSbThumbPosition, 2, 0, 2},
  };
  for (const Case& c : vcases) {
    v.m_topRow = c.start;
    v.OnVScroll(c.code, c.pos);
    EXPECT_EQ(v.m_topRow, c.top) << c.code << " from " << c.start;
  }
  window_->m_fixedColumns = 1;
  // With one fixed column the first scrolled one runs from 1 to 2, so a thumb position of 0 is
  // lifted to 1.
  const Case hcases[] = {
      {kSbLineDown, 0, 1, 2}, {kSbLineDown, 0, 2, 2}, {kSbLineUp, 0, 1, 1},
      {kSbTop, 0, 2, 1},      {kSbBottom, 0, 1, 2},   {kSbThumbTrack, 0, 2, 1},
  };
  for (const Case& c : hcases) {
    v.m_firstScrolled = c.start;
    v.OnHScroll(c.code, c.pos);
    EXPECT_EQ(v.m_firstScrolled, c.top) << c.code << " from " << c.start;
  }
}

TEST_F(TblViewTest, PaintLockReturnsToZeroWhenTheFocusComesBackEvenIfUnfrozenMeanwhile) {
  CTblView& v = View(3);
  v.OnKillFocus();
  EXPECT_TRUE(v.IsBusy());
  // This clears the lock that the focus loss raised. OnSetFocus must then not lower it once more,
  // or the count would fall below zero and a later lock would not hold.
  v.PaintIfPending();  // a table-window operation ends while the focus is away
  v.OnSetFocus();
  EXPECT_FALSE(v.IsBusy());
  // Busy scopes nest with it.
  v.RaisePaintLock();
  v.OnKillFocus();
  v.OnSetFocus();
  // The focus gave back its own share; the scope raised before it still holds the lock.
  EXPECT_TRUE(v.IsBusy());
  v.LowerPaintLock();
  EXPECT_FALSE(v.IsBusy());
}

TEST_F(TblViewTest, KeysBecomeFrameCommandsOnceTheRowsAreLoaded) {
  CTblView& v = View(3);
  EXPECT_TRUE(v.OnKeyDown(plat::kVkDown, false, false));
  EXPECT_FALSE(v.OnKeyDown(plat::kVkTab, false, false));
  window_->m_rowsLoaded = false;
  // Up is taken but posts nothing while the rows are missing, so the list below holds just the
  // command of the first Down.
  EXPECT_TRUE(v.OnKeyDown(plat::kVkUp, false, false));
  EXPECT_EQ(widget_.framePosted, std::vector<int>{32776});
  // A letter starts the quick search only with the letter search on.
  window_->m_rowsLoaded = true;
  EXPECT_FALSE(v.OnChar('R'));
  window_->m_letterSearch = true;
  EXPECT_TRUE(v.OnChar('R'));
  EXPECT_EQ(widget_.viewPosted, std::vector<int>{kCmdQuickSearch});
}

TEST_F(TblViewTest, CacheMovesItsSlotsWithTheTopRowAndFillsOnlyWhatIsMissing) {
  CTblView& v = View(10);
  v.PrepareAll();
  const CRowSlot* first = v.m_cache.Slot(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_texts[0], "R100");
  v.m_topRow = 2;
  v.PrepareAll();
  ASSERT_NE(v.m_cache.Slot(2), nullptr);
  EXPECT_EQ(v.m_cache.Slot(2)->m_texts[0], "R102");
  // Slot() is asked by row number, not by place in the cache: row 0 has scrolled out above top row
  // 2 and has no slot any more.
  EXPECT_EQ(v.m_cache.Slot(0), nullptr);
  v.InvalidateRow(3);
  EXPECT_EQ(v.m_cache.Slot(3), nullptr);
  v.FreezePaint();
  // Frozen painting also stops the filling, so row 3 stays empty until PaintIfPending ends the
  // freeze.
  v.PrepareAll();
  EXPECT_EQ(v.m_cache.Slot(3), nullptr);
  v.PaintIfPending();
  v.PrepareAll();
  EXPECT_NE(v.m_cache.Slot(3), nullptr);
}

}  // namespace

namespace {

TEST_F(TblViewTest, BorderHitTestFindsTheBordersOfHeaderFooterRowsAndColumns) {
  CTblView& v = View(3);  // header to 19, rows of 19, footer from 280, data right 180
  struct Case {
    int x, y;
    bool hit;
    int kind, edge;
  };
  // A border is caught from two or three pixels away. The edge is the opposite side, from which a
  // drag measures the new size: the header from 0, the footer from 300, row 0 from its top 19,
  // column 1 from its left 60.
  const Case cases[] = {
      {100, 21, true, 2, 0},    {100, 277, true, 3, 300}, {30, 36, true, 6, 19},
      {58, 38, false, 0, 0},    {118, 10, true, 1, 60},   {178, 4, true, 1, 120},
      {110, 10, false, 0, 0},   {190, 10, false, 0, 0},   {100, 100, false, 0, 0},
  };
  for (const Case& c : cases) {
    int kind = 0, edge = 0;
    EXPECT_EQ(v.BorderHitTest(c.x, c.y, kind, edge), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(kind, c.kind) << c.x << "," << c.y;
      EXPECT_EQ(edge, c.edge) << c.x << "," << c.y;
    }
  }
}

TEST_F(TblViewTest, AClickMakesTheCellCurrentButNotLeftOfTheFirstEnterableColumn) {
  CTblView& v = View(5);
  window_->m_firstEnterable = 2;
  v.OnLButtonDown(70, 19 + 19 + 5);
  v.OnLButtonUp(70, 19 + 19 + 5);
  EXPECT_EQ(window_->m_curRow, 1);
  // The click at x 70 fell on column 1, which lies before the first enterable one, so column 2 is
  // taken. The row is the clicked one: y 43 is in row 1.
  EXPECT_EQ(window_->m_curCol, 2);
  EXPECT_EQ(window_->m_prevCol, 2);
  // While busy the mouse does nothing.
  v.RaisePaintLock();
  v.OnLButtonDown(130, 19 + 3 * 19 + 5);
  EXPECT_EQ(window_->m_curRow, 1);
  v.LowerPaintLock();
  // After a focus loss with an unfreeze meanwhile the mouse is taken again.
  v.OnKillFocus();
  v.PaintIfPending();
  v.OnSetFocus();
  // A lock count left above or below zero would make this click fail like the one made while busy.
  v.OnLButtonDown(130, 19 + 3 * 19 + 5);
  EXPECT_EQ(window_->m_curRow, 3);
}

TEST_F(TblViewTest, AClickInTheMarkerColumnTogglesTheRowAndRepaintsTheFooter) {
  CTblView& v = View(5);
  window_->SetCurrentRow(3);
  window_->m_curCol = 2;
  const plat::Rect footer{0, 280, 400, 300};
  // The press alone toggles the mark, without a release, and the current row and column stay where
  // they were.
  v.OnLButtonDown(10, 19 + 5);
  EXPECT_TRUE(window_->IsRowSelected(0));
  EXPECT_EQ(window_->m_curRow, 3);
  EXPECT_EQ(window_->m_curCol, 2);
  // Other areas may be repainted as well, so the footer is looked for among the recorded
  // rectangles.
  EXPECT_NE(std::find(widget_.rects.begin(), widget_.rects.end(), footer), widget_.rects.end());
  v.OnLButtonDown(10, 19 + 5);
  EXPECT_FALSE(window_->IsRowSelected(0));
}

TEST_F(TblViewTest, BorderDragsSetWidthsAndHeightsAndMarkTheLayout) {
  CTblView& v = View(5);
  // A column border dragged past the column's left edge stops there: width 0.
  v.OnLButtonDown(118, 10);
  EXPECT_EQ(v.m_dragKind, 1);
  v.OnMouseMove(20, 10);
  plat::Rect line;
  ASSERT_TRUE(v.RubberLine(line));
  // The mouse is at 20, but the line stops at the column's left edge 60, drawn one pixel before
  // it.
  EXPECT_EQ(line.left, 59);
  v.OnLButtonUp(20, 10);
  EXPECT_EQ(window_->m_columns[1].m_width, 0);
  EXPECT_TRUE(window_->m_columns[1].m_changed);
  EXPECT_TRUE(window_->m_layoutChanged);
  EXPECT_FALSE(v.RubberLine(line));
  // The header's bottom sets the view's and the window's height.
  v.OnLButtonDown(100, 19);
  // The header is measured from the top of the client, so the release at y 40 makes it 40 high.
  v.OnLButtonUp(100, 40);
  EXPECT_EQ(v.m_headHeight, 40);
  EXPECT_EQ(window_->m_headHeight, 40);
  // A row never gets lower than one line of text (16 + 2 x 2 - 1).
  const int rowBottom = 40 + 19 - 2;
  int kind = 0, edge = 0;
  ASSERT_TRUE(v.BorderHitTest(30, rowBottom, kind, edge));
  ASSERT_EQ(kind, 6);
  v.OnLButtonDown(30, rowBottom);
  // A release on the row's own top would give height 0 and is raised to 19. The border is then
  // where it was, so the next drag can start at the same point.
  v.OnLButtonUp(30, edge);
  EXPECT_EQ(window_->m_rowHeight, 19);
  v.OnLButtonDown(30, rowBottom);
  v.OnLButtonUp(30, edge + 30);
  EXPECT_EQ(v.m_rowHeight, 30);
  // The cursor shows the border under the mouse.
  v.OnMouseMove(58, 10);
  EXPECT_EQ(widget_.cursor, kCursorSizeWE);
  v.OnMouseMove(100, 40);
  EXPECT_EQ(widget_.cursor, kCursorSizeNS);
  v.OnMouseMove(150, 100);
  EXPECT_EQ(widget_.cursor, kCursorArrow);
}

TEST_F(TblViewTest, ADoubleClickOnADataCellActsAsEnterAndOnColumnZerosHeadingDoesNothing) {
  CTblView& v = View(5);
  v.OnLButtonDblClk(70, 19 + 5);
  // The key is posted to the view rather than the editor opened here, so a double click takes the
  // same way as Enter.
  EXPECT_EQ(widget_.viewKeys, std::vector<int>{plat::kVkReturn});
  v.OnLButtonDblClk(10, 5);
  v.OnLButtonDblClk(10, 19 + 5);
  v.OnLButtonDblClk(70, 5);  // the column dialog, cancelled without a display
  EXPECT_EQ(widget_.viewKeys.size(), 1u);
  v.OnContextMenu();
  EXPECT_EQ(widget_.framePosted, std::vector<int>{kCmdWindowMenu});
}

TEST_F(TblViewTest, PageLeftAndRightMoveByTheColumnsThatFit) {
  widget_.client = {0, 0, 150, 19 + 20 + 4 * 19};
  CTblView& v = View(10);
  AddColumn("D", 'C', 4, 0).m_width = 60;
  AddColumn("E", 'C', 4, 0).m_width = 60;
  window_->m_fixedColumns = 1;
  window_->m_visibleColumns = 5;
  // The added columns count once m_visibleColumns includes them and the layout is worked out
  // again.
  v.OnRelayout();
  struct Case {
    int code, start, first;
  };
  // Column 4 is the last and column 1 the first that is not fixed, so paging right from 4 or left
  // from 1 stays put.
  const Case cases[] = {
      {kSbPageDown, 1, 3}, {kSbPageDown, 3, 4}, {kSbPageDown, 4, 4},
      {kSbPageUp, 4, 3},   {kSbPageUp, 3, 2},   {kSbPageUp, 1, 1},
  };
  for (const Case& c : cases) {
    v.m_firstScrolled = c.start;
    v.OnHScroll(c.code, 0);
    EXPECT_EQ(v.m_firstScrolled, c.first) << c.code << " from " << c.start;
  }
}

TEST_F(TblViewTest, TheValueEditorStoresIntoTheColumnCurrentWhenTheEditBegan) {
  View(3);
  CTblWnd& w = *window_;
  w.m_columns[1].m_bandWidth = 10;
  w.SetCurrentRow(1);
  w.m_curCol = 1;
  w.EditValue(false);
  ASSERT_EQ(widget_.edits.size(), 1u);
  EXPECT_TRUE(w.m_editing);
  // Column 1 starts at 60 and row 1 at 38; the editor begins one pixel inside the left line, and
  // the band of 10 is taken off its right side.
  EXPECT_EQ(widget_.editorRect, (plat::Rect{61, 19 + 19, 121 - 10, 19 + 2 * 19 + 1}));
  CCellEdit& e = *widget_.edits[0];
  EXPECT_EQ(e.m_text, "1.00");
  EXPECT_EQ(e.m_selEnd, 4);  // selected whole
  // The old text is selected whole, so the first character replaces it. The decimal comma is
  // stored as a point: 12,5 gives 12.5.
  for (char c : std::string("12,5")) e.OnChar(c);
  // Moves the current column while the editor is open; the value must still go to column 1 and
  // leave the "n" in column 2 alone.
  w.m_curCol = 2;
  w.m_prevCol = 2;
  EXPECT_TRUE(e.OnKeyDown(plat::kVkReturn));
  EXPECT_FALSE(w.m_editing);
  EXPECT_EQ(widget_.closed, 1);
  w.SetCurrentRow(1);
  EXPECT_EQ(w.m_pTable->GetFieldDouble(1), 12.5);
  EXPECT_EQ(plat::TrimRight(w.m_pTable->GetFieldString(2)), "n");
}

TEST_F(TblViewTest, AStoreThatFailsOpensTheEditorAgainWithTheTypedText) {
  CTblView& v = View(3);
  CTblWnd& w = *window_;
  w.m_curCol = 2;
  w.EditValue(false);
  ASSERT_EQ(widget_.edits.size(), 1u);
  widget_.edits[0]->TakeWidgetState("typed", 5, 5);
  // Set by hand, this flag makes the store count as failed.
  w.m_columns[2].m_setFailed = true;
  EXPECT_TRUE(widget_.edits[0]->OnKeyDown(plat::kVkReturn));
  // The second editor was opened from within the first one's key handler, with the typed text
  // selected whole so that it can be typed over.
  ASSERT_EQ(widget_.edits.size(), 2u);
  CCellEdit& again = *widget_.edits[1];
  EXPECT_EQ(again.m_text, "typed");
  EXPECT_EQ(again.m_selStart, 0);
  EXPECT_EQ(again.m_selEnd, 5);
  EXPECT_TRUE(w.m_editing);
  // Esc then discards it.
  EXPECT_TRUE(again.OnKeyDown(plat::kVkEscape));
  EXPECT_FALSE(w.m_editing);
  EXPECT_EQ(v.m_pEdit, nullptr);
}

TEST_F(TblViewTest, TheCodeListStoresTheCodeAtTheChosenIndexAndNothingAfterEsc) {
  CTblView& v = View(3);
  CTblWnd& w = *window_;
  CColumn& name = w.m_columns[2];
  name.m_hasCodeList = true;
  name.m_codeTexts = {"One", "Two"};
  name.m_codes = {"1", "2"};
  w.m_curCol = 2;
  w.EditValue(false);
  ASSERT_EQ(widget_.combos.size(), 1u);
  EXPECT_EQ(widget_.choice, 0);  // "n" is not in the list
  EXPECT_EQ(widget_.listTexts, name.m_codeTexts);
  EXPECT_EQ(widget_.listHeight, 5 * 20);
  // Index 1 stands for the code "2", which goes into the field, not for the text "Two" shown in
  // the list.
  widget_.choice = 1;
  EXPECT_TRUE(widget_.combos[0]->OnKeyDown(plat::kVkReturn));
  w.SetCurrentRow(0);
  EXPECT_EQ(plat::TrimRight(w.m_pTable->GetFieldString(2)), "2");
  EXPECT_FALSE(w.m_editing);
  // Esc, and the selection end that follows, store nothing.
  w.EditValue(false);
  ASSERT_EQ(widget_.combos.size(), 2u);
  // The field now holds "2", the code at index 1, so the list opens on that entry.
  EXPECT_EQ(widget_.choice, 1);
  widget_.choice = 0;
  EXPECT_TRUE(widget_.combos[1]->OnKeyDown(plat::kVkEscape));
  // A selection end may still arrive after Esc; with the edit over it must not store choice 0.
  widget_.combos[1]->OnSelEndOk();
  EXPECT_TRUE(widget_.viewPosted.empty());
  EXPECT_FALSE(w.m_editing);
  // Without a choice nothing is stored.
  w.EditValue(false);
  widget_.choice = -1;
  // An accept with no pick ends the edit and leaves the old code.
  v.OnAcceptEdit();
  w.SetCurrentRow(0);
  EXPECT_EQ(plat::TrimRight(w.m_pTable->GetFieldString(2)), "2");
  EXPECT_FALSE(w.m_editing);
}

TEST_F(TblViewTest, TheQuickSearchBarsClosingKeyBecomesAFrameCommand) {
  CTblView& v = View(5);
  widget_.barEnd = {plat::kVkDown, false, false};
  EXPECT_TRUE(v.OnCommand(kCmdQuickSearch));
  // The bar ran to its end inside OnCommand, so the flag is down again when the call returns.
  EXPECT_FALSE(window_->m_quickSearchRunning);
  EXPECT_EQ(widget_.framePosted, std::vector<int>{window_->KeyToCommand(plat::kVkDown, false, false)});
  EXPECT_EQ(widget_.barCell, v.GetCellRect());
  // An ending without a key posts nothing, so the count stays at 1.
  widget_.barEnd = {};
  v.OnCommand(kCmdQuickSearch);
  EXPECT_EQ(widget_.framePosted.size(), 1u);
}

TEST_F(TblViewTest, APaintInsideAKeyPollKeepsTheCachedTexts) {
  CTblView& v = View(5);
  v.PrepareAll();
  // Row 2 is emptied first; with a full cache the fill would have nothing to do and the poll would
  // make no difference.
  v.InvalidateRow(2);
  ui_->pollRunning = true;
  v.PrepareAll();
  EXPECT_EQ(v.m_cache.Slot(2), nullptr);
  ui_->pollRunning = false;
  v.PrepareAll();
  EXPECT_NE(v.m_cache.Slot(2), nullptr);
}

}  // namespace

namespace {

struct CharacterWidthsView : wndtest::CountingView {
  // The view gets the address of the flag, not its value, so it can clear it once the widths are
  // pixels.
  bool* CharacterWidths() override { return &characters; }
  bool characters = true;
};

TEST_F(TblViewTest, WindowSixTurnsItsCharacterWidthsIntoPixelsOnce) {
  CTblView& v = View(3);
  CTblWnd& w = *window_;
  auto* behaviour = new CharacterWidthsView;
  behaviour->m_pOwner = &w;
  // The window's handler pointer takes ownership; the raw pointer stays usable for reading the
  // flag while the window lives.
  w.m_pViewHandler.reset(behaviour);
  for (CColumn& c : w.m_columns) c.m_width = 10;
  w.m_number = 50;
  v.OnInitialUpdate();
  EXPECT_EQ(w.m_columns[1].m_width, 10);  // only window 6 counts characters
  w.m_number = 6;
  v.OnInitialUpdate();
  EXPECT_EQ(w.m_columns[0].m_width, 10);
  // Ten characters of 7 pixels and a margin of 3 on both sides give 76. The marker column is left
  // at 10.
  EXPECT_EQ(w.m_columns[1].m_width, 2 * 3 + 10 * 7);
  EXPECT_EQ(w.m_columns[2].m_width, 2 * 3 + 10 * 7);
  EXPECT_FALSE(behaviour->characters);
  v.OnInitialUpdate();
  // With the flag cleared a second start leaves 76; converting again would give 6 + 76 * 7 = 538.
  EXPECT_EQ(w.m_columns[1].m_width, 2 * 3 + 10 * 7);
}

}  // namespace

namespace {

TEST_F(TblViewTest, AFillAfterAnInvalidationPutsBackTheCurrentRowTheRecordAndTheOrder) {
  CTblView& v = View(6);
  CTblWnd& w = *window_;
  CDbTable& base = *w.m_pTable;
  base.SetOrder(1);
  w.SetCurrentRow(4);
  const long record = base.GetRecNo();
  // Empties the whole cache, so the fill has to read the rows through the table and move it. Row,
  // record and order noted before must be back afterwards.
  v.InvalidateRowsFrom(0);
  v.PrepareAll();
  EXPECT_EQ(v.m_cache.Slot(0)->m_texts[0], "R100");
  EXPECT_EQ(w.m_curRow, 4);
  EXPECT_EQ(base.GetRecNo(), record);
  EXPECT_EQ(base.GetOrder(), 1);
}

}  // namespace

namespace {

TEST_F(TblViewTest, AViewWhoseWindowWentForgetsIt) {
  CTblView& v = View(3);
  // The window goes first here, the reverse of the usual order. It must clear the view's pointer,
  // since the command and OnDestroy that follow would otherwise reach a freed window.
  window_.reset();
  EXPECT_EQ(v.m_pWnd, nullptr);
  EXPECT_FALSE(v.OnCommand(plat::kCmdGridRelayout));
  v.OnDestroy();
}

}  // namespace
