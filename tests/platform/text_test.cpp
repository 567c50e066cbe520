/*
 * Pins down the number and text helpers at their edges: rounding, fixed-width output, comparison
 * with a tolerance, padding, one-based substrings, and conversions between numbers, dates and
 * text. Most tests are tables of inputs with the exact result wanted, so a change in any edge case
 * shows up as one failing row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Text.h"

using namespace plat;

TEST(Text, RoundTo) {
  // Halves round away from zero after a slight nudge: 1.005 is stored a little below its decimal
  // value yet must give 1.01, and 0.4999999 gives 1 while 0.4999 gives 0. Negative decimals round
  // to tens and hundreds.
  struct Case { double v; int dec; double want; } cases[] = {
      {2.675, 2, 2.68},   {-2.5, 0, -3},     {1234.5, -2, 1200}, {1.005, 2, 1.01},
      {-1.005, 2, -1.01}, {0.4999999, 0, 1}, {0.4999, 0, 0},     {7.123456789, 7, 7.123456789},
      {7.5, -7, 7.5},     {-0.0001, 2, 0},   {1e6 + 0.5, 0, 1e6 + 1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundTo(c.v, c.dec), c.want) << c.v << " " << c.dec;
}

TEST(Text, FormatNumber) {
  // Numbers too wide become asterisks: 1234567.89 needs ten places and has eight. Width 0 picks a
  // wide default, decimals of -1 give two, and nine are cut to six.
  struct Case { double v; int w, d; const char* want; } cases[] = {
      {0, 0, 2, "               0.00"},
      {-0.0000001, 10, 2, "      0.00"},
      {2.675, 10, 2, "      2.68"},
      {1234567.891, 8, 2, "********"},
      {1.5, 10, 9, "  1.500000"},
      {1.5, 10, -1, "      1.50"},
      {-2.5, 5, 0, "   -3"},
      {-12.345, 8, 2, "  -12.35"},
      {99.995, 6, 2, "100.00"},
      {1e300, 10, 2, "**********"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.w, c.d), c.want) << c.v;
  bool tiny = false;
  // The flag tells that a nonzero value was printed as zero. It must also be cleared again, hence
  // the second call with the same variable.
  FormatNumber(0.004, 10, 2, &tiny);
  EXPECT_TRUE(tiny);
  FormatNumber(0.01, 10, 2, &tiny);
  EXPECT_FALSE(tiny);
  EXPECT_EQ(FormatNumber(std::nan(""), 4, 0), "****");
}

TEST(Text, Tolerance) {
  EXPECT_TRUE(NumEqual(1.0, 1.0 + 1e-7));
  EXPECT_FALSE(NumEqual(1.0, 1.0 + 2e-7));
  EXPECT_FALSE(NumGreater(1.0, 1.0 + 2e-7));
  EXPECT_TRUE(NumLess(1.0, 1.0 + 2e-7));
  // The tolerance applies to ordering too: a difference of 1e-8 counts as equal.
  EXPECT_FALSE(NumLess(-1e-8, 0.0));
}

TEST(Text, ZeroPaddedAndPadding) {
  EXPECT_EQ(FormatZeroPadded(7, 3, ' '), "  7");
  // With blank filling a zero prints as nothing but blanks.
  EXPECT_EQ(FormatZeroPadded(0, 3, ' '), "   ");
  EXPECT_EQ(FormatZeroPadded(1234, 2, '0'), "1234");
  EXPECT_EQ(FormatZeroPadded(42, 5, '0'), "00042");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("abcdef", 3), "abc");
  EXPECT_EQ(PadLeft("ab", 4, '0'), "00ab");
  // Too long a text loses its right end even when padding goes on the left.
  EXPECT_EQ(PadLeft("abcdef", 3), "abc");
  EXPECT_EQ(PadCenter("ab", 5), " ab  ");
  EXPECT_EQ(PadRight("x", -1), "");
}

TEST(Text, SubstrAndTrim) {
  // Positions count from 1, and 0 is taken as 1. A negative start counts from the end and stops at
  // the first character. A count of 0 runs to the end, while -1 gives nothing.
  struct Case { const char* s; long start, count; const char* want; } cases[] = {
      {"abcdef", 2, 3, "bcd"}, {"abcdef", 0, 2, "ab"},  {"abcdef", -2, kToEnd, "ef"},
      {"abcdef", 5, 10, "ef"}, {"abcdef", 7, 1, ""},    {"abcdef", 2, -1, ""},
      {"abc", -9, 2, "ab"},    {"", 1, 1, ""},       {"abcdef", 3, 0, "cdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(SubStr(c.s, c.start, c.count), c.want) << c.s << c.start;
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(Left("abc", 5), "abc");
  EXPECT_EQ(Right("abc", 2), "bc");
}

TEST(Text, StrValAndDates) {
  EXPECT_EQ(Str(5), "         5");
  EXPECT_EQ(Str(-5, 3), " -5");
  EXPECT_EQ(Str(3.14159, 6, 2), "  3.14");
  EXPECT_EQ(Str(12345, 3), "***");
  EXPECT_EQ(StrZero(5, 4), "0005");
  EXPECT_EQ(StrZero(-5, 4), "-005");
  struct Case { const char* s; double want; } vals[] = {
      {"  12.50abc", 12.5}, {"-3", -3}, {"+4.", 4}, {"abc", 0}, {"", 0}, {" .5", 0.5}, {"1.2.3", 1.2},
  };
  for (const auto& c : vals) EXPECT_DOUBLE_EQ(Val(c.s), c.want) << c.s;
  EXPECT_EQ(Dtos("20240131"), "20240131");
  EXPECT_EQ(Dtos(""), "        ");
  // Each byte becomes 256 minus itself, which reverses the sort order. A zero byte stays zero,
  // since 256 does not fit into a byte.
  EXPECT_EQ(Descend("A"), std::string(1, static_cast<char>(256 - 'A')));
  EXPECT_EQ(Descend(std::string(1, '\0')), std::string(1, '\0'));
}
