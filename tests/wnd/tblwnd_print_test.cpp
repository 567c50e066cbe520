// A table window's grid printed a page at a time on the recording surface,
// and written as RTF table rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Units.h"
#include "platform/RecordingSurface.h"
#include "tests/wnd/walk_fixture.h"

using namespace wndtest;

namespace {

// Records the RTF calls of the grid rows.
class RowRecorder : public IGridRowWriter {
 public:
  void BeginGridRow(const plat::Rect& r) override {
    calls.push_back("begin " + std::to_string(r.top) + " " + std::to_string(r.bottom));
  }
  void AddGridCell(int right, int flags, bool framed, std::string_view text, int height) override {
    calls.push_back("cell " + std::to_string(right) + " " + std::to_string(flags) +
                    (framed ? " framed " : " open ") + std::string(plat::TrimLeft(plat::TrimRight(text))) +
                    " " + std::to_string(height));
  }
  void EndRow() override { calls.push_back("end"); }
  std::vector<std::string> calls;
};

class PrintGridTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    SetScreenResolution(96, 96);
  }
  void TearDown() override {
    SetScreenResolution(0, 0);
    WalkTest::TearDown();
  }
  // Master rows with codes 0..n-1 (amount = its number); the detail has
  // rows for the first only; heights: rows 10, header 12, footer 8.
  CTblWnd& Window(int rows) {
    Rows master;
    for (int i = 0; i < rows; ++i) master.push_back({std::to_string(i), std::to_string(i + 1), "n"});
    MakeBase(master);
    MakeDetail({{"0", "1", "10"}, {"0", "2", "20"}});
    CTblWnd& w = MakeWindow();
    w.m_innerWindow = 51;
    ListWindow(51, 2, {{"LINE", 'C'}, {"AMT", 'N'}}, "|m, w| T->CODE");
    w.m_headShown = w.m_footShown = true;
    w.m_rowHeight = 10;
    w.m_headHeight = 12;
    w.m_footHeight = 8;
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    EXPECT_EQ(w.SetPrintScale(1.0), 10);
    return w;
  }
  // The surface at twice the screen's resolution: the pen is 2 wide.
  plat::RecordingSurface dc_{192, 192};
  CPrintParams p_;
};

TEST_F(PrintGridTest, APageDrawsHeaderRowsAndTheFooterOnceTheWalkHasEnded) {
  CTblWnd& w = Window(3);
  ASSERT_TRUE(w.Build(true));
  w.DrawGrid(dc_, {0, 0, 200, 100}, p_, false);
  // Column 0 has no display block: it is not printed.
  EXPECT_EQ(dc_.calls.front(), "pen 000000 2 solid");
  EXPECT_EQ(dc_.calls.back(), "pen 000000 0 solid");  // the old pen back
  EXPECT_EQ(dc_.Lines("text"),
            (std::vector<std::string>{
                "text 4 2 6 10 10 'AMT'", "text 14 2 16 10 10 'NAME'",
                "text 4 14 6 20 2 '1.00'", "text 14 14 16 20 0 'n'",
                "text 4 24 6 30 2 '2.00'", "text 14 24 16 30 0 'n'",
                "text 4 34 6 40 2 '3.00'", "text 14 34 16 40 0 'n'",
                "text 4 44 6 48 2 '" + w.m_columns[1].m_footer + "'", "text 14 44 16 48 0 ''"}));
  // Header and footer cells are framed; the rows without a band get no lines.
  EXPECT_EQ(dc_.Lines("line").size(), 16u);
  EXPECT_TRUE(dc_.Lines("fill").empty());
  EXPECT_FALSE(w.Build(false));
}

