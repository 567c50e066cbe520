// The order in which a form's rows print: fixed and repeated blocks, print
// conditions, rows of the first or the last sheet, new sheets, the measure
// of a block's foot, and the page estimate.
#include <gtest/gtest.h>

#include "tests/forms/blank_window_fixture.h"

using namespace blanktest;

namespace {

// Row indexes used by the tests: 0 heading, 1 block start, 2 body, 3 block end, 4 closing row. The
// two marker rows have no text and do not appear among the printed rows.
std::vector<RowSpec> FixedBlock(int repeat) {
  return {{std::string("Заголовок"_w)}, {"", kRowFixedStart, repeat}, {std::string("Строка"_w)},
          {"", kRowBlockEnd}, {std::string("Итог"_w)}};
}

// The one row that may print comes after n failing ones, so its index is n.
std::vector<RowSpec> FalseRows(int n) {
  std::vector<RowSpec> rows(static_cast<std::size_t>(n), RowSpec{"no", kRowPlain, 0, 0, ".F."});
  rows.push_back({"X"});
  return rows;
}

// In expected, -1 stands for a call that found no row; end is the flag left by the last call.
struct OrderCase {
  const char* name;
  std::vector<RowSpec> rows;
  std::vector<int> expected;
  bool end;
};

}  // namespace

// The flag tells two kinds of -1 apart: with end set the form is finished, and without it only the
// page is, as at a new-sheet row. The search gives up at the 52nd skipped row, so with 51 failing
// rows X is found at index 51, and with 52 it is not reached although it would print.
TEST_F(BlankWindowTest, RowsComeInTheirPrintOrder) {
  const std::vector<OrderCase> cases = {
      {"a fixed block prints its repeat", FixedBlock(3), {0, 2, 2, 2, 4}, true},
      {"a fixed block of one prints once", FixedBlock(1), {0, 2, 4}, true},
      {"51 rows that fail their condition are passed", FalseRows(51), {51}, true},
      {"the 52nd skipped row ends the search", FalseRows(52), {-1}, true},
      {"a last-sheet row is passed while data remain",
       {{"A", kRowPlain, 0, 1}, {"B"}, {"C", kRowPlain, 0, 2}}, {0, 1, -1}, true},
      {"a new sheet ends the page", {{"A"}, {"S", kRowNewSheet}, {"B"}}, {0, -1}, false},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    GiveSpecRows(wnd, c.rows);
    const PageRun run = RunPage(wnd);
    EXPECT_EQ(run.rows, c.expected);
    EXPECT_EQ(run.end, c.end);
  }
}

// A repeat of 0 sets no count, so the body row keeps coming back. The cap of 8 calls is what ends
// this run.
TEST_F(BlankWindowTest, AFixedBlockOfNoRepeatGoesOnLikeARepeatedOne) {
  GiveSpecRows(wnd, FixedBlock(0));
  const PageRun run = RunPage(wnd, false, 8);
  EXPECT_EQ(run.rows, (std::vector<int>{0, 2, 2, 2, 2, 2, 2, 2}));
}

// There are two ways out of a repeated block. StopBlock leaves it at the next call, which also
// clears the flag. The end of the data leaves it only with Min_Page set; without it the block row
// comes again.
TEST_F(BlankWindowTest, ARepeatedBlockRunsUntilStoppedOrTheDataEnd) {
  const std::vector<RowSpec> rows = {{"", kRowRepeatStart}, {"D"}, {"", kRowBlockEnd}, {"F"}};
  GiveSpecRows(wnd, rows);
  EXPECT_EQ(RunPage(wnd, false, 4).rows, (std::vector<int>{1, 1, 1, 1}));
  SetSysVarLogical(SysVar::StopBlock, true);
  bool end = false;
  EXPECT_EQ(wnd.NextPrintRow(false, &end, false, nullptr, nullptr, nullptr), 3);
  EXPECT_TRUE(end);
  EXPECT_FALSE(SysVarLogical(SysVar::StopBlock));

  for (const bool minPage : {true, false}) {
    SCOPED_TRACE(minPage ? "Min_Page" : "no Min_Page");
    GiveSpecRows(wnd, rows);
    // The run above stops inside the block, so the stacks of open blocks are emptied to start each
    // round outside of it.
    wnd.m_blockStarts.clear();
    wnd.m_blockRepeats.clear();
    linked.m_endOfRows = false;
    SetSysVarLogical(SysVar::Min_Page, minPage);
    EXPECT_EQ(RunPage(wnd, false, 2).rows, (std::vector<int>{1, 1}));
    linked.m_endOfRows = true;
    EXPECT_EQ(wnd.NextPrintRow(false, &end, false, nullptr, nullptr, nullptr), minPage ? 3 : 1);
  }
}

