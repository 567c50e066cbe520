// A form's print run and its pages: the setup, the levels of the linked
// window per page, the page variables, and fitting the page to the printer.
#include <gtest/gtest.h>

#include "tests/forms/blank_window_fixture.h"
#include "core/DbInterface.h"
#include "wnd/TblWnd.h"

using namespace blanktest;

namespace {

// Goes through Deref so that a variable holding a reference yields the integer behind it.
int Int(SysVar v) { return SysVarValue(v)->Deref().GetInt(); }

}  // namespace

// Starts a print run twice, first on an unmodified form and then on a modified one. The fixture
// begins from values that differ from the expected ones (row 1, base 0, Repit set), so each reset
// made by BeginPrinting shows in the checks.
TEST_F(BlankWindowTest, APrintRunTakesItsOptionsAndTheLinkedWindowsBase) {
  GiveSpecRows(wnd, {{"A"}, {"B"}});
  wnd.m_curRow = 1;
  SetSysVar(SysVar::Copy_Print, CValue(2));
  SetSysVar(SysVar::Pg_Start, CValue(3));
  SetSysVar(SysVar::Pg_Finish, CValue(5));
  SetSysVarLogical(SysVar::Repit, true);
  Bases({Head{"000001"}});
  linked.m_pTable = &Heads();
  // The linked window's table is Heads, so the run has to select that base itself; 0 here makes
  // the change to 15 visible.
  g_CurBase = 0;
  wnd.m_modified = false;
  EXPECT_TRUE(wnd.BeginPrinting(false));
  EXPECT_EQ(wnd.m_copies, 2);
  EXPECT_EQ(wnd.m_firstPage, 3);
  EXPECT_EQ(wnd.m_lastPage, 5);
  EXPECT_EQ(wnd.m_currentPage, 1);
  EXPECT_EQ(Int(SysVar::Pg_Count), 1);
  EXPECT_TRUE(wnd.m_firstPagePending);
  EXPECT_FALSE(SysVarLogical(SysVar::Repit));
  EXPECT_EQ(wnd.m_curRow, 0);
  EXPECT_EQ(g_CurBase, 15);
  EXPECT_EQ(linked.calls, (std::vector<std::string>{"restore 1"}));
  EXPECT_EQ(wnd.m_pageFirstRows, (std::vector<int>{0}));

  // A modified form has its linked window rebuilt in full, and the build comes after level 1 is
  // restored.
  linked.calls.clear();
  wnd.m_modified = true;
  wnd.BeginPrinting(false);
  EXPECT_EQ(linked.calls, (std::vector<std::string>{"restore 1", "build full"}));
  linked.calls.clear();
  // With the argument true and the linked window out of rows, the call returns false, and the
  // window is built without a restore first.
  linked.m_endOfRows = true;
  EXPECT_FALSE(wnd.BeginPrinting(true));
  EXPECT_EQ(linked.calls, (std::vector<std::string>{"build full"}));
  linked.m_pTable = nullptr;
}

// The expected row 3 comes from m_linkedRow. It differs from row 7, where the window stands, and
// from the first row, where level 1 was saved, so neither leaving the window alone nor a plain
// restore would pass.
TEST_F(BlankWindowTest, OnPlacePutsTheTableWindowBackOnItsRow) {
  CTblWnd table(30, 2);
  table.m_open = true;
  for (int i = 1; i <= 10; ++i) table.m_rows.emplace_back(i);
  table.SaveLevel(1);  // as its build left it, on the first row
  table.m_curRow = 7;
  wnd.m_pLinked = &table;
  wnd.m_linkedRow = 3;
  wnd.m_onPlace = true;
  GiveSpecRows(wnd, {{"A"}});
  wnd.BeginPrinting(false);
  EXPECT_EQ(table.m_curRow, 3);
  // The first page starts there too.
  wnd.SetPage(1);
  EXPECT_EQ(table.m_curRow, 3);
  table.m_open = false;
}

// Row 2 is current when page 2 begins, yet the page is entered with row 0. With plain rows a new
// page starts where page 1 did and not at the current row.
TEST_F(BlankWindowTest, APageSavesTheLinkedWindowAndItsFirstRow) {
  GiveSpecRows(wnd, {{"A"}, {"B"}, {"C"}});
  wnd.BeginPrinting(false);
  wnd.m_curRow = 2;
  wnd.BeginPage(2);
  EXPECT_EQ(linked.calls.back(), "save 2");
  EXPECT_EQ(wnd.m_pageFirstRows, (std::vector<int>{0, 0}));  // page 1's first row

  wnd.BeginPrinting(false);
  // With Repit set the first row is again 0, and BeginPage clears the flag, so it acts for one
  // page.
  SetSysVarLogical(SysVar::Repit, true);
  wnd.m_curRow = 2;
  wnd.BeginPage(2);
  EXPECT_EQ(wnd.m_pageFirstRows[1], 0);
  EXPECT_FALSE(SysVarLogical(SysVar::Repit));
}

