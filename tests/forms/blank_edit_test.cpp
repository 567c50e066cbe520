// Editing a form in its window: moves between cells, the row selection,
// inserting, copying, pasting, moving and deleting rows, Enter and Delete on
// a cell, the margins and the position of the current cell.
#include <gtest/gtest.h>

#include <functional>

#include "app/SystemApp.h"
#include "forms/BlankView.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/StringTable.h"
#include "tests/forms/blank_window_fixture.h"
#include "tests/forms/dib_bmp.h"

using namespace blanktest;

namespace {

// The texts of the rows' cells, a row's cells joined, "|" between rows.
std::string Layout(const CBlankWnd& wnd) {
  // Row ends add no text, so a row holding only its row end shows as nothing between two bars: the
  // rows of ThreeRows read "ab||c". The bar is added only once there is some text, so an empty
  // first row would leave no trace.
  std::string out;
  for (const CBlankRow& row : wnd.m_rows) {
    if (!out.empty()) out += '|';
    for (const CBlankCell& cell : row.m_cells) out += cell.IsRowEnd() ? "" : cell.m_text;
  }
  return out;
}

// Works on the fixture's form window with small layouts, built by ThreeRows or Rows, and places
// the current cell with At. A test then calls the window's own editing methods and compares the
// result through Layout, the current position, the selection count and the collected messages.
class BlankEditTest : public BlankWindowTest {
 protected:
  // Row 0: a, b and its row end; row 1 only its row end; row 2: c.
  void ThreeRows() {
    GiveSpecRows(wnd, {{"a"}, {""}, {"c"}});
    // The specification gives a row a single text cell, so b is put in by hand, between a and the
    // row end, with its owner set as for the window's other cells.
    CBlankCell b;
    b.m_pOwner = &wnd;
    b.m_text = "b";
    wnd.m_rows[0].m_cells.insert(wnd.m_rows[0].m_cells.begin() + 1, b);
  }
  // Rows whose only cells are the letters of names.
  void Rows(const std::string& names) {
    std::vector<RowSpec> specs;
    for (char c : names) specs.emplace_back(std::string(1, c));
    GiveSpecRows(wnd, specs);
  }
  // The position is held in two places, the window's m_curRow and m_curCol and the row's own
  // m_curCell; all are set so that they agree before an edit starts.
  void At(int row, int cell) {
    wnd.m_curRow = row;
    wnd.m_curCol = cell;
    wnd.m_rows[static_cast<std::size_t>(row)].m_curCell = static_cast<std::int16_t>(cell);
  }
  // Reading the messages empties the list, so each check covers only what came since the last one.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(m.text);
    ui_->messages.clear();
    return out;
  }
  // Copied rows and cells are kept in the application, not in the window, so the copy and paste
  // tests look at them here.
  CSystemApp app;
};

}  // namespace

