// Pagination and the print job of a form: the page fill with its headers,
// blocks, feet and rows of the last sheet, page ranges and copies, rows
// that fit no page, labels, frames, the preview's side of the callbacks,
// and the job on the printer.
#include <gtest/gtest.h>

#include "tests/forms/print_fixture.h"

using namespace printtest;

namespace {

// Positions are dots at 600 dpi, so 1000 units (10 mm) are 236 and a record of 500 is 118. The
// heading fills 236 to 472. The foot reserves 236 + 118 = 354 above the bottom at 6780, which sets
// a limit of 6426: record 50 ends at 472 + 50 * 118 = 6372, and record 51 would end at 6490.
Page Page1() { return Expect({"236,236 Список"}, 1, 50, 472, 118, {"236,6372 Перенос"}); }
Page Page2() { return Expect({"236,236 Список"}, 51, 100, 472, 118, {"236,6372 Перенос"}); }
// Twenty records end at 472 + 20 * 118 = 2832. The last-sheet row follows the foot 236 lower, at
// 3068.
Page Page3() {
  return Expect({"236,236 Список"}, 101, 120, 472, 118, {"236,2832 Перенос", "236,3068 Итого"});
}

}  // namespace

// Checks the whole path of a job: the pages, one document on the printer, and the state left
// behind, which must allow the same form to be printed again.
TEST_F(PrintTest, TheWorkedExampleFillsThreePagesWithEveryRecordOnce) {
  WorkedExample();
  const std::vector<Page> pages = Print();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], Page1());
  EXPECT_EQ(pages[1], Page2());
  EXPECT_EQ(pages[2], Page3());
  ASSERT_EQ(printer->documents.size(), 1u);
  EXPECT_TRUE(printer->documents[0].ended);
  // The form is back on page 1, the window on its row and with its data.
  EXPECT_EQ(form.m_currentPage, 1);
  EXPECT_FALSE(window_->m_endOfRows);
  EXPECT_EQ(widget.posted, std::vector<int>{});
  ASSERT_EQ(ui_->progressBoxes.size(), 1u);
  EXPECT_EQ(ui_->progressBoxes[0].texts,
            (std::vector<std::string>{"", plat::Utf8ToAnsi("Лист 1"), plat::Utf8ToAnsi("Лист 2"),
                                      plat::Utf8ToAnsi("Лист 3")}));
}

// Pages before the start are laid out without being output, since the records of page 2 depend on
// where page 1 stopped. A start beyond the end, 4 of 3, outputs the last page instead of nothing.
TEST_F(PrintTest, ThePageRangeLaysOutEarlierPagesAndOutputsTheLastWhenBeyond) {
  struct Case {
    int start, finish;
    std::vector<Page> pages;
  } cases[] = {{2, 2, {Page2()}}, {4, 9999, {Page3()}}, {2, 9999, {Page2(), Page3()}}};
  WorkedExample();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.finish));
    SetSysVar(SysVar::Pg_Start, CValue(c.start));
    SetSysVar(SysVar::Pg_Finish, CValue(c.finish));
    Again();
    EXPECT_EQ(Print(), c.pages);
  }
}

// Each copy is a separate job. The first posts the start command again to ask for the second,
// which the test stands in for by calling Print once more. The second posts nothing further, so
// the list still holds one command and two documents exist.
TEST_F(PrintTest, CopiesAreJobsOfTheirOwnThenTheFrameCloses) {
  SetSysVar(SysVar::Copy_Print, CValue(2));
  WorkedExample();
  view_->m_startCommand = kCmdFilePrint;
  EXPECT_EQ(Print().size(), 3u);
  EXPECT_EQ(widget.posted, std::vector<int>{kCmdFilePrint});
  EXPECT_EQ(Print(), (std::vector<Page>{Page1(), Page2(), Page3()}));
  EXPECT_EQ(widget.posted, std::vector<int>{kCmdFilePrint});
  EXPECT_EQ(printer->documents.size(), 2u);
}