TEST_F(PrintGridTest, TheFooterWaitsForTheEndAndABandGivesARightLine) {
  CTblWnd& w = Window(5);
  w.m_columns[2].m_bandWidth = 1;
  ASSERT_TRUE(w.Build(true));
  w.DrawGrid(dc_, {0, 0, 200, 40}, p_, false);  // room for two rows
  EXPECT_EQ(dc_.Lines("text").size(), 6u);       // header and two rows, no footer
  EXPECT_EQ(dc_.Lines("line"),
            (std::vector<std::string>{"line 0 0 10 0", "line 0 0 0 12", "line 0 12 10 12",
                                      "line 10 0 10 12", "line 10 0 20 0", "line 10 0 10 12",
                                      "line 10 12 20 12", "line 20 0 20 12", "line 20 12 20 22",
                                      "line 20 22 20 32"}));
  EXPECT_EQ(w.m_curRow, 2);
}

TEST_F(PrintGridTest, SkipOnlyStepsTheWalkAndASmallPageStillTakesARow) {
  CTblWnd& w = Window(10);
  ASSERT_TRUE(w.Build(true));
  w.DrawGrid(dc_, {0, 0, 200, 60}, p_, true);  // 4 lines
  EXPECT_TRUE(dc_.calls.empty());
  EXPECT_EQ(w.m_curRow, 4);
  w.DrawGrid(dc_, {0, 0, 200, 5}, p_, false);  // no room even for the header
  EXPECT_EQ(dc_.Lines("text").size(), 4u);     // header and one row
  EXPECT_EQ(w.m_curRow, 5);
  // A scale of 0 still gives heights of 1, so every page moves the walk.
  EXPECT_EQ(w.SetPrintScale(0.0), 1);
}

TEST_F(PrintGridTest, RtfOutputWritesOneRowPerLineWithCellsFromTheLinesLeft) {
  CTblWnd& w = Window(1);
  RowRecorder rtf;
  p_.rtf = true;
  p_.pRtf = &rtf;
  p_.fontHeight = 90;
  p_.scale = 2.0;
  ASSERT_TRUE(w.Build(true));
  w.DrawGrid(dc_, {100, 0, 300, 100}, p_, false);
  EXPECT_EQ(rtf.calls, (std::vector<std::string>{
                           "begin 0 12", "cell 20 16 framed AMT 90", "cell 40 16 framed NAME 90", "end",
                           "begin 12 22", "cell 20 2 open 1.00 90", "cell 40 0 open n 90", "end",
                           "begin 22 30", "cell 20 2 framed " + std::string(plat::TrimLeft(w.m_columns[1].m_footer)) + " 90",
                           "cell 40 0 framed  90", "end"}));
}

TEST_F(PrintGridTest, WithTheInnerWindowTwoHeadersThirtyLinesAndGreyMasterRows) {
  CTblWnd& w = Window(40);
  w.m_footShown = false;
  w.m_headHeight = 10;
  w.SetPrintScale(1.0);
  SetSysVarLogical(SysVar::Print_Nxt, true);
  ASSERT_TRUE(w.Build(true));
  w.DrawGrid(dc_, {0, 0, 500, 320}, p_, false);
  // 30 lines: master 0, its two inner rows, then masters 1 to 27; the walk
  // stands on master 28.
  EXPECT_EQ(w.m_curRow, 28);
  const auto fills = dc_.Lines("fill");
  // The lines end at the table's width; the master's header and rows are
  // grey, the inner window's are not.
  ASSERT_EQ(fills.size(), 29u);
  EXPECT_EQ(fills[0], "fill 0 0 20 10 DEDEDE");
  EXPECT_EQ(fills[1], "fill 0 20 20 30 DEDEDE");
  EXPECT_EQ(fills[2], "fill 0 50 20 60 DEDEDE");  // after the two inner rows
  // The inner header has one printed column: the rest of its line is framed.
  EXPECT_EQ(dc_.Lines("frame"), (std::vector<std::string>{"frame 10 10 20 20"}));
  const auto texts = dc_.Lines("text");
  EXPECT_EQ(texts[0], "text 4 2 6 8 10 'AMT'");
  EXPECT_EQ(texts[1], "text 14 2 16 8 10 'NAME'");
  EXPECT_EQ(texts[2], "text 4 12 6 18 10 'AMT'");  // the inner header
  EXPECT_EQ(texts[5], "text 4 32 6 38 2 '10.00'");  // the first inner row
}

}  // namespace