// SetPage must ignore a page number below 1 or above the saved levels: the linked window gets no
// call and the current page stays. Page n uses level n and entry n - 1 of m_pageFirstRows, so page
// 2 restores level 2 and goes to row 2.
TEST_F(BlankWindowTest, GoingBackToAPageNeedsItsSavedLevel) {
  GiveSpecRows(wnd, {{"A"}, {"B"}, {"C"}});
  wnd.m_pageFirstRows = {0, 2};
  linked.levels = 1;
  for (int n : {0, -1, 2}) wnd.SetPage(n);
  EXPECT_TRUE(linked.calls.empty());
  EXPECT_EQ(wnd.m_currentPage, 1);

  linked.levels = 2;
  wnd.SetPage(2);
  EXPECT_EQ(wnd.m_currentPage, 2);
  EXPECT_EQ(Int(SysVar::Pg_Count), 2);
  EXPECT_EQ(linked.calls, (std::vector<std::string>{"restore 2"}));
  EXPECT_EQ(wnd.m_curRow, 2);
}

// StoreVars fills an array of 20 items in which the number in the name is the index: _V5 goes to
// item 5. A name that is not declared leaves its item empty, so the array keeps its size and the
// indexes stay put.
TEST_F(BlankWindowTest, PageVariablesAreKeptForEveryPage) {
  CEvaluator& ev = *g_pEvaluator;
  Declare("_V0");
  Declare("_V5");
  ev.FindSymbol("_V0")->value = CValue(7);
  ev.FindSymbol("_V5")->value = CValue("five");
  CValue vars;
  wnd.StoreVars(vars);
  ASSERT_EQ(vars.ArrayCount(), 20);
  EXPECT_EQ(vars.ArrayItem(0)->GetInt(), 7);
  EXPECT_EQ(vars.ArrayItem(5)->PlainText(), "five");
  EXPECT_EQ(vars.ArrayItem(7)->Type(), VT_EMPTY);

  // A name declared later is found at the next call.
  Declare("_V7");
  ev.FindSymbol("_V7")->value = CValue(70);
  wnd.StoreVars(vars);
  EXPECT_EQ(vars.ArrayItem(7)->GetInt(), 70);

  // Overwrites the stored 7, so that the restored value can be told from the current one.
  ev.FindSymbol("_V0")->value = CValue(1);
  CBlankWnd::RestoreVars(vars);
  EXPECT_EQ(ev.FindSymbol("_V0")->value.GetInt(), 7);

  // Page 2 keeps its values when the run goes back to it.
  wnd.m_keepPageVars = true;
  // One entry stands for page 1; BeginPage(2) then has to add the second.
  wnd.m_pageVars.MakeArray(0);
  wnd.m_pageVars.ArrayAdd(vars);
  wnd.BeginPage(2);
  EXPECT_EQ(wnd.m_pageVars.ArrayCount(), 2);
  SetSysVarLogical(SysVar::Save_Vars, true);
  wnd.m_currentPage = 2;
  ev.FindSymbol("_V0")->value = CValue(22);
  wnd.SavePageVars();
  EXPECT_EQ(wnd.m_pageVars.ArrayItem(1)->ArrayItem(0)->GetInt(), 22);
  // Page 3 has no entry. SavePageVars neither adds one nor writes over page 2, whose value stays
  // 22.
  wnd.m_currentPage = 3;
  ev.FindSymbol("_V0")->value = CValue(33);
  wnd.SavePageVars();
  EXPECT_EQ(wnd.m_pageVars.ArrayCount(), 2);
  EXPECT_EQ(wnd.m_pageVars.ArrayItem(1)->ArrayItem(0)->GetInt(), 22);
  SetSysVarLogical(SysVar::Save_Vars, false);
}