// Field four of a row is 1 for the first sheet and 2 for the last. While data remain, row C is
// held back; once they have ended it prints, and on page 2 row A is passed.
TEST_F(BlankWindowTest, RowsOfTheFirstAndTheLastSheet) {
  const std::vector<RowSpec> rows = {{"A", kRowPlain, 0, 1}, {"B"}, {"C", kRowPlain, 0, 2}};
  GiveSpecRows(wnd, rows);
  wnd.NextPrintRow(true, nullptr, true, nullptr, nullptr, nullptr);
  wnd.NextPrintRow(true, nullptr, false, nullptr, nullptr, nullptr);
  bool end = true;
  // The last-sheet test stops the search there: the filler starts a new sheet.
  EXPECT_EQ(wnd.NextPrintRow(true, &end, false, nullptr, nullptr, nullptr), -1);
  EXPECT_FALSE(end);

  GiveSpecRows(wnd, rows);
  linked.m_endOfRows = true;
  EXPECT_EQ(RunPage(wnd).rows, (std::vector<int>{0, 1, 2}));

  GiveSpecRows(wnd, rows);
  linked.m_endOfRows = false;
  wnd.m_currentPage = 2;
  EXPECT_EQ(RunPage(wnd).rows, (std::vector<int>{1, -1}));
}

// The new-sheet row ends page 1 but is not used up: BeginPage records it as the first row of page
// 2, where it prints as an ordinary row. If it ended that page as well, the print could not get
// past it.
TEST_F(BlankWindowTest, ANewSheetRowStartsTheNextPage) {
  GiveSpecRows(wnd, {{"A"}, {"S", kRowNewSheet}, {"B"}});
  wnd.BeginPrinting(false);
  EXPECT_EQ(RunPage(wnd).rows, (std::vector<int>{0, -1}));
  wnd.BeginPage(2);
  ASSERT_EQ(wnd.m_pageFirstRows.size(), 2u);
  EXPECT_EQ(wnd.m_pageFirstRows[1], 1);
  wnd.m_currentPage = 2;
  const PageRun run = RunPage(wnd);
  EXPECT_EQ(run.rows, (std::vector<int>{1, 2}));
  EXPECT_TRUE(run.end);
}

// The started flag is true only for the call that opens the block, and blockRow is then the marker
// row 1. On the repeats it is the body row 2 and the flag is false.
TEST_F(BlankWindowTest, TheBlockStartedFlagFollowsTheOutermostBlock) {
  GiveSpecRows(wnd, FixedBlock(3));
  bool started = false;
  int blockRow = -1;
  const auto next = [&] { return wnd.NextPrintRow(false, nullptr, false, &started, &blockRow, nullptr); };
  EXPECT_EQ(next(), 0);
  EXPECT_FALSE(started);
  EXPECT_EQ(next(), 2);
  EXPECT_TRUE(started);
  EXPECT_EQ(blockRow, 1);
  EXPECT_EQ(wnd.m_blockEndRow, 3);  // measured when it opened
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(next(), 2);
    EXPECT_FALSE(started);
    EXPECT_EQ(blockRow, 2);
  }
}

// The foot is what follows the block's end row up to the next new-sheet row, so G is not counted.
// From row 1 with m_keepFoot that is 600 + 700 = 1300, of which 700 belongs to the last sheet;
// without it the last-sheet row is left out and 600 remains. Row 7 opens no block, so there is no
// end row and both heights are 0.
TEST_F(BlankWindowTest, TheFootOfABlockIsMeasuredToTheEndOfItsSheet) {
  GiveSpecRows(wnd, {{"H"}, {"", kRowRepeatStart}, {"D"}, {"", kRowBlockEnd}, {"F1", kRowPlain, 0, 0, "", 600},
                     {"F2", kRowPlain, 0, 2, "", 700}, {"", kRowNewSheet}, {"G"}});
  struct Case {
    int from;
    bool keepFoot;
    int end, foot, lastSheet;
  };
  for (const Case& c : {Case{1, true, 3, 1300, 700}, Case{1, false, 3, 600, 0}, Case{7, true, -1, 0, 0}}) {
    SCOPED_TRACE(c.from);
    wnd.m_curRow = c.from;
    wnd.m_keepFoot = c.keepFoot;
    wnd.MeasureBlock();
    EXPECT_EQ(wnd.m_blockEndRow, c.end);
    EXPECT_EQ(wnd.m_blockFootHeight, c.foot);
    EXPECT_EQ(wnd.m_lastSheetFootHeight, c.lastSheet);
  }
}

// The margins leave 29700 - 2000 = 27700 for rows. Sixty rows overflow that once, and a new sheet
// after the 30th still gives two pages, because each half fits and the count starts afresh at the
// break. Ten rows fit on one page unless a break splits them.
TEST_F(BlankWindowTest, PagesAreEstimatedFromTheRowHeights) {
  const auto rows = [](int n, int sheetAfter) {
    std::vector<RowSpec> r;
    for (int i = 0; i < n; ++i) {
      r.push_back({"r"});
      if (i + 1 == sheetAfter) r.push_back({"", kRowNewSheet});
    }
    return r;
  };
  wnd.m_margins = {1000, 1000, 1000, 1000};
  wnd.m_paperHeight = 29700;
  struct Case {
    int rows, sheetAfter, pages;
  };
  for (const Case& c : {Case{10, 0, 1}, Case{10, 5, 2}, Case{60, 0, 2}, Case{60, 30, 2}}) {
    SCOPED_TRACE(std::to_string(c.rows) + "/" + std::to_string(c.sheetAfter));
    GiveSpecRows(wnd, rows(c.rows, c.sheetAfter));
    EXPECT_EQ(wnd.CountPages(), c.pages);
  }
}

