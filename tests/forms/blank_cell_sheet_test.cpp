// The cell parameters sheet of the form designer, worked through its client
// as the headless answers play it: one cell, a group of cells, and the form
// view's command.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/BlankView.h"
#include "forms/CellParamSheet.h"
#include "platform/CodePage.h"
#include "platform/HeadlessWndDialogs.h"
#include "platform/StringTable.h"
#include "tests/forms/blank_window_fixture.h"
#include "tests/forms/dib_bmp.h"

using namespace blanktest;

namespace {

using Sheet = plat::ICellParamSheetClient;
// Red is in the low byte, as in a Windows COLORREF.
constexpr std::uint32_t kRed = 0x0000FF;

class BlankCellSheetTest : public BlankWindowTest {
 protected:
  void SetUp() override {
    BlankWindowTest::SetUp();
    dibtest::Pic pic;
    pic.pixels = {0, 0, 255, 0};
    bmp = dibtest::WriteFile("cell.bmp", dibtest::FileOf(pic));
    // Starts with the BMP signature but ends after four bytes, so a test of the signature alone
    // would take it for a picture.
    broken = dibtest::WriteFile("cell_broken.bmp", {'B', 'M', 0, 0});
  }
  void TearDown() override {
    for (const std::string& p : {bmp, broken}) std::filesystem::remove(p);
    BlankWindowTest::TearDown();
  }
  // One row of cells of the given kinds: width 2540, white, no borders;
  // the first a result cell "2+3", a picture shows bmp.
  std::vector<CBlankCell*> Cells(std::vector<std::uint8_t> kinds) {
    GiveSpecRows(wnd, {{""}});
    CBlankRow& row = wnd.m_rows[0];
    row.m_cells.clear();
    for (std::uint8_t kind : kinds) {
      CBlankCell& c = row.m_cells.emplace_back();
      c.m_pOwner = &wnd;
      c.m_kind = kind;
      c.m_text = "text";
      if (kind == kCellPicture) {
        // A picture cell keeps the path of its file in m_formula, beside the loaded picture.
        c.m_formula = bmp;
        c.m_picture.Load(bmp);
      }
    }
    row.m_cells.front().m_formula = kinds.front() == kCellPicture ? bmp : "2+3";
    row.EnsureRowEnd();
    std::vector<CBlankCell*> cells;
    // Pointers are taken after EnsureRowEnd, when nothing more is added, since adding cells can
    // move the earlier ones. The loop runs over the kinds asked for, not over m_cells. The flag is
    // cleared last, so a 1 seen later comes from the edit.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      row.m_cells[i].m_textChanged = 0;
      cells.push_back(&row.m_cells[i]);
    }
    return cells;
  }
  // The answer has to be queued before EditCells, which runs the sheet and returns only when it is
  // closed. The answer works the controls; returning true stands for OK, false for Cancel.
  bool Edit(std::vector<CBlankCell*>& cells, std::function<bool(Sheet&)> answer) {
    dialogs->cellSheetAnswers.push_back(std::move(answer));
    return CClParam::EditCells(cells);
  }
  // Empties the list as it reads it, so a call gives only the messages since the last one.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(m.text);
    ui_->messages.clear();
    return out;
  }
  // The captions come in the ANSI code page and are converted, as the expected texts here are
  // UTF-8.
  static std::vector<std::string> Captions(const Sheet& d) {
    std::vector<std::string> out;
    for (int page : d.Pages()) out.push_back(plat::AnsiToUtf8(d.PageCaption(page)));
    return out;
  }
  // Looks an item up by its colour, so the tests do not depend on the order of the list; -1 if the
  // colour is not in it.
  static int ItemOf(const std::vector<std::uint32_t>& items, std::uint32_t colour) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == colour) return static_cast<int>(i);
    return -1;
  }
  plat::ScopedHeadlessWndDialogs dialogs;
  std::string bmp;
  std::string broken;
};

}  // namespace

