// CValue: texts of values, the national number style, parts of texts,
// search and document numbers.
#include <gtest/gtest.h>

#include <string>

#include "core/Value.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"

using namespace plat::literals;

namespace {

// Checks how CValue becomes text (formatted, padded, shortened, as a date) and how texts are cut,
// overwritten, searched and counted up. The number style is shared state outside the values:
// CValue asks a source function for it, here TestStyle, which returns g_style. A StyleGuard sets
// g_style and installs that function for its own scope, so tests that depend on the style build
// one guard for each row of their table.
int g_style = 0;
int TestStyle() { return g_style; }

// Sets the national number style for one test and puts it back.
class StyleGuard {
 public:
  // The style is stored before the source is installed, so a read through the source finds the
  // right one. Guards must not nest: the destructor removes the source altogether, which would
  // leave an outer guard without its style.
  explicit StyleGuard(int style) {
    g_style = style;
    SetGroupStyleSource(&TestStyle);
  }
  ~StyleGuard() { SetGroupStyleSource(nullptr); }
};

CValue Num(double v, int width, int decimals) {
  CValue n(v);
  n.SetNumberFormat(width, decimals);
  return n;
}

CValue Date(const char* text) {
  CValue d;
  d.SetTyped(text, 'D');
  return d;
}

TEST(ValueText, FormatToByTypeAndStyle) {
  CValue memo;
  memo.SetTyped("long text", 'M');
  struct Case {
    int style;
    CValue v;
    bool dollar, display;
    char decimalChar;
    std::string expected;
  };
  // A number too wide for its field becomes stars: 1234567.891 needs 10 characters with 2
  // decimals, so width 8 gives eight stars in any of the styles tried. In display form a zero is
  // one blank, or "-" in style 1, and takes no dollar sign. When grouping a negative number whose
  // first group has three digits, a blank precedes the minus: " -123,456" but "-12,345".
  Case cases[] = {
      {0, Num(12.5, 8, 2), false, false, '.', "   12.50"},
      {0, Num(12.5, 0, 2), false, false, '.', "              12.50"},
      {0, Num(-1.005, 6, 2), false, false, '.', " -1.01"},  // nudged away from zero
      {0, Num(1234567.891, 8, 2), false, false, '.', "********"},
      {0, Num(1234567.891, 8, 2), false, true, '.', "********"},
      {1, Num(1234567.891, 8, 2), false, true, '.', "********"},
      {2, Num(1234567.891, 8, 2), false, true, ',', "********"},
      {0, Num(0, 6, 2), false, true, '.', " "},
      {1, Num(0, 6, 2), false, true, '.', "-"},
      {2, Num(0, 6, 2), true, true, '.', " "},
      {0, Num(12.5, 8, 2), false, true, '.', "12.50"},  // leading blanks go
      {0, Num(12.5, 8, 2), false, true, ',', "12,50"},
      {0, Num(12.5, 8, 2), true, true, '.', "$12.50"},
      {1, Num(1234567.89, 0, 2), false, true, '.', "1,234,567.89"},
      {2, Num(1234567.89, 0, 2), false, true, '.', "1 234 567.89"},
      {2, Num(1234567.89, 0, 2), false, true, ',', "1 234 567,89"},
      {1, Num(-123, 0, 0), false, true, '.', " -123"},
      {1, Num(-123456, 0, 0), false, true, '.', " -123,456"},
      {1, Num(-12345, 0, 0), false, true, '.', "-12,345"},
      {1, Num(123, 0, 0), false, true, '.', "123"},
      {1, Num(1234, 0, 0), true, true, '.', "$1,234"},
      {7, Num(1234, 0, 0), false, true, '.', "1234"},  // unknown styles are plain
      {0, CValue(true), false, false, '.', "T"},
      {0, CValue(false), false, false, '.', "F"},
      {0, CValue(true), false, true, '.', "++"},
      {0, CValue(false), false, true, '.', "--"},
      {0, Date("05.03.2004"), false, false, '.', "05.03.04"},
      {0, CValue('D', 8, 0), false, false, '.', "  .  .  "},
      {0, CValue(" ab "), false, false, '.', " ab "},
      {0, memo, false, true, '.', std::string("<Текст>"_w)},
      {0, memo, false, false, '.', std::string(" <Текст>  "_w)},
      {0, CValue(), false, true, '.', ""},
      {0, CValue('A', 0, 0), false, true, '.', ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    // Built inside the loop, so each guard is gone before the next row sets its own style.
    StyleGuard style(c.style);
    // Old content shows that FormatTo replaces the string and does not append; the rows that
    // expect "" depend on it.
    std::string out = "stale";
    c.v.FormatTo(out, c.dollar, c.display, c.decimalChar);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(ValueText, ToTextDropsTheWidthForGood) {
  CValue n = Num(12.5, 10, 2);
  // Text changes the value it reads: the width 10 becomes 0, which is why no leading blanks
  // appear. Code that still needs the width has to read it before this call.
  EXPECT_EQ(n.Text(), "12.50");
  EXPECT_EQ(n.Length(), 0);
  CValue memo;
  memo.SetTyped(" own text ", 'M');
  // Without display form a memo gives its own text, trimmed; with it, a fixed placeholder.
  EXPECT_EQ(memo.Text(false), "own text");
  EXPECT_EQ(memo.Text(true), std::string("<Текст>"_w));
  CValue t(true);
  EXPECT_EQ(t.Text(true), "++");
  EXPECT_EQ(Date("05.03.2004").Text(), "05.03.04");
  EXPECT_EQ(CValue().Text(), "");

  std::string raw;
  // RawText gives a date's eight stored characters, not the dotted form that Text gives, and keeps
  // the blanks around a text.
  Date("05.03.2004").RawText(raw);
  EXPECT_EQ(raw, "20040305");
  CValue('D', 8, 0).RawText(raw);
  EXPECT_EQ(raw, "        ");
  CValue(" a ").RawText(raw);
  EXPECT_EQ(raw, " a ");
  CValue wide = Num(3, 10, 1);
  wide.RawText(raw);
  EXPECT_EQ(raw, "3.0");
  EXPECT_EQ(wide.Length(), 10);  // RawText leaves the value alone
}

TEST(ValueText, PaddedAndShortText) {
  // Outer blanks are trimmed before padding. Mode 0 pads on the left, 1 on the right and 2 on both
  // sides, with the odd character going to the right: "ab" in 5 leaves 3, split as 1 and 2. A text
  // that is too long keeps its first characters.
  EXPECT_EQ(PadText("  ab  ", 5, 0, '*'), "***ab");
  EXPECT_EQ(PadText("  ab  ", 5, 2, '*'), "*ab**");
  EXPECT_EQ(PadText("  ab  ", 5, 1, '*'), "ab***");
  EXPECT_EQ(PadText("abcdef", 3, 0, '*'), "abc");
  EXPECT_EQ(PadText("ab", 0, 0, '*'), "");
  CValue n = Num(12.5, 10, 2);
  // Unlike Text, PaddedText leaves the value's own width in place.
  EXPECT_EQ(n.PaddedText(8, 0), "   12.50");
  EXPECT_EQ(n.Length(), 10);

  struct Case {
    int style;
    CValue v;
    bool display;
    const char* expected;
  };
  // Zeros at the end go only after a decimal point, and the point goes with the last of them:
  // "12.50" gives "12.5" and "3.00" gives "3". A zero with decimals leaves "0", but a zero without
  // decimals leaves nothing, except in style 1 display, where it is "-".
  Case cases[] = {
      {0, Num(12.5, 10, 2), false, "12.5"},
      {0, Num(3, 10, 2), false, "3"},
      {0, Num(0, 10, 2), false, "0"},
      {0, Num(0, 10, 0), false, ""},
      {0, Num(0, 10, 0), true, ""},  // style 0 shows a zero as one blank, trimmed
      {1, Num(0, 10, 0), true, "-"},
      {0, Num(100, 10, 0), false, "100"},  // no point: zeros of the integer stay
      {0, Num(-0.5, 10, 3), false, "-0.5"},
      {1, Num(1234.5, 10, 2), true, "1,234.5"},
      {0, CValue("ab  "), false, "ab"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    StyleGuard style(cases[i].style);
    CValue s = cases[i].v.ShortText(cases[i].display);
    EXPECT_EQ(s.Type(), VT_CHAR);
    EXPECT_EQ(s.String(), cases[i].expected);
  }
}

TEST(ValueText, FormatDate) {
  // Style 0 writes the month name in the genitive, as Russian dates need; -1 and 1 write a
  // four-digit year and 2 a two-digit one. Style 3 drops the closing letter, and the unknown style
  // 9 gives the same text as 3.
  CValue mar = Date("05.03.2004"), aug = Date("12.08.2004"), jan = Date("05.01.2004");
  EXPECT_EQ(mar.FormatDate(0), std::string("05 Марта 2004г."_w));
  EXPECT_EQ(aug.FormatDate(0), std::string("12 Августа 2004г."_w));
  EXPECT_EQ(jan.FormatDate(0), std::string("05 Января 2004г."_w));
  EXPECT_EQ(mar.FormatDate(1), std::string("05.03.2004г."_w));
  EXPECT_EQ(mar.FormatDate(-1), std::string("05.03.2004г."_w));
  EXPECT_EQ(mar.FormatDate(2), std::string("05.03.04г."_w));
  EXPECT_EQ(mar.FormatDate(3), "05.03.04");
  EXPECT_EQ(mar.FormatDate(9), "05.03.04");
  for (int style : {-1, 0, 1, 2, 3}) {
    // A blank date and a value that is no date both give an empty text, so no bare points or
    // closing letter appear.
    EXPECT_EQ(CValue('D', 8, 0).FormatDate(style), "");
    EXPECT_EQ(CValue(1).FormatDate(style), "");
  }
}

TEST(ValueText, SubstrOverwriteCase) {
  CValue s("abcdef");
  struct Sub {
    int start, length;
    const char* expected;
  };
  // The start counts from 0, and a negative one is taken as 0. A length of 0 or less means the
  // rest of the text, as does one that reaches past the end. A start at or beyond the end gives an
  // empty text.
  const Sub subs[] = {{2, 3, "cde"}, {2, 0, "cdef"}, {2, 99, "cdef"}, {9, 1, ""},
                      {6, 0, ""},    {-3, 2, "ab"},  {0, -1, "abcdef"}};
  for (const Sub& c : subs) {
    SCOPED_TRACE(c.start);
    CValue r = s.Substr(c.start, c.length);
    EXPECT_EQ(r.Type(), VT_CHAR);
    EXPECT_EQ(r.String(), c.expected);
  }
  CValue memo;
  memo.SetTyped("memo", 'M');
  EXPECT_EQ(memo.Substr(1, 2).Type(), VT_CHAR);
  EXPECT_EQ(CValue(5).Substr(0, 0).Type(), VT_CHAR);

  struct Over {
    int position;
    const char* expected;
  };
  // Writing past the end lengthens the text. A position beyond the end appends without a gap, so 9
  // gives "abcdefXY", and a negative one counts as 0.
  const Over overs[] = {{4, "abcdXY"}, {5, "abcdeXY"}, {9, "abcdefXY"}, {0, "XYcdef"}, {-2, "XYcdef"}};
  for (const Over& c : overs) {
    SCOPED_TRACE(c.position);
    CValue v("abcdef");
    v.Overwrite(CValue("XY"), c.position);
    EXPECT_EQ(v.String(), c.expected);
  }
  CValue self("abc");
  // Source and target share their bytes. Copying forward one byte at a time would read back what
  // it had just written and give "aaaa"; the old text must be read whole.
  self.Overwrite(self, 1);
  EXPECT_EQ(self.String(), "aabc");
  CValue m2;
  m2.SetTyped("abcdef", 'M');
  // The two characters fit inside the six, so the memo keeps its type. The next call ends at 5 + 2
  // = 7, lengthens the text and makes it a plain one.
  m2.Overwrite(CValue("XY"), 1);
  EXPECT_EQ(m2.Type(), VT_MEMO);
  m2.Overwrite(CValue("XY"), 5);
  EXPECT_EQ(m2.Type(), VT_CHAR);

  CValue ru(std::string_view("Ива abc ё"_w));
  // "ё" is there because it lies outside the unbroken run of Cyrillic letters, so shifting case by
  // a fixed distance would miss it.
  ru.Upper();
  EXPECT_EQ(ru.TextView(), "ИВА ABC Ё"_w);
  ru.Lower();
  EXPECT_EQ(ru.TextView(), "ива abc ё"_w);
  EXPECT_TRUE(CValue("abc").StartsWith("ab"));
  EXPECT_FALSE(CValue("ab").StartsWith("abc"));
  // A number has no beginning to match, so even the empty prefix fails.
  EXPECT_FALSE(CValue(1).StartsWith(""));
}

TEST(ValueText, FindAndContains) {
  // Builds [1,2,3,[7],[]]. The empty array at the end makes sure that a search which finds nothing
  // also gets past an element that has no first element.
  CValue arr;
  for (int i = 1; i <= 3; ++i) arr.ArrayAdd(CValue(i));
  CValue nested;
  nested.ArrayAdd(CValue(7));
  arr.ArrayAdd(nested);
  arr.ArrayAdd(CValue('A', 0, 0));
  struct Case {
    CValue hay, needle;
    int position, expected;
  };
  // The position is where the search begins, but the result counts from the start: "cd" sought
  // from 3 is found at 4. Starting at the end of the text finds nothing, a zero byte does not stop
  // the search, and a number cannot be searched.
  Case cases[] = {
      {CValue("abcdcd"), CValue("cd"), 3, 4},
      {CValue("abcdcd"), CValue("cd"), 0, 2},
      {CValue("abcdcd"), CValue("x"), 0, -1},
      {CValue("abcdcd"), CValue("cd"), 6, -1},
      {CValue(std::string_view("a\0cd", 4)), CValue("cd"), 0, 2},
      {arr, CValue(2), 0, 1},
      {arr, CValue(2), 2, -1},
      {arr, CValue(7), 0, 3},  // an element array by its first element
      {arr, CValue(9), 0, -1},
      {CValue(5), CValue(5), 0, -1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].hay.Find(cases[i].needle, cases[i].position), cases[i].expected);
  }
  // a $ b is b.Contains(a): "" is in any non-empty text, nothing is in "".
  EXPECT_TRUE(CValue("x").Contains(CValue("")));
  EXPECT_FALSE(CValue("").Contains(CValue("x")));
  EXPECT_FALSE(CValue("").Contains(CValue("")));
}

TEST(ValueText, NextNumber) {
  struct Plain {
    const char* text;
    const char* expected;
  };
  // The digits at the end count up and keep their width. When they are all nines they turn to
  // zeros and the character before them advances: "A9999" gives "B0000", while a blank there
  // becomes 1. The row with 17 digits is beyond 2^53, where a double would lose the last digit.
  // With 19 digits the text stays as it is.
  const Plain plain[] = {
      {"A0041", "A0042"},
      {"A9999", "B0000"},
      {" 99", "100"},
      {"A", "B"},
      {"7", "8"},
      {"", ""},
      {"A0000000000", "A0000000001"},
      {"A9999999999", "B0000000000"},
      {"A99999999999999999", "B00000000000000000"},
      {"A12345678901234567", "A12345678901234568"},
      {"A1234567890123456789", "A1234567890123456789"},
      {"A-5", "A-5"},
  };
  for (const Plain& c : plain) {
    SCOPED_TRACE(c.text);
    CValue v(c.text);
    v.NextNumber();
    EXPECT_EQ(v.String(), c.expected);
    EXPECT_EQ(v.Length(), static_cast<int>(std::string_view(c.expected).size()));
  }
  // The prefix advances in the OEM code page: after "П" (0x8F) comes "Р" (0x90).
  CValue ru(std::string_view("П9"_w));
  ru.NextNumber();
  EXPECT_EQ(ru.TextView(), "Р0"_w);
  // A prefix at the last OEM character cannot advance: the text stays.
  std::string last(1, static_cast<char>(plat::OemToAnsiChar(0xFF)));
  // The 9 would roll over and needs the prefix to advance; since that cannot happen, the digit
  // must not turn to 0 either.
  last += "9";
  CValue top(last);
  top.NextNumber();
  EXPECT_EQ(top.String(), last);
  CValue n(7);
  n.NextNumber();
  EXPECT_EQ(n.GetInt(), 8);
  CValue memo;
  memo.SetTyped("A1", 'M');
  // A memo is left alone, even though its text would count up to "A2" as a plain text.
  memo.NextNumber();
  EXPECT_EQ(memo.String(), "A1");

  // The low byte comes first: 258 is 1 * 256 + 2, giving 02 01. The four-byte form has zero bytes
  // inside, so the expected views state their length.
  CValue b2 = CValue::MakeBinText2(258);
  EXPECT_EQ(b2.TextView(), std::string_view("\x02\x01", 2));
  CValue b4 = CValue::MakeBinText4(0x01000002);
  EXPECT_EQ(b4.TextView(), std::string_view("\x02\x00\x00\x01", 4));
  EXPECT_EQ(b4.Length(), 4);
}

}  // namespace

namespace {

TEST(ValueText, GroupDigitsOfAFormattedText) {
  struct Case {
    int style;
    const char* text;
    char decimalChar;
    const char* expected;
  };
  // The input is text that is already formatted, and it follows the display rules of FormatTo:
  // leading blanks go, a zero becomes "-" or a blank by style, and the point is swapped for the
  // given character. Stars pass through, since they hold no digits to group.
  const Case cases[] = {
      {1, "   1234567.89", '.', "1,234,567.89"},
      {2, "1234567.89", ',', "1 234 567,89"},
      {1, "   0.00", '.', "-"},
      {2, "   0.00", '.', " "},
      {0, "   12.50", '.', "12.50"},
      {0, "   12.50", ',', "12,50"},
      {1, "****", '.', "****"},
      {1, "1234", '.', "1,234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StyleGuard style(c.style);
    EXPECT_EQ(GroupDigits(c.text, c.decimalChar), c.expected);
  }
}

}  // namespace
