// The value editor's model: entry templates, filtering, validation, keys,
// status texts and the column's search.
#include "wnd/CellEdit.h"

#include <memory>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CodeArray.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "platform/CodePage.h"
#include "platform/HeadlessWndDialogs.h"
#include "platform/Literal.h"
#include "platform/Ui.h"
#include "tests/wnd/tblwnd_fixture.h"
#include "wnd/Calculator.h"
#include "wnd/WndBase.h"

using namespace plat::literals;

namespace {

// Stands in for the window around the editor. It counts beeps, dialog moves and escapes and keeps
// the commands in the order they were sent, so a test can check what the editor told its host
// without a real window.
struct RecordingHost : ICellEditHost {
  void Beep() override { ++beeps; }
  void SendToParent(int command) override { sent.push_back(command); }
  void NextDialogControl() override { ++nextControl; }
  void EscapeToDialog() override { ++escapes; }
  int beeps = 0;
  int nextControl = 0;
  int escapes = 0;
  std::vector<int> sent;
};

// One host and one editor serve a whole test. host_ is declared before edit_ because the editor is
// given its address, and its counters add up from step to step unless a test clears them.
class CellEditTest : public wndtest::TblWndTest {
 protected:
  // Reloads the one shared editor through SetValue and returns it, so references taken from
  // earlier calls show the new entry too. The host's counters are left as they were.
  CCellEdit& Editor(char type, int width, int decimals, const CValue& value = CValue()) {
    edit_.SetValue(value, type, width, decimals);
    return edit_;
  }
  // Sends the keys through OnChar one by one, so each passes the filter and moves the caret before
  // the next one arrives.
  void Type(const std::string& keys) {
    for (char c : keys) edit_.OnChar(c);
  }
  RecordingHost host_;
  CCellEdit edit_{&host_};
};

// Width 10 with 2 decimals puts the point at index 7, after seven blanks. Digits typed from the
// left stay at the left until a comma, taken as the point, pushes "12" against it and moves the
// caret to 8, the first decimal place, where "5" overwrites a zero.
TEST_F(CellEditTest, NumberTemplateRightAlignsOnlyOnceTheCaretReachesThePoint) {
  CCellEdit& e = Editor('N', 10, 2, CValue(0));
  EXPECT_EQ(e.m_text, "       .00");
  EXPECT_EQ(e.m_selStart, 0);
  EXPECT_EQ(e.m_selEnd, 10);
  Type("12");
  EXPECT_EQ(e.m_text, "12     .00");
  Type(",");
  EXPECT_EQ(e.m_text, "     12.00");
  EXPECT_EQ(e.m_selEnd, 8);
  Type("5");
  e.OnKeyDown(plat::kVkReturn);
  EXPECT_EQ(e.m_text, "     12.50");
  EXPECT_TRUE(e.m_accepted);
  EXPECT_EQ(host_.sent, std::vector<int>{kCmdEditAccept});
  EXPECT_EQ(host_.beeps, 0);
}

// A point and two decimals need three places, so a width of 2 leaves none for an integer digit and
// the entry becomes plain text limited to 2 characters. "1" and "." fill it, and the "5" is
// refused with the single beep.
TEST_F(CellEditTest, ANumberWithNoRoomForItsIntegerPlaceHasNoTemplateAndKeepsItsWidth) {
  CCellEdit& e = Editor('N', 2, 2, CValue(0));
  EXPECT_FALSE(e.HasTemplate());
  EXPECT_EQ(e.TextLimit(), 2);
  // With everything selected, the first key replaces whatever text the zero gave, which would
  // otherwise count towards the limit of 2.
  e.SetSelection(0, static_cast<int>(e.m_text.size()));
  Type("1.5");
  EXPECT_EQ(e.m_text, "1.");
  EXPECT_EQ(host_.beeps, 1);
}

// Enter passes the blank template through as an empty date, but 31 February is refused: no command
// is sent, the text stays and all of it is selected for retyping.
TEST_F(CellEditTest, DatesCheckedExceptTheEmptyTemplateAndZerosBecomeIt) {
  CCellEdit& e = Editor('D', 8, 0, CValue("", 'D'));
  EXPECT_EQ(e.m_text, "  .  .  ");
  e.OnKeyDown(plat::kVkReturn);
  EXPECT_TRUE(e.m_accepted);
  EXPECT_EQ(host_.sent.size(), 1u);

  Editor('D', 8, 0, CValue("", 'D'));
  // The accepted first entry set this flag, so it is cleared by hand to show that the refusal
  // below does not set it.
  e.m_accepted = false;
  Type("310204");  // the caret steps over the points by itself
  EXPECT_EQ(e.m_text, "31.02.04");
  ui_->ClearRecords();
  e.OnKeyDown(plat::kVkReturn);
  EXPECT_FALSE(e.m_accepted);
  // The count includes the command of the first entry, so staying at 1 means the refused date sent
  // nothing.
  EXPECT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(e.m_text, "31.02.04");
  EXPECT_EQ(e.m_selStart, 0);
  EXPECT_EQ(e.m_selEnd, 8);

  Editor('D', 8, 0, CValue("", 'D'));
  // A point typed after a single digit completes that part with a leading zero: "1." gives "01."
  // and "2." gives "02.", which leaves the caret at the year.
  Type("1.2.");
  EXPECT_EQ(e.m_text, "01.02.  ");
  Type("00");
  e.OnKeyDown(plat::kVkReturn);
  EXPECT_EQ(e.m_text, "01.02.00");

  Editor('D', 8, 0, CValue("", 'D'));
  Type("00.00.00");
  e.OnKeyDown(plat::kVkReturn);
  EXPECT_EQ(e.m_text, "  .  .  ");
}

// A refused character beeps and changes nothing, while a control character also changes nothing
// but stays silent. The two flags of a case are therefore checked separately.
TEST_F(CellEditTest, FilterBeepsAtWhatANumberOrDateRefusesAndDropsControlKeysSilently) {
  struct Case {
    char type;
    int decimals;
    char ch;
    bool changes;
    bool beeps;
  };
  // The point and the comma are taken only when there are decimals, a minus even without them, and
  // a plus is refused in a date. Enter and Esc do their work in OnKeyDown, so their characters
  // have nothing to do here.
  const Case cases[] = {
      {'N', 2, '7', true, false},  {'N', 2, ',', true, false},  {'N', 0, '.', false, true},
      {'N', 0, ',', false, true},  {'N', 2, 'a', false, true},  {'N', 0, '-', true, false},
      {'D', 0, '+', false, true},  {'N', 2, '\t', false, false}, {'N', 2, '\r', false, false},
      {'D', 0, '\x1b', false, false},
  };
  for (const Case& c : cases) {
    CCellEdit& e = Editor(c.type, 10, c.decimals, CValue(0));
    e.SetSelection(0, 0);
    const std::string before = e.m_text;
    host_.beeps = 0;
    e.OnChar(c.ch);
    // The caret counts as well as the text, since a decimal point typed into an empty number may
    // do no more than move the caret.
    EXPECT_EQ(e.m_text != before || e.m_selEnd != 0, c.changes) << c.type << " " << c.ch;
    EXPECT_EQ(host_.beeps > 0, c.beeps) << c.type << " " << c.ch;
  }
}

// In "12.03.04" the points stand at 2 and 5. The second Right from Home would land on 2 and goes
// on to 3, and Left from 3 goes past the point back to 1.
TEST_F(CellEditTest, KeysStepOverTheSeparatorsAndBackspaceIsLeftThenDelete) {
  CCellEdit& e = Editor('D', 8, 0, CValue("", 'D'));
  Type("120304");
  e.OnKeyDown(plat::kVkHome);
  e.OnKeyDown(plat::kVkRight);
  e.OnKeyDown(plat::kVkRight);
  EXPECT_EQ(e.m_selEnd, 3);  // over the first point
  e.OnKeyDown(plat::kVkLeft);
  EXPECT_EQ(e.m_selEnd, 1);
  e.OnKeyDown(plat::kVkEnd);
  // From the end at 8 the caret moves to 7 and the digit there is removed. The length must remain
  // 8, because the places of a template are fixed.
  e.OnChar('\b');
  EXPECT_EQ(e.m_text.substr(0, 6), "12.03.");
  EXPECT_EQ(e.m_text.size(), 8u);
  EXPECT_EQ(e.m_selEnd, 7);
}

// Text that comes in as one string passes the same filter as typed keys: "x" is dropped with one
// beep and the digits on both sides of it still go in.
TEST_F(CellEditTest, APastedLetterDoesNotReachANumber) {
  CCellEdit& e = Editor('N', 10, 2, CValue(0));
  e.InsertTyped("1x2");
  EXPECT_EQ(e.m_text, "12     .00");
  EXPECT_EQ(host_.beeps, 1);
}

// A validation function takes precedence over a block. A block that cannot run counts as a
// refusal, so a faulty rule never lets an entry through, while a code object with nothing compiled
// in it accepts.
TEST_F(CellEditTest, ValidationFunctionOrBlockDecidesAndARefusedEntryComesBackSelected) {
  struct Case {
    const char* block;
    bool accepted;
  };
  const Case cases[] = {
      {"", true},                        // empty code accepts
      {"{|t| t == 'OK'}", true},
      {"{|t| t == 'NO'}", false},
      {"{|t| t + 1}", false},  // does not run
  };
  for (const Case& c : cases) {
    CCodeArray code;
    if (*c.block) {
      ASSERT_TRUE(EvalCompileBlock(c.block, code)) << c.block;
    }
    CCellEdit& e = Editor('C', 10, 0, CValue("OK"));
    // The editor holds only a pointer, so the code object has to live until Validate has run.
    e.m_pValidCode = &code;
    e.m_accepted = false;
    // The caret starts at the end with nothing selected, so the selection from 0 to 2 found after
    // a refusal can only come from Validate.
    e.SetSelection(2, 2);
    EXPECT_EQ(e.Validate(), c.accepted) << c.block;
    if (!c.accepted) {
      EXPECT_EQ(e.m_selStart, 0);
      EXPECT_EQ(e.m_selEnd, 2);
    }
  }
  CCodeArray refuses;
  ASSERT_TRUE(EvalCompileBlock("{|t| .F.}", refuses));
  CCellEdit& e = Editor('C', 10, 0, CValue("abc"));
  e.m_pValidCode = &refuses;
  // The block alone would refuse every text, so the acceptance below shows that the function was
  // asked in its place.
  e.m_validFunc = [](const std::string& text) { return text == "abc"; };
  EXPECT_TRUE(e.Validate());
}

// The first number is the caret's offset and the second the width of the entry. A logical entry
// has no status text at all.
TEST_F(CellEditTest, StatusTextNamesTheTypeTheCaretAndTheWidth) {
  struct Case {
    char type;
    const char* expected;
  };
  const Case cases[] = {{'C', "Строка: 3 / 10"}, {'N', "Число: 3 / 10"}, {'L', ""}};
  for (const Case& c : cases) {
    CCellEdit& e = Editor(c.type, 10, 0, CValue("abc"));
    e.SetSelection(3, 3);
    std::string out;
    e.GetStatusText(out);
    // The expected words are UTF-8 literals, while the editor gives its text in the ANSI code
    // page, so they are converted before comparing.
    EXPECT_EQ(out, std::string(plat::Utf8ToAnsi(c.expected))) << c.type;
  }
  CCellEdit& d = Editor('D', 8, 0, CValue("", 'D'));
  d.SetSelection(2, 2);
  std::string out;
  d.GetStatusText(out);
  EXPECT_EQ(out, std::string("Дата: 2 / 8"_w));
}

// m_inDialog decides where the keys go: over a grid Esc sends the cancel command to the parent, in
// a dialog it calls EscapeToDialog.
TEST_F(CellEditTest, EscCancelsOverAGridAndGoesToTheDialogInsideOne) {
  CCellEdit& e = Editor('C', 10, 0, CValue("x"));
  e.OnKeyDown(plat::kVkEscape);
  EXPECT_EQ(host_.sent, std::vector<int>{kCmdEditCancel});
  e.m_inDialog = true;
  e.OnKeyDown(plat::kVkEscape);
  EXPECT_EQ(host_.escapes, 1);
  // Enter in a dialog tells it only of a changed entry, then moves on.
  host_.sent.clear();
  e.OnKeyDown(plat::kVkReturn);
  EXPECT_TRUE(host_.sent.empty());
  EXPECT_EQ(host_.nextControl, 1);
  // The typed letter makes the entry differ from the loaded value, so this Enter sends the accept
  // command as well as moving on. nextControl reaches 2 because it also counts the Enter before.
  Type("y");
  e.OnKeyDown(plat::kVkReturn);
  EXPECT_EQ(host_.sent, std::vector<int>{kCmdEditAccept});
  EXPECT_EQ(host_.nextControl, 2);
}

}  // namespace