// With REC_SKIP the even records are passed. The page still holds 50 printed rows, now the odd
// numbers 1 to 99, and the foot stays at 6372; had skipped rows taken height, it would hold fewer.
TEST_F(PrintTest, SkippedRowsTakeNoHeightAndTheFootNeedNotBeKept) {
  Records(120);
  Form({{"Список", kRowPlain, 1000}, {"", kRowRepeatStart}, {"REC_SKIP()"}, {"", kRowBlockEnd},
        {"Перенос", kRowPlain, 1000}, {"Итого", kRowPlain, 500, 2}});
  std::vector<Page> pages = Print();
  ASSERT_GE(pages.size(), 2u);
  Page odd{"236,236 Список"};
  for (int i = 1, y = 472; i <= 99; i += 2, y += 118) odd.push_back("236," + std::to_string(y) + " " + std::to_string(i));
  odd.push_back("236,6372 Перенос");
  EXPECT_EQ(pages[0], odd);
  EXPECT_EQ(pages[1][1], "236,472 101");

  // Without KeepFoot only the foot row's own 236 are reserved, not the last-sheet row. The limit
  // moves to 6780 - 236 = 6544, record 51 ending at 6490 now fits, and the foot follows directly
  // at 6490.
  SetSysVarLogical(SysVar::KeepFoot, false);
  Form({{"Список", kRowPlain, 1000}, {"", kRowRepeatStart}, {"REC_STEP()"}, {"", kRowBlockEnd},
        {"Перенос", kRowPlain, 1000}, {"Итого", kRowPlain, 500, 2}});
  pages = Print();
  ASSERT_GE(pages.size(), 1u);
  EXPECT_EQ(pages[0], Expect({"236,236 Список"}, 1, 51, 472, 118, {"236,6490 Перенос"}));
}

// A row of 30000 units is about 7087 dots and fits on no page. It is printed anyway, cut at 6780,
// and each page takes one record; waiting for a page with enough room would never move the print
// on.
TEST_F(PrintTest, ARowTallerThanThePageIsCutAndEveryPageTakesThePrintOn) {
  Records(3);
  Form({{"Список", kRowPlain, 1000}, {"", kRowRepeatStart}, {"REC_STEP()", kRowPlain, 30000},
        {"", kRowBlockEnd}});
  const std::vector<Page> pages = Print();
  ASSERT_EQ(pages.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(pages[static_cast<std::size_t>(i)],
              (Page{"236,236 Список", "236,472 " + std::to_string(i + 1)}));
  // Cut at the printable bottom.
  bool cut = false;
  for (const std::string& line : printer->documents[0].pages[0]) cut |= line == "fill 236 472 836 6780 EEEEEE";
  EXPECT_TRUE(cut);
}

// The title takes 25400 units, or 6000 dots, so the heading lands at 6236 and the block would
// start at 6472, already below the limit of 6426. Page 1 therefore closes with the foot and no
// record. On page 2 the first-sheet title is gone, and record 1 gets its usual place at 472.
TEST_F(PrintTest, ATitleOfTheFirstSheetPushesTheBlockToTheNextSheet) {
  Records(120);
  Form({{"Титул", kRowPlain, 25400, 1}, {"Список", kRowPlain, 1000}, {"", kRowRepeatStart},
        {"REC_STEP()"}, {"", kRowBlockEnd}, {"Перенос", kRowPlain, 1000}, {"Итого", kRowPlain, 500, 2}});
  const std::vector<Page> pages = Print();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[0], (Page{"236,236 Титул", "236,6236 Список", "236,6472 Перенос"}));
  EXPECT_EQ(pages[1][0], "236,236 Список");
  EXPECT_EQ(pages[1][1], "236,472 1");
}

// Record 57 is already drawn when the key is seen, so it stays on the page. The foot is left out,
// and the document is still ended in the regular way.
TEST_F(PrintTest, EscEndsThePageWithoutItsFootAndTheJob) {
  WorkedExample();
  // A poll after every row drawn: 52 on page 1, then the header and records
  // 51 to 56 of page 2; Esc comes after record 57.
  for (int i = 0; i < 60; ++i) ui_->pendingKeys.push_back(i == 59 ? plat::kVkEscape : 'x');
  const std::vector<Page> pages = Print();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], Page1());
  EXPECT_EQ(pages[1], Expect({"236,236 Список"}, 51, 57, 472, 118, {}));
  EXPECT_TRUE(printer->documents[0].ended);
}

// A label is 9402 units wide, 2221 dots, so the second column starts at 236 + 2221 = 2457. Its two
// rows are 236 high; the 6544 dots between top and bottom hold 27 labels down, which makes 54 a
// page and leaves 46 for the second.
TEST_F(PrintTest, LabelsFillTwoAcrossAndStopWithTheData) {
  Records(100);
  Form({{"REC_STEP()", kRowPlain, 500, 0, 0, 9402}, {"x", kRowPlain, 500, 0, 0, 9402}});
  form.m_count = 1;
  form.m_margins = form.m_formMargins = {1000, 1000, 1200, 1000};
  const std::vector<Page> pages = Print();
  ASSERT_EQ(pages.size(), 2u);
  // Each label: its number and the "x" row.
  EXPECT_EQ(pages[0].size(), 2u * 54);
  EXPECT_EQ(pages[1].size(), 2u * 46);
  EXPECT_EQ(pages[0][0], "236,236 1");
  EXPECT_EQ(pages[0][2], "2457,236 2");
  // Each label adds two entries to the page, so label n of a page starts at index 2 * (n - 1):
  // label 54 is at 106, and record 100, the 46th on its page, at 90.
  EXPECT_EQ(pages[0][4], "236,472 3");
  EXPECT_EQ(pages[0][106], "2457,6372 54");
  EXPECT_EQ(pages[1][90], "2457,5428 100");
}

