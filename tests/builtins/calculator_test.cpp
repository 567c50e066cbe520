// The calculator's rules over the whole language: its results and errors,
// the decimals spin, its state kept in window 4, substitution, and the
// restricted mode of a view-only window.
#include "tests/builtins/bi_fixture.h"
#include "wnd/Calculator.h"
#include "wnd/WndBase.h"

using namespace bitest;
using namespace plat::literals;

namespace {

constexpr int kMsgViewOnly = 560;  // the restricted mode's message
constexpr int kMsgBrackets = 517;  // "Непарные скобки!"
constexpr int kMsgSyntax = 519;    // "Синтаксическая Ошибка!"

class CalculatorTest : public BiTest {
 protected:
  // The calculator comes back already evaluated. The two flags stand here in the opposite order to
  // the constructor's, which takes substitution first.
  CCalculator Run(const char* expression, bool restricted = false, bool substitution = false) {
    CCalculator calc(&store_, substitution, restricted);
    // Set after construction, because the constructor may bring back an earlier expression from
    // window 4.
    calc.m_expression = expression;
    calc.Evaluate();
    return calc;
  }
  CWndBase store_{4, 0};
  void SetUp() override {
    BiTest::SetUp();
    store_.m_loaded = true;
  }
};

TEST_F(CalculatorTest, ResultsAreShownWithTheChosenDecimals) {
  CCalculator calc = Run("2+2*2");
  EXPECT_FALSE(calc.m_error);
  EXPECT_EQ(calc.m_resultText, "6.00");
  struct Case {
    int from, step, decimals;
    const char* text;
  } cases[] = {{2, 1, 3, "6.000"}, {0, -1, 6, "6.000000"}, {6, 1, 0, "6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    calc.m_decimals = c.from;
    calc.SpinDecimals(c.step);
    EXPECT_EQ(calc.m_decimals, c.decimals);
    EXPECT_EQ(calc.m_resultText, c.text);
  }
}

TEST_F(CalculatorTest, ExpressionsGiveTheirResultsAndASyntaxErrorItsMessage) {
  // Division by zero gives 0, shown as a number even where a grid cell
  // would leave a zero blank; an expression that does not compile shows
  // its message.
  struct Case {
    const char* expression;
    int decimals;
    const char* text;  // null: the message
    int message;
  } cases[] = {
      {"1/0", 0, "0", 0},
      {"1/0", 2, "0.00", 0},
      {"7/2", 1, "3.5", 0},
      {"7/2", 2, "3.50", 0},
      {"(2+3)/0*4", 0, "0", 0},
      {"0.001", 2, "0.00", 0},
      {"1234567/1", 0, "1234567", 0},
      {"2+*3", 2, nullptr, kMsgSyntax},
      {"(1+2", 2, nullptr, kMsgBrackets},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    CCalculator calc(&store_, false, false);
    calc.m_expression = c.expression;
    calc.m_decimals = c.decimals;
    EXPECT_EQ(calc.Evaluate(), c.text != nullptr);
    EXPECT_EQ(calc.m_error, c.text == nullptr);
    const std::string expected = c.text ? std::string(c.text) : Msg(c.message);
    // Compares only the beginning, since an error text may go on after the message.
    EXPECT_EQ(calc.m_resultText.substr(0, expected.size()), expected);
    // A result must match in full length too, or "0.00" would pass where "0" is expected.
    if (c.text) {
      EXPECT_EQ(calc.m_resultText.size(), expected.size());
    }
  }
}

TEST_F(CalculatorTest, AFailingExpressionShowsItsMessageAndTheSpinLeavesIt) {
  CCalculator calc = Run("2+");
  EXPECT_TRUE(calc.m_error);
  EXPECT_FALSE(calc.m_resultText.empty());
  const std::string message = calc.m_resultText;
  // After an error there is no number to format, so the spin must not replace the message.
  calc.SpinDecimals(1);
  EXPECT_EQ(calc.m_resultText, message);
  EXPECT_FALSE(calc.Substitute());  // the dialog stays open
  EXPECT_FALSE(store_.m_modified);
}

// Restricted mode refuses both a call that empties the table and an assignment to a field. The
// record count and the first name are read again afterwards to show that the data is untouched,
// and plain arithmetic still works.
TEST_F(CalculatorTest, AViewOnlyWindowsExpressionChangesNothing) {
  CDbTable* t = Sample();
  t->GoTop();
  const std::string name = t->GetFieldString(0);
  for (const char* text : {"ZAP()", "NAME := 'x'"}) {
    SCOPED_TRACE(text);
    CCalculator calc = Run(text, true);
    EXPECT_TRUE(calc.m_error);
    // The first 20 characters are enough to tell this message from others.
    EXPECT_EQ(calc.m_resultText.substr(0, 20), Msg(kMsgViewOnly).substr(0, 20));
  }
  t->GoTop();
  EXPECT_EQ(t->GetRecCount(), 3);
  EXPECT_EQ(t->GetFieldString(0), name);
  EXPECT_EQ(Run("2+2*2", true).m_resultText, "6.00");
}

TEST_F(CalculatorTest, TheStateComesBackFromWindowFourOnTheNextRun) {
  store_.m_rect = {10, 10, 300, 200};
  {
    CCalculator calc = Run("10/4");
    // The result starts with two decimals, so one step gives three and 2.5 is shown as 2.500.
    calc.SpinDecimals(1);
    calc.Close({10, 10, 300, 200});
    EXPECT_FALSE(store_.m_layoutChanged);  // the same rectangle
  }
  // Evaluate is not called on this one: the expression, result and decimals all come from what
  // Close left in window 4.
  CCalculator next(&store_, false, false);
  EXPECT_EQ(next.m_expression, "10/4");
  EXPECT_EQ(next.m_resultText, "2.500");
  EXPECT_DOUBLE_EQ(next.m_result.GetNumber(), 2.5);
  EXPECT_FALSE(next.m_error);
  EXPECT_EQ(next.m_decimals, 3);
  next.m_expression = "1+";
  next.Evaluate();
  next.Close({20, 20, 300, 200});
  // Another rectangle marks the layout as changed, while the equal one above did not.
  EXPECT_TRUE(store_.m_layoutChanged);
  EXPECT_EQ(store_.m_rect, (plat::Rect{20, 20, 300, 200}));
  // The error state is kept as well, so a failed expression comes back as failed.
  EXPECT_TRUE(CCalculator(&store_, false, false).m_error);
  // Without window 4 nothing is kept.
  CCalculator alone(nullptr, false, false);
  alone.m_expression = "1+1";
  alone.Evaluate();
  alone.Close({});
  // With no window to hold the state, a second calculator starts with an empty expression.
  EXPECT_EQ(CCalculator(nullptr, false, false).m_expression, "");
}

TEST_F(CalculatorTest, CtrlEnterSubstitutesOnlyWhereAllowed) {
  CCalculator plain = Run("3", false, false);
  // The expression is valid, so it is the missing permission alone that makes this fail and leaves
  // the window unmodified.
  EXPECT_FALSE(plain.CtrlEnter());
  EXPECT_FALSE(store_.m_modified);
  CCalculator allowed = Run("3", false, true);
  EXPECT_TRUE(allowed.CtrlEnter());
  EXPECT_TRUE(store_.m_modified);
  EXPECT_EQ(CCalculator::kKeypadDecimal, '.');
}

TEST_F(CalculatorTest, TheChosenFontIsKeptAsWindowFoursFontForTheNextRun) {
  const std::string font = "-13,0,0,0,400,0,0,0,204,0,0,0,0,Arial";
  store_.m_fontText = "";
  {
    CCalculator calc(&store_, false, false);
    // The font reaches window 4 at once; Close is never called here.
    calc.SetFontText(font);
  }
  EXPECT_EQ(store_.m_fontText, font);
  EXPECT_TRUE(store_.m_layoutChanged);
  EXPECT_EQ(CCalculator(&store_, false, false).FontText(), font);
  CCalculator alone(nullptr, false, false);
  alone.SetFontText(font);  // nothing to keep it in: the run's own font only
  EXPECT_EQ(alone.FontText(), font);
}

}  // namespace
