// Rounding, the VAT split, the breakdown by VAT rate and the amount in words,
// through formulas.
#include <string>

#include "builtins/Args.h"
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

// The numbers of an array value, nested arrays as nested braces: "{1, {2}}".
std::string Numbers(const CValue& v) {
  // A formula may hand back a reference to a variable, so the value is read through it first.
  const CValue& d = v.Deref();
  // Anything that is neither array nor number becomes its type letter in angle brackets, so a
  // wrong type stands out in a failed comparison. PlainText keeps the decimals, so "100.00" checks
  // them as well as the value.
  if (d.Type() != VT_ARRAY) return d.IsNumber() ? d.PlainText() : "<" + std::string(1, d.TypeLetter()) + ">";
  std::string out = "{";
  for (int i = 0; i < d.ArrayCount(); ++i) out += (i ? ", " : "") + Numbers(*d.ArrayItem(i));
  return out + "}";
}

}  // namespace

TEST_F(BiTest, RoundRoundsHalfAwayFromZeroAndKeepsTheDecimalsItCan) {
  struct Case {
    const char* text;
    double value;
    // A negative request rounds to the left of the point and leaves 0 decimals: 1234.5 at -2 gives
    // 1200. The count stops at 6 even when more are asked for.
    int decimals;
  } cases[] = {
      {"ROUND(2.675, 2)", 2.68, 2},
      {"ROUND(-2.5)", -3, 0},
      {"ROUND(1234.5, -2)", 1200, 0},
      {"ROUND('x')", 0, 0},
      {"ROUND()", 0, 0},
      {"ROUND(1.23456789, 1000000000)", 1.23456789, 6},  // beyond 6: not rounded
      {"ROUND(1234.5, -1000000000)", 1234.5, 0},
      {"ROUND(1.25, 'x')", 1, 0},
  };
  for (const Case& c : cases) {
    const CValue v = Eval(c.text);
    ASSERT_TRUE(v.IsNumber()) << c.text;
    // 2.675 has no exact binary form and is stored slightly below it, so plain scaling and cutting
    // could give 2.67; the expected 2.68 follows the decimal digits. A text counts as 0, both as
    // the value and as the number of decimals.
    EXPECT_DOUBLE_EQ(v.GetNumber(), c.value) << c.text;
    EXPECT_EQ(v.Decimals(), c.decimals) << c.text;
  }
}

