// The code of a form builds the form at run time: the paper and margins,
// rows and their height, cells and their properties. A text given for a
// cell becomes a literal that reads back to it and never runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/Literal.h"
#include "tests/builtins/report_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

const std::string kTotal(std::string("Итого"_w));

bool SameFont(const plat::LogFont& a, const plat::LogFont& b) {
  // Compares raw bytes, including any padding, which suits fonts copied whole from one another as
  // in these tests.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class FormBuildTest : public ReportBiTest {
 protected:
  void SetUp() override {
    ReportBiTest::SetUp();
    Form(nullptr, {});
    // Drops whatever rows the form was set up with, so row and cell indexes in the tests start at
    // zero.
    form.m_rows.clear();
  }
  // A form of one row holding one new cell, that cell current.
  CBlankCell& OneCell() {
    Eval("BSTRADD()");
    Eval("BCLADD()");
    // The reference points into the form's rows, so it ends when they are cleared; a test that
    // clears them has to call this again.
    return form.m_rows.back().m_cells.front();
  }
  int FormulaWidth() {
    CDbTable& t = *GetTable(CBlankItemHandler::kBase);
    // Read from the open table's structure, so the length limits tested below follow the field's
    // real width.
    return t.GetFields()[static_cast<std::size_t>(t.FieldIndex("FORMULA"))].len;
  }
};

}  // namespace

TEST_F(FormBuildTest, AFormIsBuiltRowByRowAndCellByCell) {
  Eval("BPAGE(21000, 29700, 2000, 1500, 1000, 1500)");
  EXPECT_EQ(form.m_paperWidth, 21000);
  EXPECT_EQ(form.m_paperHeight, 29700);
  const CBlankMargins margins{2000, 1500, 1000, 1500};
  // The last four numbers of BPAGE go to both sets of margins in the order of CBlankMargins.
  EXPECT_EQ(form.m_formMargins, margins);
  EXPECT_EQ(form.m_margins, margins);

  Eval("BSTRADD()");
  Eval("BCLADD()");
  // Arguments go by position: width, borders, line type, font, the two alignments, extra rows,
  // background colour and text. An omitted one leaves its property as it is.
  Eval("BCLPARS(4000, 8+1, 2, , 2, 2, , , '" + kTotal + "')");
  ASSERT_EQ(form.m_rows.size(), 1u);
  CBlankRow& row = form.m_rows[0];
  // One BCLADD leaves two cells, because the row's closing cell is counted as well.
  ASSERT_EQ(row.m_cells.size(), 2u);
  EXPECT_TRUE(row.m_cells[1].IsRowEnd());
  // Used only until the next BCLADD, which adds to the row's cells and may move them.
  const CBlankCell& cell = row.m_cells[0];
  EXPECT_EQ(cell.m_width, 4000);
  EXPECT_EQ(cell.m_borders, 8 + 1);
  EXPECT_EQ(cell.m_lineType, 2);
  EXPECT_EQ(cell.m_hAlign, 2);
  EXPECT_EQ(cell.m_vAlign, 2);
  EXPECT_EQ(cell.m_kind, kCellResult);
  EXPECT_EQ(cell.m_formula, "'" + kTotal + "'");
  EXPECT_EQ(cell.m_result, kTotal);
  EXPECT_TRUE(SameFont(cell.m_font, form.m_font));
  EXPECT_TRUE(form.m_modified);

  Eval("BSTRH(5)");
  // A height of 5 is below the form's smallest size and is raised to it, not refused.
  EXPECT_EQ(row.m_height, form.m_minSize);
  Eval("BSTRH(1200)");
  Eval("BSTRH()");
  Eval("BSTRH('x')");
  // The call without an argument and the one with a text both leave the 1200 set before them.
  EXPECT_EQ(row.m_height, 1200);

  // A second cell goes before the row end too.
  Eval("BCLADD()");
  ASSERT_EQ(row.m_cells.size(), 3u);
  EXPECT_EQ(form.m_curCol, 1);
  EXPECT_TRUE(row.m_cells[2].IsRowEnd());
}

TEST_F(FormBuildTest, ThePageNeedsSixSoundNumbers) {
  const CBlankMargins before = form.m_formMargins;
  const char* calls[] = {
      "BPAGE(21000, 29700, 2000, 1500, 1000)",
      "BPAGE(21000, 29700, 2000, 1500, 1000, 'x')",
      "BPAGE(0, 29700, 2000, 1500, 1000, 1500)",
      "BPAGE(21000, -1, 2000, 1500, 1000, 1500)",
      "BPAGE(21000, 29700, 10001, 1500, 1000, 1500)",
      "BPAGE(21000, 29700, 2000, -1, 1000, 1500)",
  };
  for (const char* c : calls) {
    // A bad number is no formula error: the call is passed over whole, so even its sound numbers
    // are not applied.
    EXPECT_EQ(Error(c), 0) << c;
    EXPECT_EQ(form.m_paperWidth, 21000) << c;
    EXPECT_EQ(form.m_formMargins, before) << c;
    EXPECT_EQ(form.m_margins, before) << c;
    EXPECT_FALSE(form.m_modified) << c;
  }
}