namespace {

// F11 opens the calculator on the entry, and the key counts as handled whether or not a result is
// taken over. The expression 2+2*2 gives 6 by precedence, written with two decimals even into a
// text entry.
TEST_F(CellEditTest, F11PutsTheSubstitutedResultIntoTheEntry) {
  CWndBase store(CCalculator::kStoreWindow, 0);
  store.m_loaded = true;
  // The calculator's store window has to be found under its own number, so the window list is
  // widened to that index, with empty slots before it.
  app_.m_windows.resize(CCalculator::kStoreWindow + 1, nullptr);
  app_.m_windows[CCalculator::kStoreWindow] = &store;
  struct Case {
    char type;
    int width;
    int decimals;
    bool substitute;
    std::string expected;
  };
  // A number entry is replaced as a whole and right aligned to its width of 10. In "abc" only the
  // selected "c" gives way, which makes "ab6.00".
  const Case cases[] = {
      {'N', 10, 2, true, "      6.00"},  // the whole template entry, in its form
      {'C', 10, 0, true, "ab6.00"},      // the selection only
      {'C', 10, 0, false, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CCellEdit e(&host_);
    e.SetValue(c.type == 'N' ? CValue(1) : CValue("abc"), c.type, c.width, c.decimals);
    if (c.type == 'C') e.SetSelection(2, 3);
    plat::ScopedHeadlessWndDialogs dialogs;
    // This answer runs in place of the calculator dialog and its return value tells whether a
    // result was substituted. The other branch still evaluates the expression but always returns
    // false, like a dialog closed without taking the result.
    dialogs->calculatorAnswers.push_back([&](plat::ICalculatorRules& calc) {
      EXPECT_TRUE(calc.SubstitutionAllowed());
      calc.Expression() = "2+2*2";
      return c.substitute ? calc.Substitute() : calc.Evaluate() && false;
    });
    EXPECT_TRUE(e.OnKeyDown(plat::kVkF11));
    EXPECT_EQ(dialogs->calculatorRuns, 1);
    EXPECT_EQ(e.m_text, c.expected);
  }
  // The list holds a bare pointer to the local store window, so the slot is emptied before that
  // object goes out of scope.
  app_.m_windows[CCalculator::kStoreWindow] = nullptr;
}

// The active editor is shared by all editors. Losing the focus hands it back to the editor that
// had it before, but an editor destroyed while active leaves none, and a destroyed one must not be
// handed back.
TEST(CellEditFocusTest, TheActiveEditorFollowsTheFocusAndNeverComesBackOnceGone) {
  CCellEdit dialog;
  dialog.OnSetFocus();
  EXPECT_EQ(CCellEdit::Active(), &dialog);
  {
    CCellEdit cell;
    cell.OnSetFocus();
    EXPECT_EQ(CCellEdit::Active(), &cell);
    cell.OnKillFocus();
    EXPECT_EQ(CCellEdit::Active(), &dialog);
    // The cell takes the focus again so that the end of the block destroys it while it is the
    // active editor.
    cell.OnSetFocus();
  }
  EXPECT_EQ(CCellEdit::Active(), nullptr);  // the one with the focus went
  auto gone = std::make_unique<CCellEdit>();
  gone->OnSetFocus();
  CCellEdit last;
  last.OnSetFocus();
  // This editor is not active now but is the one that was before "last". Destroying it must also
  // drop it from that role, or the next loss of focus would bring back a dead pointer.
  gone.reset();
  last.OnKillFocus();
  EXPECT_EQ(CCellEdit::Active(), nullptr);
  // Gives up the focus so that no editor of this test remains active for later ones.
  dialog.OnKillFocus();
}

}  // namespace