TEST_F(PrintTest, FramesDrawThePrintableRectangle) {
  // Styles 1 to 3 differ only in the pen. Style 4 draws a second frame 12 dots inside the first.
  struct Case {
    int style;
    std::vector<std::string> lines;
  } cases[] = {{1, {"pen 000000 6 solid", "frame 236 236 4725 6780"}},
               {2, {"pen 000000 6 dotted", "frame 236 236 4725 6780"}},
               {3, {"pen 000000 12 solid", "frame 236 236 4725 6780"}},
               {4, {"pen 000000 6 solid", "frame 236 236 4725 6780", "frame 248 248 4713 6768"}}};
  WorkedExample(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Again();
    form.m_formFrame = static_cast<std::int16_t>(c.style);
    Print();
    const auto& lines = printer->documents.back().pages.back();
    std::vector<std::string> frame;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("frame ", 0) == 0) {
        // The pen is the call recorded just before the first frame, so it is picked up once; a
        // second frame adds only its own line.
        if (frame.empty()) frame.push_back(lines[i - 1]);
        frame.push_back(lines[i]);
      }
    EXPECT_EQ(frame, c.lines);
  }
}

// The preview does not know the page count in advance. After a page is drawn, maxPage is one
// higher while data remain, hence 2 and then 3, and it stays at 3 once page 3 has used up the
// records.
TEST_F(PrintTest, ThePreviewAsksPageByPageAndGoesOnPastTheData) {
  WorkedExample();
  plat::RecordingSurface dc(600, 600, true);
  CPrintInfo info;
  info.preview = true;
  ASSERT_TRUE(view_->OnPreparePrinting(info));
  view_->OnBeginPrinting(dc, info);
  const int highest[] = {2, 3, 3};
  for (int page = 1; page <= 3; ++page) {
    info.curPage = page;
    view_->OnPrepareDC(dc, info);
    EXPECT_TRUE(info.continuePrinting);
    view_->OnPrint(dc, info);
    EXPECT_EQ(info.maxPage, highest[page - 1]) << page;
  }
  // Past the last page the preparation still lets the preview continue instead of closing it.
  view_->OnPrepareDC(dc, info);
  EXPECT_TRUE(info.continuePrinting);
  view_->m_pageGuides = true;
  dc.calls.clear();
  info.curPage = 1;
  view_->OnPrint(dc, info);
  EXPECT_EQ(dc.Lines("line ").size() >= 4, true);
  EXPECT_EQ(dc.calls[1], "pen 000000 6 dotted");
  // A preview marked for reopening posts its own command when it ends.
  view_->m_reopenPreview = true;
  view_->OnEndPrinting(info);
  EXPECT_EQ(widget.posted, std::vector<int>{kCmdFilePrintPreview});
}

// The title serves one job and is cleared afterwards, so the next print does not inherit it. A
// refused document must leave the form on page 1 and the window on its row, with no second
// progress box.
TEST_F(PrintTest, TheJobNamesItsDocumentAndEndsCleanlyWhenRefused) {
  WorkedExample(3);
  SetSysVarText(SysVar::PRT_TITLE, "Ведомость");
  Print();
  ASSERT_EQ(printer->documents.size(), 1u);
  EXPECT_EQ(printer->documents[0].title, "Ведомость");
  EXPECT_EQ(SysVarText(SysVar::PRT_TITLE), "");

  printer->refuseDocuments = true;
  window_->SetCurrentRow(1);
  form.m_linkedRow = 1;
  EXPECT_EQ(Print(), std::vector<Page>{});
  EXPECT_EQ(form.m_currentPage, 1);
  EXPECT_EQ(window_->m_curRow, 1);
  EXPECT_TRUE(ui_->progressBoxes.size() == 1u);
}

namespace {

// The record numbers the grid lines of a page show, in order.
std::vector<int> GridRecords(const std::vector<std::string>& lines) {
  std::vector<int> out;
  for (const std::string& line : lines) {
    // Keeps only text calls; the text is what stands between the first quote and the closing one.
    // Four characters with a leading digit mark a record number, which passes over the heading and
    // other cells.
    if (line.rfind("text ", 0) != 0) continue;
    const std::size_t q = line.find('\'');
    const std::string text = line.substr(q + 1, line.size() - q - 2);
    if (text.size() == 4 && std::isdigit(static_cast<unsigned char>(text[0])))
      out.push_back(std::atoi(text.c_str()));
  }
  return out;
}

}  // namespace

