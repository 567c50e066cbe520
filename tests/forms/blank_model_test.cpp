// Form cells and rows as the form window holds them: defaults, evaluation,
// moves of the current cell, insertion and removal, copies and moves, sizes
// on a device and the three-digit key limit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Evaluator.h"
#include "forms/BlankWnd.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/RecordingSurface.h"
#include "tests/db/db_fixture.h"

using namespace plat::literals;

namespace {

// Builds forms in memory and checks how cells and rows behave and what they report to the window
// that owns them. Form sets up one row whose cells point back to its window; the row's methods
// then change the window's current column, selection count and modified mark, which the tests read
// back. Tests that need the evaluator, tables or recorded messages run on BlankModelTest, the
// others are plain tests. Functions registered with the evaluator hand their findings over through
// the globals g_form and g_seen.
CBlankCell Cell(const std::string& text, int width = 1000) {
  CBlankCell c;
  c.m_text = text;
  c.SetWidth(width);
  return c;
}

// A form with one row [cells..., end], every cell owned by the form.
struct Form {
  // The row and its cells keep plain pointers to this member, so a Form must stay where it was
  // built.
  CBlankWnd wnd;
  explicit Form(std::initializer_list<std::string> texts) {
    CBlankRow& row = wnd.m_rows.emplace_back();
    row.m_pOwner = &wnd;
    // Drops the row end a new row starts with, so the texts can be appended in order; EnsureRowEnd
    // puts one back behind them.
    row.m_cells.clear();
    for (const std::string& t : texts) row.m_cells.push_back(Cell(t));
    row.EnsureRowEnd();
    for (CBlankCell& c : row.m_cells) c.m_pOwner = &wnd;
    // Clears the marks after building, so that a test sees only those set by the call it checks.
    wnd.m_modified = false;
    row.m_changed = 0;
  }
  CBlankRow& Row() { return wnd.m_rows[0]; }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const CBlankCell& c : Row().m_cells) out.push_back(c.IsRowEnd() ? "end" : c.m_text);
    return out;
  }
};

// GoogleTest does not allow TEST and TEST_F in one suite, hence this name beside BlankModel.
class BlankModelTest : public dbtest::DbTest {};

// What the running formula sees of the form.
CBlankWnd* g_form = nullptr;
// The evaluator takes a plain function, which cannot capture, so the result leaves through a
// global.
std::string g_seen;
// Looks at the form while the formula runs, as the pointers are null again afterwards; for cell B
// inside a row evaluation it notes "B/row".
int RecordEvaluated(CEvaluator&, CArgList&, CValue& result) {
  g_seen = g_form && g_form->m_pEvalCell ? g_form->m_pEvalCell->m_text : "no cell";
  g_seen += g_form && g_form->m_pEvalRow ? "/row" : "/no row";
  result.SetText("ok");
  return 0;
}
int Date(CEvaluator&, CArgList&, CValue& result) {
  result.SetDate(2004, 3, 5);
  return 0;
}

}  // namespace

TEST(BlankModel, NewCellsAndRowsHoldTheirDefaults) {
  CBlankCell c;
  EXPECT_EQ(c.m_width, 2540);
  EXPECT_STREQ(c.m_font.faceName, "System");
  EXPECT_EQ(c.m_font.height, 0);
  EXPECT_EQ(c.m_bkColor, 0xFFFFFFu);
  EXPECT_EQ(c.m_textChanged, 1);
  EXPECT_EQ(c.m_selected, 0);
  EXPECT_EQ(c.m_record, 0);
  EXPECT_FALSE(c.HasFill());
  EXPECT_FALSE(c.HasPattern());
  // A pattern colour of 1 is enough for a fill, while the pattern is still at its default.
  c.m_patColor = 1;
  EXPECT_TRUE(c.HasFill());
  c.m_pattern = 3;
  EXPECT_TRUE(c.HasPattern());

  CBlankRow r;
  EXPECT_EQ(r.m_height, 500);
  ASSERT_EQ(r.m_cells.size(), 1u);
  EXPECT_EQ(r.m_cells[0].m_kind, kCellRowEnd);
  EXPECT_EQ(r.m_cells[0].m_width, 200);
  EXPECT_EQ(r.m_function, ' ');
  // Returns 0 and adds nothing when the row already has its end.
  EXPECT_EQ(r.EnsureRowEnd(), 0);
  EXPECT_EQ(r.m_cells.size(), 1u);
}

