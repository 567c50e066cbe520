// CValue: construction, typed reads from text, dates, comparison, copying.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "core/CodeArray.h"
#include "core/Value.h"

namespace {

// A stray pointer (a CValue* for a CValue, an int*) must not become a logical.
static_assert(!std::is_convertible_v<CValue*, CValue>);
// Pointers convert to bool implicitly in C++, so a plain bool constructor would accept this one.
static_assert(!std::is_convertible_v<const int*, CValue>);
static_assert(std::is_convertible_v<bool, CValue>);
// The bar on stray pointers must not shut out writable C texts, which have to become text values.
static_assert(std::is_convertible_v<char*, CValue>);

TEST(ValueCore, ConstructorsGiveTypeWidthAndDecimals) {
  struct Case {
    CValue v;
    std::uint8_t type;
    char letter;
    int len, dec;
  };
  int dummy = 0;
  // A number's width is at least its decimals plus 2, room for a digit and the point: 'N' with 3
  // and 2 gives 4, while 10 and 2 stays 10. A bit field of n bits takes n / 8 + 1 bytes, so 16
  // bits give 3, but 0 bits give 0. An unknown letter makes an empty value that still keeps the
  // width passed in.
  Case cases[] = {
      {CValue(), VT_EMPTY, 'U', 0, 0},
      {CValue(1.5), VT_NUMBER, 'N', 0, 2},
      {CValue(7), VT_NUMBER, 'N', 0, 0},
      {CValue(7u), VT_NUMBER, 'N', 0, 0},
      {CValue(true), VT_LOGICAL, 'L', 1, 0},
      {CValue(static_cast<CWndBase*>(nullptr)), VT_WND, 'O', 0, 0},
      {CValue(static_cast<void*>(&dummy)), VT_OBJECT, 'O', 0, 0},
      {CValue("abc"), VT_CHAR, 'C', 3, 0},
      {CValue(static_cast<const char*>(nullptr)), VT_EMPTY, 'U', 0, 0},
      {CValue('C', 4, 0), VT_CHAR, 'C', 4, 0},
      {CValue('M', 2, 0), VT_MEMO, 'M', 2, 0},
      {CValue('D', 8, 0), VT_DATE, 'D', 8, 0},
      {CValue('L', 1, 0), VT_LOGICAL, 'L', 1, 0},
      {CValue('N', 3, 2), VT_NUMBER, 'N', 4, 2},
      {CValue('N', 10, 2), VT_NUMBER, 'N', 10, 2},
      {CValue('N', 1, 2), VT_NUMBER, 'N', 4, 2},
      {CValue('V', 16, 0), VT_BITS, 'V', 3, 0},
      {CValue('V', 0, 0), VT_BITS, 'V', 0, 0},
      {CValue('A', 5, 0), VT_ARRAY, 'A', 0, 0},
      {CValue('B', 5, 0), VT_CODE, 'B', 0, 0},
      {CValue('X', 5, 0), VT_EMPTY, 'U', 5, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(c.v.Type(), c.type);
    EXPECT_EQ(c.v.TypeLetter(), c.letter);
    EXPECT_EQ(c.v.Length(), c.len);
    EXPECT_EQ(c.v.Decimals(), c.dec);
  }
  CValue bits('V', 16, 0);
  // The view starts with the bit count in two bytes, low byte first (0x10 is 16), followed by the
  // three bit bytes. Length counts just the bit bytes.
  EXPECT_EQ(bits.BitsView(), std::string_view("\x10\0\0\0\0", 5));
}

TEST(ValueCore, DateFromText) {
  struct Case {
    const char* text;
    int count;
    const char* stored;  // eight characters; blanks for the blank date
  };
  // Two-digit years turn at 30: "30" becomes 1930 and "29" becomes 2029. Four-digit years in the
  // dotted form are held to the same span, so 1929 and 2031 give the blank date. Blanks around the
  // text and one-digit days and months are accepted.
  const Case cases[] = {
      {"05.03.04", 0, "20040305"},
      {"05.03.30", 0, "19300305"},
      {"05.03.29", 0, "20290305"},
      {" 5.3.2004 ", 0, "20040305"},
      {"5.3.2031", 0, "        "},   // above 2030
      {"5.3.1929", 0, "        "},
      {"31.02.2004", 0, "        "},
      {"29.02.2004", 0, "20040229"},
      {"29.02.2005", 0, "        "},
      {"00.00.00", 0, "        "},
      {"", 0, "        "},
      {"   ", 0, "        "},
      {"05.03", 0, "        "},
      {"05.03.-4", 0, "        "},
      {"20041231", 0, "20041231"},
      {"20041331", 0, "        "},   // month 13, checked without a count
      {"20041331", 8, "20041331"},   // a field's characters are kept
      {"2004", 0, "        "},       // short texts never read past their end
      {"2004  ", 6, "        "},
      {"2004ab12", 0, "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CValue v;
    v.SetTyped(c.text, 'D', c.count);
    EXPECT_EQ(v.Type(), VT_DATE);
    // stored must have eight characters, since the view takes eight without looking for an end.
    EXPECT_EQ(v.DateChars(), std::string_view(c.stored, 8));
  }
  CValue d;
  d.SetTyped("05.03.04", 'D');
  EXPECT_EQ(d.GetYear(), 2004);
  EXPECT_EQ(d.GetMonth(), 3);
  EXPECT_EQ(d.GetDay(), 5);
  EXPECT_EQ(d.DateKey(), "20040305");
  // ASSERT stops the test here, so that the next line never dereferences an empty optional.
  ASSERT_TRUE(d.GetDate().has_value());
  EXPECT_EQ(*d.GetDate(), std::chrono::year{2004} / 3 / 5);
  CValue blank('D', 8, 0);
  EXPECT_EQ(blank.GetYear(), 0);
  EXPECT_FALSE(blank.GetDate().has_value());
  EXPECT_TRUE(blank.IsEmpty());
  // A value that is not a date has an empty key, unlike a blank date, whose key is eight blanks.
  EXPECT_EQ(CValue(1.0).DateKey(), "");

  CValue a, b;
  // SetDate checks the day against the month and the year: 30 February gives the blank date, while
  // the 29th passes because 2004 is a leap year.
  a.SetDate(2004, 2, 30);
  EXPECT_TRUE(a.IsEmpty());
  b.SetDate(2004, 2, 29);
  EXPECT_EQ(b.DateKey(), "20040229");
  // 30 December 1899 is a real calendar day, yet it is taken as the blank date.
  EXPECT_EQ(CValue(std::chrono::year{1899} / 12 / 30).DateKey(), "        ");
  EXPECT_EQ(CValue(std::chrono::year{2004} / 8 / 12).DateKey(), "20040812");
}

TEST(ValueCore, NumberLogicalTextAndBitsFromText) {
  struct Num {
    const char* text;
    int count;
    double value;
    int len, dec;
  };
  // The width is the count, or the text's whole length when the count is 0, including blanks and
  // trailing letters: "12abc" has width 5 and value 12. The decimals are the digits after the
  // point. With a count of 2, "  12" shows just its two blanks and reads as 0. "inf" and the
  // overflowing "1e999" also give 0, so no infinity gets into a value.
  const Num nums[] = {
      {"12.345", 0, 12.345, 6, 3}, {".5", 0, 0.5, 3, 1},   {"7", 0, 7, 1, 0},
      {"  -3.25", 0, -3.25, 7, 2}, {"12abc", 0, 12, 5, 0}, {"abc", 0, 0, 3, 0},
      {"inf", 0, 0, 3, 0},         {"1e999", 0, 0, 5, 0},  {"  12", 2, 0, 2, 0},
      // A field's bytes end at its width: the next field's digits are not read.
      {"1234", 2, 12, 2, 0},
  };
  for (const Num& c : nums) {
    SCOPED_TRACE(c.text);
    CValue v;
    v.SetTyped(c.text, 'N', c.count);
    EXPECT_EQ(v.Type(), VT_NUMBER);
    EXPECT_DOUBLE_EQ(v.Number(), c.value);
    EXPECT_EQ(v.Length(), c.len);
    EXPECT_EQ(v.Decimals(), c.dec);
  }
  struct Log {
    const char* text;
    bool value;
  };
  // The letter is case-sensitive: "T" is true and "t" is false. A leading point is passed over, so
  // ".T." is true, but a point alone is false.
  const Log logs[] = {{".T.", true}, {"Y", true}, {"+", true}, {"T", true}, {"t", false},
                      {".f.", false}, {"", false}, {".", false}, {"N", false}};
  for (const Log& c : logs) {
    SCOPED_TRACE(c.text);
    CValue v;
    v.SetTyped(c.text, 'L');
    EXPECT_EQ(v.Type(), VT_LOGICAL);
    EXPECT_EQ(v.GetLogical(), c.value);
    EXPECT_EQ(v.Length(), 1);
  }
  // Texts keep every byte, zeros included, and a memo keeps its code.
  const char raw[] = {'a', '\0', 'b'};
  CValue t, m;
  // The count must be given: raw has no terminator, and its zero byte would otherwise end the text
  // after "a".
  t.SetTyped(raw, 'C', 3);
  EXPECT_EQ(t.Type(), VT_CHAR);
  EXPECT_EQ(t.TextView(), std::string_view(raw, 3));
  m.SetTyped("memo", 'M');
  EXPECT_EQ(m.Type(), VT_MEMO);
  EXPECT_EQ(m.Length(), 4);
}

TEST(ValueCore, BitFieldsFromFieldTextNeverPassTheirBytes) {
  struct Case {
    std::string text;
    int count;
    int bits;   // the count word kept
    int bytes;  // bit bytes kept
  };
  // The first two bytes are the bit count, low byte first: 0a 00 is 10 bits, which need 10 / 8 + 1
  // = 2 bytes, so the six-byte field drops its last two. If fewer bytes are present, the count
  // shrinks to fit them: ff ff claims 65535 bits, but two bytes hold 16. Blanks would read as a
  // count too (0x2020), but must give an empty field, and so must a single byte, which is no whole
  // count word.
  const Case cases[] = {
      {std::string("\x0a\x00\x01\x02", 4), 4, 10, 2},
      {std::string("\x0a\x00\x01\x02\x03\x04", 6), 6, 10, 2},
      {std::string("\x10\x00\x01\x02\x03", 5), 5, 16, 3},
      // The count word claims more than the field holds.
      {std::string("\xff\xff\x01\x02", 4), 4, 16, 2},
      {std::string("\x0a\x00\x01", 3), 3, 8, 1},
      {std::string("      ", 6), 6, 0, 0},
      {std::string("\x05", 1), 1, 0, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    CValue v;
    // The texts hold zero bytes, so their size has to travel in the count and cannot be found from
    // the characters.
    v.SetTyped(c.text.c_str(), 'V', c.count);
    ASSERT_EQ(v.Type(), VT_BITS);
    EXPECT_EQ(v.Length(), c.bytes);
    std::string_view buf = v.BitsView();
    // Guards the indexing below. The 2 is the count word, which is there even when no bit bytes
    // are.
    ASSERT_EQ(buf.size(), static_cast<std::size_t>(c.bytes) + 2);
    // Plain char may be signed; without the casts a byte of 0xff would become -1 and swamp the
    // other half of the count.
    EXPECT_EQ(static_cast<unsigned char>(buf[0]) | static_cast<unsigned char>(buf[1]) << 8, c.bits);
    // Bits past the bytes present are never touched.
    EXPECT_FALSE(v.SetBit(c.bytes * 8 + 1));
    // SetBit returns the state from before the call, so its false does not show that the bit
    // stayed clear; this read does.
    EXPECT_FALSE(v.TestBit(c.bytes * 8 + 1));
  }
}

TEST(ValueCore, IsEmptyAndGetInt) {
  // zeroish is not exactly zero but close enough to count as empty, so number checks work with a
  // tolerance.
  CValue blanks("   "), tabs(" \t\r\n"), text("a"), zeroish(0.0000001), one(1), memo;
  memo.SetTyped("12", 'M');
  EXPECT_TRUE(blanks.IsEmpty());
  EXPECT_TRUE(tabs.IsEmpty());
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_TRUE(zeroish.IsEmpty());
  EXPECT_FALSE(one.IsEmpty());
  EXPECT_TRUE(CValue(false).IsEmpty());
  EXPECT_TRUE(CValue('B', 0, 0).IsEmpty());
  EXPECT_TRUE(CValue('A', 0, 0).IsEmpty());
  // A window value does not count as empty even when its pointer is null.
  EXPECT_FALSE(CValue(static_cast<CWndBase*>(nullptr)).IsEmpty());

  struct Case {
    CValue v;
    int expected;
  };
  // Fractions are cut toward zero, so -2.7 gives -2. Numbers beyond int stop at INT_MAX or
  // INT_MIN, and NaN gives 0; in C++ converting such doubles straight to int is undefined, so the
  // range has to be checked first. Texts are read up to the first character that is not part of
  // the number.
  Case cases[] = {
      {CValue(-2.7), -2},
      {CValue(2.7), 2},
      {CValue("12abc"), 12},
      {CValue("  -7"), -7},
      {CValue("99999999999"), INT_MAX},
      {CValue("-99999999999"), INT_MIN},
      {CValue(1e300), INT_MAX},
      {CValue(-1e300), INT_MIN},
      {CValue(std::numeric_limits<double>::quiet_NaN()), 0},
      {CValue(true), 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].v.GetInt(), cases[i].expected);
  }
  // The memo holds "12", yet its digits are not read as those of a plain text are.
  EXPECT_EQ(memo.GetInt(), 0);
}

TEST(ValueCore, Compare) {
  CValue blank('D', 8, 0), date;
  date.SetDate(2004, 3, 5);
  CValue code1;  // a number of the second code
  code1.SetTyped("1", 'N');
  struct Case {
    CValue a, b;
    bool prefix;
    int expected;
  };
  // Compare gives -1, 0 or 1, and -2 where the types cannot be ordered. The answer is not
  // symmetric: a text against an empty value gives 1, the reverse gives -2. With prefix set, the
  // left text has to start with the right one, so "ABC" matches "AB" but not the other way round.
  // 0xC0 is 192 unsigned and sorts after "a" (97); as a signed char it would sort before.
  Case cases[] = {
      {CValue("ABC"), CValue("AB"), false, 1},
      {CValue("ABC"), CValue("AB"), true, 0},
      {CValue("AB"), CValue("ABC"), true, -1},
      {CValue("AB"), CValue("AB"), true, 0},
      {CValue("AB"), CValue(""), true, 0},
      {CValue("\xC0"), CValue("a"), false, 1},  // bytes compare unsigned
      {CValue(1), CValue("a"), false, -2},
      {CValue("a"), CValue(), false, 1},
      {CValue(), CValue("a"), false, -2},
      {CValue(), CValue(), false, 0},
      {CValue(1.0), CValue(1.0000001), false, 0},
      {CValue(1.0), CValue(1.001), false, -1},
      {CValue(2), CValue(1.5), false, 1},
      {blank, date, false, -1},
      {CValue(false), CValue(true), false, -1},
      {CValue(true), CValue(true), false, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].a.Compare(cases[i].b, cases[i].prefix), cases[i].expected);
  }
  // Texts without prefix stop at a zero byte, as C texts do.
  EXPECT_EQ(CValue(std::string_view("a\0b", 3)).Compare(CValue(std::string_view("a\0c", 3))), 0);
  // Comparing these two gives -2, which is below zero, so the number passes as less or equal
  // although the types do not match.
  CValue n(1), t("a");
  EXPECT_TRUE(n.IsLessOrEqual(t));
  EXPECT_FALSE(n.IsGreaterOrEqual(t));
  EXPECT_TRUE(n.IsNotEqualTo(t));
  CValue zero(0);
  // Max returns a reference to one of its operands and not a copy, which is why addresses are
  // compared. On a tie it returns the left one.
  EXPECT_EQ(&zero.Max(n), &n);
  EXPECT_EQ(&n.Max(CValue(1)), &n);

  // Arrays: by their first elements; deep equality needs every element.
  CValue a1, a2;
  a1.ArrayAdd(CValue(1));
  a1.ArrayAdd(CValue(2));
  a2.ArrayAdd(CValue(1));
  EXPECT_EQ(a1.Compare(a2), 0);
  EXPECT_FALSE(a1.IsEqual(a2));
  a2.ArrayAdd(CValue(2));
  EXPECT_TRUE(a1.IsEqual(a2));
  EXPECT_TRUE(CValue('A', 0, 0).IsEqual(CValue('A', 0, 0)));
  // Empty arrays have no first element to order by, so Compare gives -2 although IsEqual calls
  // them equal.
  EXPECT_EQ(CValue('A', 0, 0).Compare(CValue('A', 0, 0)), -2);
}

TEST(ValueCore, ReferencesAndBlank) {
  CValue target(5), ref;
  ref.SetRef(target);
  CValue ref2;
  ref2.SetRef(ref);  // follows the chain to its end
  EXPECT_EQ(ref2.RefTarget(), &target);
  // Assign goes through the reference and writes the target, while Clear further down drops just
  // the reference and leaves the target's "x" alone.
  ref.Assign(CValue("x"));
  EXPECT_EQ(ref.Type(), VT_REF);
  EXPECT_EQ(target.String(), "x");
  EXPECT_EQ(ref2.TypeLetter(), 'C');
  EXPECT_FALSE(ref2.IsText());  // looks at the value itself
  CValue copy(ref2);            // a copy is of the value referred to
  EXPECT_EQ(copy.Type(), VT_CHAR);
  ref.Clear();
  EXPECT_EQ(ref.Type(), VT_EMPTY);
  EXPECT_EQ(target.String(), "x");

  CValue n(12.5);
  n.SetNumberFormat(10, 2);
  // Blank keeps the type of a number, date or memo and resets the content; the number also loses
  // its format, from 10 and 2 to width 1 and 0 decimals. A window value has no blank form and
  // becomes empty.
  n.Blank();
  EXPECT_EQ(n.Type(), VT_NUMBER);
  EXPECT_EQ(n.Length(), 1);
  EXPECT_EQ(n.Decimals(), 0);
  CValue d;
  d.SetDate(2004, 1, 1);
  d.Blank();
  EXPECT_TRUE(d.IsEmpty());
  CValue m;
  m.SetTyped("abc", 'M');
  m.Blank();
  EXPECT_EQ(m.Type(), VT_MEMO);
  EXPECT_EQ(m.Length(), 0);
  CValue o(static_cast<CWndBase*>(nullptr));
  o.Blank();
  EXPECT_EQ(o.Type(), VT_EMPTY);
}

TEST(ValueCore, AssignNeverReadsWhatItFrees) {
  // a := a[1]
  CValue a;
  a.ArrayAdd(CValue("x"));
  a.ArrayAdd(CValue("y"));
  // The source lives inside the array being replaced, so its content must be taken out before the
  // array is freed.
  a.Assign(*a.ArrayItem(1));
  EXPECT_EQ(a.String(), "y");

  // a := a[0, 1] where a[0] is itself an array, handed over as a reference.
  CValue inner, outer;
  inner.ArrayAdd(CValue("p"));
  inner.ArrayAdd(CValue("q"));
  outer.ArrayAdd(inner);
  CValue ref;
  ref.SetRef(*outer.ArrayItem(0)->ArrayItem(1));
  // The source is two levels down and reached through a reference, so the reference must be
  // resolved and "q" secured before outer lets go of its elements.
  outer.Assign(ref);
  EXPECT_EQ(outer.String(), "q");

  CValue b;
  b.ArrayAdd(inner);
  CValue ref0;
  ref0.SetRef(*b.ArrayItem(0));
  // The same with a whole array as the source: b becomes its former first element, which has 2
  // items where b had 1.
  b.Assign(ref0);
  ASSERT_EQ(b.ArrayCount(), 2);
  EXPECT_EQ(b.ArrayItem(1)->String(), "q");

  // a[0] := a: the element gets a copy of the array as it was.
  CValue c;
  c.ArrayAdd(CValue(1));
  c.ArrayAdd(CValue(2));
  // Here the target lies inside the source. The copy must be complete before the element changes,
  // giving [[1,2],2] and not an array that contains itself.
  c.ArrayItem(0)->Assign(c);
  ASSERT_EQ(c.ArrayCount(), 2);
  ASSERT_EQ(c.ArrayItem(0)->ArrayCount(), 2);
  EXPECT_EQ(c.ArrayItem(0)->ArrayItem(1)->GetInt(), 2);

  // A text given its own bytes.
  CValue t("hello");
  // The view points into the buffer being replaced, so the bytes have to be copied out or moved
  // with overlap in mind.
  t.SetText(t.TextView().substr(1));
  EXPECT_EQ(t.String(), "ello");
  t.SetTyped(t.TextData(), 'C', 2);
  EXPECT_EQ(t.String(), "el");
}

TEST(ValueCore, LogicalAndSign) {
  CValue t(true), f(false), n(3);
  // A copy, because t must still be true when it serves as the operand of Or.
  CValue x(t);
  x.And(f);
  EXPECT_FALSE(x.GetLogical());
  x.Or(t);
  EXPECT_TRUE(x.GetLogical());
  x.Not();
  EXPECT_FALSE(x.GetLogical());
  x.And(n);  // wrong type: unchanged
  EXPECT_FALSE(x.GetLogical());
  n.Negate();
  EXPECT_EQ(n.GetInt(), -3);
  // Not leaves a number unchanged; the sign of a number is turned by Negate.
  n.Not();
  EXPECT_EQ(n.GetInt(), -3);
}

}  // namespace

namespace {

TEST(ValueCore, CodeBlocksOwnACopyOfTheirItems) {
  CCodeArray code;
  CCodeItem item;
  item.operand.SetText("literal");
  code.Add(item);
  code.Add(CCodeItem());
  CValue block;
  block.SetCode(code);
  EXPECT_EQ(block.Type(), VT_CODE);
  EXPECT_EQ(block.TypeLetter(), 'B');
  EXPECT_EQ(block.Length(), 2);
  ASSERT_NE(block.CodePtr(), nullptr);
  // A different address shows that the block holds its own copy, which is why emptying code below
  // does not touch it.
  EXPECT_NE(block.CodePtr(), &code);
  EXPECT_FALSE(block.IsEmpty());
  code.RemoveAll();
  EXPECT_EQ((*block.CodePtr())[0].operand.String(), "literal");
  CValue copy(block);
  EXPECT_NE(copy.CodePtr(), block.CodePtr());
  EXPECT_EQ(copy.Length(), 2);
  // The source is the array the block is about to replace, so it must be copied before the old one
  // is released.
  block.SetCode(*block.CodePtr());  // from its own items
  EXPECT_EQ(block.Length(), 2);
  CValue arr;
  arr.ArrayAdd(copy);
  // The added element is a copy of arr as it was, holding just the code block, so item 0 of item 1
  // is that block again with its 2 items.
  arr.ArrayAdd(arr);
  EXPECT_EQ(arr.ArrayItem(1)->ArrayItem(0)->Length(), 2);
  block.Blank();
  EXPECT_TRUE(block.IsEmpty());
  EXPECT_EQ(block.Type(), VT_CODE);
}

}  // namespace
