// The form view headless: its page geometry, the row renderer on a
// recording surface, the hit test, clicks, drags, keys and commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Units.h"
#include "forms/BlankRowWriter.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/RecordingSurface.h"

using namespace plat::literals;

namespace {

// Stands in for the scrolling window the view lives in. It answers with values the test sets and
// keeps each request as a line of text, so a test can compare both what was asked and in what
// order.
struct RecordingWidget : IBlankViewWidget {
  plat::RecordingSurface screen{96, 96, false};
  plat::Rect client{0, 0, 800, 600};
  int scrollX = 0;
  int scrollY = 0;
  int sizeX = 0;
  int sizeY = 0;
  std::vector<std::string> calls;
  std::vector<int> viewCommands;
  std::vector<int> viewKeys;
  std::vector<int> frameCommands;
  // No shape has been asked for yet.
  int cursor = -1;

  plat::Rect ClientRect() override { return client; }
  int ScrollX() override { return scrollX; }
  int ScrollY() override { return scrollY; }
  void SetScrollPosition(int x, int y) override {
    scrollX = x;
    scrollY = y;
  }
  // Just the full width and height are kept; the page and line steps are not tested.
  void SetScrollSizes(int w, int h, int, int, int, int) override {
    sizeX = w;
    sizeY = h;
  }
  void Invalidate(const plat::Rect& r, bool erase) override {
    calls.push_back("invalidate " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                    std::to_string(r.right) + " " + std::to_string(r.bottom) +
                    (erase ? " erase" : ""));
  }
  void InvalidateAll() override { calls.push_back("invalidate all"); }
  void RepaintNow() override { calls.push_back("repaint"); }
  void SetCursorShape(int shape) override { cursor = shape; }
  plat::ISurface& ScreenSurface() override { return screen; }
  void ShowDragLine(bool vertical, int pos) override {
    calls.push_back(std::string(vertical ? "vline " : "hline ") + std::to_string(pos));
  }
  void HideDragLine() override { calls.push_back("hide line"); }
  // Posted commands and keys are noted but not carried out, so a test sees what the view asked for
  // and nothing comes back into it.
  void PostViewCommand(int c) override { viewCommands.push_back(c); }
  void PostKeyToView(int k) override { viewKeys.push_back(k); }
  void PostFrameCommand(int c) override { frameCommands.push_back(c); }
};

// Notes what the renderer sends to a row writer. The right edge is both input and output: adding
// 100 per cell shows whether the renderer hands the moved edge on to the next cell.
struct RecordingWriter : IBlankRowWriter {
  std::vector<std::string> calls;
  void BeginBlankRow(const CBlankRow&, int height) override {
    calls.push_back("begin " + std::to_string(height));
  }
  void AddBlankCell(std::string_view text, const CBlankCell&, int& right, int offset) override {
    calls.push_back("cell '" + std::string(text) + "' " + std::to_string(right) + " " +
                    std::to_string(offset));
    right += 100;
  }
  void EndRow() override { calls.push_back("end"); }
};

class BlankViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // At 96 dots to the inch a screen pixel is 2540 / 96, about 26.46 units of 0.01 mm. The
    // coordinates in these tests come from that ratio.
    SetScreenResolution(96, 96);
    wnd.m_linkedFont = false;
    // With both colours equal the current cell is shown inverted; a test that wants it filled sets
    // them apart.
    wnd.m_bkFixColor = 0;
    wnd.m_txtFixColor = 0;
    ASSERT_TRUE(view.OnCreate());
  }
  // One test destroys the view itself, so OnDestroy has to bear a second call.
  void TearDown() override { view.OnDestroy(); }

  // A row of cells of the given widths (0.01 mm) and its row end.
  CBlankRow& AddRow(const std::vector<int>& widths, int height = 500) {
    // The returned reference is good until the next AddRow, which may move the rows in memory.
    CBlankRow row;
    row.m_pOwner = &wnd;
    row.m_height = static_cast<std::int16_t>(height);
    for (std::size_t i = 0; i < widths.size(); ++i) {
      CBlankCell cell;
      cell.m_pOwner = &wnd;
      cell.m_width = static_cast<std::int16_t>(widths[i]);
      // A new row already ends with its closing cell, so the cells go in front of it in the given
      // order. One width therefore makes a row of two cells.
      row.m_cells.insert(row.m_cells.begin() + static_cast<long>(i), std::move(cell));
    }
    // Goes over the whole row so that the closing cell gets its owner too.
    for (CBlankCell& c : row.m_cells) c.m_pOwner = &wnd;
    wnd.m_rows.push_back(std::move(row));
    return wnd.m_rows.back();
  }
  // Draws a lone cell of 600 x 118 at (0, 0) on a 600-dpi printing surface.
  std::vector<std::string> DrawCell(const CBlankCell& model, plat::RecordingSurface& dc) {
    wnd.m_margins = {0, 0, 0, 0};
    wnd.m_rows.clear();
    // 600 dots at 600 dpi are 2540 units. The height is 501 units, which comes back as 118 dots.
    CBlankRow& row = AddRow({MulDiv(600, 2540, 600)}, MulDiv(118, 2540, 600) + 1);
    // Copying the model replaces the whole cell, width included, so the width is saved and put
    // back.
    std::int16_t width = row.m_cells[0].m_width;
    row.m_cells[0] = model;
    row.m_cells[0].m_width = width;
    wnd.m_currentPage = 1;
    // Sets the print rectangle for this surface's resolution, so it comes before the row is drawn.
    view.GetPageRect(dc);
    view.DrawRow(dc, 0, row, 0, nullptr, false, false, nullptr);
    return dc.calls;
  }

  plat::ScopedHeadlessUi ui;
  plat::ScopedHeadlessPrinter printer;
  // Declared before the view, which points to it and to the widget, so that the view is destroyed
  // first.
  CBlankWnd wnd{18};
  RecordingWidget widget;
  CBlankView view{&wnd, &widget};
};