TEST_F(BlankModelTest, CellsShowTheDisplayTextOfTheirFormula) {
  ASSERT_NE(g_pEvaluator, nullptr);
  g_pEvaluator->RegisterFunction("DATE_ST", &Date);
  const std::string memo = MakeTable("MEMO.DBF", {{"NOTE", "M", 10, 0}}, {{}});
  CDbTable& t = *GetTable(2);
  ASSERT_NE(t.Open(memo, "NOTES", false, false, 0), 0);
  t.GoTop();
  // The memo goes into the current record, so GoTop must come first; the formula NOTES->NOTE then
  // reads it through the alias given to Open.
  ASSERT_TRUE(t.WriteMemo(0, "Примечание"_w));

  struct Case {
    const char* formula;
    int isBusy;
    std::string result;
  } cases[] = {
      {"2*3", 0, "6"},
      {"12.50", 0, "12.50"},
      {"1234.50", 1, "1,234.50"},
      {"DATE_ST()", 0, "05.03.04"},
      {"NOTES->NOTE", 0, std::string("Примечание"_w)},
      {"1/", 0, std::string("#ОШИБКА"_w)},
  };
  Form f({"A"});
  for (const Case& c : cases) {
    // IsBusy lives in the evaluator and outlasts a case, so it is set before each evaluation and
    // put back to 0 after the loop.
    g_pEvaluator->SetVarNumber("IsBusy", c.isBusy);
    CBlankCell& cell = f.Row().m_cells[0];
    cell.m_kind = kCellResult;
    cell.m_formula = c.formula;
    cell.Evaluate();
    EXPECT_EQ(cell.m_result, c.result) << c.formula;
  }
  g_pEvaluator->SetVarNumber("IsBusy", 0);
  // The broken formula "1/" shows its error in the cell only, without a message to the user.
  EXPECT_TRUE(ui_->messages.empty());

  // A picture cell is never run; nor is a cell without an owner asked for one.
  CBlankCell& pic = f.Row().m_cells[0];
  pic.m_kind = kCellPicture;
  pic.m_formula = "C:\\PIC.BMP";
  pic.m_result = "old";
  pic.Evaluate();
  // The old result is emptied even though the formula is not run.
  EXPECT_EQ(pic.m_result, "");
  CBlankCell loose;
  loose.m_formula = "2+2";
  loose.Evaluate();
  EXPECT_EQ(loose.m_result, "4");
}

TEST_F(BlankModelTest, TheFormNamesTheCellAndRowBeingEvaluated) {
  g_pEvaluator->RegisterFunction("WHO_RUNS", &RecordEvaluated);
  Form f({"A", "B"});
  g_form = &f.wnd;
  f.Row().m_cells[1].m_formula = "WHO_RUNS()";
  f.Row().Evaluate();
  EXPECT_EQ(g_seen, "B/row");
  EXPECT_EQ(f.Row().m_cells[1].m_result, "ok");
  EXPECT_EQ(f.wnd.m_pEvalCell, nullptr);
  EXPECT_EQ(f.wnd.m_pEvalRow, nullptr);
  // The form dies with this test, so the global must not keep pointing to it.
  g_form = nullptr;
}

TEST(BlankModel, MovesOfTheCurrentCellFollowTheFormAndItsSelection) {
  Form f({"A", "B"});
  CBlankRow& row = f.Row();
  // False means the current cell did not move. The row is A, B, end, so the columns run from 0 to
  // 2 and a further NextCell at 2 is refused too.
  EXPECT_FALSE(row.PrevCell());
  EXPECT_TRUE(row.NextCell());
  EXPECT_EQ(f.wnd.m_curCol, 1);
  EXPECT_TRUE(row.NextCell());  // onto the row end
  EXPECT_EQ(f.wnd.m_curCol, 2);
  EXPECT_FALSE(row.NextCell());
  EXPECT_TRUE(row.PrevCell());
  EXPECT_EQ(f.wnd.m_curCol, 1);
  row.FirstCell();
  EXPECT_EQ(row.m_curCell, 0);
  EXPECT_EQ(f.wnd.m_curCol, 0);

  f.wnd.m_cellSelection = true;
  // With selection on, the cell moved onto is selected, not the one left: going from 0 to 1 marks
  // B and leaves A unmarked.
  EXPECT_TRUE(row.NextCell());
  EXPECT_EQ(row.m_cells[1].m_selected, 1);
  EXPECT_EQ(f.wnd.m_selectedCells, 1);
  row.LastCell();
  EXPECT_EQ(row.m_curCell, 2);
  EXPECT_EQ(row.m_cells[2].m_selected, 0);  // a row end is never selected
  EXPECT_EQ(f.wnd.m_selectedCells, 1);
  EXPECT_EQ(row.m_cells[0].m_selected, 0);
}