TEST_F(FormBuildTest, ACellsTextBecomesALiteralThatNeverRuns) {
  const std::filesystem::path kept = std::filesystem::temp_directory_path() / "repbi_kept.txt";
  std::ofstream(kept) << "x";
  // Put between single quotes, this text would close the literal after x and run FERASE on the
  // file. Because it holds single quotes, double ones are expected around it, and the file's
  // survival proves that nothing ran.
  const std::string crafted = "x'+FERASE('" + kept.string() + "')+'";
  const int w = FormulaWidth();
  struct Case {
    std::string text;
    std::uint8_t kind;
    std::string formula;
  };
  const Case cases[] = {
      {kTotal, kCellResult, "'" + kTotal + "'"},
      {"O'Brien", kCellResult, "\"O'Brien\""},
      {crafted, kCellResult, "\"" + crafted + "\""},
      // The literal must be shorter than the field: W - 2 characters and two
      // quotes are not.
      {std::string(static_cast<std::size_t>(w - 3), 'a'), kCellResult,
       "'" + std::string(static_cast<std::size_t>(w - 3), 'a') + "'"},
      {std::string(static_cast<std::size_t>(w - 2), 'a'), kCellText, ""},
  };
  for (const Case& c : cases) {
    form.m_rows.clear();
    CBlankCell& cell = OneCell();
    // Passed through a variable, so the quotes within the text don't have to be escaped in the
    // formula that calls BCLPARS.
    blanktest::Declare("Txt").value = CValue(c.text);
    Eval("BCLPARS(, , , , , , , , Txt)");
    EXPECT_EQ(cell.m_kind, c.kind) << c.text;
    if (c.kind == kCellResult) {
      EXPECT_EQ(cell.m_formula, c.formula);
      EXPECT_EQ(cell.m_result, c.text);
    } else {
      // With W - 2 characters the literal would take all W places of the field, so the cell keeps
      // the text as plain text and has no formula.
      EXPECT_EQ(cell.m_text, c.text);
    }
  }
  EXPECT_TRUE(std::filesystem::exists(kept));
  std::filesystem::remove(kept);
}

TEST_F(FormBuildTest, OnlyArgumentsOfTheRightTypeAndCodeChangeTheCell) {
  CBlankCell& cell = OneCell();
  Eval("BCLPARS(3000, 2, 1, , 1, 1, 2, 255)");
  // A copy and not a reference, so it still holds the first settings after the calls below change
  // the cell.
  const CBlankCell set = cell;
  EXPECT_EQ(set.m_extraRows, 2);
  EXPECT_EQ(set.m_bkColor, 255u);

  Eval("BCLPARS('abc', 8)");
  EXPECT_EQ(cell.m_width, 3000);
  // Each argument is judged by itself: the unusable width is skipped, yet the borders after it are
  // set.
  EXPECT_EQ(cell.m_borders, 8);
  Eval("BCLPARS(1, 16+4, 7, 'not a font', 3, -1, -2, -3)");
  EXPECT_EQ(cell.m_width, form.m_minSize);
  // From 16 + 4 = 20 only the 4 is kept; the 16 is dropped and the rest of the value still
  // applies.
  EXPECT_EQ(cell.m_borders, 4);
  EXPECT_EQ(cell.m_lineType, set.m_lineType);
  EXPECT_TRUE(SameFont(cell.m_font, set.m_font));
  EXPECT_EQ(cell.m_hAlign, set.m_hAlign);
  EXPECT_EQ(cell.m_vAlign, set.m_vAlign);
  EXPECT_EQ(cell.m_extraRows, set.m_extraRows);
  EXPECT_EQ(cell.m_bkColor, set.m_bkColor);
  Eval("BCLPARS(, , , '-13;0;0;0;700;0;0;0;204;0;0;0;0;Arial')");
  // The fifth of the fourteen parts between semicolons is the weight, here 700.
  EXPECT_EQ(cell.m_font.weight, 700);

  // The row end takes no properties.
  form.GoLineEnd();
  Eval("BCLPARS(5000, 8, , , , , , , 'x')");
  EXPECT_TRUE(form.m_rows[0].m_cells.back().IsRowEnd());
  EXPECT_EQ(form.m_rows[0].m_cells.back().m_borders, 0);
}

TEST_F(FormBuildTest, WithoutTheFormWindowNothingChanges) {
  OneCell();
  // Building the cell may have marked the form as changed, so the mark is cleared to show what the
  // calls below do.
  form.m_modified = false;
  form.m_open = false;
  const std::size_t cells = form.m_rows[0].m_cells.size();
  const int height = form.m_rows[0].m_height;
  for (const char* c : {"BPAGE(10000, 10000, 0, 0, 0, 0)", "BSTRADD()", "BSTRH(3000)", "BCLADD()",
                        "BCLPARS(5000, 8, 1, , 1, 1, 1, 1, 'x')"}) {
    EXPECT_EQ(Error(c), 0) << c;
    // Evaluated a second time for its value: with the window closed the calls give an empty result
    // and no error.
    EXPECT_TRUE(Eval(c).IsEmpty()) << c;
  }
  EXPECT_EQ(form.m_rows.size(), 1u);
  EXPECT_EQ(form.m_rows[0].m_cells.size(), cells);
  EXPECT_EQ(form.m_rows[0].m_height, height);
  EXPECT_EQ(form.m_rows[0].m_cells[0].m_width, 2540);
  EXPECT_EQ(form.m_paperWidth, 21000);
  EXPECT_FALSE(form.m_modified);
}

TEST_F(FormBuildTest, ARestrictedRunMayNotBuildTheForm) {
  OneCell();
  form.m_modified = false;
  // The refusal is error 560, unlike the closed window above, where the same calls pass silently.
  EXPECT_EQ(RunRestricted("BSTRADD()"), 560);
  EXPECT_EQ(RunRestricted("BCLPARS(5000, 8)"), 560);
  EXPECT_EQ(form.m_rows.size(), 1u);
  EXPECT_EQ(form.m_rows[0].m_cells[0].m_width, 2540);
  EXPECT_FALSE(form.m_modified);
}