TEST_F(BlankViewTest, PageGeometryOnScreenAllPagesAndOnPaper) {
  AddRow({1000});
  view.UpdateScrollSizes();
  // Paper and margins are rounded first and then subtracted: the width is 794 and a margin 38, so
  // the right edge is 794 - 38 = 756; the height is 1123, giving 1123 - 38 = 1085.
  EXPECT_EQ(view.m_printRect, (plat::Rect{38, 38, 756, 1085}));
  EXPECT_EQ(widget.sizeX, 794);
  AddRow({1000}).m_function = kRowNewSheet;
  AddRow({1000}).m_function = kRowNewSheet;
  ASSERT_EQ(wnd.CountPages(), 3);
  view.UpdateScrollSizes();
  // On screen the three pages stand one below another, each rounded by itself: 3 * 1123 = 3369.
  // Rounding the total height once would give 3368.
  EXPECT_EQ(view.m_totalHeight, 3369);
  EXPECT_EQ(view.m_printRect.bottom, 3331);
  EXPECT_EQ(widget.sizeY, 3369);
  plat::RecordingSurface paper(600, 600, true);
  view.GetPageRect(paper);
  // On paper the rectangle covers a single page, although the form has three. Here 4961 - 236 =
  // 4725 and 7016 - 236 = 6780.
  EXPECT_EQ(view.m_printRect, (plat::Rect{236, 236, 4725, 6780}));
}

