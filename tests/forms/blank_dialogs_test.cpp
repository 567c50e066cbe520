// The row parameters and page setup dialogs of a form, worked through
// their clients as the headless answers play them, and the page setup of
// the form view's command.
#include <gtest/gtest.h>

#include <functional>

#include "forms/BlankView.h"
#include "forms/PageSetupDlg.h"
#include "forms/RowParamDlg.h"
#include "platform/HeadlessWndDialogs.h"
#include "platform/StringTable.h"
#include "tests/forms/blank_window_fixture.h"

using namespace blanktest;

namespace {

using Row = plat::IRowParamDialogClient;
using Page = plat::IPageSetupDialogClient;

// Plays the user's side of the row parameters and page setup dialogs and checks what reaches the
// form. A test queues a function in the headless dialogs, then starts the dialog through
// EditParams, EditPageSetup or a view command; the function works the dialog through its client
// interface and returns true for OK or false for Cancel. Some tests call Ok themselves or drive
// CPageSetupDlg directly to see which control is refused. Values are typed in millimetres and kept
// in hundredths, and refusals are read back from the messages the fixture's user interface
// collects.
class BlankDialogsTest : public BlankWindowTest {
 protected:
  // Three rows of heights 500, 600 and 700, the first with function f and repeat r.
  void Rows(char f = kRowPlain, int r = 0) {
    GiveSpecRows(wnd, {{"A", f, r, 0, "", 500}, {"B", kRowPlain, 0, 0, "", 600},
                       {"C", kRowPlain, 0, 0, "", 700}});
    // The marks are cleared so that a later m_changed of 1 can only come from the dialog.
    for (CBlankRow& row : wnd.m_rows) row.m_changed = 0;
  }
  // Runs the dialog for row 0 with the first rows rows selected.
  bool Edit(std::function<bool(Row&)> answer, int rows = 1) {
    // The answer has to be queued before EditParams, which runs the dialog and plays it at once.
    dialogs->rowParamAnswers.push_back(std::move(answer));
    std::vector<CBlankRow*> selected;
    // These are pointers into m_rows, so the rows must not be added to or removed while the dialog
    // runs.
    for (int i = 0; i < rows; ++i) selected.push_back(&wnd.m_rows[static_cast<std::size_t>(i)]);
    // Row 0 supplies the values shown, whatever the number of selected rows; the result is false
    // when the dialog was cancelled.
    return wnd.m_rows[0].EditParams(selected);
  }
  // Taking the messages also clears them, so each check sees only what was reported since the
  // previous one.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(m.text);
    ui_->messages.clear();
    return out;
  }
  plat::ScopedHeadlessWndDialogs dialogs;
};

}  // namespace

