// The wait dialog: its tick driven by hand, and WAIT through the headless
// wait box, whose ticks are scripted.
#include <functional>
#include <string>
#include <vector>

#include "builtins/WaitDlg.h"
#include "platform/HeadlessUi.h"
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

// A box that counts the steps of its bar and keeps the texts it was given;
// onStep runs inside a step, as a tick's code would.
struct StepBox : plat::IProgressBox {
  void SetCaption(std::string_view) override {}
  void SetText(std::string_view text) override { texts.emplace_back(text); }
  void SetStep(int) override {}
  // The count goes up before onStep runs, so the callback can tell by steps which step it is in.
  void StepProgress() override {
    ++steps;
    if (onStep) onStep();
  }
  int steps = 0;
  std::vector<std::string> texts;
  std::function<void()> onStep;
};

// Gives each test a public variable WN set to 0. The code blocks count their own runs in it, which
// shows how often the dialog evaluated them.
class WaitTest : public BiTest {
 protected:
  void SetUp() override {
    BiTest::SetUp();
    ASSERT_TRUE(Logical("PUBLICS('WN')"));
    ASSERT_DOUBLE_EQ(Num("WN := 0"), 0);
  }
  // A code block of text.
  CValue Block(std::string_view text) { return Eval("READBLOCK('" + std::string(text) + "')"); }
};

}  // namespace