TEST_F(BiTest, SNdsSplitsAnAmountWithTaxesIntoItsParts) {
  struct Case {
    // The arguments are the mode, the amount with taxes, the first rate, the second rate and the
    // quantity. Modes 1 to 4 pick one part; modes 0 and 9 both return the whole array.
    const char* text;
    // The order is amount, first tax, second tax, net amount, net amount per unit. For 123 at 20
    // and 2.5 with quantity 4: 123 / 1.025 = 120 leaves 3.00 as the second tax, 120 / 1.2 = 100
    // leaves 20.00 as the first, and 100 / 4 = 25.00. A quantity of 0 gives 0.00 per unit, and
    // rates of -100 leave the amount whole, so neither divides by zero.
    const char* parts;
  } cases[] = {
      {"S_NDS(1, 11800, 18)", "1800.00"},
      {"S_NDS(3, 11800, 18)", "10000.00"},
      {"S_NDS(0, 1180, 18, 0, 2)", "{1180.00, 180.00, 0.00, 1000.00, 500.00}"},
      {"S_NDS(3, 120, 20)", "100.00"},
      {"S_NDS(0, 120, 20)", "{120.00, 20.00, 0.00, 100.00, 0.00}"},
      {"S_NDS(0, 123, 20, 2.5, 4)", "{123.00, 20.00, 3.00, 100.00, 25.00}"},
      {"S_NDS(2, 123, 20, 2.5, 4)", "3.00"},
      {"S_NDS(4, 123, 20, 2.5, 4)", "25.00"},
      {"S_NDS()", "0.00"},
      {"S_NDS(4, 100, 18, 0, 0)", "0.00"},
      {"S_NDS('x', 118, 18)", "18.00"},       // a mode that is no number is 1
      {"S_NDS(0, 'x', 18, 'y')", "{0.00, 0.00, 0.00, 0.00, 0.00}"},
      {"S_NDS(9, 100, -100, -100, 1)", "{100.00, 0.00, 0.00, 100.00, 100.00}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Numbers(Eval(c.text)), c.parts) << c.text;
}

TEST_F(BiTest, ANdsAddsLinesIntoTheBreakdownByRate) {
  // These two rates label the first two rows of the breakdown, so they must be set before the
  // first call builds it. The third row is for rate 0.
  Ev().SetVarNumber("MAX_NDS", 18);
  Ev().SetVarNumber("MIN_NDS", 10);
  ASSERT_TRUE(Logical("PUBLICS('B')"));
  // An empty variable is handed over by reference to become the breakdown;
  // an array variable always is.
  EXPECT_EQ(Error("A_NDS(@B, 18, 1000, 180, 1180)"), 0);
  EXPECT_EQ(Error("A_NDS(B, 10, 500, 50, 550)"), 0);
  EXPECT_EQ(Error("A_NDS(B, 0, 300, 0, 300)"), 0);
  EXPECT_EQ(Error("A_NDS(B, 18.1, 100, 18, 118)"), 0);  // within 0.2 of 18
  EXPECT_EQ(Error("A_NDS(B, 10, 'x', 5)"), 0);           // no third amount, a text as 0
  // The 18 row adds both calls: 1000 + 100, 180 + 18, 1180 + 118. In the 10 row the text counts as
  // 0 and only the 5 is added, giving 55. At rate 0 the 300 stands in the third place and the
  // second stays 0.
  EXPECT_EQ(Numbers(Eval("B")), "{{18.00, 1100.00, 198.00, 1298.00}, {10.00, 500.00, 55.00, 550.00}, "
                                "{0.00, 0.00, 300.00, 300.00}}");
  // The call returns nothing itself; its outcome is the change made to the argument.
  EXPECT_EQ(Eval("A_NDS(B, 0, 1, 1, 1)").Type(), VT_EMPTY);

  // At least two amounts must follow the rate; one alone is refused.
  EXPECT_EQ(Error("A_NDS(B, 18, 1)"), bi::kMsgBadArgs);
  EXPECT_EQ(Ev().m_detail, " A_NDS");
  // A value that cannot hold a breakdown is left as it is.
  ASSERT_DOUBLE_EQ(Num("B := 5"), 5);
  EXPECT_EQ(Error("A_NDS(@B, 18, 1, 1, 1)"), 0);
  EXPECT_DOUBLE_EQ(Num("B"), 5);
}

TEST_F(BiTest, ScriptWritesAnAmountInRussianWords) {
  struct Case {
    // The second argument selects the wording: none for roubles, 1 for dollars, 2 for the bare
    // number, which drops the fraction and ends in a blank. A third argument, whatever its value,
    // makes the last unit feminine. A leading $ in a text selects dollars.
    const char* args;
    std::string_view words;
  } cases[] = {
      {"1", "Один рубль 00 копеек"_w},
      {"1000", "Одна тысяча рублей 00 копеек"_w},
      {"2000000", "Два миллиона рублей 00 копеек"_w},
      {"12.5, 1", "Двенадцать долларов 50 центов"_w},
      {"'$12.5'", "Двенадцать долларов 50 центов"_w},
      {"'12.5'", "Двенадцать рублей 50 копеек"_w},
      {"'US$12.5', 2", "Двенадцать "_w},  // the text's mode 1 only replaces 0
      {"21, 2", "Двадцать один "_w},
      {"21, 2, .T.", "Двадцать одна "_w},
      {"21, 2, .F.", "Двадцать одна "_w},  // any third argument
      {"0.5", "50 копеек"_w},
      {"0", ""},
      {"0.004", ""},
      {"0.005", "01 копейка"_w},
      {"-1", "Минус один рубль 00 копеек"_w},
      {"-1234", "Минус одна тысяча двести тридцать четыре рубля 00 копеек"_w},
      {"0.21", "21 копейка"_w},
      {"0.11", "11 копеек"_w},
      {"0.05", "05 копеек"_w},
      {"1.01", "Один рубль 01 копейка"_w},
      {"2.675", "Два рубля 68 копеек"_w},
      {"112", "Сто двенадцать рублей 00 копеек"_w},
      {"11800", "Одиннадцать тысяч восемьсот рублей 00 копеек"_w},
      {"21000", "Двадцать одна тысяча рублей 00 копеек"_w},
      {"22000, 1", "Двадцать две тысячи долларов 00 центов"_w},
      {"1234567.89",
       "Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей 89 копеек"_w},
      {"3000000000", "Три миллиарда рублей 00 копеек"_w},
      {"1000000000000", "Один триллион рублей 00 копеек"_w},
      {"1002, 2, .T.", "Одна тысяча две "_w},
      {"1000001, 2, .T.", "Один миллион одна "_w},
      {"-0.5", "Минус 50 копеек"_w},
      {"-0.01", "Минус 01 копейка"_w},
      {"-21, 2", "Минус двадцать один "_w},
      {"-999999999999999",
       "Минус девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов "
       "девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот "
       "девяносто девять рублей 00 копеек"_w},
      {"1000000000000000", ""},
      {"-1000000000000000", ""},
      {"CTOD('05.03.04')", ""},
      {".T.", ""},
      {"", ""},
  };
  // The number style of the screen must not leak into the words, nor change.
  ASSERT_GE(Ev().SetVarNumber("IsBusy", 1), 0);
  for (const Case& c : cases) {
    const std::string call = std::string("SCRIPT(") + c.args + ")";
    const CValue v = Eval(call);
    // Zero, a date, a logical and a missing argument must still give an empty text, not an empty
    // value. The same holds from 1000000000000000 on, one past the largest number that is written
    // out.
    ASSERT_EQ(v.Type(), VT_CHAR) << call;
    // The sum is rounded to hundredths before it is split: 0.005 becomes 01, 0.004 vanishes, 2.675
    // ends in 68. Below one rouble only the kopecks are written, and the noun follows the last
    // digits: 21 копейка, but 11 копеек.
    EXPECT_EQ(v.TextView(), c.words) << call;
    // Some Latin letters look just like Cyrillic ones, so a mistyped word would be hard to see in
    // a failure; this catches it by code.
    for (unsigned char ch : v.TextView())
      EXPECT_FALSE((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << call;
    EXPECT_DOUBLE_EQ(Num("IsBusy"), 1) << call;
  }
  EXPECT_EQ(Str("SCRIPT(1)"), "Один рубль 00 копеек"_w);
}

TEST_F(BiTest, ARestrictedRunWritesNoSystemVariableThroughAReference) {
  ASSERT_TRUE(Logical("PUBLICS('PB')"));
  ASSERT_TRUE(Logical("PUBLICS('BD')"));
  Ev().SetVarNumber("MAX_NDS", 20);
  Ev().SetVarNumber("MIN_NDS", 10);
  ASSERT_EQ(Error("A_NDS(@BD, 20, 1, 1, 1)"), 0);  // a breakdown to start from
  // Only the compilation runs under CRestrictedMode. The mode has ended when Execute starts, yet
  // the view-only error still appears, so the restriction travels with the compiled code.
  auto restricted = [this](std::string_view text) {
    CCodeArray code;
    {
      CRestrictedMode mode(Ev());
      EXPECT_TRUE(Ev().Compile(text, code)) << text;
    }
    CQuietEvalErrors quiet;
    CValue r;
    Ev().Execute(code, &r);
    return Ev().m_lastError;
  };
  struct Case {
    const char* setup;  // run as usual
    // The calls reach the variable in three ways: by its bare name, by reference, and through an
    // element of an array it holds. PB takes the same routes and may be written.
    const char* call;   // run restricted
    const char* variable;
    int error;
  } cases[] = {
      {"Last_S := BD", "A_NDS(Last_S, 18, 1, 1, 1)", "Last_S", kMsgViewOnly},
      {"Last_S := .F.", "A_NDS(@Last_S, 18, 1, 1, 1)", "Last_S", kMsgViewOnly},
      {"Last_S := ARRAY(BD)", "A_NDS(Last_S[0], 18, 1, 1, 1)", "Last_S", kMsgViewOnly},
      {"PB := BD", "A_NDS(PB, 18, 1, 1, 1)", "PB", 0},
      {"PB := ARRAY(BD)", "A_NDS(PB[0], 18, 1, 1, 1)", "PB", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Error(c.setup), 0) << c.setup;
    // Compared as text, so a change anywhere in a nested array shows up.
    const std::string before = Numbers(Eval(c.variable));
    EXPECT_EQ(restricted(c.call), c.error) << c.call;
    if (c.error) {
      // Even when only the element Last_S[0] was passed, the detail names the whole variable.
      EXPECT_EQ(Ev().m_detail, std::string(c.variable) + " A_NDS") << c.call;
      EXPECT_EQ(Numbers(Eval(c.variable)), before) << c.call;
    } else {
      EXPECT_NE(Numbers(Eval(c.variable)), before) << c.call;
    }
  }
  // Outside a restricted run the same call writes.
  ASSERT_EQ(Error("Last_S := BD"), 0);
  EXPECT_EQ(Error("A_NDS(Last_S, 20, 1, 1, 1)"), 0);
  // The 1 that BD already held plus the 1 of this call make 2.00. The calls on PB left no trace,
  // so its assignment had taken a copy of BD.
  EXPECT_EQ(Numbers(Eval("Last_S")), "{{20.00, 2.00, 2.00, 2.00}, {10.00, 0.00, 0.00, 0.00}, {0.00, 0.00, 0.00, 0.00}}");
}