TEST_F(BlankDialogsTest, TheRowParametersOpenOnTheRowsValues) {
  struct Case {
    char function;
    int repeat;
    int wantIndex;
    std::string wantRepeat;
    bool repeatEnabled;
  };
  // Only the fixed block shows its repeat count. The block end also stores 4 but opens with "0"
  // and a disabled field, and an unknown function letter falls back to index 0, the empty entry.
  const Case cases[] = {{kRowPlain, 0, 0, "0", false},
                        {kRowFixedStart, 4, 2, "4", true},
                        {kRowBlockEnd, 4, 3, "0", false},
                        {'?', 0, 0, "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.function));
    Rows(c.function, c.repeat);
    EXPECT_FALSE(Edit([&](Row& d) {
      EXPECT_EQ(d.Text(Row::kHeight), "5.00");
      EXPECT_EQ(d.PrintOn(), 0);
      EXPECT_EQ(d.FunctionIndex(), c.wantIndex);
      EXPECT_EQ(d.Text(Row::kRepeat), c.wantRepeat);
      EXPECT_EQ(d.IsEnabled(Row::kRepeat), c.repeatEnabled);
      // With one row selected there are no others to share the height with, so the box is
      // disabled.
      EXPECT_FALSE(d.IsEnabled(Row::kHeightForSelected));
      EXPECT_TRUE(d.IsEnabled(Row::kFormula) && d.IsEnabled(Row::kFunction));
      // Typed and then cancelled, to show that the 9 never reaches the row.
      d.Typed(Row::kHeight, "9");
      return false;  // Cancel
    }));
    EXPECT_EQ(wnd.m_rows[0].m_height, 500);
    EXPECT_EQ(wnd.m_rows[0].m_changed, 0);
    EXPECT_FALSE(wnd.m_modified);
  }
  // Binding the temporary to a const reference keeps the dialog alive to the end of the test. The
  // order of the items is what the function indexes mean: 2 is the fixed block, 3 the block end.
  const Row& d = CRowParamDlg();
  EXPECT_EQ(d.FunctionItems(),
            (std::vector<std::string>{"", std::string("Начать Блок"_w), std::string("Фиксированный Блок"_w),
                                      std::string("Закончить Блок"_w), std::string("Новый Лист"_w)}));
}

TEST_F(BlankDialogsTest, AFixedBlockTakesItsRepeatCountAndOtherFunctionsClearIt) {
  Rows();
  ASSERT_TRUE(Edit([](Row& d) {
    // The function is chosen first because it is what enables the repeat field.
    d.FunctionChosen(2);
    EXPECT_TRUE(d.IsEnabled(Row::kRepeat));
    d.Typed(Row::kRepeat, "3");
    // A comma is taken as the decimal sign too: "7,5" becomes 750 hundredths.
    d.Typed(Row::kHeight, "7,5");
    d.Typed(Row::kFormula, "PAGE()>1");
    d.PrintOnChosen(2);
    return true;
  }));
  const CBlankRow& row = wnd.m_rows[0];
  EXPECT_EQ(row.m_function, kRowFixedStart);
  EXPECT_EQ(row.m_repeat, 3);
  EXPECT_EQ(row.m_height, 750);
  EXPECT_EQ(row.m_condition, "PAGE()>1");
  EXPECT_EQ(row.m_printOn, 2);
  EXPECT_EQ(row.m_changed, 1);
  EXPECT_TRUE(wnd.m_modified);

  // Opened again, the dialog shows the stored 3. Choosing another function resets the field to "0"
  // at once, before OK, so no stale count is stored with a function that has no use for it.
  ASSERT_TRUE(Edit([](Row& d) {
    EXPECT_EQ(d.Text(Row::kRepeat), "3");
    d.FunctionChosen(1);
    EXPECT_EQ(d.Text(Row::kRepeat), "0");
    EXPECT_FALSE(d.IsEnabled(Row::kRepeat));
    return true;
  }));
  EXPECT_EQ(wnd.m_rows[0].m_function, kRowRepeatStart);
  EXPECT_EQ(wnd.m_rows[0].m_repeat, 0);
}

TEST_F(BlankDialogsTest, SeveralRowsShareOnlyTheHeightAndOnlyWithTheBoxTicked) {
  for (bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "ticked" : "not ticked");
    Rows();
    ASSERT_TRUE(Edit([&](Row& d) {
      EXPECT_TRUE(d.IsEnabled(Row::kHeightForSelected));
      // Everything but the height belongs to a single row, so these controls are disabled while
      // three rows are selected.
      for (int control : {Row::kFormula, Row::kPrintAll, Row::kPrintFirst, Row::kPrintLast,
                          Row::kFunction, Row::kRepeat})
        EXPECT_FALSE(d.IsEnabled(control)) << control;
      d.HeightForSelectedSet(ticked);
      d.Typed(Row::kHeight, "12.25");
      return true;
    }, 3));
    EXPECT_EQ(wnd.m_rows[0].m_height, 1225);
    // Row 0 takes 12.25 mm as 1225 either way; the others follow only when the box is ticked, and
    // otherwise keep 600 and 700.
    EXPECT_EQ(wnd.m_rows[1].m_height, ticked ? 1225 : 600);
    EXPECT_EQ(wnd.m_rows[2].m_height, ticked ? 1225 : 700);
    // A row that did not take the height must not be marked as changed either.
    EXPECT_EQ(wnd.m_rows[2].m_changed, ticked ? 1 : 0);
    EXPECT_EQ(wnd.m_rows[1].m_cells[0].m_text, "B");
  }
}

