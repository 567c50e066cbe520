// CValue: arithmetic of numbers, texts and dates.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/Value.h"

namespace {

// Checks CValue arithmetic on numbers, texts and dates, both through calls that change the left
// operand and through calls that return a new value. Date and Num build operands with a known type
// or number format, and tables of cases run them through the operations. The two forms follow
// different rules for decimals and for mismatched types, so they are checked apart, except for
// dates, where one table drives both and they must agree.
CValue Date(const char* text) {
  CValue d;
  d.SetTyped(text, 'D');
  return d;
}

// The double constructor gives width 0 and 2 decimals, so SetNumberFormat has to come after it to
// put the case's own format in place.
CValue Num(double v, int width, int decimals) {
  CValue n(v);
  n.SetNumberFormat(width, decimals);
  return n;
}

TEST(ValueArith, NumbersInPlaceKeepTheLeftWidthAndDecimals) {
  enum Op { Add, Sub, Mul, Div, Pow };
  struct Case {
    CValue a;
    Op op;
    CValue b;
    double value;
    int len, dec;
  };
  // The first two rows add the same numbers but expect 0 and 2 decimals, because an int operand
  // starts with 0 decimals and a double with 2. The last row overflows: 1e308 * 10 is beyond a
  // double, and the result is 0, as it is for division by zero.
  Case cases[] = {
      {CValue(1), Add, CValue(0.5), 1.5, 0, 0},
      {CValue(0.5), Add, CValue(1), 1.5, 0, 2},
      {Num(7, 10, 3), Div, CValue(2), 3.5, 10, 3},
      {CValue(7), Div, CValue(0), 0, 0, 0},
      {Num(7, 5, 1), Mul, Num(2, 12, 4), 14, 5, 1},
      {CValue(7), Sub, CValue(9.25), -2.25, 0, 0},
      {CValue(2), Pow, CValue(10), 1024, 0, 0},
      {CValue(0), Pow, CValue(-1), 0, 0, 0},   // would be infinite
      {CValue(-8), Pow, CValue(0.5), 0, 0, 0},  // would be NaN
      {CValue(1e308), Mul, CValue(10), 0, 0, 2},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // A reference, because the operation changes c.a in place and the checks below read the
    // changed operand.
    Case& c = cases[i];
    switch (c.op) {
      case Add: c.a.AddTo(c.b); break;
      case Sub: c.a.SubFrom(c.b); break;
      case Mul: c.a.MulBy(c.b); break;
      case Div: c.a.DivBy(c.b); break;
      case Pow: c.a.Power(c.b); break;
    }
    EXPECT_EQ(c.a.Type(), VT_NUMBER);
    EXPECT_DOUBLE_EQ(c.a.Number(), c.value);
    EXPECT_EQ(c.a.Length(), c.len);
    EXPECT_EQ(c.a.Decimals(), c.dec);
  }
  // 1 + 0.5 holds 1.5 but shows with the left operand's 0 decimals.
  CValue one(1);
  one.AddTo(CValue(0.5));
  EXPECT_EQ(one.Text(), "2");
}

TEST(ValueArith, NewValues) {
  CValue r = CValue::Add(CValue(1), CValue(2));
  EXPECT_DOUBLE_EQ(r.Number(), 3);
  // A new value gets 2 decimals even from two ints; adding in place would have kept the left
  // operand's 0.
  EXPECT_EQ(r.Decimals(), 2);
  EXPECT_EQ(CValue::Div(CValue(7), CValue(0)).Number(), 0);
  EXPECT_DOUBLE_EQ(CValue(7).Div(CValue(2)).Number(), 3.5);
  CValue ab = CValue::Add(CValue("ab"), CValue("cd"));
  EXPECT_EQ(ab.Type(), VT_CHAR);
  EXPECT_EQ(ab.String(), "abcd");
  // A text plus a number is not joined: the new value is the number 0. The in-place AddTo instead
  // leaves its left text as it was.
  CValue mixed = CValue::Add(CValue("ab"), CValue(1));
  EXPECT_EQ(mixed.Type(), VT_NUMBER);
  EXPECT_EQ(mixed.Number(), 0);
  CValue memo;
  memo.SetTyped("m", 'M');
  CValue m2 = CValue::Add(memo, CValue("x"));
  EXPECT_EQ(m2.Type(), VT_CHAR);
  EXPECT_EQ(m2.String(), "mx");
  // Zero bytes are kept through concatenation.
  CValue z = CValue::Add(CValue(std::string_view("a\0", 2)), CValue(std::string_view("\0b", 2)));
  EXPECT_EQ(z.TextView(), std::string_view("a\0\0b", 4));
}

TEST(ValueArith, Texts) {
  CValue t("ab");
  t.AddTo(t);  // adding a text to itself
  EXPECT_EQ(t.String(), "abab");
  CValue memo;
  memo.SetTyped("m", 'M');
  // Adding in place turns the memo into a plain text, just as the new value above is one.
  memo.AddTo(CValue("x"));
  EXPECT_EQ(memo.Type(), VT_CHAR);
  CValue keep("ab");
  keep.AddTo(CValue(1));
  EXPECT_EQ(keep.String(), "ab");
  keep.SubFrom(CValue("a"));
  EXPECT_EQ(keep.String(), "ab");
}

TEST(ValueArith, Dates) {
  struct Case {
    CValue a;
    bool add;
    CValue b;
    const char* expected;  // eight characters, or a number as text
  };
  // Fractions of a day are cut toward zero: 2.9 counts as 2, so 01.03.2004 goes back over 29
  // February to the 28th, and adding -2.9 gives the same day. Rounding down would land on the
  // 27th.
  Case cases[] = {
      {Date("28.02.2004"), true, CValue(1), "20040229"},
      {Date("28.02.2004"), true, CValue(2), "20040301"},
      {CValue(5), true, Date("28.02.2004"), "20040304"},
      {Date("28.02.2004"), true, CValue(5), "20040304"},
      {Date("01.03.2004"), false, CValue(2.9), "20040228"},
      {Date("01.03.2004"), true, CValue(-2.9), "20040228"},
      {CValue('D', 8, 0), true, CValue(1), "        "},
      {Date("01.03.2004"), false, Date("28.02.2004"), "2"},
      {Date("28.02.2004"), false, Date("01.03.2004"), "-2"},
      // Beyond the years a date holds: the blank date, never an overflow.
      {Date("01.03.2004"), true, CValue(3000000.0), "        "},
      {Date("01.03.2004"), true, CValue(1e300), "        "},
      {Date("01.03.2004"), false, CValue(1e300), "        "},
      {Date("01.03.2004"), true, CValue(2147483647), "        "},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Case& c = cases[i];
    // Computed before c.a is copied, so a static call that altered its operand would also spoil
    // the in-place result.
    CValue fresh = c.add ? CValue::Add(c.a, c.b) : CValue::Sub(c.a, c.b);
    CValue in(c.a);
    if (c.add) in.AddTo(c.b);
    else in.SubFrom(c.b);
    for (CValue* v : {&fresh, &in}) {
      if (v->Type() == VT_DATE) {
        // The view takes eight characters without looking for an end, so a row that yields a date
        // needs all eight in expected.
        EXPECT_EQ(v->DateChars(), std::string_view(c.expected, 8));
      } else {
        EXPECT_EQ(v->Text(), c.expected);
      }
    }
  }
  CValue d = Date("31.12.2004");
  d.Increment();
  EXPECT_EQ(d.DateKey(), "20050101");
  d.Decrement();
  d.Decrement();
  EXPECT_EQ(d.DateKey(), "20041230");
  // The last day with a four-digit year; the next one does not fit the eight characters and gives
  // the blank date.
  CValue last;
  last.SetDate(9999, 12, 31);
  last.Increment();
  EXPECT_TRUE(last.IsEmpty());
}

TEST(ValueArith, RoundAndVal) {
  // 2.675 has no exact binary form and is stored slightly below, so plain rounding would give
  // 2.67.
  CValue a(2.675);
  a.Round(2);
  EXPECT_DOUBLE_EQ(a.Number(), 2.68);
  EXPECT_EQ(a.Decimals(), 2);
  // Negative places round to the left of the point, here to hundreds, and the decimals become 0
  // rather than -2.
  CValue b(1234.5);
  b.Round(-2);
  EXPECT_DOUBLE_EQ(b.Number(), 1200);
  EXPECT_EQ(b.Decimals(), 0);
  // Val takes its decimals from the digits after the point, three here. A logical has no number to
  // read and gives 0.
  CValue v = CValue("12.345").Val();
  EXPECT_DOUBLE_EQ(v.Number(), 12.345);
  EXPECT_EQ(v.Decimals(), 3);
  CValue none = CValue(true).Val();
  EXPECT_EQ(none.Type(), VT_NUMBER);
  EXPECT_EQ(none.Number(), 0);
  EXPECT_EQ(none.Decimals(), 0);
}

}  // namespace
