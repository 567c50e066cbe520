/*
 * Checks the small text, number and message helpers, mostly as tables of inputs with the expected
 * outcome. A box test creates its own headless UI, queues the answers before the call and then
 * reads back what was shown; a box without a queued answer counts as closed. Expected texts in the
 * program's code page are written with the _w literal, while plain literals are compared byte for
 * byte.
 */
#include <functional>
#include <gtest/gtest.h>

#include <optional>

#include "core/ChoiceBox.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"

namespace {

using namespace plat::literals;
using plat::MsgIcon;
using plat::MsgResult;

// Makes an owned string of a _w literal, so that it can stand in a table next to plain texts.
std::string W(std::string_view s) { return std::string(s); }

TEST(UtilNames, MonthsAndQuartersPaddedUnpaddedAndOutOfRange) {
  struct Case {
    int month;
    bool padded;
    std::string expected;
  };
  // Padding fills a name with blanks to eight characters, the length of the September name, so May
  // gets five of them. A month out of range gives an empty text, padded or not.
  const Case months[] = {
      {1, false, W("Январь"_w)},      {5, true, W("Май     "_w)},   {5, false, W("Май"_w)},
      {9, true, W("Сентябрь"_w)},     {12, true, W("Декабрь "_w)}, {0, true, ""},
      {13, false, ""},                {13, true, ""},               {-1, true, ""},
  };
  for (const Case& c : months) {
    SCOPED_TRACE(c.month);
    EXPECT_EQ(MonthName(c.month, c.padded), c.expected);
  }
  const std::pair<int, std::string> quarters[] = {
      {1, W("I квартал"_w)}, {2, W("II квартал"_w)}, {3, W("III квартал"_w)},
      {4, W("IV квартал"_w)}, {0, ""}, {5, ""}};
  for (const auto& [q, expected] : quarters) EXPECT_EQ(QuarterName(q), expected) << q;
  // Month 3 still belongs to the first quarter and 4 opens the second. Month 0 gives quarter 0,
  // for which QuarterName returns an empty text.
  const std::pair<int, int> quarterOfMonth[] = {{1, 1}, {3, 1}, {4, 2}, {9, 3}, {12, 4}, {0, 0}};
  for (const auto& [m, q] : quarterOfMonth) EXPECT_EQ(QuarterOfMonth(m), q) << m;
}

TEST(UtilTexts, SplitConcatAndLittleEndianReads) {
  struct Case {
    std::string text;
    const char* sep;
    std::vector<std::string> pieces;
  };
  // A null separator means a comma, and an empty one leaves the text whole. Separators are matched
  // from the left without overlap: "aaa" split at "aa" gives an empty piece and "a". One at the
  // end adds an empty piece, and an empty text gives one empty piece rather than none.
  const Case cases[] = {
      {"a,,b", nullptr, {"a", "", "b"}}, {"", nullptr, {""}},     {"abc", "::", {"abc"}},
      {"a::b::", "::", {"a", "b", ""}},  {"aaa", "aa", {"", "a"}}, {"x;y", "", {"x;y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The old entry must disappear: the function replaces the content of the vector and does not
    // append.
    std::vector<std::string> out{"stale"};
    SplitText(c.text, c.sep, out);
    EXPECT_EQ(out, c.pieces);
  }
  // The lengths decide, so zero bytes are copied like others. A null buffer with length 2 adds two
  // zero bytes.
  EXPECT_EQ(ConcatBuffers("ab", 2, "c\0d", 3), std::string("abc\0d", 5));
  EXPECT_EQ(ConcatBuffers("ab", 2, nullptr, 2), std::string("ab\0\0", 4));
  const unsigned char bytes[] = {0x00, 0x34, 0x12, 0x78, 0x56, 0xFF};
  // Starts at an odd offset, so the read can't rely on alignment. The low byte comes first: 34 12
  // gives 0x1234.
  EXPECT_EQ(ReadWord(bytes + 1), 0x1234);
  EXPECT_EQ(ReadDword(bytes + 1), 0x56781234u);
}

// The object is the left side of each comparison. A difference of 1e-7 still counts as equal and
// 2e-7 does not; within the tolerance both IsLessOrEqual and IsGreaterOrEqual hold.
TEST(UtilNumCmp, ToleranceIsAbsoluteAndStrict) {
  const CNumCmp one(1.0);
  EXPECT_TRUE(one.IsEqual(1.0 + 1e-7));
  EXPECT_FALSE(one.IsEqual(1.0 + 2e-7));
  EXPECT_FALSE(one.IsGreater(1.0 + 2e-7));
  EXPECT_TRUE(one.IsLess(1.0 + 2e-7));
  EXPECT_TRUE(one.IsLessOrEqual(1.0 + 1e-7));
  EXPECT_TRUE(one.IsGreaterOrEqual(1.0 + 1e-7));
  EXPECT_FALSE(CNumCmp(1e12).IsEqual(1e12 + 1e-3));  // absolute, not relative
}

TEST(UtilMessages, ShowMessageShowsCallerTextAsItIs) {
  plat::ScopedHeadlessUi ui;
  // A null text takes the message of the given number from the program's own list; an unknown
  // number, as in the last call, gets a fixed text.
  ShowMessage(nullptr, 0);
  ShowMessage(nullptr, 541, true);
  ShowMessage("100% %s%n%d", 541);  // caller text is never a format
  ShowInfo(std::string("итог"_w));
  ShowMessage("", 541);
  ShowMessage(nullptr, 9999);
  ASSERT_EQ(ui->messages.size(), 6u);
  EXPECT_EQ(ui->messages[0].text, "Корректировка запрещена"_w);
  EXPECT_EQ(ui->messages[0].icon, MsgIcon::Warning);
  EXPECT_EQ(ui->messages[0].buttons, plat::MsgButtons::Ok);
  // The placeholder stays as it is, because a message shown by its number is not formatted either.
  EXPECT_EQ(ui->messages[1].text, "Файл не найден!\n%s"_w);
  EXPECT_EQ(ui->messages[1].icon, MsgIcon::Information);
  EXPECT_EQ(ui->messages[2].text, "100% %s%n%d");
  EXPECT_EQ(ui->messages[3].text, "итог"_w);
  EXPECT_EQ(ui->messages[3].icon, MsgIcon::Information);
  EXPECT_EQ(ui->messages[4].text, "");  // a given text, even empty, is the text
  EXPECT_EQ(ui->messages[5].text, "Описание ошибки не найдено!"_w);
}

TEST(UtilMessages, AskYesNoQuestionDefaultButtonAndAnswer) {
  struct Case {
    const char* text;
    int msgNo;
    bool yesIsDefault;
    std::optional<MsgResult> answer;  // nullopt: the box was closed without one
    std::string question;
    int defaultButton;
    bool result;
  };
  // Button 0 is Yes and button 1 is No. Only an actual Yes gives true: a box closed without an
  // answer gives false even where Yes is the default button.
  const Case cases[] = {
      {nullptr, 0, false, MsgResult::Yes, W("Да или Нет?"_w), 1, true},
      {nullptr, 0, true, MsgResult::No, W("Да или Нет?"_w), 0, false},
      {nullptr, 544, true, std::nullopt, W("Вы пытаетесь запустить 2-ю копию программы?"_w), 0, false},
      {"Удалить?", 544, false, MsgResult::Yes, "Удалить?", 1, true},
      {"%s", 0, true, MsgResult::None, "%s", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    plat::ScopedHeadlessUi ui;
    if (c.answer) ui->messageAnswers = {*c.answer};
    EXPECT_EQ(AskYesNo(c.text, c.msgNo, c.yesIsDefault), c.result);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, c.question);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui->messages[0].buttons, plat::MsgButtons::YesNo);
    EXPECT_EQ(ui->messages[0].defaultButton, c.defaultButton);
  }
}

TEST(UtilMessages, IsKeyPressedTakesEscAndLetsOtherKeysThrough) {
  plat::ScopedHeadlessUi ui;
  // One key is taken per call. The first call meets Return, passes it on and gives false; the
  // second takes Esc without passing it on; the third finds nothing waiting.
  ui->pendingKeys = {plat::kVkReturn, plat::kVkEscape};
  EXPECT_FALSE(IsKeyPressed(27));
  EXPECT_TRUE(IsKeyPressed(27));
  EXPECT_FALSE(IsKeyPressed(27));
  EXPECT_EQ(ui->dispatchedKeys, std::vector<int>{plat::kVkReturn});
}

TEST(UtilChoiceBox, CaptionsDefaultTitleAndResult) {
  // One call: count limits the captions offered, shown is the number of buttons that appear, and
  // result is the chosen button counted from 1, or 0 for none.
  struct Case {
    const char* question;
    int defaultIndex;
    int count;
    std::vector<std::string> captions;
    std::optional<int> answer;
    std::size_t shown;
    int result;
  };
  const std::vector<std::string> seven{"1", "2", "3", "4", "5", "6", "7"};
  const Case cases[] = {
      {"Что?", 1, 3, {"a", "b", "c"}, 2, 3, 2},
      {"Что?", 0, 3, {"a", "b", "c"}, std::nullopt, 3, 0},  // Esc
      {"Что?", 4, 7, seven, 5, 5, 5},                        // only five buttons
      {"Что?", 0, 7, seven, 6, 5, 0},                        // a hidden button chooses nothing
      {"Что?", 0, 2, {"a", "b", "c"}, 3, 2, 0},              // count limits the captions
      {"", 0, 1, {"a"}, 1, 1, 1},
      {nullptr, 0, 1, {"a"}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.defaultIndex);
    plat::ScopedHeadlessUi ui;
    if (c.answer) ui->choiceAnswers = {*c.answer};
    EXPECT_EQ(ShowChoiceBoxList(c.question, c.defaultIndex, c.count, c.captions), c.result);
    ASSERT_EQ(ui->choices.size(), 1u);
    const auto& call = ui->choices[0];
    EXPECT_EQ(call.title, "Выберите значение"_w);
    // A null or empty question is replaced by the title text, so the box is not left blank.
    EXPECT_EQ(call.question, c.question && *c.question ? std::string(c.question) : W("Выберите значение"_w));
    EXPECT_EQ(call.defaultIndex, c.defaultIndex);
    EXPECT_EQ(call.captions.size(), c.shown);
  }
  plat::ScopedHeadlessUi ui;
  ui->choiceAnswers = {2};
  // A typed null pointer, unlike a bare nullptr, arrives as a caption of type const char*. It
  // keeps its button, with an empty text.
  const char* none = nullptr;
  EXPECT_EQ(ShowChoiceBox("Как?", 1, 3, "Да", std::string("Нет"), none), 2);
  EXPECT_EQ(ui->choices[0].captions, (std::vector<std::string>{"Да", "Нет", ""}));
}

}  // namespace

// No answers are queued, so the flag has to be set by showing the box, whatever is chosen.
TEST(UtilMessages, EveryBoxSetsTheModalBoxFlag) {
  plat::ScopedHeadlessUi ui;
  const std::function<void()> boxes[] = {
      [] { ShowMessage("a"); },
      [] { ShowInfo("a"); },
      [] { AskYesNo("a"); },
      [] { AskRetryCancel("a"); },
      [] { ShowChoiceBox("a", 0, 2, "x", "y"); },
  };
  for (const auto& box : boxes) {
    // Cleared for each box, or the first one would hide a later one that leaves the flag alone.
    g_ModalBoxShown = false;
    box();
    EXPECT_TRUE(g_ModalBoxShown);
  }
  g_ModalBoxShown = false;
}