TEST_F(BlankWindowTest, TheMarginsAreKeptClearOfThePrintersBorders) {
  // 254 dpi: one dot is 0.1 mm; every border 5 mm.
  printer->fixed = plat::PageGeometry{254, 254, 2100, 2970, 50, 50, 2000, 2870};
  struct Case {
    CBlankMargins form;
    bool linkedFont;
    CBlankMargins fitted;
  };
  // Margins are in 0.01 mm. A margin below the 500 border is raised to it, and what it gains is
  // taken from the opposite side: right 200 becomes 500, so left 1500 drops to 1200. The opposite
  // side does not go below its own border (300 becomes 500). With the linked font the opposite
  // margin is left as it was.
  const Case cases[] = {
      {{1500, 1000, 200, 1000}, false, {1200, 1000, 500, 1000}},
      {{300, 1000, 200, 1000}, false, {500, 1000, 500, 1000}},
      {{1000, 3000, 1000, 100}, false, {1000, 2600, 1000, 500}},
      {{1500, 1000, 200, 1000}, true, {1500, 1000, 500, 1000}},
      {{1000, 3000, 1000, 100}, true, {1000, 3000, 1000, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.form.left) + "/" + std::to_string(c.form.top) +
                 (c.linkedFont ? " linked" : ""));
    wnd.m_margins = c.form;
    wnd.m_linkedFont = c.linkedFont;
    wnd.FitToPrinter(printer->Geometry());
    EXPECT_EQ(wnd.m_margins, c.fitted);
    EXPECT_EQ(wnd.m_printerBorders, (CBlankMargins{500, 500, 500, 500}));
    EXPECT_EQ(wnd.m_paperWidth, 21000);
    EXPECT_EQ(wnd.m_paperHeight, 29700);
  }
  // The paper in whole millimetres; a printable area beyond the page leaves no border.
  wnd.FitToPrinter(plat::PageGeometry{600, 600, 4961, 7016, 0, 0, 5000, 7100});
  // 4961 dots at 600 dpi are 210.02 mm, which gives 21000 and not 21002. The right border would be
  // 4961 - 5000 = -39 dots and is held at 0.
  EXPECT_EQ(wnd.m_paperWidth, 21000);
  EXPECT_EQ(wnd.m_paperHeight, 29700);
  EXPECT_EQ(wnd.m_printerBorders, (CBlankMargins{0, 0, 0, 0}));
}

TEST_F(BlankWindowTest, ThePrinterTakesTheFormsOrientationAndPaper) {
  struct Case {
    int width, height, orientation, paper;
  };
  // Orientation is 2 when the width exceeds the height, otherwise 1, so a square sheet gets 1.
  // Paper is matched either way round: 21000x29700 and 29700x21000 both give 9. The last two sizes
  // match none of the others listed and also end at 9.
  for (const Case& c : {Case{21000, 29700, 1, 9}, Case{29700, 21000, 2, 9}, Case{14800, 21000, 1, 11},
                        Case{42000, 29700, 2, 8}, Case{21600, 27900, 1, 9}, Case{20000, 20000, 1, 9}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    wnd.m_paperWidth = c.width;
    wnd.m_paperHeight = c.height;
    wnd.SetupPrinter();
    EXPECT_EQ(printer->Orientation(), c.orientation);
    EXPECT_EQ(printer->Paper(), c.paper);
  }
}

// Recalc refits the page, and margins of 2000 must come through it unchanged in both m_formMargins
// and m_margins.
TEST_F(BlankWindowTest, RefittingKeepsTheMarginsTheCallerSet) {
  RecordingViewPort view;
  wnd.m_pView = &view;
  wnd.m_linkedFont = false;
  wnd.SetMargins(2000, 2000, 2000, 2000);
  wnd.Recalc();
  EXPECT_EQ(wnd.m_formMargins, (CBlankMargins{2000, 2000, 2000, 2000}));
  EXPECT_EQ(wnd.m_margins, (CBlankMargins{2000, 2000, 2000, 2000}));
  EXPECT_TRUE(wnd.m_modified);
  EXPECT_EQ(linked.calls, (std::vector<std::string>{"restore 1"}));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"initial"}));
  // The view is a local object, so the form must let go of it before the test body ends.
  wnd.m_pView = nullptr;
}

// 12000 is cut to 10000 and -1 leaves the old 1000 in place, while 0 is a real value and is taken.
TEST_F(BlankWindowTest, MarginsAreLimitedAndANegativeOneKept) {
  wnd.m_margins = {1000, 1000, 1000, 1000};
  wnd.SetMargins(12000, -1, 500, 0);
  EXPECT_EQ(wnd.m_margins, (CBlankMargins{10000, 1000, 500, 0}));
}