TEST_F(BlankEditTest, MovesGoAcrossRowEndsAndStopAtTheFormsEnds) {
  struct Case {
    const char* name;
    int row, cell;
    std::function<bool(CBlankWnd&)> move;
    bool moved;
    int wantRow, wantCell;
  };
  const auto right = [](CBlankWnd& w) { return w.MoveRight(); };
  const auto left = [](CBlankWnd& w) { return w.MoveLeft(); };
  // In these rows cells 0, 1, 2 of row 0 are a, b and the row end; row 1 has only its row end at
  // 0; c is cell 0 of row 2. SetCurrentRow goes to the first cell of another row but keeps the
  // cell when the row is already current, and a row out of range leaves the position alone while
  // still returning 0.
  const Case cases[] = {
      {"right from b to the row end", 0, 1, right, true, 0, 2},
      {"right from a row end to the next row", 0, 2, right, true, 1, 0},
      {"right at the very end", 2, 1, right, false, 2, 1},
      {"left from c to the previous row end", 2, 0, left, true, 1, 0},
      {"left at the very start", 0, 0, left, false, 0, 0},
      {"down onto the first cell", 0, 1, [](CBlankWnd& w) { return w.MoveDown(); }, true, 1, 0},
      {"up on the first row", 0, 1, [](CBlankWnd& w) { return w.MoveUp(); }, false, 0, 1},
      {"last row", 0, 0, [](CBlankWnd& w) { w.GoLastRow(); return true; }, true, 2, 0},
      {"first row", 2, 0, [](CBlankWnd& w) { w.GoFirstRow(); return true; }, true, 0, 0},
      {"line end", 0, 0, [](CBlankWnd& w) { w.GoLineEnd(); return true; }, true, 0, 2},
      {"to row 2", 0, 1, [](CBlankWnd& w) { return w.SetCurrentRow(2) == 0; }, true, 2, 0},
      {"to a row out of range", 0, 1, [](CBlankWnd& w) { return w.SetCurrentRow(5) == 0; }, true, 0, 1},
      {"to the current row", 0, 1, [](CBlankWnd& w) { return w.SetCurrentRow(0) == 0; }, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are built afresh for each case, since a move also changes the row's m_curCell.
    ThreeRows();
    At(c.row, c.cell);
    EXPECT_EQ(c.move(wnd), c.moved);
    EXPECT_EQ(wnd.m_curRow, c.wantRow);
    EXPECT_EQ(wnd.m_curCol, c.wantCell);
    EXPECT_EQ(wnd.m_rows[static_cast<std::size_t>(wnd.m_curRow)].m_curCell, c.wantCell);
  }
  // A form without rows has nowhere to move, and both calls must cope with that.
  wnd.m_rows.clear();
  EXPECT_FALSE(wnd.MoveRight());
  EXPECT_FALSE(wnd.MoveLeft());
}

TEST_F(BlankEditTest, TheCellSelectionTakesTheCellsMovedToButNoRowEnd) {
  ThreeRows();
  At(0, 0);
  wnd.StartCellSelection();
  wnd.MoveRight();
  wnd.MoveRight();
  // The count is 2 for a, where the selection began, and b; the second move reached the row end,
  // which is never marked.
  EXPECT_EQ(wnd.m_selectedCells, 2);
  EXPECT_TRUE(wnd.m_rows[0].m_cells[0].m_selected && wnd.m_rows[0].m_cells[1].m_selected);
  EXPECT_FALSE(wnd.m_rows[0].m_cells[2].m_selected);
  wnd.MoveRight();
  EXPECT_EQ(wnd.m_curRow, 1);
  EXPECT_EQ(wnd.m_selectedCells, 2);
  EXPECT_FALSE(wnd.m_rows[1].m_cells[0].m_selected);
  // Back onto row 0's row end from row 1: still nothing more.
  wnd.MoveLeft();
  EXPECT_EQ(wnd.m_selectedCells, 2);
  std::vector<CBlankCell*> cells;
  // The call returns the count and fills the list in cell order, so the second entry is b.
  EXPECT_EQ(wnd.GetSelectedCells(cells), 2);
  EXPECT_EQ(cells[1], &wnd.m_rows[0].m_cells[1]);
}

TEST_F(BlankEditTest, SelectAllMarksTheCurrentRowAndThoseBelow) {
  Rows("ABCD");
  wnd.m_curRow = 1;
  wnd.SelectAll();
  // Selection starts at the current row: from row 1 of four rows, three are marked and the one
  // above is left out.
  EXPECT_FALSE(wnd.IsRowSelected(0));
  EXPECT_TRUE(wnd.IsRowSelected(1) && wnd.IsRowSelected(2) && wnd.IsRowSelected(3));
  EXPECT_EQ(wnd.m_selCount, 3);
  // An index past the last row counts as not selected.
  EXPECT_FALSE(wnd.IsRowSelected(9));
  wnd.SelectRow(3);  // marked already: not counted again
  EXPECT_EQ(wnd.m_selCount, 3);
  std::vector<CBlankRow*> rows;
  EXPECT_EQ(wnd.GetSelectedRows(rows), 3);
  EXPECT_EQ(rows.front(), &wnd.m_rows[1]);
  wnd.UnselectAll();
  EXPECT_EQ(wnd.m_selCount, 0);
  EXPECT_FALSE(wnd.IsRowSelected(2));
  // With nothing selected the current row stands in, so a command working on the selected rows
  // still has one to act on.
  EXPECT_EQ(wnd.GetSelectedRows(rows), 1);
  EXPECT_EQ(rows.front(), &wnd.m_rows[1]);
}

TEST_F(BlankEditTest, RowsAreAddedAsCopiesBeforeTheCurrentOneOrAppendedAsDefaults) {
  Rows("ABC");
  wnd.m_rows[1].m_record = 44;
  wnd.m_rows[1].m_cells[0].m_record = 45;
  wnd.m_rows[1].m_height = 900;
  wnd.m_curRow = 1;
  RecordingViewPort view;
  wnd.m_pView = &view;
  // Three copies of B go in before it. The current index stays 1 and so falls on the first copy,
  // while the original moves from 1 to 4.
  EXPECT_TRUE(wnd.AddRows(3, true, true, false));
  EXPECT_EQ(Layout(wnd), "A|B|B|B|B|C");
  EXPECT_EQ(wnd.m_curRow, 1);
  EXPECT_TRUE(wnd.m_modified);
  for (int i = 1; i <= 3; ++i) {
    const CBlankRow& row = wnd.m_rows[static_cast<std::size_t>(i)];
    // Record 0 marks a row or cell with no record of its own yet; a copy keeping 44 or 45 would
    // claim the original's record.
    EXPECT_EQ(row.m_record, 0);
    EXPECT_EQ(row.m_height, 900);
    EXPECT_EQ(row.m_pOwner, &wnd);
    for (const CBlankCell& cell : row.m_cells) {
      EXPECT_EQ(cell.m_record, 0);
      EXPECT_EQ(cell.m_pOwner, &wnd);
    }
  }
  // The original still has its record, which shows that the copies went in before it.
  EXPECT_EQ(wnd.m_rows[4].m_record, 44);
  // The view must learn the new sizes before it repaints.
  EXPECT_EQ(view.calls.front(), "sizes");
  EXPECT_EQ(view.calls.back(), "repaint");

  // Without the copy flags the rows go to the end: six rows become eight and the current one is 6.
  // Each holds only its row end and has the default height of 500.
  EXPECT_TRUE(wnd.AddRows(2, false, false, false));
  ASSERT_EQ(wnd.m_rows.size(), 8u);
  EXPECT_EQ(wnd.m_curRow, 6);  // the first one added
  for (std::size_t i = 6; i < 8; ++i) {
    EXPECT_EQ(wnd.m_rows[i].m_cells.size(), 1u);
    EXPECT_EQ(wnd.m_rows[i].m_height, 500);
  }
  EXPECT_FALSE(wnd.AddRows(0, false, false, false));
  EXPECT_EQ(wnd.m_rows.size(), 8u);
  // The recording view is local to this test and goes before the window does, so the pointer to it
  // is taken back.
  wnd.m_pView = nullptr;

  wnd.m_readOnly = true;
  EXPECT_FALSE(wnd.AddRows(1, false, false, false));
  EXPECT_EQ(wnd.m_rows.size(), 8u);
  EXPECT_EQ(Messages(), std::vector<std::string>{plat::LoadString(500)});
}

TEST_F(BlankEditTest, SelectedRowsAreCopiedIntoTheApplicationAndPastedInOrder) {
  plat::ScopedHeadlessFrameHost host;
  Rows("ABC");
  wnd.SelectRow(0);
  wnd.SelectRow(2);
  // The text starts non-empty to show that GetCopyText clears it: rows travel through the
  // application, not as text.
  std::string text = "x";
  wnd.GetCopyText(text);
  EXPECT_TRUE(text.empty());
  // The source is the number of the window copied from, and pasting depends on it.
  EXPECT_EQ(app.m_copySource, 18);
  ASSERT_NE(app.m_copyBuffer.ArrayPtr(), nullptr);
  EXPECT_EQ(app.m_copyBuffer.ArrayPtr()->size(), 2u);
  ASSERT_EQ(app.m_copiedRows.size(), 2u);
  // A record of -1 in the copied cell means that no cell was copied.
  EXPECT_EQ(app.m_copiedCell.m_record, -1);
  EXPECT_EQ(wnd.m_selCount, 0);
  EXPECT_FALSE(wnd.IsRowSelected(0) || wnd.IsRowSelected(2));

  wnd.m_curRow = 1;
  wnd.m_modified = false;
  wnd.PasteFromClipboard();
  // Pasted rows are appended in the order of the form, although row 1 is current, and the first of
  // them, row 3, becomes current.
  EXPECT_EQ(Layout(wnd), "A|B|C|A|C");
  EXPECT_EQ(wnd.m_curRow, 3);
  EXPECT_TRUE(wnd.m_modified);

  // Another form shown in the same window number takes them too.
  CBlankWnd other(18);
  GiveSpecRows(other, {{"Z"}});
  other.PasteFromClipboard();
  EXPECT_EQ(Layout(other), "Z|A|C");
  // The pasted rows must point to the form that received them, not to the one they were copied
  // from.
  EXPECT_EQ(other.m_rows[1].m_pOwner, &other);
  // A window of another number does not.
  CBlankWnd stranger(19);
  GiveSpecRows(stranger, {{"Y"}});
  stranger.PasteFromClipboard();
  EXPECT_EQ(Layout(stranger), "Y");
}

TEST_F(BlankEditTest, WithoutSelectedRowsTheCurrentCellIsCopiedAndPastedIntoTheCurrentRow) {
  ThreeRows();
  wnd.m_rows[0].m_cells[1].m_record = 17;
  At(0, 1);
  std::string text;
  wnd.GetCopyText(text);
  EXPECT_TRUE(app.m_copiedRows.empty());
  EXPECT_EQ(app.m_copyBuffer.ArrayPtr()->size(), 0u);
  EXPECT_EQ(app.m_copiedCell.m_text, "b");
  // Any record other than -1 says that a cell is there to paste.
  EXPECT_NE(app.m_copiedCell.m_record, -1);

  At(2, 0);
  wnd.m_modified = false;
  EXPECT_TRUE(wnd.AddRows(1, false, false, true));
  // The cell goes in before the current one, c, so row 2 reads "bc" and no row is added.
  EXPECT_EQ(Layout(wnd), "ab||bc");
  // The copy drops record 17, which still belongs to the original b.
  EXPECT_EQ(wnd.m_rows[2].m_cells[0].m_record, 0);
  EXPECT_EQ(wnd.m_rows[2].m_cells[0].m_pOwner, &wnd);
  EXPECT_TRUE(wnd.m_modified);

  // A row end is no cell to copy: nothing is pasted then.
  At(1, 0);
  wnd.GetCopyText(text);
  EXPECT_EQ(app.m_copiedCell.m_record, -1);
  EXPECT_FALSE(wnd.AddRows(1, false, false, true));
  EXPECT_EQ(Layout(wnd), "ab||bc");
}

TEST_F(BlankEditTest, APastedPictureCellShowsItsPicture) {
  dibtest::Pic pic;
  pic.pixels = {0, 0, 255, 0};
  const std::string path = dibtest::WriteFile("pasted.bmp", dibtest::FileOf(pic));
  Rows("AB");
  CBlankCell& cell = wnd.m_rows[0].m_cells[0];
  cell.m_kind = kCellPicture;
  cell.m_formula = path;
  // The picture is loaded by hand because the cell was turned into a picture cell after the rows
  // were made.
  ASSERT_TRUE(cell.m_picture.Load(path));
  wnd.SelectRow(0);
  std::string text;
  wnd.GetCopyText(text);
  wnd.m_curRow = 1;
  wnd.AddRows(1, false, false, true);
  ASSERT_EQ(wnd.m_rows.size(), 3u);
  // The pasted cell needs a loaded picture as well as the file name in its formula.
  EXPECT_TRUE(wnd.m_rows[2].m_cells[0].m_picture.IsLoaded());
  std::filesystem::remove(path);
}

TEST_F(BlankEditTest, MovedRowsGoBeforeTheCurrentRowInListOrderAndStaySelected) {
  plat::ScopedHeadlessFrameHost host;
  struct Case {
    const char* name;
    std::vector<int> selected;
    int current;
    std::vector<int> extra;  // put into the moving list after it was made
    std::string want;
    int wantCurrent;
  };
  // Row numbers count from 0. In the first case B and E leave A, C, D, F and go in before D,
  // giving A, C, B, E, D, F; the current row becomes 2, where the first moved row landed.
  const Case cases[] = {
      {"B and E before D", {1, 4}, 3, {}, "A|C|B|E|D|F", 2},
      {"E before B", {4}, 1, {}, "A|E|B|C|D|F", 1},
      {"a row that is gone", {4}, 1, {9}, "A|E|B|C|D|F", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows("ABCDEF");
    // The moved rows stay selected after each case, so the count is cleared before new rows are
    // selected.
    wnd.m_selCount = 0;
    for (int row : c.selected) wnd.SelectRow(row);
    // The moving list is made from the selection here, which is why the extra row number is added
    // only afterwards; row 9 does not exist and must be skipped.
    wnd.BeginMoveMode();
    for (int row : c.extra) wnd.m_moveList.push_back(row);
    std::string status;
    wnd.GetStatusText(status);
    EXPECT_EQ(status, plat::LoadString(740));
    wnd.m_curRow = c.current;
    wnd.EditValue(false);  // Enter drops them
    EXPECT_EQ(Layout(wnd), c.want);
    EXPECT_EQ(wnd.m_curRow, c.wantCurrent);
    EXPECT_EQ(wnd.m_selCount, static_cast<int>(c.selected.size()));
    int marked = 0;
    for (const CBlankRow& row : wnd.m_rows) marked += row.m_selected;
    // The count and the marks on the rows are kept separately and must still agree after the move.
    EXPECT_EQ(marked, wnd.m_selCount);
    EXPECT_EQ(wnd.m_statusMode, 0);
    EXPECT_TRUE(wnd.m_modified);
  }
  // The rows are still those of the last case, where E went to row 1.
  EXPECT_TRUE(wnd.IsRowSelected(1));  // E, where it went
}

TEST_F(BlankEditTest, EnterAndDeleteOnACellJoinSplitAndChangeRows) {
  struct Case {
    const char* name;
    int row, cell;
    bool clear;
    std::string want;
    int wantRow, wantCell;
  };
  // EditValue(true) is Delete and EditValue(false) is Enter. On a row end they act on rows: Delete
  // pulls up the next row or removes a row that is empty, Enter opens a new row below and goes to
  // its first cell.
  const Case cases[] = {
      {"Delete on a row end joins the next row", 0, 2, true, "abc", 0, 2},
      {"Delete on a row of only its row end deletes it", 1, 0, true, "ab|c", 1, 0},
      {"Delete on the last row end does nothing", 2, 1, true, "ab||c", 2, 1},
      {"Enter on a row end inserts an empty row after it", 0, 2, false, "ab|||c", 1, 0},
      {"Enter on the last row end appends one", 2, 1, false, "ab||c|", 3, 0},
      {"Delete on a cell removes it", 0, 0, true, "b||c", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeRows();
    // The rows of "Delete on a row end" would join into two rows otherwise.
    if (c.clear && c.row == 0 && c.cell == 2) wnd.m_rows.erase(wnd.m_rows.begin() + 1);
    // An unusual height on the row acted on shows whether an inserted row takes it over.
    wnd.m_rows[static_cast<std::size_t>(c.row)].m_height = 777;
    At(c.row, c.cell);
    wnd.EditValue(c.clear);
    EXPECT_EQ(Layout(wnd), c.want);
    EXPECT_EQ(wnd.m_curRow, c.wantRow);
    EXPECT_EQ(wnd.m_curCol, c.wantCell);
    // Only the case that leaves "ab||c" must not mark the form as modified; this relies on
    // ThreeRows starting each case unmodified.
    EXPECT_EQ(wnd.m_modified, c.want != "ab||c");
    if (!c.clear && c.wantRow > c.row) {
      const CBlankRow& added = wnd.m_rows[static_cast<std::size_t>(c.wantRow)];
      EXPECT_EQ(added.m_cells.size(), 1u);
      EXPECT_EQ(added.m_height, 777);
    }
    // Whatever was joined, split or deleted, each row must still close with its row end.
    for (const CBlankRow& row : wnd.m_rows) EXPECT_TRUE(row.m_cells.back().IsRowEnd());
  }
}

TEST_F(BlankEditTest, AJoinOrCellPastTheLimitChangesNothing) {
  Rows("AB");
  CBlankRow& first = wnd.m_rows[0];
  // With A this makes exactly kMaxRowCells real cells, as the row end is not counted, so joining
  // the one cell of B would go one over.
  first.m_cells.insert(first.m_cells.begin(), kMaxRowCells - 1, CBlankCell());
  At(0, static_cast<int>(first.m_cells.size()) - 1);
  wnd.m_modified = false;
  wnd.EditValue(true);
  EXPECT_EQ(wnd.m_rows.size(), 2u);
  EXPECT_EQ(wnd.m_rows[0].RealCellCount(), kMaxRowCells);
  EXPECT_FALSE(wnd.m_modified);
  EXPECT_EQ(Messages(), std::vector<std::string>{plat::LoadString(kMsgFormLimit)});
  wnd.InsertSpecial();
  EXPECT_EQ(wnd.m_rows[0].RealCellCount(), kMaxRowCells);
  EXPECT_EQ(Messages(), std::vector<std::string>{plat::LoadString(kMsgFormLimit)});
  // Enter at the row limit.
  wnd.m_rows.resize(kMaxFormRows);
  // Cell 1 of row B is its row end, where Enter would insert a row.
  At(1, 1);
  wnd.EditValue(false);
  EXPECT_EQ(wnd.m_rows.size(), static_cast<std::size_t>(kMaxFormRows));
  EXPECT_EQ(Messages(), std::vector<std::string>{plat::LoadString(kMsgFormLimit)});
}

TEST_F(BlankEditTest, InsertSpecialPutsAResultCellBeforeTheCurrentOne) {
  ThreeRows();
  wnd.m_font.height = 123;
  At(0, 1);
  wnd.InsertSpecial();
  EXPECT_EQ(wnd.m_rows[0].m_cells.size(), 4u);
  const CBlankCell& added = wnd.m_rows[0].m_cells[1];
  EXPECT_EQ(added.m_kind, kCellResult);
  // The new cell takes the window's current font.
  EXPECT_EQ(added.m_font.height, 123);
  EXPECT_EQ(added.m_record, 0);
  EXPECT_EQ(added.m_pOwner, &wnd);
  EXPECT_EQ(wnd.m_rows[0].m_cells[2].m_text, "b");
  // The position does not move, so the inserted cell is now the current one and b follows it.
  EXPECT_EQ(wnd.m_curCol, 1);
  EXPECT_TRUE(wnd.m_modified);
}

TEST_F(BlankEditTest, APictureCellTakesOnlyAFileThatLoads) {
  dibtest::Pic pic;
  pic.pixels = {0, 0, 255, 0};
  const std::string first = dibtest::WriteFile("first.bmp", dibtest::FileOf(pic));
  const std::string second = dibtest::WriteFile("second.bmp", dibtest::FileOf(pic));
  // Only the two opening letters of a bitmap and two zero bytes, too little to load.
  const std::string broken = dibtest::WriteFile("broken.bmp", {'B', 'M', 0, 0});
  Rows("A");
  CBlankCell& cell = wnd.m_rows[0].m_cells[0];
  cell.m_kind = kCellPicture;
  cell.m_formula = first;
  ASSERT_TRUE(cell.m_picture.Load(first));
  cell.m_textChanged = 0;

  ui_->fileAnswers.push_back(second);
  wnd.EditValue(false);
  ASSERT_EQ(ui_->fileDialogs.size(), 1u);
  EXPECT_EQ(ui_->fileDialogs[0].defaultExtension, "BMP");
  EXPECT_EQ(ui_->fileDialogs[0].filter, std::string("Файлы рисунков BMP (*.bmp) |*.bmp|"_w));
  EXPECT_EQ(ui_->fileDialogs[0].initialFile, first);
  EXPECT_EQ(cell.m_formula, second);
  EXPECT_TRUE(cell.m_picture.IsLoaded());
  EXPECT_EQ(cell.m_textChanged, 1);
  EXPECT_TRUE(wnd.m_modified);

  // The same file in other letters changes nothing.
  cell.m_textChanged = 0;
  wnd.m_modified = false;
  std::string upper = second;
  // toupper is defined only for values of unsigned char, so a letter outside ASCII has to be cast
  // first.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ui_->fileAnswers.push_back(upper);
  wnd.EditValue(false);
  EXPECT_EQ(cell.m_formula, second);
  EXPECT_FALSE(wnd.m_modified);

  // A file that does not load: the message, the cell as it was.
  ui_->fileAnswers.push_back(broken);
  wnd.EditValue(false);
  EXPECT_EQ(cell.m_formula, second);
  // A failed load must leave the picture already shown in place, not just the file name.
  EXPECT_TRUE(cell.m_picture.IsLoaded());
  EXPECT_EQ(cell.m_textChanged, 0);
  EXPECT_FALSE(wnd.m_modified);
  EXPECT_EQ(Messages(), std::vector<std::string>{plat::LoadTemplate(2344, {broken})});
  for (const std::string& p : {first, second, broken}) std::filesystem::remove(p);
}

TEST_F(BlankEditTest, AReadOnlyFormRefusesEveryChange) {
  struct Case {
    const char* name;
    std::function<void(CBlankWnd&)> change;
  };
  // Each entry reaches its change by a different call, so each of these methods has to refuse a
  // read-only form itself rather than rely on its caller.
  const Case cases[] = {
      {"Enter", [](CBlankWnd& w) { w.EditValue(false); }},
      {"Delete", [](CBlankWnd& w) { w.EditValue(true); }},
      {"Delete on a row end", [](CBlankWnd& w) { w.m_curCol = 2; w.EditValue(true); }},
      {"Enter in the moving mode", [](CBlankWnd& w) { w.m_statusMode = 740; w.m_moveList = {0}; w.EditValue(false); }},
      {"a result cell", [](CBlankWnd& w) { w.InsertSpecial(); }},
      {"adding rows", [](CBlankWnd& w) { w.AddRows(1, false, false, false); }},
      {"moving rows", [](CBlankWnd& w) { w.m_moveList = {2}; w.MoveRows(); }},
      {"deleting rows", [](CBlankWnd& w) { w.DeleteRows(false); }},
      {"the row parameters", [](CBlankWnd& w) {
         std::vector<CBlankRow*> rows{&w.m_rows[0]};
         w.m_rows[0].EditParams(rows);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeRows();
    wnd.m_readOnly = true;
    // The case with the moving mode leaves 740 behind when the move is refused, and Enter in a
    // later case would then mean something else.
    wnd.m_statusMode = 0;
    c.change(wnd);
    EXPECT_EQ(Layout(wnd), "ab||c");
    EXPECT_FALSE(wnd.m_modified);
    // Exactly one message each: a refusal passed down through several calls must not be reported
    // twice.
    EXPECT_EQ(Messages(), std::vector<std::string>{plat::LoadString(500)});
  }
  // The refusal comes before any file is asked for.
  EXPECT_TRUE(ui_->fileDialogs.empty());
}

TEST_F(BlankEditTest, DeletedRowsCloseTheGapAndAnEmptyFormGetsADefaultRow) {
  plat::ScopedHeadlessFrameHost host;
  Rows("ABCDE");
  wnd.SelectRow(1);
  wnd.SelectRow(2);
  wnd.m_curRow = 4;
  EXPECT_TRUE(wnd.DeleteRows(false));
  EXPECT_EQ(Layout(wnd), "A|D|E");
  // The current row was E at index 4; with two rows gone above it the index falls to 2 and still
  // means E.
  EXPECT_EQ(wnd.m_curRow, 2);
  EXPECT_EQ(wnd.m_selCount, 0);
  EXPECT_TRUE(wnd.m_modified);

  Rows("A");
  // With no row selected the current one is deleted. A form is not left without rows this way: a
  // default row of height 500 takes its place.
  EXPECT_TRUE(wnd.DeleteRows(false));
  ASSERT_EQ(wnd.m_rows.size(), 1u);
  EXPECT_EQ(wnd.m_rows[0].m_cells.size(), 1u);
  EXPECT_EQ(wnd.m_rows[0].m_height, 500);
  EXPECT_EQ(wnd.m_curRow, 0);

  wnd.m_rows.clear();
  // Only a form that has no rows to begin with makes the deletion fail.
  EXPECT_FALSE(wnd.DeleteRows(false));
  EXPECT_FALSE(wnd.DeleteCurrentRow(nullptr, nullptr));
}

TEST_F(BlankEditTest, TheMarginsAndTheCellsPositionInTheStatusBar) {
  wnd.m_margins = {1000, 1000, 1000, 1000};
  // A value of -1 leaves that margin as it is, and 12000 is cut to the greatest margin, 10000 or
  // 100 mm.
  wnd.SetMargins(-1, 12000, 500, -1);
  EXPECT_EQ(wnd.m_margins, (CBlankMargins{1000, 10000, 500, 1000}));

  GiveSpecRows(wnd, {{"x", kRowPlain, 0, 0, "", 500}, {"y", kRowPlain, 0, 0, "", 700}, {"z"}});
  CBlankRow& row = wnd.m_rows[2];
  // Two cells go in before z, which becomes cell 2; their widths decide its distance from the
  // left.
  row.m_cells.insert(row.m_cells.begin(), 2, CBlankCell());
  row.m_cells[0].m_width = 2540;
  row.m_cells[1].m_width = 3000;
  wnd.m_margins = {1500, 1000, 0, 0};
  wnd.m_formMargins = {0, 0, 0, 0};
  At(2, 2);
  std::string text;
  wnd.GetCellPosText(text);
  // From the top it is the margin 1000 and the heights 500 and 700, 2200 in all; from the left the
  // margin 1500 and the widths 2540 and 3000, 7040 in all. The margins are those in m_margins, as
  // the form's own are all zero here.
  EXPECT_EQ(text, std::string("сверху 22.00 мм   слева 70.40 мм"_w));
  std::string status;
  wnd.GetStatusText(status);
  EXPECT_EQ(status, text);
  // A status mode takes precedence over the position of the cell.
  wnd.m_statusMode = 740;
  wnd.GetStatusText(status);
  EXPECT_EQ(status, plat::LoadString(740));
  wnd.m_statusMode = 0;
  // Without rows there is no cell to locate, so the window's prompt is shown.
  wnd.m_rows.clear();
  wnd.m_prompt = "prompt";
  wnd.GetStatusText(status);
  EXPECT_EQ(status, "prompt");

  // The limit itself is outside: 10 and 13 are 3 apart, less than 4, while 10 and 14 are exactly 4
  // apart.
  EXPECT_TRUE(IsWithin(10, 13, 4));
  EXPECT_FALSE(IsWithin(10, 14, 4));
}
