/*
 * Checks the headless user interface and the in-memory settings that stand in for the real ones in
 * tests. Answers are queued on the headless object before a call, which takes the next one or
 * falls back to a default, and each request is recorded for later comparison. Scoped objects
 * install themselves as the current Ui and restore the previous one in reverse order. The settings
 * test walks one key through writing, retyping and deleting a value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessUi.h"
#include "platform/Settings.h"
#include "platform/Ui.h"

namespace {

TEST(HeadlessUi, AnswersFromItsQueueThenWithTheSafeDefault) {
  plat::ScopedHeadlessUi ui;
  EXPECT_EQ(&plat::Ui(), &*ui);
  struct Case {
    plat::MsgButtons buttons;
    plat::MsgResult fallback;
  };
  const Case cases[] = {{plat::MsgButtons::Ok, plat::MsgResult::Ok},
                        {plat::MsgButtons::YesNo, plat::MsgResult::No},
                        {plat::MsgButtons::RetryCancel, plat::MsgResult::Cancel}};
  for (const Case& c : cases) {
    plat::MessageRequest r;
    r.text = "q";
    r.buttons = c.buttons;
    ui->messageAnswers = {plat::MsgResult::Retry};
    // The queued answer is given as it is, even when the buttons offer no Retry; the second call
    // finds the queue empty and takes the fallback.
    EXPECT_EQ(plat::Ui().MessageBox(r), plat::MsgResult::Retry);
    EXPECT_EQ(plat::Ui().MessageBox(r), c.fallback);
  }
  ASSERT_EQ(ui->messages.size(), 6u);
  EXPECT_EQ(ui->messages[0].text, "q");

  ui->choiceAnswers = {3};
  EXPECT_EQ(plat::Ui().ChoiceBox("t", "q", 1, {"a", "b", "c"}), 3);
  // With no answer queued the result is 0, not the default index 1 that was passed.
  EXPECT_EQ(plat::Ui().ChoiceBox("t", "q", 1, {"a"}), 0);
  EXPECT_EQ(ui->choices[0].defaultIndex, 1);
  EXPECT_EQ(ui->choices[0].captions.size(), 3u);

  EXPECT_EQ(plat::Ui().OpenFileDialog({}), "");
  std::uint32_t colour = 0x123456;
  EXPECT_FALSE(plat::Ui().ChooseColor(colour));
  ui->colorAnswers = {0xFF};
  EXPECT_TRUE(plat::Ui().ChooseColor(colour));
  EXPECT_EQ(colour, 0xFFu);
  // Both dialogs opened with 0x123456, which shows that the refused first call left colour
  // unchanged.
  EXPECT_EQ(ui->colorDialogs, (std::vector<std::uint32_t>{0x123456, 0x123456}));

  EXPECT_TRUE(plat::Ui().RunProgram("calc", {"a b", "; rm"}));
  ASSERT_EQ(ui->launches.size(), 1u);
  EXPECT_EQ(ui->launches[0].args[1], "; rm");
}

TEST(HeadlessUi, PollTakesOnlyThePolledKeyAndDispatchesOthers) {
  plat::ScopedHeadlessUi ui;
  ui->pendingKeys = {plat::kVkReturn, plat::kVkEscape};
  // One poll looks at one key: Return is first in the queue, so it is dispatched and the result is
  // false although Esc is waiting behind it.
  EXPECT_FALSE(plat::Ui().PollKey(plat::kVkEscape));
  EXPECT_EQ(ui->dispatchedKeys, std::vector<int>{plat::kVkReturn});
  EXPECT_TRUE(plat::Ui().PollKey(plat::kVkEscape));
  EXPECT_FALSE(plat::Ui().PollKey(plat::kVkEscape));
  EXPECT_EQ(ui->dispatchedKeys.size(), 1u);  // the Esc never reached a window
}

TEST(HeadlessUi, ProgressBoxKeepsItsTextsCutAt255AndItsSteps) {
  plat::ScopedHeadlessUi ui;
  const std::string opening(300, 'a');
  const std::string later = std::string(255, 'b') + "cut";
  plat::Ui().RunProgressBox("caption", opening, [&](plat::IProgressBox& box) {
    box.SetText(later);
    box.SetStep(60);
    box.StepProgress();
    box.StepProgress();  // past the end the bar starts again
  });
  ASSERT_EQ(ui->progressBoxes.size(), 1u);
  const auto& call = ui->progressBoxes[0];
  EXPECT_EQ(call.texts, (std::vector<std::string>{std::string(255, 'a'), std::string(255, 'b')}));
  // The first step goes from 0 to 60. The second would reach 120 and wraps over the 101 positions
  // 0 to 100: 120 - 101 = 19. SetStep itself records no position.
  EXPECT_EQ(call.positions, (std::vector<int>{60, 19}));
  EXPECT_TRUE(call.closed);
}

TEST(HeadlessUi, ScopeRestoresThePreviousUi) {
  plat::IUi* before = &plat::Ui();
  {
    plat::ScopedHeadlessUi outer;
    {
      plat::ScopedHeadlessUi inner;
      EXPECT_EQ(&plat::Ui(), &*inner);
    }
    EXPECT_EQ(&plat::Ui(), &*outer);
  }
  EXPECT_EQ(&plat::Ui(), before);
}

TEST(Settings, KeysAndValuesWithoutRegardToCase) {
  plat::MemorySettings s;
  const std::string start = "Software\\Orvantis for Windows\\Main\\Start";
  std::int64_t n = -1;
  std::string t;
  EXPECT_FALSE(s.ReadInt(start, "Worked", n));
  EXPECT_FALSE(s.KeyExists(start));
  EXPECT_TRUE(s.WriteInt(start, "Worked", 1));
  EXPECT_TRUE(s.KeyExists("software\\ORVANTIS FOR WINDOWS\\main"));  // parents exist
  // Besides case, a trailing backslash in the key is ignored.
  EXPECT_TRUE(s.ReadInt("SOFTWARE\\Orvantis for Windows\\Main\\START\\", "worked", n));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(s.ReadText(start, "Worked", t));  // another type
  EXPECT_TRUE(s.WriteText(start, "Picture", "C:\\фон.bmp"));
  EXPECT_TRUE(s.ReadText(start, "PICTURE", t));
  EXPECT_EQ(t, "C:\\фон.bmp");
  EXPECT_TRUE(s.WriteText(start, "Worked", "x"));  // a value may change its type
  // The text replaced the number under the same name, so reading it as a number now fails.
  EXPECT_FALSE(s.ReadInt(start, "Worked", n));
  EXPECT_TRUE(s.DeleteValue(start, "Worked"));
  EXPECT_FALSE(s.DeleteValue(start, "Worked"));
  // Deleting a value leaves its key in place.
  EXPECT_TRUE(s.KeyExists(start));
  EXPECT_FALSE(s.CreateKey(""));
}

}  // namespace