TEST(BlankModel, SizesKeepTheMinimum) {
  CBlankCell c;
  c.SetWidth(5);
  EXPECT_EQ(c.m_width, 20);
  c.SetWidth(3000);
  EXPECT_EQ(c.m_width, 3000);
  // Widths are kept between 20 and 32767, the largest signed 16-bit value.
  c.SetWidth(100000);
  EXPECT_EQ(c.m_width, 32767);
  CBlankRow r;
  r.SetHeight(5);
  EXPECT_EQ(r.m_height, 20);
  r.SetHeight(-3);
  EXPECT_EQ(r.m_height, 20);
}

TEST(BlankModel, CopiesFollowTheFormRulesAndMovesKeepEverything) {
  CBlankCell cell = Cell("A");
  // These values differ from those of a new cell (1, 0 and 0), so the checks can tell a reset
  // field from a kept one.
  cell.m_textChanged = 0;
  cell.m_selected = 1;
  cell.m_record = 7;
  // A picture already drawn once is copied with its kept image.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("blank_model_pic" + std::to_string(getpid()) + ".bmp")).string();
  {
    // A 1 x 1 24-bit picture.
    std::uint8_t file[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                             1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    // Pixels start at byte 54, after headers of 14 and 40 bytes: three colour bytes and one of
    // padding, as a bitmap row fills a multiple of four, which makes 58.
    file[54] = 0x30;
    file[55] = 0x20;
    file[56] = 0x10;
    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(file), sizeof file);
  }
  ASSERT_TRUE(cell.m_picture.Load(path));

  // Copy construction and assignment follow the same rules: the text counts as changed and the
  // selection is dropped, while the record number and picture stay.
  const CBlankCell copied(cell);
  CBlankCell assigned;
  assigned = cell;
  for (const CBlankCell* c : {&copied, static_cast<const CBlankCell*>(&assigned)}) {
    EXPECT_EQ(c->m_textChanged, 1);
    EXPECT_EQ(c->m_selected, 0);
    EXPECT_EQ(c->m_record, 7);
    EXPECT_EQ(c->m_text, "A");
    EXPECT_TRUE(c->m_picture.IsLoaded());
  }
  CBlankCell moved(std::move(cell));
  EXPECT_EQ(moved.m_textChanged, 0);
  EXPECT_EQ(moved.m_selected, 1);
  EXPECT_TRUE(moved.m_picture.IsLoaded());

  CBlankRow row;
  row.m_curCell = 1;
  row.m_changed = 0;
  row.m_selected = 1;
  const CBlankRow rowCopy(row);
  EXPECT_EQ(rowCopy.m_curCell, 0);
  EXPECT_EQ(rowCopy.m_changed, 1);
  // Unlike a cell, a copied row keeps its selection.
  EXPECT_EQ(rowCopy.m_selected, 1);

  // A growing and shifting array of rows marks nothing and drops nothing.
  std::vector<CBlankRow> rows(2);
  for (CBlankRow& r : rows) {
    r.m_changed = 0;
    // Inserting moved by value copies it, which resets its marks, so they are set again
    // afterwards.
    r.m_cells.insert(r.m_cells.begin(), moved);
    r.m_cells[0].m_textChanged = 0;
    r.m_cells[0].m_selected = 1;
  }
  const auto intact = [](const CBlankRow& r) {
    return r.m_changed == 0 && r.m_cells[0].m_textChanged == 0 && r.m_cells[0].m_selected == 1 &&
           r.m_cells[0].m_picture.IsLoaded();
  };
  // Growing moves the marked rows through every reallocation.
  while (rows.size() < 200) rows.emplace_back();
  // std::vector moves elements on growth only if their move constructor is noexcept, otherwise it
  // copies; a copied row would come back with m_changed at 1 and its cells deselected.
  EXPECT_TRUE(intact(rows[0]) && intact(rows[1]));
  rows.insert(rows.begin(), CBlankRow());
  EXPECT_TRUE(intact(rows[1]) && intact(rows[2]));
  rows.erase(rows.begin());
  EXPECT_TRUE(intact(rows[0]) && intact(rows[1]));
  std::filesystem::remove(path);
}