TEST_F(BlankViewTest, CellEdgesComeFromTheSumOfWidths) {
  // Turned sideways, because twenty cells of 10 mm do not fit between the margins of an upright
  // page.
  wnd.m_paperWidth = 29700;
  wnd.m_paperHeight = 21000;
  AddRow(std::vector<int>(20, 1000));
  plat::RecordingSurface screen(96, 96, false);
  view.OnDraw(screen);
  // The grid's vertical lines stand at the converted running sums.
  EXPECT_EQ(screen.Lines("line 76 ").size(), 1u);
  // The third edge: 3000 units are 113 pixels, and 113 + 38 = 151. Adding three widths rounded to
  // 38 each would put it at 152.
  EXPECT_EQ(screen.Lines("line 151 ").size(), 1u);
  // Twenty rounded widths and the margin would end at 38 + 20 * 38 = 798. A line there would mean
  // that the rounding errors had piled up.
  EXPECT_EQ(screen.Lines("line 798 ").size(), 0u);
  plat::RecordingSurface paper(600, 600, true);
  int right = 0;
  view.GetPageRect(paper);
  wnd.m_currentPage = 1;
  view.DrawRow(paper, 0, wnd.m_rows[0], 236, &right, false, false, nullptr);
  // 20000 units are 4724 dots, and with the left start of 236 that makes 4960; summing rounded
  // widths would stop at 4956.
  EXPECT_EQ(right, 4960);
}

TEST_F(BlankViewTest, FillCellBordersByLineType) {
  struct Case {
    int borders, type;
    std::vector<std::string> lines;
    plat::Rect content;
  };
  // One pen width is 6 dots. A thick line is drawn 6 dots in and moves the content in by another
  // 6. A double line adds a second frame 12 dots inside the first and leaves the content where it
  // was. In the last case, with top and right borders alone, the content still starts at 12 on the
  // left, while the bottom stays at 118.
  const std::vector<Case> cases = {
      {0, 0, {}, {6, 6, 600, 118}},
      {15, 0, {"line 0 0 600 0", "line 600 0 600 118", "line 600 118 0 118", "line 0 0 0 118"},
       {6, 6, 600, 118}},
      {15, 2, {"line 6 6 600 6", "line 600 6 600 118", "line 600 118 6 118", "line 6 6 6 118"},
       {12, 12, 594, 112}},
      {15, 3, {"line 0 0 600 0", "line 600 0 600 118", "line 600 118 0 118", "line 0 0 0 118",
               "line 12 12 588 12", "line 588 12 588 106", "line 588 106 12 106",
               "line 12 12 12 106"},
       {6, 6, 600, 118}},
      {10, 2, {"line 6 6 600 6", "line 600 6 600 118"}, {12, 12, 594, 118}},
  };
  for (const Case& c : cases) {
    plat::RecordingSurface dc(600, 600, true);
    CBlankCell cell;
    cell.m_borders = static_cast<std::uint8_t>(c.borders);
    cell.m_lineType = static_cast<std::uint8_t>(c.type);
    int w = 0;
    const plat::Rect content = view.FillCell(dc, cell, {0, 0, 600, 118}, &w);
    // The pen width is handed back even when the cell has no borders.
    EXPECT_EQ(w, 6);
    EXPECT_EQ(dc.Lines("line "), c.lines) << c.borders << " " << c.type;
    EXPECT_EQ(content, c.content) << c.borders << " " << c.type;
    if (c.type == 2) {
      // The thick pen must not stay on the surface, or whatever is drawn next would be thick as
      // well.
      EXPECT_EQ(dc.pen.width, 0);  // the pen is put back
    }
  }
  plat::RecordingSurface dc(600, 600, true);
  CBlankCell filled;
  filled.m_bkColor = 0xC0C0C0;
  filled.m_pattern = 3;
  filled.m_patColor = 0x0000FF;
  view.FillCell(dc, filled, {0, 0, 600, 118}, nullptr);
  EXPECT_EQ(dc.Lines("fill ").size(), 1u);
  // The pattern is drawn over the background, one call for each.
  EXPECT_EQ(dc.Lines("hatch ").size(), 1u);
  plat::RecordingSurface plain(600, 600, true);
  view.FillCell(plain, CBlankCell(), {0, 0, 600, 118}, nullptr);
  // A default cell is white without borders and draws nothing at all. The width pointer may be
  // null.
  EXPECT_TRUE(plain.calls.empty());
}