TEST_F(BlankDialogsTest, ValuesOutOfRangeKeepTheDialogOpenAndChangeNothing) {
  // The expected refusals are built from the same string resources with the limits filled in, so
  // both the message and the limits are checked: height 0.2 to 300 mm, repeat 0 to 999, formula up
  // to 255 characters.
  const std::string height = plat::LoadTemplate(2341, {"0.2", "300"});
  const std::string repeat = plat::LoadTemplate(2340, {0, 999});
  const std::string formula = plat::LoadTemplate(2342, {255});
  struct Case {
    int control;
    std::string text;
    std::string refusal;  // "" accepted
  };
  // Both limits themselves are accepted. Text that is no number, an empty height and a fractional
  // repeat count get the same message as a value out of range.
  const Case cases[] = {
      {Row::kHeight, "0.1", height},       {Row::kHeight, "300.5", height},
      {Row::kHeight, "0.2", ""},           {Row::kHeight, "300", ""},
      {Row::kHeight, "abc", height},       {Row::kHeight, "", height},
      {Row::kRepeat, "1000", repeat},      {Row::kRepeat, "-1", repeat},
      {Row::kRepeat, "999", ""},           {Row::kRepeat, "2.5", repeat},
      {Row::kFormula, std::string(256, 'x'), formula},
      {Row::kFormula, std::string(255, 'x'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + " " + c.text.substr(0, 10));
    // A fixed block is used so that the repeat field is enabled, and its count of 1 is what a
    // refusal must leave in place.
    Rows(kRowFixedStart, 1);
    int refused = 0;
    const bool ok = Edit([&](Row& d) {
      d.Typed(c.control, c.text);
      // Ok checks the fields and, on refusal, reports the control at fault. Returning its result
      // ends a refused run as a cancel, so the row must come out untouched.
      const bool taken = d.Ok(&refused);
      EXPECT_EQ(taken, c.refusal.empty());
      return taken;
    });
    EXPECT_EQ(ok, c.refusal.empty());
    if (c.refusal.empty()) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_TRUE(wnd.m_modified);
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{c.refusal});
      EXPECT_EQ(refused, c.control);
      EXPECT_EQ(wnd.m_rows[0].m_height, 500);
      EXPECT_EQ(wnd.m_rows[0].m_repeat, 1);
      EXPECT_EQ(wnd.m_rows[0].m_changed, 0);
      EXPECT_FALSE(wnd.m_modified);
    }
  }
  // Each case ran the dialog exactly once; a refusal does not start it again.
  EXPECT_EQ(dialogs->rowParamRuns, static_cast<int>(std::size(cases)));
}

namespace {

// One run of the page setup: the paper and margins it opens with, the steps played before OK, and
// what must come back.
struct PageCase {
  const char* name;
  int width, height;
  CBlankMargins margins;
  std::function<void(Page&)> steps;
  int wantWidth, wantHeight;
  CBlankMargins want;
};

}  // namespace