TEST_F(BlankCellSheetTest, OneCellIsEditedPageByPage) {
  struct Case {
    const char* name;
    std::function<void(CBlankCell&)> before;  // the cell's start beyond the common one
    std::function<bool(Sheet&)> answer;
    bool ok;
    std::function<void(const CBlankCell&)> check;
    std::vector<std::string> messages;
  };
  const std::string notBmp = plat::LoadTemplate(2344, {broken});
  const Case cases[] = {
      {"opens on the cell; Cancel keeps it", nullptr,
       [](Sheet& d) {
         EXPECT_EQ(Captions(d),
                   (std::vector<std::string>{"Параметры", "Выравнивание", "Рамка", "Заливка"}));
         // Widths are kept in hundredths of a millimetre: 2540 is shown as 25.40.
         EXPECT_EQ(d.Text(Sheet::kSizePage, Sheet::kWidth), "25.40");
         // The sheet counts all lines of the cell, m_extraRows only those beyond the first, so 0
         // is shown as 1.
         EXPECT_EQ(d.Text(Sheet::kSizePage, Sheet::kLines), "1");
         EXPECT_EQ(d.Text(Sheet::kPropPage, Sheet::kFormula), "2+3");
         EXPECT_EQ(d.Choice(Sheet::kDisplay), 1);
         EXPECT_EQ(d.Choice(Sheet::kType), 0);
         EXPECT_FALSE(d.FormulaReadOnly());
         EXPECT_TRUE(d.Checked(Sheet::kNoBorder));
         d.Activate(Sheet::kSizePage);
         EXPECT_TRUE(d.IsEnabled(Sheet::kLines));
         // With one cell there is nothing to spread a value to, so the apply box is disabled.
         EXPECT_FALSE(d.IsEnabled(Sheet::kApplyWidth));
         // Typed but followed by Cancel, so the width must still be 2540 afterwards.
         d.Typed(Sheet::kSizePage, Sheet::kWidth, "30");
         return false;
       },
       false,
       [](const CBlankCell& c) {
         EXPECT_EQ(c.m_width, 2540);
         EXPECT_EQ(c.m_textChanged, 0);
       },
       {}},
      {"size, lines, alignment and display", nullptr,
       [](Sheet& d) {
         d.Activate(Sheet::kSizePage);
         d.Typed(Sheet::kSizePage, Sheet::kWidth, "30");
         d.Typed(Sheet::kSizePage, Sheet::kLines, "3");
         d.Chosen(Sheet::kHAlign, 1);
         d.Chosen(Sheet::kVAlign, 1);
         // Display 2 turns kCellResult into kCellTextResult and leaves the formula alone. Display
         // 1 stands for kCellResult.
         d.Chosen(Sheet::kDisplay, 2);
         return true;
       },
       true,
       [](const CBlankCell& c) {
         EXPECT_EQ(c.m_width, 3000);
         EXPECT_EQ(c.m_extraRows, 2);
         EXPECT_EQ(c.m_hAlign, 1);
         EXPECT_EQ(c.m_vAlign, 1);
         EXPECT_EQ(c.m_kind, kCellTextResult);
         EXPECT_EQ(c.m_formula, "2+3");
         EXPECT_EQ(c.m_textChanged, 1);
       },
       {}},
      {"0.4 mm refused on its page, 0,5 mm taken", nullptr,
       [](Sheet& d) {
         d.Typed(Sheet::kSizePage, Sheet::kWidth, "0.4");
         int page = 0, refused = 0;
         // Ok is called from inside the answer to see the refusal while the sheet stays open. It
         // names the page and the control at fault; either pointer may be null, as below.
         EXPECT_FALSE(d.Ok(&page, &refused));
         EXPECT_EQ(page, Sheet::kSizePage);
         EXPECT_EQ(refused, Sheet::kWidth);
         d.Typed(Sheet::kSizePage, Sheet::kWidth, "501");
         EXPECT_FALSE(d.Ok(nullptr, nullptr));
         // The lower limit itself is accepted, and a comma works as the decimal sign: 0,5 mm is
         // stored as 50.
         d.Typed(Sheet::kSizePage, Sheet::kWidth, "0,5");
         return true;
       },
       true, [](const CBlankCell& c) { EXPECT_EQ(c.m_width, 50); },
       {plat::LoadTemplate(2341, {"0.5", "500"}), plat::LoadTemplate(2341, {"0.5", "500"})}},
      {"0 and 61 lines and a text refused", nullptr,
       [](Sheet& d) {
         int refused = 0;
         // Below the range, above it and not a number: all three get the same message with the
         // limits 1 and 60. The 60 typed afterwards is stored as 59 extra rows.
         for (const char* lines : {"0", "61", "x"}) {
           d.Typed(Sheet::kSizePage, Sheet::kLines, lines);
           EXPECT_FALSE(d.Ok(nullptr, &refused));
           EXPECT_EQ(refused, Sheet::kLines);
         }
         d.Typed(Sheet::kSizePage, Sheet::kLines, "60");
         return true;
       },
       true, [](const CBlankCell& c) { EXPECT_EQ(c.m_extraRows, 59); },
       std::vector<std::string>(3, plat::LoadTemplate(2340, {1, 60}))},
      {"a formula too long refused", nullptr,
       [](Sheet& d) {
         // One character over the limit, which the message gives as 255.
         d.Typed(Sheet::kPropPage, Sheet::kFormula, std::string(d.MaxFormulaLength() + 1, '1'));
         int page = 0, refused = 0;
         EXPECT_FALSE(d.Ok(&page, &refused));
         EXPECT_EQ(page, Sheet::kPropPage);
         EXPECT_EQ(refused, Sheet::kFormula);
         d.Typed(Sheet::kPropPage, Sheet::kFormula, "7*6");
         return true;
       },
       true, [](const CBlankCell& c) { EXPECT_EQ(c.m_formula, "7*6"); },
       {plat::LoadTemplate(2342, {255})}},
      {"a picture chosen", nullptr,
       [this](Sheet& d) {
         // Queued first, because choosing the picture type asks for the file at once.
         ui_->fileAnswers.push_back(bmp);
         d.Chosen(Sheet::kType, 1);
         EXPECT_EQ(d.Text(Sheet::kPropPage, Sheet::kFormula), bmp);
         EXPECT_TRUE(d.FormulaReadOnly());
         // The formula now holds the file's path and is read-only, so typing has no effect.
         d.Typed(Sheet::kPropPage, Sheet::kFormula, "typed over");
         EXPECT_EQ(d.Text(Sheet::kPropPage, Sheet::kFormula), bmp);
         return true;
       },
       true,
       [this](const CBlankCell& c) {
         EXPECT_EQ(c.m_kind, kCellPicture);
         EXPECT_EQ(c.m_formula, bmp);
         EXPECT_TRUE(c.m_picture.IsLoaded());
       },
       {}},
      {"a file that is no BMP: the type stays", nullptr,
       [this](Sheet& d) {
         // The file cannot be loaded, so the type goes back to ordinary, the formula stays open
         // for typing and a message is shown. The cancelled choice that follows adds no second
         // message.
         ui_->fileAnswers.push_back(broken);
         d.Chosen(Sheet::kType, 1);
         EXPECT_EQ(d.Choice(Sheet::kType), 0);
         EXPECT_FALSE(d.FormulaReadOnly());
         ui_->fileAnswers.push_back("");  // Cancel
         d.Chosen(Sheet::kType, 1);
         EXPECT_EQ(d.Choice(Sheet::kType), 0);
         return true;
       },
       true,
       [](const CBlankCell& c) {
         EXPECT_EQ(c.m_kind, kCellResult);
         EXPECT_EQ(c.m_formula, "2+3");
         EXPECT_FALSE(c.m_picture.IsLoaded());
       },
       {notBmp}},
      {"a picture set back to ordinary frees its picture",
       [this](CBlankCell& c) {
         // Set up by hand as a loaded picture cell, so there is a picture to free when the type
         // changes.
         c.m_kind = kCellPicture;
         c.m_formula = bmp;
         c.m_picture.Load(bmp);
       },
       [](Sheet& d) {
         EXPECT_EQ(d.Choice(Sheet::kType), 1);
         EXPECT_EQ(d.Choice(Sheet::kDisplay), 0);
         EXPECT_TRUE(d.FormulaReadOnly());
         // Going back to ordinary opens the formula for typing again, so this has to come before
         // the new formula is typed.
         d.Chosen(Sheet::kType, 0);
         EXPECT_FALSE(d.FormulaReadOnly());
         d.Typed(Sheet::kPropPage, Sheet::kFormula, "1");
         d.Chosen(Sheet::kDisplay, 1);
         return true;
       },
       true,
       [](const CBlankCell& c) {
         EXPECT_EQ(c.m_kind, kCellResult);
         EXPECT_EQ(c.m_formula, "1");
         EXPECT_FALSE(c.m_picture.IsLoaded());
       },
       {}},
      {"around, then the bottom cleared", nullptr,
       [](Sheet& d) {
         d.Activate(Sheet::kBorderPage);
         EXPECT_FALSE(d.IsEnabled(Sheet::kApplyBorders));
         // Around stands for the four sides together: it ticks them all and clears the no border
         // box.
         d.CheckSet(Sheet::kAround, true);
         for (int side : {Sheet::kTop, Sheet::kRight, Sheet::kBottom, Sheet::kLeft})
           EXPECT_TRUE(d.Checked(side));
         EXPECT_FALSE(d.Checked(Sheet::kNoBorder));
         // Around needs all four sides, so it is cleared too. The bottom is the bit of value 1,
         // and 15 without it leaves the 8 + 4 + 2 checked below.
         d.CheckSet(Sheet::kBottom, false);
         EXPECT_FALSE(d.Checked(Sheet::kAround));
         return true;
       },
       true, [](const CBlankCell& c) { EXPECT_EQ(c.m_borders, 8 + 4 + 2); }, {}},
      {"no border clears every side", [](CBlankCell& c) { c.m_borders = 15; },
       [](Sheet& d) {
         EXPECT_TRUE(d.Checked(Sheet::kAround));
         d.CheckSet(Sheet::kNoBorder, true);
         for (int side : {Sheet::kTop, Sheet::kRight, Sheet::kBottom, Sheet::kLeft, Sheet::kAround})
           EXPECT_FALSE(d.Checked(side));
         return true;
       },
       true, [](const CBlankCell& c) { EXPECT_EQ(c.m_borders, 0); }, {}},
      {"the line type chosen before a side is kept", nullptr,
       [](Sheet& d) {
         // Chosen while the cell has no side yet. Ticking the top, the bit of value 8, must not
         // put the line type back.
         d.Chosen(Sheet::kLineType, 2);
         d.CheckSet(Sheet::kTop, true);
         EXPECT_EQ(d.Choice(Sheet::kLineType), 2);
         EXPECT_FALSE(d.Checked(Sheet::kNoBorder));
         return true;
       },
       true,
       [](const CBlankCell& c) {
         EXPECT_EQ(c.m_lineType, 2);
         EXPECT_EQ(c.m_borders, 8);
       },
       {}},
      {"a custom background joins its list; pattern and text colour",
       [](CBlankCell& c) { c.m_bkColor = 0x123456; },
       [](Sheet& d) {
         d.Activate(Sheet::kFillPage);
         const auto& back = d.ColorItems(Sheet::kBackColor);
         // The 16 standard colours and the cell's own, which comes last at index 16. The text
         // colour is a standard one, so its list stays at 16.
         EXPECT_EQ(back.size(), 17u);
         EXPECT_EQ(back.back(), 0x123456u);
         EXPECT_EQ(d.SelectedItem(Sheet::kBackColor), 16);
         EXPECT_EQ(d.ColorItems(Sheet::kTextColor).size(), 16u);
         EXPECT_EQ(d.PatternItems(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
         d.ItemChosen(Sheet::kPattern, 5);
         d.ItemChosen(Sheet::kTextColor, ItemOf(d.ColorItems(Sheet::kTextColor), kRed));
         EXPECT_EQ(d.SampleText(), kRed);
         EXPECT_EQ(d.SampleBackground(), 0x123456u);
         EXPECT_EQ(d.Pattern(), 5);
         // A second visit adds nothing.
         d.Activate(Sheet::kFillPage);
         EXPECT_EQ(d.ColorItems(Sheet::kBackColor).size(), 17u);
         return true;
       },
       true,
       [](const CBlankCell& c) {
         EXPECT_EQ(c.m_bkColor, 0x123456u);
         // The text colour is stored in m_patColor, not in a field named after text.
         EXPECT_EQ(c.m_patColor, kRed);
         EXPECT_EQ(c.m_pattern, 5);
       },
       {}},
      {"\"Другой\" selects the colour chosen as a further item", nullptr,
       [this](Sheet& d) {
         d.Activate(Sheet::kFillPage);
         // The colour dialog takes its answer from this queue. The colour is not in the list, so
         // it is added as item 16 and selected.
         ui_->colorAnswers.push_back(0xABCDEF);
         d.OtherColor(Sheet::kBackOther);
         EXPECT_EQ(d.ColorItems(Sheet::kBackColor).size(), 17u);
         EXPECT_EQ(d.SelectedItem(Sheet::kBackColor), 16);
         EXPECT_EQ(d.SampleBackground(), 0xABCDEFu);
         // No value stands for Cancel, so the text colour stays 0.
         ui_->colorAnswers.push_back(std::nullopt);
         d.OtherColor(Sheet::kTextOther);
         EXPECT_EQ(d.SampleText(), 0u);
         return true;
       },
       true,
       [](const CBlankCell& c) {
         EXPECT_EQ(c.m_bkColor, 0xABCDEFu);
         EXPECT_EQ(c.m_patColor, 0u);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new row, so nothing set by one case reaches the next.
    std::vector<CBlankCell*> cells = Cells({kCellResult});
    if (c.before) {
      c.before(*cells[0]);
      // The start set by before is not an edit, so the flag is cleared once more.
      cells[0]->m_textChanged = 0;
    }
    EXPECT_EQ(Edit(cells, c.answer), c.ok);
    c.check(*cells[0]);
    EXPECT_EQ(Messages(), c.messages);
  }
}

TEST_F(BlankCellSheetTest, AGroupTakesWhatItsApplyBoxesSay) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> kinds;
    std::function<bool(Sheet&)> answer;
    std::function<void(const std::vector<CBlankCell*>&)> check;
  };
  // Makes the answer for two cases that differ only in the apply boxes. The inner function copies
  // apply, because it runs after this call has returned.
  const auto typeAll = [](bool apply) {
    return [apply](Sheet& d) {
      d.Activate(Sheet::kSizePage);
      d.Typed(Sheet::kSizePage, Sheet::kWidth, "40");
      d.Activate(Sheet::kBorderPage);
      d.CheckSet(Sheet::kAround, true);
      d.Activate(Sheet::kPropPage);
      d.Chosen(Sheet::kDisplay, 2);
      if (apply)
        for (int box : {Sheet::kApplyWidth, Sheet::kApplyBorders, Sheet::kApplyDisplay})
          d.CheckSet(box, true);
      return true;
    };
  };
  const Case cases[] = {
      {"the pages of a group",
       {kCellResult, kCellPicture, kCellText},
       [](Sheet& d) {
         // A group has the same pages as one cell, but with the parameters page last.
         EXPECT_EQ(Captions(d),
                   (std::vector<std::string>{"Выравнивание", "Рамка", "Заливка", "Параметры"}));
         for (int page : d.Pages()) d.Activate(page);
         for (int box : {Sheet::kApplyWidth, Sheet::kApplyHAlign, Sheet::kApplyVAlign,
                         Sheet::kApplyDisplay, Sheet::kApplyBorders, Sheet::kApplyLineType,
                         Sheet::kApplyBack, Sheet::kApplyText, Sheet::kApplyPattern})
           EXPECT_TRUE(d.IsEnabled(box)) << box;
         // Lines, formula and type belong to a single cell and are closed for a group. The display
         // stays open, as not all of the cells are pictures.
         EXPECT_FALSE(d.IsEnabled(Sheet::kLines));
         EXPECT_TRUE(d.FormulaReadOnly());
         EXPECT_FALSE(d.IsEnabled(Sheet::kType));
         EXPECT_TRUE(d.IsEnabled(Sheet::kDisplay));
         // Lines out of range do not matter: a group keeps them.
         d.Typed(Sheet::kSizePage, Sheet::kLines, "99");
         // The typed 99 is not taken over, so the field still shows the first cell's one line.
         EXPECT_EQ(d.Text(Sheet::kSizePage, Sheet::kLines), "1");
         return false;
       },
       [](const std::vector<CBlankCell*>& cells) {
         for (const CBlankCell* c : cells) EXPECT_EQ(c->m_textChanged, 0);
       }},
      {"width, borders and display with their boxes ticked",
       {kCellResult, kCellPicture, kCellText}, typeAll(true),
       [this](const std::vector<CBlankCell*>& cells) {
         for (const CBlankCell* c : cells) {
           EXPECT_EQ(c->m_width, 4000);
           EXPECT_EQ(c->m_borders, 15);
           EXPECT_EQ(c->m_textChanged, 1);
         }
         // Display 2 makes both the result cell and the text cell kCellTextResult. The picture
         // between them keeps its kind and its file, although the apply box is ticked.
         EXPECT_EQ(cells[0]->m_kind, kCellTextResult);
         EXPECT_EQ(cells[1]->m_kind, kCellPicture);
         EXPECT_EQ(cells[1]->m_formula, bmp);
         EXPECT_EQ(cells[2]->m_kind, kCellTextResult);
         EXPECT_EQ(cells[0]->m_formula, "2+3");
         EXPECT_EQ(cells[0]->m_extraRows, 0);
       }},
      {"no box ticked: only the first cell",
       {kCellResult, kCellPicture, kCellText}, typeAll(false),
       [](const std::vector<CBlankCell*>& cells) {
         // The first cell takes what was entered even without the boxes; they only decide whether
         // the others follow.
         EXPECT_EQ(cells[0]->m_width, 4000);
         EXPECT_EQ(cells[0]->m_borders, 15);
         EXPECT_EQ(cells[0]->m_kind, kCellTextResult);
         for (const CBlankCell* c : {cells[1], cells[2]}) {
           EXPECT_EQ(c->m_width, 2540);
           EXPECT_EQ(c->m_borders, 0);
         }
         EXPECT_EQ(cells[1]->m_kind, kCellPicture);
         EXPECT_EQ(cells[2]->m_kind, kCellText);
       }},
      {"the fill with its boxes",
       {kCellText, kCellText, kCellText},
       [](Sheet& d) {
         d.Activate(Sheet::kFillPage);
         d.ItemChosen(Sheet::kPattern, 3);
         d.ItemChosen(Sheet::kBackColor, ItemOf(d.ColorItems(Sheet::kBackColor), kRed));
         // Only the pattern's box is ticked, so all three cells get pattern 3 while the red
         // background stays with the first one.
         d.CheckSet(Sheet::kApplyPattern, true);
         return true;
       },
       [](const std::vector<CBlankCell*>& cells) {
         EXPECT_EQ(cells[0]->m_bkColor, kRed);
         for (const CBlankCell* c : cells) EXPECT_EQ(c->m_pattern, 3);
         EXPECT_EQ(cells[2]->m_bkColor, kCellWhite);
       }},
      {"two pictures: no display to choose",
       {kCellPicture, kCellPicture},
       [](Sheet& d) {
         d.Activate(Sheet::kPropPage);
         EXPECT_FALSE(d.IsEnabled(Sheet::kDisplay));
         // The control is disabled, and neither this choice nor the ticked apply box may turn a
         // picture into another kind.
         d.Chosen(Sheet::kDisplay, 2);
         d.CheckSet(Sheet::kApplyDisplay, true);
         return true;
       },
       [](const std::vector<CBlankCell*>& cells) {
         for (const CBlankCell* c : cells) EXPECT_EQ(c->m_kind, kCellPicture);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CBlankCell*> cells = Cells(c.kinds);
    Edit(cells, c.answer);
    c.check(cells);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
  }
}

TEST_F(BlankCellSheetTest, TheViewsCommandEvaluatesTheEditedCellsOnAWritableFormOnly) {
  std::vector<CBlankCell*> cells = Cells({kCellResult, kCellText});
  CBlankView view(&wnd, nullptr);
  // The view reaches the sheet through this pointer. It is not tied to one view object, so it is
  // set back to null at the end for the tests that follow.
  CBlankView::Dialogs().editCells = &CClParam::EditCells;
  const auto display = [](Sheet& d) {
    d.Chosen(Sheet::kDisplay, 1);
    return true;
  };
  dialogs->cellSheetAnswers.push_back(display);
  EXPECT_TRUE(view.OnCommand(kCmdFormCellParams));
  // The command evaluates the cell after the sheet is closed: its formula "2+3" gives "5".
  EXPECT_EQ(cells[0]->m_result, "5");
  EXPECT_TRUE(wnd.m_modified);

  // Read-only: the message, no sheet, nothing changed.
  wnd.m_modified = false;
  wnd.m_readOnly = true;
  dialogs->cellSheetAnswers.push_back(display);
  EXPECT_FALSE(CClParam::EditCells(cells));
  // Still the one run from the command above: the read-only form is refused before a sheet opens,
  // and the second answer is not used.
  EXPECT_EQ(dialogs->cellSheetRuns, 1);
  // The list has not been emptied since the start, so this single message also shows that the
  // first command gave none.
  EXPECT_EQ(Messages(), std::vector<std::string>{plat::LoadString(500)});
  EXPECT_FALSE(wnd.m_modified);
  CBlankView::Dialogs().editCells = nullptr;
  view.OnDestroy();
}
