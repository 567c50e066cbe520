// A form printed into an RTF file: its pages written in one pass with one
// page break between pages, the rows of earlier pages left out, the status
// box naming the file; and the files read by LibreOffice Writer: every
// text in its cell, in Cyrillic, with as many pages as the printout.
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/RtfWriter.h"
#include "tests/forms/office_convert.h"
#include "tests/forms/print_fixture.h"

using namespace printtest;
namespace fs = std::filesystem;

namespace {

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class RtfPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    out_ = fs::path(TESK_BUILD_DIR) / ("rtf_print_" + std::to_string(::getpid()));
    fs::remove_all(out_);
    fs::create_directories(out_);
    SetSysVarLogical(SysVar::To_File, true);
  }
  void TearDown() override {
    SetSysVarLogical(SysVar::To_File, false);
    fs::remove_all(out_);
    PrintTest::TearDown();
  }
  // Prints the form into name; its text.
  std::string PrintTo(const char* name) {
    ui_->fileAnswers.push_back(plat::ProgramPath((out_ / name).string()));
    RunPrintJob(*view_);
    return officetest::Read(out_ / name);
  }
  fs::path out_;
};

}  // namespace

TEST_F(RtfPrintTest, TheWorkedExampleIsOneFileOfThreePages) {
  WorkedExample();
  const std::string rtf = PrintTo("list.rtf");
  EXPECT_TRUE(printer->documents.empty());  // nothing went to the printer
  EXPECT_EQ(Occurrences(rtf, "{\\pard\\fs2\\sl-20\\slmult0\\par\\page}"), 2);
  const std::string end = "{\\pard\\fs2\\sl-20\\slmult0\\par}}";
  EXPECT_EQ(rtf.substr(rtf.size() - end.size()), end);
  EXPECT_EQ(rtf.find("\\page}{\\pard\\fs2\\sl-20\\slmult0\\par}}"), std::string::npos);
  EXPECT_EQ(Occurrences(rtf, "\\trrh-567"), 3 + 3);      // H and F on every sheet
  EXPECT_EQ(Occurrences(rtf, "\\trrh-283"), 120 + 1);    // D for every record, L once
  EXPECT_NE(rtf.find(" 120\\cell"), std::string::npos);
  ASSERT_EQ(ui_->progressBoxes.size(), 1u);
  const std::vector<std::string>& texts = ui_->progressBoxes[0].texts;
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(texts.end() - 4, texts.end()),
            (std::vector<std::string>{plat::ProgramPath((out_ / "list.rtf").string()),
                                      plat::Utf8ToAnsi("Лист 1"), plat::Utf8ToAnsi("Лист 2"),
                                      plat::Utf8ToAnsi("Лист 3")}));
  EXPECT_EQ(SysVarText(SysVar::LASTRTF), plat::ProgramPath((out_ / "list.rtf").string()));

  // From page 2: page 1's rows are not written.
  SetSysVar(SysVar::Pg_Start, CValue(2));
  Again();
  const std::string from2 = PrintTo("from2.rtf");
  EXPECT_EQ(from2.find(" 50\\cell"), std::string::npos);
  EXPECT_NE(from2.find(" 51\\cell"), std::string::npos);
  EXPECT_EQ(Occurrences(from2, "\\page}"), 1);

  // A cancelled dialog prints nothing.
  Again();
  ui_->fileAnswers.push_back("");
  RunPrintJob(*view_);
  EXPECT_FALSE(form.m_rtfOutput);
}

TEST_F(RtfPrintTest, LibreOfficeReadsThePrintoutAsPrinted) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  WorkedExample();
  PrintTo("list.rtf");
  // Texts of the writer itself: the golden cells, Cyrillic in the ANSI set,
  // line feeds.
  {
    CRtfWriter w;
    ui_->fileAnswers.push_back(plat::ProgramPath((out_ / "texts.rtf").string()));
    ASSERT_TRUE(w.Open());
    form.m_linkedFont = false;
    form.m_font = plat::LogFont{};
    form.m_font.height = 100;
    std::snprintf(form.m_font.faceName, sizeof form.m_font.faceName, "%s", "Arial");
    w.Reset();
    w.BeginDocument(form);
    CBlankRow row;
    row.m_pOwner = &form;
    CBlankCell cell;
    cell.m_pOwner = &form;
    cell.m_font = form.m_font;
    cell.m_width = 9000;
    for (const char* text : {"Я{a}\\b", "Съешь ещё этих мягких булок", "ab\ncd\n5x"}) {
      int right = 0;
      w.BeginBlankRow(row, 118);
      w.AddBlankCell(plat::Utf8ToAnsi(text), cell, right, 0);
      w.EndRow();
    }
    ASSERT_TRUE(w.Finish());
  }
  ASSERT_TRUE(officetest::Convert({out_ / "list.rtf", out_ / "texts.rtf"}, "txt", out_));
  ASSERT_TRUE(officetest::Convert({out_ / "list.rtf"}, "pdf", out_));

  const std::string list = officetest::Read(out_ / "list.txt");
  EXPECT_EQ(Occurrences(list, "Перенос"), 3);
  EXPECT_EQ(Occurrences(list, "Итого"), 1);
  std::size_t at = list.find("Список");
  EXPECT_NE(at, std::string::npos);
  for (int i = 1; i <= 120 && at != std::string::npos; ++i) {
    at = list.find("\n" + std::to_string(i) + "\n", at);
    EXPECT_NE(at, std::string::npos) << i;
  }
  EXPECT_LT(list.find("Перенос"), list.rfind("Итого"));
  EXPECT_EQ(officetest::PdfPages(out_ / "list.pdf"), 3);

  const std::string texts = officetest::Read(out_ / "texts.txt");
  for (const char* text : {"Я{a}\\b", "Съешь ещё этих мягких булок", "ab", "cd", "5x"})
    EXPECT_NE(texts.find(text), std::string::npos) << text << " in " << texts;
}

TEST_F(RtfPrintTest, TwoFullSheetsStayTwoPagesInLibreOffice) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  // A row of every sheet and a block over 108 records: 54 records a sheet,
  // each ending 3 mm above the bottom margin.
  Records(108);
  Form({{"Шапка", kRowPlain, 450}, {"", kRowRepeatStart}, {"REC_STEP()"}, {"", kRowBlockEnd}});
  const std::string rtf = PrintTo("full.rtf");
  EXPECT_NE(rtf.find(" 54\\cell\\row\\pard }{\\pard\\fs2\\sl-20\\slmult0\\par\\page}"), std::string::npos);
  EXPECT_EQ(Occurrences(rtf, "\\page}"), 1);
  ASSERT_TRUE(officetest::Convert({out_ / "full.rtf"}, "pdf", out_));
  EXPECT_EQ(officetest::PdfPages(out_ / "full.pdf"), 2);
}
