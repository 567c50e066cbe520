// Cutting a long text into pieces that each fit a cell, measured on the
// printer: lines wrapped after a blank, lines counted per piece, borders
// narrowing the box, and never a hang on a cell too narrow for a character.
#include <gtest/gtest.h>

#include "platform/RecordingSurface.h"
#include "tests/forms/blank_window_fixture.h"

using namespace blanktest;

namespace {

std::vector<std::string> Pieces(const CValue& v) {
  std::vector<std::string> out;
  for (int i = 0; i < v.ArrayCount(); ++i) out.push_back(v.ArrayItem(i)->String());
  return out;
}

class BlankTextFitTest : public BlankWindowTest {
 protected:
  void SetUp() override {
    BlankWindowTest::SetUp();
    // 96 dpi with the screen at 96: one screen pixel is one dot.
    printer->dpi = 96;
    printer->charWidth = 10;
    printer->charHeight = 20;
    GiveSpecRows(wnd, {{"cell", kRowPlain, 0, 0, "", 1200}});
    wnd.m_linkedFont = false;
    cell().m_width = 2540;
  }
  CBlankCell& cell() { return wnd.m_rows[0].m_cells[0]; }
  std::vector<std::string> Split(const std::string& text) {
    wnd.m_pEvalCell = &cell();
    wnd.m_pEvalRow = &wnd.m_rows[0];
    CValue result;
    wnd.SplitTextToCells(text, result);
    wnd.m_pEvalCell = nullptr;
    wnd.m_pEvalRow = nullptr;
    return Pieces(result);
  }
};

}  // namespace

TEST_F(BlankTextFitTest, ATextIsCutIntoPiecesOfTheCellsLines) {
  using V = std::vector<std::string>;
  // The box is 91 x 42 dots: 9 characters a line, 2 lines a piece.
  EXPECT_EQ(Split("one two three four five"), (V{"one two three ", "four five"}));
  EXPECT_EQ(Split("ab\r\ncd\r\n\r\nef"), (V{"ab\r\ncd\r\n", "\r\nef\r\n"}));
  EXPECT_EQ(Split("1\r\n2\r\n3\r\n4\r\n5"), (V{"1\r\n2\r\n", "3\r\n4\r\n", "5\r\n"}));
  EXPECT_EQ(Split(""), V{});
  wnd.m_rows[0].m_height = 800;  // one line a piece
  EXPECT_EQ(Split("abcdefghijklmnop"), (V{"abcdefghi", "jklmnop"}));
}

TEST_F(BlankTextFitTest, BordersNarrowTheBox) {
  using V = std::vector<std::string>;
  cell().m_borders = 15;
  cell().m_lineType = 2;  // thick: 89 x 40, 8 characters, 2 lines
  EXPECT_EQ(Split("abcdefghijklmnopqrs"), (V{"abcdefghijklmnop", "qrs"}));
  cell().m_lineType = 3;  // double: 87 x 38, 8 characters, 1 line
  EXPECT_EQ(Split("abcdefghijklmnopqrs"), (V{"abcdefgh", "ijklmnop", "qrs"}));
}

TEST_F(BlankTextFitTest, ACellNarrowerThanACharacterTakesOneALine) {
  cell().m_width = 20;
  EXPECT_EQ(Split("abc"), (std::vector<std::string>{"ab", "c"}));
}

TEST_F(BlankTextFitTest, NothingOutsideACellsEvaluationOrWithoutAPrinter) {
  CValue result;
  wnd.SplitTextToCells("abc", result);
  EXPECT_EQ(result.ArrayCount(), 0);
  EXPECT_NE(result.ArrayPtr(), nullptr);
  printer->present = false;
  EXPECT_TRUE(Split("abc").empty());
}

TEST(BlankTextFit, TabsAdvanceToTheirStops) {
  plat::RecordingSurface dc(96, 96);
  dc.charWidth = 10;
  int widths[256];
  for (int& w : widths) w = 10;
  EXPECT_EQ(FitTextChars(dc, plat::LogFont{}, "a\tb", 25, widths, 10), 2);
  EXPECT_EQ(FitTextChars(dc, plat::LogFont{}, "abc", 30, widths, 10), 3);
  EXPECT_EQ(FitTextChars(dc, plat::LogFont{}, "abc", 5, widths, 10), 0);
  for (char c : {'\t', '\r', ' ', ','}) EXPECT_TRUE(IsWrapChar(c));
  EXPECT_FALSE(IsWrapChar('a'));
}
