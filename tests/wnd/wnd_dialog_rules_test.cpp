// The rules of the window parameters, colour and column dialogs, without a
// display: what they load by kind and type, their limits, what OK writes.
#include <gtest/gtest.h>

#include "app/SystemApp.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"
#include "platform/HeadlessWndDialogs.h"
#include "platform/Literal.h"
#include "platform/StdColors.h"
#include "platform/StringTable.h"
#include "wnd/TblWnd.h"
#include "wnd/WndDialogRules.h"

using namespace plat::literals;

namespace {

// Returns the text ids in the order LoadColorElements lists them, so the comparisons below check
// the order of the elements as well as their presence.
std::vector<int> ElementIds(const CWndBase& w) {
  std::vector<int> ids;
  for (const auto& e : LoadColorElements(w).elements) ids.push_back(e.textId);
  return ids;
}

// The number lists differ by window, and later code finds elements by position, so an element
// added in the middle shifts those after it.
TEST(WndDialogRules, TheColourElementsFollowTheKind) {
  CWndBase text(7, 1);
  EXPECT_EQ(ElementIds(text), std::vector<int>{734});
  CTblWnd table(50, 2);
  EXPECT_EQ(ElementIds(table), (std::vector<int>{734, 735, 738, 757}));
  // With this flag set, 736 joins at the end, so the first four elements keep their places.
  table.m_showDeleted = true;
  EXPECT_EQ(ElementIds(table), (std::vector<int>{734, 735, 738, 757, 736}));
  CTblWnd list(51, 3);
  // The same flag adds nothing to this window: showing deleted rows is not enough by itself to
  // offer 736.
  list.m_showDeleted = true;
  EXPECT_EQ(ElementIds(list), (std::vector<int>{734, 735, 738, 757}));
  // Here 737 stands between 735 and 738, which moves 757 from index 3 to index 4.
  CWndBase form(60, 5);
  EXPECT_EQ(ElementIds(form), (std::vector<int>{734, 735, 737, 738, 757}));
}

TEST(WndDialogRules, OkWritesTheElementsColoursAndTheGridOnlyItsText) {
  CTblWnd w(50, 2);
  w.m_bkColor = 1;
  w.m_gridColor = 2;
  plat::ColorDialogRequest r = LoadColorElements(w);
  // Index 3 holds the grid only because m_showDeleted is off and the list is 734, 735, 738, 757.
  // The assertion below stops the test if that order changes.
  const auto& grid = r.elements[3];
  ASSERT_EQ(grid.textId, kGridElement);
  EXPECT_EQ(grid.background, 1u);  // the work area's
  EXPECT_FALSE(grid.backgroundChangeable);
  for (auto& e : r.elements) {
    // Both colours are derived from the element's own id, so a mix-up of elements or of background
    // and text gives a wrong number. For 734 the background is 256 + 734 = 990 and the text 512 +
    // 734 = 1246.
    e.background = 0x100u + static_cast<unsigned>(e.textId);
    e.text = 0x200u + static_cast<unsigned>(e.textId);
  }
  ApplyColorElements(w, r);
  // The grid also carries a background, 256 + 757 = 1013, and comes later in the list. The value
  // 990 here shows that it does not overwrite the work area's colour.
  EXPECT_EQ(w.m_bkColor, 0x100u + 734);
  EXPECT_EQ(w.m_textColor, 0x200u + 734);
  EXPECT_EQ(w.m_bkSelColor, 0x100u + 735);
  EXPECT_EQ(w.m_txtFixColor, 0x200u + 738);
  EXPECT_EQ(w.m_gridColor, 0x200u + 757);
  EXPECT_EQ(w.m_bkDelColor, 0u);  // no element of its own here
  EXPECT_TRUE(w.m_layoutChanged);
}

TEST(WndDialogRules, TheColourDialogChangesTheWindowOnlyOnOk) {
  plat::ScopedHeadlessWndDialogs dialogs;
  CWndBase w(7, 1);
  w.m_bkColor = 5;
  // The queued function plays the user: it edits the request, and its result stands for OK (true)
  // or Cancel (false).
  dialogs->colorAnswers.push_back([](plat::ColorDialogRequest& r) {
    r.elements[0].background = 9;
    return false;
  });
  EXPECT_FALSE(EditColors(w));
  EXPECT_EQ(w.m_bkColor, 5u);
  // A cancelled dialog must leave the layout flag alone too, not just the colour.
  EXPECT_FALSE(w.m_layoutChanged);
  dialogs->colorAnswers.push_back([](plat::ColorDialogRequest& r) {
    // The edit is the same as in the cancelled round, so only the returned true can account for
    // the different outcome.
    r.elements[0].background = 9;
    return true;
  });
  EXPECT_TRUE(EditColors(w));
  EXPECT_EQ(w.m_bkColor, 9u);
  EXPECT_TRUE(w.m_layoutChanged);
}

TEST(WndDialogRules, AColourOutsideTheTableJoinsAsTheLastItem) {
  CColorList list;
  list.FillStandard();
  ASSERT_EQ(list.Items().size(), 16u);
  EXPECT_EQ(list.Items()[6], plat::Rgb(192, 128, 0));
  // FindColor gives a position in the list, so the order of the standard colours matters as much
  // as their values.
  EXPECT_EQ(list.FindColor(plat::Rgb(0, 0, 255)), 9);
  EXPECT_EQ(list.FindColor(plat::Rgb(0, 0, 254)), -1);  // an exact match only
  EXPECT_EQ(list.SelectColor(plat::Rgb(255, 255, 255)), 15);
  // The standard colours take positions 0 to 15, so an unknown one is appended at 16 and its
  // position returned.
  EXPECT_EQ(list.SelectColor(plat::Rgb(1, 2, 3)), 16);
  // Selecting the same colour again finds the appended item and adds no second one, which is why
  // the size ends at 17.
  EXPECT_EQ(list.SelectColor(plat::Rgb(1, 2, 3)), 16);
  EXPECT_EQ(list.Items().size(), 17u);
}

TEST(WndDialogRules, PatternsAreTheSevenNumbersAndTheirHatchStyles) {
  EXPECT_EQ(FillPatterns(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(plat::HatchStyleOf(1), plat::kHsHorizontal);
  EXPECT_EQ(plat::HatchStyleOf(6), plat::kHsDiagCross);
  // A number past the offered patterns gives 0 instead of failing.
  EXPECT_EQ(plat::HatchStyleOf(7), 0);
}

TEST(WndDialogRules, WindowParametersOfferTheColumnChecksOnlyToTables) {
  plat::ScopedHeadlessWndDialogs dialogs;
  CWndBase text(7, 1);
  // Set to true so that the title = false answer at the end of the test makes a visible change.
  text.m_captionBar = true;
  EXPECT_FALSE(LoadWndParams(text).columnChecks);
  CTblWnd table(50, 3);
  table.m_headShown = true;
  const plat::WndParamRequest loaded = LoadWndParams(table);
  EXPECT_TRUE(loaded.columnChecks);
  EXPECT_TRUE(loaded.columnNames);
  EXPECT_FALSE(loaded.columnFooters);
  // The answer reverses both column settings from their loaded values, names from true to false
  // and footers from false to true, so each write back can be seen.
  dialogs->paramAnswers.push_back([](plat::WndParamRequest& r) {
    r.title = false;
    r.autosize = true;
    r.columnNames = false;
    r.columnFooters = true;
    return true;
  });
  ASSERT_TRUE(EditWndParams(table));
  EXPECT_FALSE(table.m_captionBar);
  EXPECT_TRUE(table.m_autosize);
  EXPECT_FALSE(table.m_headShown);
  EXPECT_TRUE(table.m_footShown);
  EXPECT_TRUE(table.m_layoutChanged);
  // A window without the column checks still takes the title setting from the same request.
  dialogs->paramAnswers.push_back([](plat::WndParamRequest& r) {
    r.title = false;
    return true;
  });
  ASSERT_TRUE(EditWndParams(text));
  EXPECT_FALSE(text.m_captionBar);
}

TEST(WndDialogRules, TheColumnDialogOffersItsControlsByType) {
  struct Case {
    char type;
    const char* text;
    bool decimalsReadOnly, lengthReadOnly, numberControls, wordWrap;
  } cases[] = {
      {'N', "Число", false, false, true, false},
      {'C', "Строка", true, false, false, true},
      {'D', "Дата", true, true, false, false},
      {'L', "Логический", true, true, false, false},
      {'M', "Текст", true, true, false, false},
      {'U', "Любой", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const CColumnControls k = ColumnControlsOf(c.type);
    // The expected captions are UTF-8 in this source while the control text is in the ANSI code
    // page, so they are converted before comparing.
    EXPECT_EQ(k.typeText, plat::Utf8ToAnsi(c.text));
    EXPECT_EQ(k.decimalsReadOnly, c.decimalsReadOnly);
    EXPECT_EQ(k.lengthReadOnly, c.lengthReadOnly);
    // The totals, separator and zero hiding controls go together: they are enabled for 'N' and
    // disabled for the other five types.
    EXPECT_EQ(k.totalsEnabled, c.numberControls);
    EXPECT_EQ(k.separatorEnabled, c.numberControls);
    EXPECT_EQ(k.hideZerosEnabled, c.numberControls);
    EXPECT_EQ(k.wordWrapEnabled, c.wordWrap);
  }
}

TEST(WndDialogRules, TheColumnDialogRefusesFieldsOutOfTheirLimits) {
  // A valid request that each case copies and spoils in one field, so the message can come only
  // from that field. The limits travel in the request: with maxDecimals 6 and maxLength 19, the
  // values 7 and 20 are the first ones refused.
  plat::ColumnDialogRequest ok;
  ok.maxLength = 19;
  ok.maxDecimals = 6;
  ok.length = 10;
  ok.decimals = 2;
  ok.name = "Sum";
  ok.separator = ".";
  // An empty string means the column is accepted.
  EXPECT_EQ(ValidateColumn(ok), "");
  struct Case {
    const char* what;
    void (*edit)(plat::ColumnDialogRequest&);
    int message;
  } cases[] = {
      {"decimals over the maximum", [](plat::ColumnDialogRequest& r) { r.decimals = 7; }, 1902},
      {"negative decimals", [](plat::ColumnDialogRequest& r) { r.decimals = -1; }, 1902},
      {"length 0", [](plat::ColumnDialogRequest& r) { r.length = 0; }, 1903},
      {"length over the maximum", [](plat::ColumnDialogRequest& r) { r.length = 20; }, 1903},
      {"a name of 101", [](plat::ColumnDialogRequest& r) { r.name.assign(101, 'x'); }, 1904},
      {"a separator of 2", [](plat::ColumnDialogRequest& r) { r.separator = ".,"; }, 1905},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::ColumnDialogRequest r = ok;
    c.edit(r);
    const std::string message = ValidateColumn(r);
    // Just the first ten characters are compared, so the remainder of the message is left
    // unchecked.
    EXPECT_EQ(message.substr(0, 10), plat::LoadString(c.message).substr(0, 10));
  }
  plat::ColumnDialogRequest r = ok;
  // The name limit is inclusive: 100 characters pass here, while 101 are refused with 1904 above.
  r.name.assign(100, 'x');
  EXPECT_EQ(ValidateColumn(r), "");
}

TEST(WndDialogRules, HelpGivesTheDialogsTopicForF1AndAControlsTopicAsAPopup) {
  plat::ScopedHeadlessUi ui;
  CSystemApp app;
  struct Case {
    const char* what;
    bool fromF1;
    int control;
    int asked;  // 0: nothing asked
    bool popup;
  } cases[] = {
      {"F1 on any control asks the dialog's topic", true, 1071, 0x20000 + 110, false},
      {"a control's own topic", false, 1071, 0x50000 + 1071, true},
      {"a label has none", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, since the comparison below expects the full list of help calls to
    // hold this case's call alone.
    ui->ClearRecords();
    // The result is the topic number asked for: F1 gives 131072 + 110 = 131182 from the dialog and
    // ignores the control, otherwise control 1071 gives 327680 + 1071 = 328751. Control 0 gives 0
    // and makes no call.
    EXPECT_EQ(AskDialogHelp(110, c.fromF1, c.control), c.asked);
    if (c.asked == 0) {
      EXPECT_TRUE(ui->helpCalls.empty());
    } else {
      EXPECT_EQ(ui->helpCalls, (std::vector<std::pair<int, bool>>{{c.asked, c.popup}}));
    }
    EXPECT_FALSE(app.m_popupHelp);  // the help took the flag
  }
}

}  // namespace
