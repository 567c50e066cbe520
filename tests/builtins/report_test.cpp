// The formulas of a printable form read the table window the form reports
// on: cells, values, totals and headings of its columns, a walk over all or
// the selected rows, window captions and a text window's text; and steer
// the form window: its current row, the next sheet, the first-page flag, the
// page variables and texts cut to the current cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProcessingWindow.h"
#include "core/SysVars.h"
#include "tests/builtins/report_fixture.h"
#include "tests/forms/blank_window_fixture.h"
#include "wnd/TextWnd.h"

using namespace bitest;
using blanktest::RowSpec;

namespace {

struct TextCase {
  const char* formula;
  const char* expected;
};

std::vector<std::string> Pieces(const CValue& v) {
  std::vector<std::string> out;
  for (int i = 0; i < v.Deref().ArrayCount(); ++i) out.push_back(v.Deref().ArrayItem(i)->String());
  return out;
}

}  // namespace

TEST_F(ReportBiTest, CellsValuesTotalsAndHeadingsOfTheColumns) {
  CTblWnd& w = Data();
  w.m_curCol = 3;
  const TextCase cases[] = {
      // Shown ordinals skip the hidden third column; past the columns nothing.
      {"ALLTRIM(T_VALUE(0))", "01"},
      {"ALLTRIM(T_VALUE(2))", "x01"},
      {"ALLTRIM(T_VALUE(3))", "x01"},
      {"T_VALUE(99)", ""},
      // Indexes reach the hidden column; past the columns the last one.
      {"ALLTRIM(N_VALUE(2))", "n01"},
      {"ALLTRIM(N_VALUE(3))", "x01"},
      {"ALLTRIM(N_VALUE(99))", "x01"},
      // No number, or a negative one, is the current column.
      {"ALLTRIM(T_VALUE())", "x01"},
      {"ALLTRIM(T_VALUE(-1))", "x01"},
      {"ALLTRIM(T_SUM(1))", "55.00"},
      {"ALLTRIM(N_SUM(1))", "55.00"},
      {"T_SUM(99)", ""},
      {"ALLTRIM(DSPNC(1234.5, 1))", "1234.50"},
      {"T_Head(1)", "H1"},
      {"T_Head(2)", "H3"},
      {"T_Head(9)", ""},
      {"N_Head(2)", "H2"},
      {"N_Head(9)", ""},
      {"N_Head()", "H3"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Str(c.formula), c.expected) << c.formula;

  // A value keeps its type; the number of a column that is not summed is 0.
  const CValue amount = Eval("C_VALUE(1)");
  EXPECT_TRUE(amount.Deref().IsNumber());
  EXPECT_DOUBLE_EQ(amount.Deref().GetNumber(), 1);
  EXPECT_DOUBLE_EQ(Num("NC_VALUE(1)"), 1);
  EXPECT_DOUBLE_EQ(Num("C_SUM(1)"), 55);
  EXPECT_DOUBLE_EQ(Num("NC_SUM(1)"), 55);
  EXPECT_DOUBLE_EQ(Num("C_SUM(0)"), 0);
  EXPECT_EQ(Str("C_VALUE(99)"), "");

  // A logical true second argument steps the walk after reading.
  EXPECT_DOUBLE_EQ(Num("C_VALUE(1, .T.)"), 1);
  EXPECT_DOUBLE_EQ(Num("C_VALUE(1)"), 2);
  EXPECT_EQ(Str("ALLTRIM(T_VALUE(0, .T.))"), "02");
  EXPECT_EQ(Str("ALLTRIM(T_VALUE(0))"), "03");

  // Totals over the selected rows while rows are selected.
  w.SelectRow(0);
  w.SelectRow(1);
  EXPECT_EQ(Str("ALLTRIM(T_SUM(1))"), "3.00");
  EXPECT_DOUBLE_EQ(Num("C_SUM(1)"), 3);
}

TEST_F(ReportBiTest, ADetailWindowReadsItsMastersHeadingWithTwoArguments) {
  CTblWnd& w = Data();
  CTblWnd master(30, 2);
  for (const char* h : {"M0", "M1"}) {
    CColumn c;
    c.Fill(&master, h, "CODE", 'C', 4, 0, "", "", "", "", "", -1);
    master.m_columns.push_back(std::move(c));
  }
  master.m_open = true;
  master.m_innerWindow = kData;
  w.m_pCaller = &master;
  EXPECT_EQ(Str("N_Head(1, 0)"), "M1");
  EXPECT_EQ(Str("T_Head(1, 0)"), "M1");
  EXPECT_EQ(Str("N_Head(1)"), "H1");
  // A caller that did not open it as its inner window is no master.
  master.m_innerWindow = 0;
  EXPECT_EQ(Str("N_Head(1, 0)"), "H1");
  master.m_open = false;
  w.m_pCaller = nullptr;
}

TEST_F(ReportBiTest, TheWalkGoesOverAllRowsOrTheSelectedOnes) {
  CTblWnd& w = Data();
  Eval("T_GOTOP()");
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(Logical("T_NEXT()")) << i;
  EXPECT_FALSE(Logical("T_NEXT()"));
  // Past the end the cells read empty until the walk starts again or the
  // end flag is cleared.
  EXPECT_TRUE(Logical("T_END()"));
  EXPECT_EQ(Str("T_VALUE(0)"), "");
  EXPECT_TRUE(Logical("T_END(.F.)"));
  EXPECT_EQ(Str("ALLTRIM(T_VALUE(0))"), "10");
  Eval("T_END(.T.)");
  EXPECT_TRUE(Eval("T_GOTOP()").IsEmpty());
  EXPECT_FALSE(Logical("T_END()"));
  EXPECT_EQ(Str("ALLTRIM(T_VALUE(0))"), "01");

  for (int row : {1, 4, 6}) w.SelectRow(row);
  EXPECT_DOUBLE_EQ(Num("ISSELECT()"), 3);
  Eval("T_GOTOP()");
  std::vector<std::string> visited;
  do visited.push_back(Str("ALLTRIM(T_VALUE(0))"));
  while (Logical("T_NEXT()"));
  EXPECT_EQ(visited, (std::vector<std::string>{"02", "05", "07"}));
  EXPECT_TRUE(Logical("T_SKIP(.T.)"));
  EXPECT_EQ(Str("ALLTRIM(T_VALUE(0))"), "02");
}

TEST_F(ReportBiTest, WithoutATableWindowEveryReadGivesItsEmptyResult) {
  EXPECT_TRUE(Logical("T_END()"));
  EXPECT_FALSE(Logical("T_SKIP()"));
  EXPECT_FALSE(Logical("T_NEXT()"));
  EXPECT_DOUBLE_EQ(Num("ISSELECT()"), 0);
  EXPECT_EQ(Str("T_VALUE(1)"), "");
  EXPECT_EQ(Str("T_SUM(1)"), "");
  EXPECT_DOUBLE_EQ(Num("C_SUM(1)"), 0);
  EXPECT_EQ(Str("T_Head(1)"), "");
  EXPECT_EQ(Str("DSPNC(1)"), "");
  EXPECT_EQ(Error("T_VALUE(1) + C_VALUE(1) + T_GOTOP()"), 0);

  // A text window is no table window; its text is TXT_VALUE's.
  CTextWnd text(7, 1);
  text.m_text = CValue("typed text");
  app_.m_pActiveWindow = &text;
  EXPECT_FALSE(Logical("T_NEXT()"));
  EXPECT_EQ(Str("TXT_VALUE()"), "typed text");
  Data();
  EXPECT_EQ(Str("TXT_VALUE()"), "");
}

TEST_F(ReportBiTest, HeadGivesAWindowsCaption) {
  CTblWnd& w = Data();
  EXPECT_EQ(Str("HEAD(25, .T.)"), "Data");
  EXPECT_EQ(Str("HEAD(25)"), "Data");
  EXPECT_EQ(Str("HEAD()"), "Data");
  EXPECT_EQ(Str("HEAD('x')"), "");
  EXPECT_EQ(Str("HEAD(99)"), "");
  // No window open: the one CUR_W holds, and nothing for another value.
  app_.m_pActiveWindow = nullptr;
  SetCurrent(&w);
  EXPECT_EQ(Str("HEAD()"), "Data");
  SetSysVar(SysVar::CUR_W, CValue(25));
  EXPECT_EQ(Str("HEAD()"), "");
}

TEST_F(ReportBiTest, AFormReadsTheWindowItReportsOnWhileAnotherIsFocused) {
  CTblWnd& data = Data();
  CTblWnd list(17, 2);
  list.m_open = true;
  app_.m_pActiveWindow = &list;
  CBlankWnd& f = Form(&data, {{"cell"}});
  CBlankCell& cell = f.m_rows[0].m_cells[0];
  cell.m_kind = kCellResult;
  cell.m_formula = "ALLTRIM(T_VALUE(0))";
  f.m_rows[0].m_condition = "ALLTRIM(T_VALUE(0)) == '01'";
  CWndBase* before = &list;
  app_.m_pCurWindow = before;

  f.m_rows[0].Evaluate();
  EXPECT_EQ(cell.m_result, "01");
  EXPECT_TRUE(f.CheckRowCondition(0));
  blanktest::Declare("Seen").value = CValue("");
  f.m_entryCode = "Seen := ALLTRIM(T_VALUE(0))";
  f.Reload(nullptr, false, true);
  EXPECT_EQ(Str("Seen"), "01");
  EXPECT_EQ(app_.m_pCurWindow, before);

  // Outside the form's evaluation the focused window is read.
  app_.m_pCurWindow = nullptr;
  EXPECT_EQ(Str("T_VALUE(0)"), "");
  {
    CProcessingWindow processing(&data);
    EXPECT_EQ(Str("ALLTRIM(T_VALUE(0))"), "01");
  }
  EXPECT_EQ(app_.m_pCurWindow, nullptr);
  list.m_open = false;
}

TEST_F(ReportBiTest, TheFormWindowsRowPageFlagAndVariables) {
  std::vector<RowSpec> rows(10, RowSpec("r"));
  rows[4].function = kRowNewSheet;
  CBlankWnd& f = Form(nullptr, rows);

  f.m_curRow = 5;
  EXPECT_DOUBLE_EQ(Num("B_SKIP(2)"), 5);
  EXPECT_EQ(f.m_curRow, 7);
  EXPECT_DOUBLE_EQ(Num("B_SKIP(99)"), 7);
  EXPECT_EQ(f.m_curRow, 7);
  EXPECT_DOUBLE_EQ(Num("B_SKIP()"), 7);

  f.m_curRow = 1;
  EXPECT_DOUBLE_EQ(Num("NXT_PAGE()"), 4);
  EXPECT_EQ(f.m_curRow, 4);
  EXPECT_DOUBLE_EQ(Num("NXT_PAGE()"), 10);
  EXPECT_EQ(f.m_curRow, 10);

  EXPECT_FALSE(Logical("START(.T.)"));
  EXPECT_TRUE(Logical("START()"));
  EXPECT_FALSE(f.m_firstPagePending);

  blanktest::Declare("_V0").value = CValue(5);
  SetSysVarLogical(SysVar::Save_Vars, true);
  f.m_currentPage = 1;
  f.m_pageVars.MakeArray(0);
  f.m_pageVars.ArrayAdd(CValue());
  Eval("SAVEVARS()");
  ASSERT_EQ(f.m_pageVars.ArrayItem(0)->ArrayCount(), 20);
  EXPECT_DOUBLE_EQ(f.m_pageVars.ArrayItem(0)->ArrayItem(0)->GetNumber(), 5);
  SetSysVarLogical(SysVar::Save_Vars, false);

  // A long text in a narrow cell: the pieces the form's own cutting gives.
  printer->present = true;
  printer->dpi = 96;
  printer->charWidth = 10;
  printer->charHeight = 20;
  f.m_linkedFont = false;
  CBlankCell& cell = f.m_rows[0].m_cells[0];
  cell.m_width = 2540;
  f.m_rows[0].m_height = 1200;
  const std::string text = "one two three four five";
  f.m_pEvalCell = &cell;
  f.m_pEvalRow = &f.m_rows[0];
  CValue expected;
  f.SplitTextToCells(text, expected);
  f.m_pEvalCell = nullptr;
  f.m_pEvalRow = nullptr;
  ASSERT_GT(expected.ArrayCount(), 1);
  blanktest::Declare("Pieces").value = CValue();
  cell.m_kind = kCellResult;
  cell.m_formula = "Pieces := S_FORMAT('" + text + "')";
  f.m_rows[0].Evaluate();
  EXPECT_EQ(Pieces(Eval("Pieces")), Pieces(expected));

  f.m_open = false;
  EXPECT_FALSE(Logical("START()"));
  EXPECT_DOUBLE_EQ(Num("B_SKIP()"), -1);
  EXPECT_DOUBLE_EQ(Num("NXT_PAGE()"), -1);
  const CValue none = Eval("S_FORMAT('" + text + "')");
  EXPECT_NE(none.Deref().ArrayPtr(), nullptr);
  EXPECT_EQ(none.Deref().ArrayCount(), 0);
}

TEST_F(ReportBiTest, AReadWorksInARestrictedRun) {
  Data();
  CValue r;
  EXPECT_EQ(RunRestricted("ALLTRIM(T_VALUE(0))", &r), 0);
  EXPECT_EQ(r.Deref().String(), "01");
}