// The table under the form is drawn as a grid and not through form rows. The form is built in the
// first round and reused in the second, which starts at page 2. The 130 records split into 64 + 64
// + 2, giving three pages, or two that begin with record 65.
TEST_F(PrintTest, UnderTheGeneralFormTheTablePrintsBelowTheHeaderOnEveryPage) {
  for (const int start : {1, 2}) {
    SCOPED_TRACE(start);
    SetSysVar(SysVar::Pg_Start, CValue(start));
    if (start == 1) {
      Records(130);
      window_->m_rowHeight = 100;
      Form({{"Шапка"}, {"", kRowRepeatStart}});
      form.m_linkedFont = true;
      form.m_font.height = -16;
    } else {
      Again();
    }
    RunPrintJob(*view_);
    const auto& doc = printer->documents.back();
    ASSERT_EQ(doc.pages.size(), start == 1 ? 3u : 2u);
    std::vector<int> seen;
    const std::vector<Page> rows = RowsOf(doc);
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
      EXPECT_EQ(rows[p].front(), "236,236 Шапка");
      const std::vector<int> page = GridRecords(doc.pages[p]);
      seen.insert(seen.end(), page.begin(), page.end());
    }
    // 64 rows a page below the header; the first page only laid out from page 2 on.
    std::vector<int> expected;
    for (int i = start == 1 ? 1 : 65; i <= 130; ++i) expected.push_back(i);
    EXPECT_EQ(seen, expected);
    EXPECT_DOUBLE_EQ(form.m_scale, 1.0);
    EXPECT_EQ(form.m_linkedRowHeight, 100);
  }
}

TEST_F(PrintTest, TheLookAheadTakesTheLastRecordsAndTheFootContinuesOnTheNextSheet) {
  // The foot reserves F and L (472 units): the limit is 6308, and record 50
  // does not fit. The rest of the data (records 50 and 51) fits into the
  // space of L, so both print; F still fits below them, L does not and
  // starts the next sheet.
  Records(51);
  Form({{"Список", kRowPlain, 1000}, {"", kRowRepeatStart}, {"REC_STEP()"}, {"", kRowBlockEnd},
        {"Перенос", kRowPlain, 1000}, {"Итого", kRowPlain, 1000, 2}});
  const std::vector<Page> pages = Print();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], Expect({"236,236 Список"}, 1, 51, 472, 118, {"236,6490 Перенос"}));
  // The foot at 6490 ends at 6726, inside the bottom of 6780, but another 236 for the last-sheet
  // row would reach 6962. That row moves on alone, without the heading or the foot.
  EXPECT_EQ(pages[1], (Page{"236,236 Итого"}));
}

// The block form has margins of its own: 500 units are 118 dots, so its text and frame begin at
// 118, outside the form's own area at 236. Its text comes last on each page.
TEST_F(PrintTest, TheBlockFormPrintsOnEverySheetInsideItsFrame) {
  WorkedExample();
  form.m_blockForm = true;
  form.m_blockMargins = {500, 500, 500, 500};
  form.m_blockFrame = 1;
  // The row is put together by hand: the cells it starts with are dropped, row and cell are both
  // given their owner, and the row end is completed only after the cell is in place.
  CBlankRow& row = form.m_blockRows.emplace_back();
  row.m_pOwner = &form;
  row.m_cells.clear();
  CBlankCell& cell = row.m_cells.emplace_back();
  cell.m_pOwner = &form;
  cell.m_bkColor = 0xEEEEEE;
  cell.m_text = plat::Utf8ToAnsi("Штамп");
  row.EnsureRowEnd();
  const std::vector<Page> pages = Print();
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].back(), "118,118 Штамп") << i;
    const auto& lines = printer->documents[0].pages[i];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "frame 118 118 4843 6898"), lines.end()) << i;
  }
}

// With no foot to reserve there is room for 53 records a page (472 + 53 * 118 = 6726), so 120 need
// three pages. The check on the count catches a block that goes on repeating after the data have
// ended.
TEST_F(PrintTest, ABlockEndingAtTheFormsLastRowPrintsThatRowAndStopsWithTheData) {
  // No '@' row: the record row is the block's last row and the form's.
  Records(120);
  Form({{"Список", kRowPlain, 1000}, {"", kRowRepeatStart}, {"REC_STEP()"}});
  const std::vector<Page> pages = Print();
  ASSERT_EQ(pages.size(), 3u);  // not the empty pages up to the last page number
  // Every page opens with the header; the records follow, each once.
  std::vector<std::string> records;
  for (const Page& page : pages) {
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.front().substr(page.front().find(' ') + 1), "Список");
    // Skips the heading and cuts off the position before the first space, so the comparison covers
    // the order and number of the records, not their places.
    for (std::size_t i = 1; i < page.size(); ++i)
      records.push_back(page[i].substr(page[i].find(' ') + 1));
  }
  std::vector<std::string> want;
  for (int i = 1; i <= 120; ++i) want.push_back(std::to_string(i));
  EXPECT_EQ(records, want);
}