TEST_F(BlankModelTest, CellsAreInsertedRemovedAndAppended) {
  Form f({"A", "B"});
  CBlankRow& row = f.Row();
  CBlankCell model = Cell("M");
  model.m_record = 9;
  row.m_curCell = 1;
  // The copy goes in at the current index 1, pushes B to 2 and is itself current. It does not take
  // over the model's record 9, though a plain copy of a cell would.
  ASSERT_TRUE(row.InsertCell(&model));
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"A", "M", "B", "end"}));
  EXPECT_EQ(row.GetCell(row.m_curCell)->m_text, "M");
  EXPECT_EQ(row.m_cells[1].m_pOwner, &f.wnd);
  EXPECT_EQ(row.m_cells[1].m_record, 0);
  EXPECT_TRUE(f.wnd.m_modified);
  EXPECT_EQ(row.m_changed, 1);

  // Without a model: after the row end, in the form's font.
  std::strcpy(f.wnd.m_font.faceName, "Arial");
  ASSERT_TRUE(row.InsertCell(nullptr));
  EXPECT_EQ(row.m_cells.size(), 5u);
  EXPECT_STREQ(row.m_cells[4].m_font.faceName, "Arial");
  row.RemoveCell(4);

  f.wnd.m_modified = false;
  // Indexes outside 0 to 3 are ignored and do not mark the form as modified.
  row.RemoveCell(-1);
  row.RemoveCell(4);
  EXPECT_EQ(row.m_cells.size(), 4u);
  EXPECT_FALSE(f.wnd.m_modified);
  row.RemoveCell(1);
  EXPECT_TRUE(f.wnd.m_modified);
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"A", "B", "end"}));

  CBlankRow other;
  CBlankCell c = Cell("C");
  c.m_record = 4;
  other.m_cells.insert(other.m_cells.begin(), c);
  // The cells go in before the row end, and the other row's own end is left behind: A, B, end plus
  // C, end gives A, B, C, end.
  ASSERT_TRUE(row.AppendCells(other.m_cells));
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"A", "B", "C", "end"}));
  EXPECT_EQ(row.m_cells[2].m_record, 0);
  EXPECT_EQ(row.m_cells[2].m_pOwner, &f.wnd);

  // The form's current cell, and none past the end.
  f.wnd.m_curCol = 2;
  // Here -1 stands for the form's m_curCol; other indexes outside the row give null.
  EXPECT_EQ(row.GetCell(-1)->m_text, "C");
  EXPECT_EQ(row.GetCell(4), nullptr);
  EXPECT_EQ(row.GetCell(-2), nullptr);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST(BlankModel, SizesOnADeviceConvertHundredthsOfAMillimetre) {
  plat::RecordingSurface dc(96, 600);
  CBlankRow row;
  // The height uses the vertical 600 dpi: 500 x 600 / 2540 = 118.1. Widths use the horizontal 96.
  EXPECT_EQ(row.GetHeightDP(dc), 118);
  row.m_cells.insert(row.m_cells.begin(), 3, Cell("x", 40));
  row.m_cells.insert(row.m_cells.begin(), Cell("wide", 2540));
  EXPECT_EQ(row.GetCellWidthDP(dc, 0), 96);
  // Leaves three cells of 40. Rounded one by one, each 1.51 would become 2 and the sum 6.
  row.RemoveCell(0);
  // The sum converted once (120 x 96 / 2540 = 4.54), the row end not counted.
  EXPECT_EQ(row.GetWidthDP(dc), 5);
}

TEST_F(BlankModelTest, ARowHoldsAtMostAThousandCells) {
  Form f(std::initializer_list<std::string>{});
  CBlankRow& row = f.Row();
  // Fills the vector directly, past the check in InsertCell. The row end does not count towards
  // the limit, hence 1001 entries.
  row.m_cells.insert(row.m_cells.begin(), kMaxRowCells, Cell("x"));
  ASSERT_EQ(row.m_cells.size(), 1001u);
  f.wnd.m_modified = false;
  const CBlankCell model = Cell("M");
  EXPECT_FALSE(row.InsertCell(&model));
  CBlankRow more;
  more.m_cells.insert(more.m_cells.begin(), Cell("y"));
  EXPECT_FALSE(row.AppendCells(more.m_cells));
  EXPECT_EQ(row.m_cells.size(), 1001u);
  EXPECT_FALSE(f.wnd.m_modified);
  // Each refused call reports once and leaves both the row and the modified mark as they were.
  ASSERT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0].text,
            "В бланке может быть не больше 1000 строк, в строке не больше 1000 ячеек"_w);
}
