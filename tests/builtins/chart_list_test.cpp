// The delivered list of the chart of accounts, printed in the form's print
// order over a table window of ten rows: the headings once, the block row
// once a row of the walk (its last cell steps the walk), and the count of
// the selected rows only when rows are selected.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ProcessingWindow.h"
#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tests/builtins/report_fixture.h"

using namespace bitest;

namespace {

class ChartListTest : public ReportBiTest {
 protected:
  void SetUp() override {
    ReportBiTest::SetUp();
    GetTable(CBlankItemHandler::kBase)->Close();
    for (const char* file : {"BLANKS.DBF", "BLANKS.NTX", "BLANKS_.NTX", "BLROWS.DBF", "BLROWS.DBT",
                             "BLROWS.NTX"})
      std::filesystem::copy_file(std::filesystem::path(TESK_DATA_DIR) / file, dir_ / file,
                                 std::filesystem::copy_options::overwrite_existing);
    CDbTable* heads = GetTable(CBlankHeadHandler::kBase);
    heads->m_pHandler = new CBlankHeadHandler;
    ASSERT_NE(heads->Open(Path("BLANKS"), "BLANKS", true, false, 1), 0);
    ASSERT_NE(GetTable(CBlankItemHandler::kBase)->Open(Path("BLROWS"), "BLROWS", true, false, 1), 0);
    ASSERT_TRUE(heads->Seek(BlankSeekKey(*heads, 0, "2501")));
    ASSERT_TRUE(BlankHeads()->LoadBlank(form));
  }

  // The texts of the rows the print order gives, a row's cells joined by
  // "|", each row evaluated as it is printed.
  std::vector<std::string> Print(CTblWnd& data) {
    std::string caption;
    data.GetCaption(caption, 1);
    form.m_pLinked = &data;
    form.m_open = true;
    Place(form);
    {
      CProcessingWindow processing(&data);
      EXPECT_TRUE(Eval(form.m_entryCode).IsEmpty());
    }
    std::vector<std::string> printed;
    form.m_curRow = 0;
    for (int i = 0; i < 40; ++i) {
      bool end = false;
      const int r = form.NextPrintRow(false, &end, i == 0, nullptr, nullptr, nullptr);
      if (r < 0) break;
      CBlankRow& row = form.m_rows[static_cast<std::size_t>(r)];
      row.Evaluate();
      std::string line;
      for (const CBlankCell& c : row.m_cells) {
        if (c.IsRowEnd()) continue;
        if (!line.empty()) line += '|';
        line += plat::Trim(c.m_kind == kCellText ? c.m_text : c.m_result);
      }
      printed.push_back(line);
      if (end) break;
    }
    return printed;
  }
};

}  // namespace

TEST_F(ChartListTest, EveryRowOfTheWalkIsPrintedOnceAfterTheHeadings) {
  CTblWnd& data = Data();
  data.m_curRow = 4;
  const std::vector<std::string> printed = Print(data);
  ASSERT_EQ(printed.size(), 12u);
  EXPECT_EQ(printed[0].substr(0, 5), "Data|");
  EXPECT_EQ(printed[1], "H0|H3");
  for (int i = 0; i < 10; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%02d", i + 1);
    EXPECT_EQ(printed[static_cast<std::size_t>(i) + 2], std::string(code) + "|x" + code + "|");
  }
}

TEST_F(ChartListTest, TheSelectedRowsArePrintedWithTheirCount) {
  CTblWnd& data = Data();
  for (int row : {2, 5}) data.SelectRow(row);
  const std::vector<std::string> printed = Print(data);
  ASSERT_EQ(printed.size(), 5u);
  EXPECT_EQ(printed[2], "03|x03|");
  EXPECT_EQ(printed[3], "06|x06|");
  EXPECT_EQ(printed[4], std::string(plat::Utf8ToAnsi("Всего счетов:")) + "|2");
}
