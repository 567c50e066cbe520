// The grid's layout, scroll ranges, content size, heights, hit tests,
// scroll codes, paint lock and keys, over a recording widget with the
// headless UI's fixed font metrics (characters 7 x 16: rows 19 high).
#include "wnd/TblView.h"

#include <string>
#include <vector>

#include "platform/Ui.h"
#include "tests/wnd/tblwnd_fixture.h"

using namespace wndtest;

namespace {

struct Range {
  int max = -1;
  int page = 0;
  bool disableNoScroll = false;
};

struct RecordingWidget : ITblViewWidget {
  plat::Rect ClientRect() override { return client; }
  int ScrollBarExtent() override { return 16; }
  void Invalidate(const plat::Rect&) override { ++invalidated; }
  void InvalidateAll() override { ++invalidated; }
  void RepaintNow() override { ++repainted; }
  void SetScrollRange(bool vertical, int max, int page, bool disable) override {
    (vertical ? v : h) = Range{max, page, disable};
  }
  void SetScrollPos(bool vertical, int pos) override { (vertical ? vPos : hPos) = pos; }
  void PostViewCommand(int command) override { viewPosted.push_back(command); }
  void SendViewCommand(int command) override { viewPosted.push_back(command); }
  void PostFrameCommand(int command) override { framePosted.push_back(command); }
  bool OpenValueEditor() override { return true; }
  bool OpenCodeList() override { return true; }
  void CloseEditor() override { ++closed; }
  plat::Rect client{0, 0, 400, 300};
  Range v, h;
  int vPos = 0, hPos = 0, invalidated = 0, repainted = 0, closed = 0;
  std::vector<int> viewPosted, framePosted;
};

Rows NRows(int n) {
  Rows rows;
  for (int i = 0; i < n; ++i) {
    rows.push_back({"R" + std::to_string(100 + i), std::to_string(i) + ".00", "n"});
  }
  return rows;
}

class TblViewTest : public TblWndTest {
 protected:
  // A window of n rows, the three columns 60 pixels wide, header 19, footer 20.
  CTblView& View(int n, bool head = true, bool foot = true) {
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
    view_->OnInitialUpdate();
    return *view_;
  }
  RecordingWidget widget_;
  std::unique_ptr<CTblView> view_;
  void TearDown() override {
    view_.reset();
    TblWndTest::TearDown();
  }
};

TEST_F(TblViewTest, ALowClientMakesHeaderAndFooterOneRowHighAndMarksTheLayout) {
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
  EXPECT_EQ(widget_.v.max, 9);
  EXPECT_EQ(widget_.v.page, 3);
  EXPECT_EQ(v.m_visibleRows, 3);
}

TEST_F(TblViewTest, AlwaysShownBarStaysDisabledWhenAllRowsFitElseItHides) {
  CTblView& v = View(2);
  for (bool always : {true, false}) {
    window_->m_vScroll = always;
    v.OnRelayout();
    EXPECT_EQ(widget_.v.max, 0) << always;
    EXPECT_EQ(widget_.v.disableNoScroll, always);
  }
}

TEST_F(TblViewTest, ColumnsThatOverflowGiveAHorizontalRangeAndAWideColumnIsCut) {
  widget_.client = {0, 0, 150, 300};
  CTblView& v = View(3);
  EXPECT_EQ(widget_.h.max, 2);
  window_->m_columns[2].m_width = 500;
  window_->m_fixedColumns = 1;
  v.OnRelayout();
  EXPECT_EQ(v.ColumnWidth(2), 150 - 60);
  EXPECT_LE(v.m_data.right, 150);
}

TEST_F(TblViewTest, ContentSizeWithAndWithoutFooterAndWithWidthOnly) {
  CTblView& v = View(4);
  EXPECT_EQ(v.GetContentRect(), (plat::Rect{0, 0, 181, 19 + 20 + 4 * 19}));
  v.m_footHeight = 0;
  EXPECT_EQ(v.GetContentRect().bottom, 19 + 4 * 19 + 1);
  window_->m_widthOnlyAutosize = true;
  EXPECT_EQ(v.GetContentRect().bottom, 300);
}

TEST_F(TblViewTest, AFontNeedingTallerRowsRaisesTheHeightsOnlyForcingLowersThem) {
  CTblView& v = View(2);
  ui_->charHeight = 24;  // rows of 27
  v.SetViewFont(window_->m_font, false, true);
  EXPECT_EQ(window_->m_rowHeight, 27);
  EXPECT_EQ(v.m_rowHeight, 27);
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
  EXPECT_EQ(window_->m_headHeight, 13);
}

TEST_F(TblViewTest, HitTestGivesHeaderFooterRowsAndColumns) {
  CTblView& v = View(3);  // rows from y 19, marker column 0..60
  struct Case {
    int x, y, row, column;
  };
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
  v.PaintIfPending();  // a table-window operation ends while the focus is away
  v.OnSetFocus();
  EXPECT_FALSE(v.IsBusy());
  // Busy scopes nest with it.
  v.RaisePaintLock();
  v.OnKillFocus();
  v.OnSetFocus();
  EXPECT_TRUE(v.IsBusy());
  v.LowerPaintLock();
  EXPECT_FALSE(v.IsBusy());
}

TEST_F(TblViewTest, KeysBecomeFrameCommandsOnceTheRowsAreLoaded) {
  CTblView& v = View(3);
  EXPECT_TRUE(v.OnKeyDown(plat::kVkDown, false, false));
  EXPECT_FALSE(v.OnKeyDown(plat::kVkTab, false, false));
  window_->m_rowsLoaded = false;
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
  EXPECT_EQ(v.m_cache.Slot(0), nullptr);
  v.InvalidateRow(3);
  EXPECT_EQ(v.m_cache.Slot(3), nullptr);
  v.FreezePaint();
  v.PrepareAll();
  EXPECT_EQ(v.m_cache.Slot(3), nullptr);
  v.PaintIfPending();
  v.PrepareAll();
  EXPECT_NE(v.m_cache.Slot(3), nullptr);
}

}  // namespace