// The limit is tested before the bar moves, the condition after it. With a limit of 3 the third
// tick ends the wait after two steps, and the condition has run twice. Reaching the limit counts
// as done only when there is no condition. A condition that fails is not run again but the wait
// goes on, while one that gives a number is asked at each tick.
TEST_F(WaitTest, TheTickEndsTheWaitByTheLimitOrTheCondition) {
  struct Case {
    const char* name;
    int limit;
    const char* condition;  // a text, or null for none
    int ticks;              // given by hand, or until the wait ends
    int endsAt;             // the tick that ends the wait, 0 for none
    bool done;
    int steps;
    int conditionRuns;  // WN counts them
  } cases[] = {
      {"a limit alone", 3, nullptr, 10, 3, true, 2, 0},
      {"a condition true at once", 10, "WN++, .T.", 10, 1, true, 1, 1},
      {"a condition never true", 3, "WN++, .F.", 10, 3, false, 2, 2},
      {"a condition that turns true", 0, "++WN = 4", 10, 4, true, 4, 4},
      {"a condition that fails", 0, "WN++, EXEC('1+')", 5, 0, false, 5, 1},
      {"a condition that fails, then the limit", 3, "WN++, EXEC('1+')", 10, 3, false, 2, 1},
      {"a condition that is no logical", 0, "WN++, 1", 4, 0, false, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_DOUBLE_EQ(Num("WN := 0"), 0);
    CWaitDlg dlg(Ev());
    dlg.SetLimit(c.limit);
    if (c.condition) {
      ASSERT_TRUE(dlg.SetCondition(CValue(c.condition)));
    }
    StepBox box;
    int endedAt = 0;
    // Tick gives false when the wait is over; the number of that tick is kept, and 0 means that it
    // never ended.
    for (int i = 1; i <= c.ticks && !endedAt; ++i)
      if (!dlg.Tick(box)) endedAt = i;
    EXPECT_EQ(endedAt, c.endsAt);
    EXPECT_EQ(dlg.Done(), c.done);
    EXPECT_EQ(box.steps, c.steps);
    EXPECT_DOUBLE_EQ(Num("WN"), c.conditionRuns);
  }
}

TEST_F(WaitTest, ATickDuringABusyTickOnlyCounts) {
  CWaitDlg dlg(Ev());
  dlg.SetLimit(3);
  StepBox box;
  bool inner = true;
  // The test of steps keeps this from nesting further, should the inner tick move the bar as well.
  box.onStep = [&] {
    // The first step lets a second tick through, as a box of the tick's code would.
    if (box.steps == 1) inner = dlg.Tick(box);
  };
  EXPECT_TRUE(dlg.Tick(box));
  EXPECT_TRUE(inner);
  // The outer tick is the first and the inner one the second. The inner one is counted but moves
  // no bar, so the next tick is the third and meets the limit.
  EXPECT_EQ(dlg.Ticks(), 2);
  EXPECT_EQ(box.steps, 1);
  // The counted tick brings the limit one tick nearer.
  EXPECT_FALSE(dlg.Tick(box));
  EXPECT_TRUE(dlg.Done());
}

TEST_F(WaitTest, TheMessageCodeRenewsTheTextWhileItGivesTexts) {
  {
    SCOPED_TRACE("a number");
    CWaitDlg dlg(Ev());
    // SetMessage runs the code at once, which gives the first text and makes WN 1. A number is
    // shown as text, but the code is not run again at later ticks.
    dlg.SetMessage(Block("WN++, 42"));
    EXPECT_EQ(dlg.Text(), "42");
    StepBox box;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(dlg.Tick(box));
    EXPECT_DOUBLE_EQ(Num("WN"), 1);
    EXPECT_TRUE(box.texts.empty());
    EXPECT_EQ(dlg.Text(), "42");
  }
  {
    SCOPED_TRACE("texts");
    ASSERT_DOUBLE_EQ(Num("WN := 0"), 0);
    CWaitDlg dlg(Ev());
    // Block puts its text between single quotes, so texts inside the code need double ones. This
    // code gives a text each time, so it runs once here and once for each tick.
    dlg.SetMessage(Block("WN++, \"Шаг \" + ALLTRIM(STR(WN))"_w));
    EXPECT_EQ(dlg.Text(), "Шаг 1"_w);
    StepBox box;
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(dlg.Tick(box));
    EXPECT_EQ(box.texts, (std::vector<std::string>{std::string("Шаг 2"_w), std::string("Шаг 3"_w)}));
  }
  {
    SCOPED_TRACE("a failure");
    ASSERT_DOUBLE_EQ(Num("WN := 0"), 0);
    CWaitDlg dlg(Ev());
    // Code that fails leaves the default text in place and is not tried again, so WN stays 1.
    dlg.SetMessage(Block("WN++, EXEC(\"1+\")"));
    EXPECT_EQ(dlg.Text(), "ЖДЕМ . . ."_w);
    StepBox box;
    EXPECT_TRUE(dlg.Tick(box));
    EXPECT_DOUBLE_EQ(Num("WN"), 1);
  }
  CWaitDlg plain(Ev());
  plain.SetMessage(CValue("Ждите"_w));
  EXPECT_EQ(plain.Text(), "Ждите"_w);
  EXPECT_EQ(plain.Caption(), "Ожидание"_w);
  EXPECT_EQ(plain.Range(), CWaitDlg::kOpenRange);
  EXPECT_EQ(CWaitDlg::kOpenRange, 30);
}

// Esc follows the scripted ticks, so two ticks against a limit of 3 give "F". WN++ = 1 compares
// the value before the increment: 0 at the first tick, 1 at the second, which ends the wait. The
// number 5 in the condition's place is ignored, and a limit too large for an int is cut to
// 2147483647.
TEST_F(WaitTest, WaitRunsTheWaitBoxAndYieldsWhetherTheWaitEndedAsWanted) {
  struct Case {
    std::string text;
    std::vector<int> ticks;  // scripted before Esc
    const char* result;
    int range;
    int ticksRun;
    std::string_view caption;
    std::string_view firstText;
  } cases[] = {
      {"WAIT(3)", {3}, "T", 3, 3, "Ожидание"_w, "ЖДЕМ . . ."_w},
      {"WAIT(3)", {2}, "F", 3, 2, "Ожидание"_w, "ЖДЕМ . . ."_w},
      {"WAIT(3, '.F.')", {5}, "F", 3, 3, "Ожидание"_w, "ЖДЕМ . . ."_w},
      {"WAIT(, 'WN++ = 1')", {5}, "T", 30, 2, "Ожидание"_w, "ЖДЕМ . . ."_w},
      {std::string("WAIT(2, , \"Ждите\", \"Пауза\")"_w), {2}, "T", 2, 2, "Пауза"_w, "Ждите"_w},
      {"WAIT(2, 5, READBLOCK('7'))", {2}, "T", 2, 2, "Ожидание"_w, "7"},
      {"WAIT(999999999999)", {}, "F", 2147483647, 0, "Ожидание"_w, "ЖДЕМ . . ."_w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_DOUBLE_EQ(Num("WN := 0"), 0);
    // Each case gets a user interface of its own, so exactly one wait box is recorded.
    plat::ScopedHeadlessUi ui;
    ui->waitTicks.assign(c.ticks.begin(), c.ticks.end());
    EXPECT_EQ(Eval(c.text).PlainText(), c.result);
    ASSERT_EQ(ui->waitBoxes.size(), 1u);
    const plat::HeadlessUi::ProgressCall& box = ui->waitBoxes[0];
    EXPECT_EQ(box.range, c.range);
    EXPECT_EQ(box.ticks, c.ticksRun);
    EXPECT_EQ(box.captions[0], c.caption);
    EXPECT_EQ(box.texts[0], c.firstText);
    EXPECT_TRUE(box.closed);
  }
}

TEST_F(WaitTest, WithoutALimitTheBarStartsAgainAfterThirtySteps) {
  plat::ScopedHeadlessUi ui;
  ui->waitTicks.push_back(32);
  EXPECT_EQ(Eval("WAIT()").PlainText(), "F");
  ASSERT_EQ(ui->waitBoxes.size(), 1u);
  const std::vector<int>& at = ui->waitBoxes[0].positions;
  ASSERT_EQ(at.size(), 32u);
  // Positions run from 1 to 30. The 31st tick puts the bar back to 0 and the 32nd moves it to 1.
  EXPECT_EQ(at[0], 1);
  EXPECT_EQ(at[29], 30);
  EXPECT_EQ(at[30], 0);
  EXPECT_EQ(at[31], 1);
  EXPECT_TRUE(ui->waitBoxes[0].cancelled);
}

// The condition is compiled before the box opens, so a bad text ends in error 523 with neither a
// box nor a message shown.
TEST_F(WaitTest, AConditionTextThatDoesNotCompileShowsNoBox) {
  plat::ScopedHeadlessUi ui;
  EXPECT_EQ(Error("WAIT(0, '1+')"), 523);
  EXPECT_EQ(Ev().m_detail, "Wait() WAIT");
  EXPECT_TRUE(ui->waitBoxes.empty());
  EXPECT_TRUE(ui->messages.empty());
}