TEST_F(BlankViewTest, TextPlacedByAlignment) {
  struct Case {
    int v, h;
    std::string text;
  };
  // The text box is 18 to 588 across and 12 to 112 down, and a line is 16 high. Vertical 0 puts it
  // at the bottom, 112 - 16 = 96; 1 at the top, 12; 2 in the middle, 62 - 8 = 54. In the last
  // digit of the flags, horizontal 1 becomes 2 and 2 becomes 1.
  const std::vector<Case> cases = {
      {0, 0, "text 18 96 588 112 50 "},
      {1, 1, "text 18 12 588 28 52 "},
      {2, 2, "text 18 54 588 112 51 "},
  };
  for (const Case& c : cases) {
    plat::RecordingSurface dc(600, 600, true);
    CBlankCell cell;
    cell.m_text = std::string("Итого"_w);
    cell.m_vAlign = static_cast<std::uint8_t>(c.v);
    cell.m_hAlign = static_cast<std::uint8_t>(c.h);
    const auto texts = [&] {
      DrawCell(cell, dc);
      return dc.Lines("text ");
    }();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.text + "'" + std::string("Итого"_w) + "'");
  }
  plat::RecordingSurface tall(600, 600, true);
  CBlankCell longCell;
  longCell.m_text = std::string(1000, 'x');
  DrawCell(longCell, tall);
  ASSERT_EQ(tall.Lines("text ").size(), 1u);
  // Aligned to the bottom, a text taller than the box would begin above it. The top is held at 12,
  // so the beginning stays visible and the end is cut.
  EXPECT_EQ(tall.Lines("text ")[0].substr(0, 22), "text 18 12 588 112 50 ");
  plat::RecordingSurface turned(600, 600, true);
  CBlankCell dir;
  dir.m_text = "Up";
  dir.m_direction = 90;
  DrawCell(dir, turned);
  // Turned text goes out by another call, from a single point: the lower left corner of the text
  // box, from where it runs upwards.
  EXPECT_EQ(turned.Lines("textout "), std::vector<std::string>{"textout 18 112 'Up'"});
}

TEST_F(BlankViewTest, KindsAndEmphasisAndRtfRows) {
  plat::RecordingSurface dc(600, 600, true);
  CBlankCell cell;
  cell.m_kind = kCellTextResult;
  cell.m_text = "Sum: ";
  cell.m_result = "12.50";
  wnd.m_emphasis = 3;
  RecordingWriter writer;
  wnd.m_rtfOutput = true;
  wnd.m_pRowWriter = &writer;
  DrawCell(cell, dc);
  const auto texts = dc.Lines("text ");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "text 18 96 588 112 50 'Sum: 12.50'");
  // Emphasis draws the same text a second time, 3 dots to the right and down. The writer below
  // still receives the cell once.
  EXPECT_EQ(texts[1], "text 21 99 591 115 50 'Sum: 12.50'");
  EXPECT_EQ(writer.calls,
            (std::vector<std::string>{"begin 118", "cell 'Sum: 12.50' 0 90", "end"}));
  // Nothing reaches the writer while drawing is suppressed.
  writer.calls.clear();
  // The current page is 1, so with the first page set to 2 the row is measured but not shown. Its
  // height is still returned, as the place of later rows depends on it.
  wnd.m_firstPage = 2;
  plat::RecordingSurface skipped(600, 600, true);
  EXPECT_EQ(view.DrawRow(skipped, 0, wnd.m_rows[0], 0, nullptr, false, false, nullptr), 118);
  EXPECT_TRUE(writer.calls.empty());
  EXPECT_TRUE(skipped.Lines("text ").empty());
  // The writer is local to this test while the window lives on, so the pointer is cleared.
  wnd.m_pRowWriter = nullptr;
}