// Only a logical value can hold: the number 1 does not count as true. The broken expression "1/"
// counts as false and must stay silent, since a message box would stop a print at that row.
TEST_F(BlankWindowTest, AConditionPrintsOnlyOnALogicalTrueAndNeverShowsABox) {
  GiveSpecRows(wnd, {{"A"}});
  struct Case {
    const char* condition;
    bool holds;
  };
  for (const Case& c : {Case{"", true}, Case{".T.", true}, Case{".F.", false}, Case{"1", false},
                        Case{"1/", false}}) {
    SCOPED_TRACE(c.condition);
    wnd.m_rows[0].m_condition = c.condition;
    EXPECT_EQ(wnd.CheckRowCondition(-1), c.holds);
  }
  EXPECT_TRUE(ui_->messages.empty());
}

// With no window to supply data the block body prints once and the run goes on to the foot,
// instead of repeating without end.
TEST_F(BlankWindowTest, WithoutALinkedWindowAPrintIsOnePage) {
  wnd.m_pLinked = nullptr;
  SetSysVarLogical(SysVar::Min_Page, true);
  GiveSpecRows(wnd, {{"", kRowRepeatStart}, {"D"}, {"", kRowBlockEnd}, {"F"}});
  EXPECT_FALSE(wnd.BeginPrinting(true));
  const PageRun run = RunPage(wnd);
  EXPECT_EQ(run.rows, (std::vector<int>{1, 3}));
  EXPECT_TRUE(run.end);
}

TEST_F(BlankWindowTest, ARestartedBlockWhoseRowsAllFailIsClosed) {
  // The block's start holds a cell with a condition: after a restart the
  // rows of the block are tried in turn.
  GiveSpecRows(wnd, {{"S", kRowRepeatStart, 0, 0, ".F."}, {"D"}, {"", kRowBlockEnd}, {"F"}});
  EXPECT_EQ(RunPage(wnd, false, 3).rows, (std::vector<int>{1, 1, 1}));

  // Here the body fails too, so no row of the block can print. The block has to be closed and
  // dropped from m_blockStarts for the search to reach row 3.
  GiveSpecRows(wnd, {{"S", kRowRepeatStart, 0, 0, ".F."}, {"D", kRowPlain, 0, 0, ".F."}, {"", kRowBlockEnd}, {"F"}});
  const PageRun run = RunPage(wnd);
  EXPECT_EQ(run.rows, (std::vector<int>{3}));
  EXPECT_TRUE(run.end);
  EXPECT_TRUE(wnd.m_blockStarts.empty());
}

// When the end marker is absent, the form's last row acts as the end of the block and still prints
// in every round. After the data end nothing follows the block, so the next call returns -1 with
// the end flag.
TEST_F(BlankWindowTest, ABlockWithoutItsEndRowRunsToTheFormsLastRowAndPrintsIt) {
  struct Case {
    const char* name;
    std::vector<RowSpec> rows;
    std::vector<int> whileData;  // the rows of the first calls while data remain
    std::vector<int> atEnd;      // then, the data ended, to the end flag
  };
  const Case cases[] = {
      {"marker start", {{"H"}, {"", kRowRepeatStart}, {"D"}, {"L"}}, {0, 2, 3, 2, 3}, {-1}},
      {"start of one row", {{"H"}, {"L", kRowRepeatStart}}, {0, 1, 1, 1}, {-1}},
      {"fixed block", {{"", kRowFixedStart, 2}, {"D"}, {"L"}}, {1, 2, 1, 2, -1}, {}},
  };
  SetSysVarLogical(SysVar::Min_Page, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveSpecRows(wnd, c.rows);
    linked.m_endOfRows = false;
    bool end = false;
    std::vector<int> rows;
    for (std::size_t i = 0; i < c.whileData.size() && !end; ++i)
      rows.push_back(wnd.NextPrintRow(false, &end, i == 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(rows, c.whileData);
    // An empty atEnd means the form had to finish within the first calls: the fixed block counts
    // its two rounds and does not wait for the data.
    if (c.atEnd.empty()) {
      EXPECT_TRUE(end);
      continue;
    }
    linked.m_endOfRows = true;
    rows.clear();
    // The cap keeps a block that fails to stop from hanging the test.
    for (int i = 0; i < 6 && !end; ++i)
      rows.push_back(wnd.NextPrintRow(false, &end, false, nullptr, nullptr, nullptr));
    EXPECT_EQ(rows, c.atEnd);
    EXPECT_TRUE(end);
  }
  // Without an end row the block has no foot: its last row is its own.
  GiveSpecRows(wnd, {{"H"}, {"", kRowRepeatStart}, {"D"}, {"L"}});
  wnd.m_curRow = 1;
  wnd.MeasureBlock();
  EXPECT_EQ(wnd.m_blockEndRow, -1);
  EXPECT_EQ(wnd.m_blockFootHeight, 0);
}
