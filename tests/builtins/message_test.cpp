// The message, question and choice boxes of formulas, as the headless user
// interface records them.
#include "platform/HeadlessUi.h"
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;

// Evaluates the box formulas against a headless user interface that takes scripted answers and
// records each request. A case queues its answer first, because the box asks for it while the
// formula runs, and then compares the one recorded request and the formula's result. Each case
// builds its own interface, so index 0 is the box of that case. An argument that is no text falls
// back to the built-in wording.
TEST_F(BiTest, MessageAndQuestionBoxesShowTheirTextsAndDefaults) {
  struct Case {
    std::string text;
    plat::MsgResult answer;  // scripted; None: the box was closed
    std::string_view shown;
    plat::MsgIcon icon;
    plat::MsgButtons buttons;
    // Counted from 0. Of the second arguments tried, .F. moves the default to button 1, while the
    // number 0 leaves it at button 0.
    int defaultButton;
    const char* result;  // the result's text
  } cases[] = {
      {"YES_NO(5)", plat::MsgResult::Yes, "Да или Нет?"_w, plat::MsgIcon::Question,
       plat::MsgButtons::YesNo, 0, "T"},
      {"YES_NO()", plat::MsgResult::None, "Да или Нет?"_w, plat::MsgIcon::Question,
       plat::MsgButtons::YesNo, 0, "F"},
      {"YES_NO('q', .F.)", plat::MsgResult::Yes, "q", plat::MsgIcon::Question,
       plat::MsgButtons::YesNo, 1, "T"},
      {"YES_NO('q', 0)", plat::MsgResult::No, "q", plat::MsgIcon::Question,
       plat::MsgButtons::YesNo, 0, "F"},
      {"MESS_DENY()", plat::MsgResult::None, "Корректировка запрещена"_w, plat::MsgIcon::Warning,
       plat::MsgButtons::Ok, 0, ""},
      {"MESS_DENY('a%sb')", plat::MsgResult::None, "a%sb", plat::MsgIcon::Warning,
       plat::MsgButtons::Ok, 0, ""},
      {"MESSAGE('a%sb')", plat::MsgResult::None, "a%sb", plat::MsgIcon::Information,
       plat::MsgButtons::Ok, 0, ""},
      {"MESSAGE(7)", plat::MsgResult::None, "Корректировка запрещена"_w,
       plat::MsgIcon::Information, plat::MsgButtons::Ok, 0, ""},
  };
  for (const Case& c : cases) {
    plat::ScopedHeadlessUi ui;
    ui->messageAnswers.push_back(c.answer);
    const CValue v = Eval(c.text);
    ASSERT_EQ(ui->messages.size(), 1u) << c.text;
    const plat::MessageRequest& m = ui->messages[0];
    // The text 'a%sb' has to arrive unchanged, which shows that it is not used as a format.
    EXPECT_EQ(m.text, c.shown) << c.text;
    EXPECT_EQ(m.icon, c.icon) << c.text;
    EXPECT_EQ(m.buttons, c.buttons) << c.text;
    EXPECT_EQ(m.defaultButton, c.defaultButton) << c.text;
    // Yes gives "T"; both No and a closed question box give "F". MESSAGE and MESS_DENY return an
    // empty text.
    EXPECT_EQ(v.PlainText(), c.result) << c.text;
  }
}

TEST_F(BiTest, AlertOffersUpToFiveButtonsWithTheDefaultCountedFromOne) {
  struct Case {
    std::string text;
    int answer;  // scripted button; 0 closes the box
    std::string_view question;
    std::vector<std::string> captions;
    int defaultIndex;
    int result;
  } cases[] = {
      {"ALERT('t', 'A', 'B', 2)", 2, "t", {"A", "B"}, 1, 2},
      {"ALERT('t', 'A', 7, 'B', 1, 'C')", 0, "t", {"A", "B", "C"}, 0, 0},
      {"ALERT('t', 3, 'A', 'B')", 1, "t", {"A", "B"}, 0, 1},  // beyond the captions
      {"ALERT(1)", 0, "Выбрать"_w, {}, 0, 0},
      {"ALERT(, 'A', .T., ARRAY(1))", 1, "Выбрать"_w, {"A"}, 0, 1},
      {"ALERT('t', '1', '2', '3', '4', '5', '6', 5)", 6, "t", {"1", "2", "3", "4", "5"}, 4, 0},
  };
  for (const Case& c : cases) {
    plat::ScopedHeadlessUi ui;
    ui->choiceAnswers.push_back(c.answer);
    const CValue v = Eval(c.text);
    ASSERT_EQ(ui->choices.size(), 1u) << c.text;
    const plat::HeadlessUi::ChoiceCall& call = ui->choices[0];
    EXPECT_EQ(call.question, c.question) << c.text;
    EXPECT_EQ(call.captions, c.captions) << c.text;
    // Formulas count buttons from 1 and the request from 0, so 2 becomes index 1. A default of 3
    // with two captions falls back to index 0.
    EXPECT_EQ(call.defaultIndex, c.defaultIndex) << c.text;
    ASSERT_TRUE(v.IsNumber()) << c.text;
    // The result is the button counted from 1, with 0 for a closed box. In the last case the sixth
    // caption is dropped, so the answer 6 names no button and gives 0.
    EXPECT_EQ(v.GetInt(), c.result) << c.text;
  }
}