TEST_F(BlankViewTest, NeededHeightFitsTheRows) {
  CBlankRow& row = AddRow({5000}, 300);
  row.m_cells[0].m_text = "a\nb\nc";
  CBlankRow& turned = AddRow({5000}, 300);
  turned.m_cells[0].m_text = "a\nb\nc";
  turned.m_cells[0].m_direction = 90;
  // The command works on the selected rows, so both are marked.
  wnd.m_rows[0].m_selected = 1;
  wnd.m_rows[1].m_selected = 1;
  view.OnBlankCommand(kCmdFormFitRows);
  // Three lines of 16 plus the insets of 18 at the printer's 600 dpi.
  EXPECT_EQ(wnd.m_rows[0].m_height, MulDiv(66, 2540, 600));
  // A row with turned text is left as it was, while the one above shrinks from 300 to 279.
  EXPECT_EQ(wnd.m_rows[1].m_height, 300);
  EXPECT_TRUE(wnd.m_modified);
}

TEST_F(BlankViewTest, HitTestTable) {
  // On screen the first row runs from 38 to 57 and its cell edges stand at 134 and 326; the second
  // row ends at 76.
  AddRow({2540, 5080});
  AddRow({1000});
  struct Case {
    int x, y, kind, border, row, cell;
  };
  // Kinds 2 to 5 are the top, bottom, left and right margins, 1 a cell's right edge, 6 a row's
  // lower edge. The border is the opposite edge, from which a drag measures: 38 for the cell
  // ending at 134. Negative rows lie above the page (-1), under the last row (-2) or below the
  // page (-3); negative cells lie left of the row, right of it or past the right margin. At (40,
  // 40) the left margin wins over the top one.
  const std::vector<Case> cases = {
      {38, 300, 4, 0, -1, -1},  {40, 40, 4, 0, -1, -1},   {756, 500, 5, 0, -1, -1},
      {400, 38, 2, 0, -1, -1},  {400, 1085, 3, 0, -1, -1}, {400, 20, 0, 0, -1, -1},
      {400, 1100, 0, 0, -3, -1}, {400, 90, 0, 0, -2, -1},  {20, 56, 6, 38, 0, -1},
      {100, 45, 0, 0, 0, 0},    {132, 45, 1, 38, 0, 0},   {324, 45, 1, 134, 0, 1},
      {331, 45, 0, 0, 0, 2},    {500, 45, 0, 0, 0, -2},   {770, 45, 0, 0, 0, -3},
      {20, 45, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    const CBlankHit hit = view.HitTest(c.x, c.y);
    EXPECT_EQ(hit.kind, c.kind) << c.x << "," << c.y;
    // Each field is compared just for the kinds that give it a meaning.
    if (c.kind == 1 || c.kind == 6) {
      EXPECT_EQ(hit.border, c.border) << c.x << "," << c.y;
    }
    if (c.kind == 0 || c.kind == 1 || c.kind == 6) {
      EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
    }
    if (c.kind == 0 || c.kind == 1) {
      EXPECT_EQ(hit.cell, c.cell) << c.x << "," << c.y;
    }
  }
}

TEST_F(BlankViewTest, DragsSetWidthsHeightsAndMargins) {
  AddRow({2540, 5080});
  AddRow({1000});
  const auto drag = [&](int x0, int y0, int x1, int y1) {
    view.OnLButtonDown(x0, y0, false);
    view.OnMouseMove(x1, y1);
    view.OnLButtonUp(x1, y1);
  };
  drag(132, 45, 182, 45);
  // The size is measured from the opposite edge to the pointer: 182 - 38 = 144 pixels, or 3810
  // units.
  EXPECT_EQ(wnd.m_rows[0].m_cells[0].m_width, 3810);
  drag(180, 45, 39, 45);
  // One pixel from the left edge, 26 units. The drag starts at 180 because the edge now stands at
  // 182.
  EXPECT_EQ(wnd.m_rows[0].m_cells[0].m_width, 26);
  drag(20, 56, 20, 76);
  // From the top of the row, 76 - 38 = 38 pixels make 1005 units.
  EXPECT_EQ(wnd.m_rows[0].m_height, 1005);
  drag(38, 300, 57, 300);
  // 57 pixels from the paper's edge are 1508 units. The form's own margins are changed along with
  // those in use.
  EXPECT_EQ(wnd.m_margins.left, 1508);
  EXPECT_EQ(wnd.m_formMargins.left, 1508);
  drag(756, 500, 700, 500);
  // The right margin is measured from the right side of the paper: 794 - 700 = 94 pixels.
  EXPECT_EQ(wnd.m_margins.right, 2487);
  drag(57, 300, 900, 300);  // stops at the right margin, then at the largest margin
  EXPECT_EQ(wnd.m_margins.left, 10000);
  EXPECT_TRUE(wnd.m_modified);
  EXPECT_EQ(widget.calls.back(), "repaint");

  wnd.m_readOnly = true;
  const int width = wnd.m_rows[0].m_cells[1].m_width;
  drag(324, 45, 400, 45);
  EXPECT_EQ(wnd.m_rows[0].m_cells[1].m_width, width);
}

TEST_F(BlankViewTest, BottomMarginMeasuredFromTheLastPage) {
  AddRow({1000});
  AddRow({1000}).m_function = kRowNewSheet;
  AddRow({1000}).m_function = kRowNewSheet;
  view.UpdateScrollSizes();
  // The window is made tall enough to hold the last page, so the points lie inside it without
  // scrolling.
  widget.client = {0, 0, 800, 4000};
  view.OnLButtonDown(400, 3331, false);
  view.OnLButtonUp(400, 3300);
  // 3369 - 3300 = 69 pixels, or 1826 units. Measured from the end of the first page the margin
  // would come out wrong.
  EXPECT_EQ(wnd.m_margins.bottom, 1826);
}

TEST_F(BlankViewTest, ClicksKeysAndTheContextMenu) {
  AddRow({2540, 5080});
  view.OnLButtonDown(200, 45, false);
  view.OnLButtonUp(200, 45);
  EXPECT_EQ(wnd.m_curCol, 1);
  // The rectangle is exactly the second cell's, in pixels.
  EXPECT_EQ(widget.calls.back(), "invalidate 134 38 326 57");
  widget.calls.clear();
  view.OnLButtonDown(200, 45, false);
  // A click on the cell that is already current changes nothing and asks for no repaint.
  EXPECT_TRUE(widget.calls.empty());
  view.OnLButtonDown(500, 45, false);
  // Right of the last cell the hit test names no cell, and the click goes to the row end.
  EXPECT_EQ(wnd.m_curCol, 2);

  // Pressing Shift starts the choosing of cells, and each click with Shift then adds one. Once it
  // is released, a plain click clears the choice.
  view.OnKeyDown(kVkShiftKey, false, true);
  EXPECT_TRUE(wnd.m_cellSelection);
  view.OnLButtonDown(100, 45, true);
  view.OnLButtonDown(200, 45, true);
  EXPECT_EQ(wnd.m_selectedCells, 2);
  view.OnKeyUp(kVkShiftKey);
  view.OnLButtonDown(100, 45, false);
  EXPECT_EQ(wnd.m_selectedCells, 0);

  view.OnLButtonDblClk(100, 45);
  // A double click is passed on as the Enter key, so both take the same path.
  EXPECT_EQ(widget.viewKeys, std::vector<int>{plat::kVkReturn});
  view.OnContextMenu();
  EXPECT_EQ(widget.frameCommands.back(), kCmdWindowMenu);
}

TEST_F(BlankViewTest, CurrentCellShownFilledOrInverted) {
  AddRow({2540});
  plat::RecordingSurface screen(96, 96, false);
  view.OnDraw(screen);
  EXPECT_EQ(screen.Lines("invert ").size(), 1u);
  wnd.m_bkFixColor = 0x00FF00;
  wnd.m_txtFixColor = 0;
  plat::RecordingSurface filled(96, 96, false);
  view.OnDraw(filled);
  EXPECT_TRUE(filled.Lines("invert ").empty());
  // The fill begins one pixel inside the cell, which starts at 38, so the grid lines at its left
  // and top stay visible.
  EXPECT_EQ(filled.Lines("fill 39 39 134 57 00FF00").size(), 1u);
}

TEST_F(BlankViewTest, FontAndCellCommands) {
  CBlankRow& row = AddRow({2540, 2540});
  row.m_cells[0].m_font.height = 100;
  row.m_selected = 1;
  plat::HeadlessUi::FontAnswer answer;
  answer.pointSizeTenths = 120;
  ui->fontAnswers.push_back(answer);
  view.OnBlankCommand(kCmdFormRowFont);
  ASSERT_EQ(ui->fontDialogs.size(), 1u);
  // The dialog gets the height in screen pixels, negative: 100 tenths of a point * 96 / 720 =
  // 13.3. The answer comes back in tenths of a point and is stored without conversion.
  EXPECT_EQ(ui->fontDialogs[0].font.height, -13);
  // The loop includes the row end, which gets the font too.
  for (const CBlankCell& c : wnd.m_rows[0].m_cells) EXPECT_EQ(c.m_font.height, 120);
  // An empty answer stands for a cancelled dialog. The flag is cleared first, as the font change
  // above has set it.
  ui->fontAnswers.push_back(std::nullopt);
  wnd.m_modified = false;
  view.OnBlankCommand(kCmdFormCellFont);
  EXPECT_FALSE(wnd.m_modified);

  wnd.m_font.height = 90;
  wnd.m_curCol = 1;
  view.OnBlankCommand(kCmdFormAddCell);
  ASSERT_EQ(wnd.m_rows[0].m_cells.size(), 4u);
  // A new cell goes in at the current column and takes the form's font, not the 120 of its
  // neighbours.
  EXPECT_EQ(wnd.m_rows[0].m_cells[1].m_font.height, 90);

  // Dialogs not installed: their commands are disabled and do nothing.
  EXPECT_FALSE(view.IsCommandEnabled(kCmdFormCellParams));
  int calls = 0;
  CBlankView::Dialogs().editCells = [&](std::vector<CBlankCell*>& cells) {
    ++calls;
    return !cells.empty();
  };
  view.OnBlankCommand(kCmdFormCellParams);
  EXPECT_EQ(calls, 1);
  // The dialogs are shared by all views and this one refers to a local counter, so it is taken out
  // before the test ends.
  CBlankView::Dialogs().editCells = nullptr;
}

TEST_F(BlankViewTest, PreviewWithoutHookShowsBadCommand) {
  AddRow({1000});
  EXPECT_TRUE(view.OnCommand(kCmdFormPreview));
  // The preview counts as shown even though there was no hook to show it.
  EXPECT_TRUE(wnd.m_previewShown);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, std::string("Ошибочная команда!"_w));
  bool called = false;
  // The assignment's own value is returned, so the hook notes the call and reports success in one
  // step.
  CBlankView::SetPreviewHook([&](CBlankView&) { return called = true; });
  view.OnCommand(kCmdFilePrintPreview);
  EXPECT_TRUE(called);
  EXPECT_EQ(ui->messages.size(), 1u);
  // The hook belongs to the class, not to this view, and holds a reference to a local variable.
  CBlankView::SetPreviewHook(nullptr);
}

TEST_F(BlankViewTest, DestroyedViewIsForgotten) {
  EXPECT_EQ(wnd.m_pView, &view);
  view.OnDestroy();
  // The window drops its pointer, so it cannot call a view that is gone.
  EXPECT_EQ(wnd.m_pView, nullptr);
  plat::RecordingSurface screen(96, 96, false);
  view.OnDraw(screen);
  // The view object still exists here, but once destroyed it draws nothing.
  EXPECT_TRUE(screen.calls.empty());
  // The command may be refused or accepted; what matters is that it does not add a row or cell to
  // the empty form.
  EXPECT_FALSE(view.OnCommand(kCmdFormAddCell) && !wnd.m_rows.empty());
}

}  // namespace