TEST_F(BlankDialogsTest, ThePageTurnsWithItsMarginsAndGivesThemBackInHundredths) {
  const auto landscape = [](Page& d) { EXPECT_TRUE(d.OrientationChosen(true, nullptr)); };
  // Turning to landscape moves each margin one side round: left takes the top, top the right,
  // right the bottom and bottom the left, so 1000, 1500, 2000, 2500 become 1500, 2000, 2500, 1000.
  // Turning back reverses this, and choosing the orientation already in force moves nothing. In
  // the last case 12,345 mm is 1234.5 hundredths and rounds to 1235.
  const PageCase cases[] = {
      {"portrait turned to landscape", 21000, 29700, {1000, 1500, 2000, 2500}, landscape,
       29700, 21000, {1500, 2000, 2500, 1000}},
      {"and back", 21000, 29700, {1000, 1500, 2000, 2500},
       [&](Page& d) {
         landscape(d);
         EXPECT_EQ(d.Text(Page::kLeft), "15.00");
         EXPECT_TRUE(d.OrientationChosen(false, nullptr));
         EXPECT_FALSE(d.Landscape());
       },
       21000, 29700, {1000, 1500, 2000, 2500}},
      {"the orientation in force", 21000, 29700, {1000, 1500, 2000, 2500},
       [](Page& d) { EXPECT_TRUE(d.OrientationChosen(false, nullptr)); }, 21000, 29700,
       {1000, 1500, 2000, 2500}},
      {"landscape opens as landscape", 29700, 21000, {1000, 1000, 1000, 1000},
       [](Page& d) {
         EXPECT_TRUE(d.Landscape());
         EXPECT_TRUE(d.OrientationChosen(true, nullptr));
       },
       29700, 21000, {1000, 1000, 1000, 1000}},
      {"what was typed turns too", 21000, 29700, {1000, 1000, 1000, 1000},
       [&](Page& d) {
         d.Typed(Page::kLeft, "30");
         landscape(d);
         EXPECT_EQ(d.Text(Page::kBottom), "30.00");
       },
       29700, 21000, {1000, 1000, 1000, 3000}},
      {"rounded half away from zero", 21000, 29700, {0, 0, 0, 0},
       [](Page& d) {
         d.Typed(Page::kLeft, "12.5");
         d.Typed(Page::kTop, "12,345");
       },
       21000, 29700, {1250, 1235, 0, 0}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->pageSetupAnswers.push_back([&](Page& d) {
      c.steps(d);
      return true;
    });
    // EditPageSetup writes through references, so it works on copies and the case keeps its
    // starting values.
    int w = c.width, h = c.height;
    CBlankMargins m = c.margins;
    ASSERT_TRUE(EditPageSetup(w, h, m.left, m.top, m.right, m.bottom));
    EXPECT_EQ(w, c.wantWidth);
    EXPECT_EQ(h, c.wantHeight);
    EXPECT_EQ(m, c.want);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(BlankDialogsTest, MarginsOutOfRangeOrWithoutRoomAreRefused) {
  const std::string range = plat::LoadTemplate(2341, {"0", "100"});
  const std::string room = plat::LoadString(2343);
  struct Case {
    int height;
    std::string left, right;
    std::string refusal;
  };
  // Each margin may be 0 to 100 mm, and together they must leave room on the paper. On the 148 mm
  // wide page 80 + 70 = 150 is refused and 80 + 60 = 140 fits; on 210 mm even 100 + 100 is
  // accepted.
  const Case cases[] = {{29700, "-1", "10", range},  {29700, "120", "10", range},
                        {29700, "x", "10", range},   {21000, "80", "70", room},
                        {21000, "80", "60", ""},     {29700, "100", "100", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left + "+" + c.right);
    CPageSetupDlg d;
    d.Open(c.height == 21000 ? 14800 : 21000, c.height, 1000, 1000, 1000, 1000);
    d.Typed(Page::kLeft, c.left);
    d.Typed(Page::kRight, c.right);
    int refused = 0;
    EXPECT_EQ(d.Ok(&refused), c.refusal.empty());
    if (!c.refusal.empty()) {
      EXPECT_EQ(Messages(), std::vector<std::string>{c.refusal});
      // The complaint about room concerns both sides, yet it also names the left margin.
      EXPECT_EQ(refused, Page::kLeft);
    }
    EXPECT_TRUE(Messages().empty());
  }
  // A turn with a margin out of range is refused and the paper stays.
  CPageSetupDlg d;
  d.Open(21000, 29700, 1000, 1000, 1000, 1000);
  d.Typed(Page::kTop, "-5");
  int refused = 0;
  // The margins are checked before anything is turned, so neither the paper nor the orientation
  // changes when one is refused.
  EXPECT_FALSE(d.OrientationChosen(true, &refused));
  EXPECT_EQ(refused, Page::kTop);
  EXPECT_FALSE(d.Landscape());
  EXPECT_EQ(d.m_width, 21000);
  EXPECT_EQ(Messages(), std::vector<std::string>{range});
  // Cancel changes nothing.
  dialogs->pageSetupAnswers.push_back([](Page& p) {
    p.Typed(Page::kLeft, "50");
    return false;
  });
  int w = 21000, h = 29700, l = 1000, t = 1000, r = 1000, b = 1000;
  EXPECT_FALSE(EditPageSetup(w, h, l, t, r, b));
  EXPECT_EQ(l, 1000);
}

TEST_F(BlankDialogsTest, ThePageSetupCommandKeepsTheTypedMarginsAsTheFormsOwn) {
  GiveSpecRows(wnd, {{"A"}});
  wnd.m_linkedFont = false;
  const auto typed = [&](const char* left, const char* top, const char* right, const char* bottom) {
    // The capture is by value because the answer runs only when the command opens the dialog,
    // after this helper has returned.
    dialogs->pageSetupAnswers.push_back([=](Page& d) {
      d.Typed(Page::kLeft, left);
      d.Typed(Page::kTop, top);
      d.Typed(Page::kRight, right);
      d.Typed(Page::kBottom, bottom);
      return true;
    });
  };
  CBlankView view(&wnd, nullptr);
  EXPECT_TRUE(view.IsCommandEnabled(kCmdFormPageSetup));
  EXPECT_TRUE(view.IsCommandEnabled(kCmdFormRowParams));
  typed("30", "20", "15", "10");
  EXPECT_TRUE(view.OnCommand(kCmdFormPageSetup));
  // Two sets are kept: m_formMargins as typed, and m_margins as fitted to the printer. Here the
  // fit has nothing to move and they are equal.
  EXPECT_EQ(wnd.m_formMargins, (CBlankMargins{3000, 2000, 1500, 1000}));
  EXPECT_EQ(wnd.m_margins, (CBlankMargins{3000, 2000, 1500, 1000}));
  EXPECT_TRUE(wnd.m_modified);

  // Borders of 5 mm: the fit moves what the right margin lacks from the left.
  printer->fixed = plat::PageGeometry{254, 254, 2100, 2970, 50, 50, 2000, 2870};
  typed("15", "10", "2", "10");
  EXPECT_TRUE(view.OnCommand(kCmdFormPageSetup));
  EXPECT_EQ(wnd.m_formMargins, (CBlankMargins{1500, 1000, 200, 1000}));
  // The right margin of 200 lacks 300 to reach the border's 500, so the left gives them up: 1500 -
  // 300 = 1200. The typed values stay in m_formMargins.
  EXPECT_EQ(wnd.m_margins, (CBlankMargins{1200, 1000, 500, 1000}));

  // The row parameters from the view's command: the first selected row.
  wnd.SelectRow(0);
  dialogs->rowParamAnswers.push_back([](Row& d) {
    d.Typed(Row::kHeight, "8");
    return true;
  });
  EXPECT_TRUE(view.OnCommand(kCmdFormRowParams));
  EXPECT_EQ(wnd.m_rows[0].m_height, 800);
  view.OnDestroy();
}

TEST_F(BlankDialogsTest, TheFormulaMayBeAsLongAsTheRowsBaseKeepsIt) {
  EXPECT_EQ(BlankFormulaLength(), 255);  // the base is not open
  Bases({});
  // With the rows base in use the limit comes from it and is one less than the 255 used without
  // it.
  EXPECT_EQ(BlankFormulaLength(), 254);
  Rows();
  EXPECT_TRUE(Edit([](Row& d) {
    EXPECT_EQ(d.MaxFormulaLength(), 254);
    d.Typed(Row::kFormula, std::string(255, 'x'));
    // One character too many is refused inside the dialog, which stays usable: the shorter formula
    // typed next is the one the row receives.
    EXPECT_FALSE(d.Ok(nullptr));
    d.Typed(Row::kFormula, std::string(254, 'x'));
    return true;
  }));
  EXPECT_EQ(wnd.m_rows[0].m_condition.size(), 254u);
  EXPECT_EQ(Messages(), std::vector<std::string>{plat::LoadTemplate(2342, {254})});
}
