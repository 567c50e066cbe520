/*
 * Parses index key expressions against a fixed five-field layout and compares the keys they yield
 * from hand-built records. Each test goes the same way: Parse binds an expression to the fields,
 * then Evaluate takes a raw record and returns the key bytes, so Parse has to succeed first. The
 * fields and the record builder share one byte layout and must change together. Further tests hold
 * the case folding of keys, done on OEM bytes, to the folding of ANSI text, and check that number
 * keys compare as text in numeric order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "tableengine/KeyExpr.h"

using namespace plat::literals;

namespace {

// NAME C 10, CODE C 4, SUM N 8.2, DT D, OK L 1.
std::vector<tbl::FieldDesc> Fields() {
  // The third value is the field's offset in the record. Byte 0 is the deletion flag, so NAME
  // starts at 1, CODE at 1+10=11, SUM at 15, DT at 23 and OK at 31.
  return {{"NAME", 'C', 1, 10, 0}, {"CODE", 'C', 11, 4, 0}, {"SUM", 'N', 15, 8, 2},
          {"DT", 'D', 23, 8, 0},   {"OK", 'L', 31, 1, 0}};
}

// Builds the 32-byte record that Fields() describes. Name and code are padded or cut to width and
// sum is right-aligned; sum must not exceed 8 characters, or the unsigned subtraction wraps. dt is
// not padded, so callers pass all 8 characters, blanks for no date.
std::string Record(std::string name, std::string code, std::string sum, std::string dt, char ok) {
  name.resize(10, ' ');
  code.resize(4, ' ');
  sum.insert(0, 8 - sum.size(), ' ');
  return " " + name + code + sum + dt + std::string(1, ok);
}

TEST(KeyExpr, EvaluatesEachFunction) {
  const std::string rec = Record("ab  cd", "0042", "-12.50", "20240305", 'T');
  struct Case {
    const char* text;
    std::string key;
    char type;
    int length;
  };
  // A key keeps one fixed length: TRIM(NAME)+'|' moves the trimmed blanks to the end and stays
  // 10+1=11 long. A single = compares only up to the right side's length, so '0042'='00' holds
  // while == does not. STR rounds -12.50 to -13 and fills with asterisks when the width is too
  // small. DESCEND turns each byte c into 256-c, so '0' (0x30) becomes 0xD0. The SUM key of -12.50
  // comes from 00012.50 by taking each digit from 9, with a comma in front, which sorts below '0'.
  const std::vector<Case> cases = {
      {"NAME", "ab  cd    ", 'C', 10},
      {"code+name", "0042ab  cd    ", 'C', 14},
      {"X->CODE + 'z'", "0042z", 'C', 5},
      {"SUBSTR(NAME,5,2)", "cd", 'C', 2},
      {"SUBSTR(NAME,5)", "cd    ", 'C', 6},
      {"SUBSTR(NAME,5,0)", "cd    ", 'C', 6},
      {"PADR(NAME,8,'*')", "ab  cd**", 'C', 8},
      {"PADL(NAME,8)", "  ab  cd", 'C', 8},
      {"PADC(CODE,8,'-')", "--0042--", 'C', 8},
      {"PADR(NAME,3)", "ab ", 'C', 3},
      {"UPPER(NAME)", "AB  CD    ", 'C', 10},
      {"LOWER('AbC')", "abc", 'C', 3},
      {"STR(SUM)", "       -13", 'C', 10},
      {"STR(SUM,8,2)", "  -12.50", 'C', 8},
      {"STR(SUM,3)", "-13", 'C', 3},
      {"STR(SUM,2)", "**", 'C', 2},
      {"STR(VAL(CODE),6)", "    42", 'C', 6},
      {"STRZERO(VAL(CODE),6)", "000042", 'C', 6},
      {"STRZERO(SUM,7,1)", "-0012.5", 'C', 7},
      {"DTOS(DT)", "20240305", 'C', 8},
      {"DTOS(DT)+CODE", "202403050042", 'C', 12},
      {"ALLTRIM(NAME)+'|'", "ab  cd|    ", 'C', 11},
      {"TRIM(NAME)+'|'", "ab  cd|    ", 'C', 11},
      {"LEFT(NAME,3)+RIGHT(CODE,2)", "ab 42", 'C', 5},
      {"IIF(OK,CODE,'none')", "0042", 'C', 4},
      {"IIF(.NOT. OK .OR. CODE='00',CODE,'----')", "0042", 'C', 4},
      {"IIF(CODE=='00','a','b')", "b", 'C', 1},
      {"STR(LEN(TRIM(NAME)),2)", " 6", 'C', 2},
      {"DESCEND(CODE)", std::string("\xD0\xD0\xCC\xCE", 4), 'C', 4},
      {"DT", "20240305", 'D', 8},
      {"SUM", ",9987.49", 'N', 8},
      {"(CODE)+[x]", "0042x", 'C', 5},
      // Numbers beyond any width, as a file made elsewhere might hold, are clamped.
      {"LEFT(NAME,999999999999999)", "ab  cd    ", 'C', 10},
  };
  for (const Case& c : cases) {
    tbl::KeyExpr e;
    ASSERT_TRUE(e.Parse(c.text, Fields())) << c.text;
    EXPECT_EQ(e.Type(), c.type) << c.text;
    EXPECT_EQ(e.Length(), c.length) << c.text;
    EXPECT_EQ(e.Evaluate(rec), c.key) << c.text;
  }
}

TEST(KeyExpr, RefusesWhatIsNoKey) {
  // Besides bad syntax and unknown names, the list holds expressions that parse but make no key: a
  // logical result (OK, CODE = '1'), mixed types (CODE+SUM), and zero length, as with '' or a
  // SUBSTR starting at 9 in the 4-byte CODE.
  for (const char* bad : {"", "NOSUCH", "CODE+", "SUBSTR(CODE)", "FOO(CODE)", "CODE+SUM", "OK",
                          "'open", "CODE,NAME", "UPPER(CODE", "STR(CODE)x", "CODE = '1'", "''", "SUBSTR(CODE,9,2)"}) {
    tbl::KeyExpr e;
    EXPECT_FALSE(e.Parse(bad, Fields())) << bad;
    EXPECT_FALSE(e.Valid()) << bad;
  }
}

TEST(KeyExpr, FoldsCyrillicInOem) {
  // The key text is OEM; UPPER must agree with the language's UPPER on the
  // ANSI text after translation.
  const std::string ansi("Ёжик ягода"_w);
  const std::string oem = plat::AnsiToOem(ansi);
  const std::string rec = Record(oem, "", "0", "        ", ' ');
  tbl::KeyExpr e;
  ASSERT_TRUE(e.Parse("UPPER(NAME)", Fields()));
  EXPECT_EQ(plat::OemToAnsi(e.Evaluate(rec)), plat::UpperAnsi(ansi));
  EXPECT_EQ(plat::OemToAnsi(e.Evaluate(rec)), std::string("ЁЖИК ЯГОДА"_w));
  // Parsing again on the same object replaces the earlier expression.
  ASSERT_TRUE(e.Parse("LOWER(NAME)", Fields()));
  EXPECT_EQ(plat::OemToAnsi(e.Evaluate(rec)), std::string("ёжик ягода"_w));
}

TEST(KeyExpr, CaseFoldingAgreesWithTheLanguageOnEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const auto oem = static_cast<unsigned char>(b);
    const unsigned char ansi = plat::OemToAnsiChar(oem);
    // Folding in OEM and then translating must give the same byte as translating first and then
    // folding.
    EXPECT_EQ(plat::OemToAnsiChar(plat::UpperOemChar(oem)), plat::UpperAnsiChar(ansi)) << b;
    EXPECT_EQ(plat::OemToAnsiChar(plat::LowerOemChar(oem)), plat::LowerAnsiChar(ansi)) << b;
  }
}

TEST(KeyExpr, UpperAndLowerFoldOnlyTheLettersOfBothCodePages) {
  // The CP1251 bytes that fold, as lower -> upper.
  std::vector<int> upperOf(256);
  // Every byte starts as its own upper case, so whatever the next loops leave alone is expected to
  // stay unchanged.
  for (int b = 0; b < 256; ++b) upperOf[static_cast<std::size_t>(b)] = b;
  for (int c = 'a'; c <= 'z'; ++c) upperOf[static_cast<std::size_t>(c)] = c - 32;
  for (int c = 0xE0; c <= 0xFF; ++c) upperOf[static_cast<std::size_t>(c)] = c - 32;
  // These four pairs lie outside the regular distance of 32. Other CP1251 letter pairs, such as
  // 0xB3 and 0xB2, have no place in CP866 and must not fold.
  for (auto [lo, up] : {std::pair{0xB8, 0xA8}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xA2, 0xA1}})
    upperOf[static_cast<std::size_t>(lo)] = up;
  std::vector<int> lowerOf(256);
  for (int b = 0; b < 256; ++b) lowerOf[static_cast<std::size_t>(b)] = b;
  // Inverts the table. This works because no two lower-case bytes share an upper-case one.
  for (int b = 0; b < 256; ++b)
    if (upperOf[static_cast<std::size_t>(b)] != b) lowerOf[static_cast<std::size_t>(upperOf[static_cast<std::size_t>(b)])] = b;

  tbl::KeyExpr up, low;
  ASSERT_TRUE(up.Parse("UPPER(NAME)", Fields()));
  ASSERT_TRUE(low.Parse("LOWER(NAME)", Fields()));
  // Every byte through the key (OEM on disk) and through the language's
  // folding (ANSI in memory), ten bytes a record.
  for (int first = 0; first < 256; first += 10) {
    std::string ansi;
    for (int b = first; b < std::min(first + 10, 256); ++b) ansi.push_back(static_cast<char>(b));
    // The last group holds only bytes 250 to 255; blanks fill it up to NAME's width so that it
    // matches the 10-byte key.
    ansi.resize(10, ' ');
    const std::string rec = Record(plat::AnsiToOem(ansi), "", "0", "        ", ' ');
    std::string wantUp = ansi, wantLow = ansi;
    for (char& c : wantUp) c = static_cast<char>(upperOf[static_cast<unsigned char>(c)]);
    for (char& c : wantLow) c = static_cast<char>(lowerOf[static_cast<unsigned char>(c)]);
    SCOPED_TRACE(first);
    // The result is compared in ANSI, so this also needs each byte to survive the trip to OEM and
    // back.
    EXPECT_EQ(plat::OemToAnsi(up.Evaluate(rec)), wantUp);
    EXPECT_EQ(plat::OemToAnsi(low.Evaluate(rec)), wantLow);
    EXPECT_EQ(plat::UpperAnsi(ansi), wantUp);
    EXPECT_EQ(plat::LowerAnsi(ansi), wantLow);
  }
  // Box-drawing bytes of a name keep their bytes in the key.
  const std::string boxes("\xB3\xC0\xC9\xCB\xCC\xCD\xCE\xDA\xDB\xDF", 10);
  EXPECT_EQ(up.Evaluate(Record(boxes, "", "0", "        ", ' ')).substr(0, 10), boxes);
  EXPECT_EQ(low.Evaluate(Record(boxes, "", "0", "        ", ' ')).substr(0, 10), boxes);
}

TEST(KeyExpr, BlankDatesAndNumbers) {
  const std::string rec = Record("", "", "", "        ", ' ');
  struct Case {
    const char* text;
    std::string key;
  };
  // A blank number counts as zero, while a blank date stays blank and so sorts before every real
  // date.
  for (const Case& c : std::vector<Case>{{"DTOS(DT)", "        "},
                                         {"DT", "        "},
                                         {"STR(SUM,8,2)", "    0.00"},
                                         {"SUM", "00000.00"},
                                         {"CODE+DTOS(DT)", "            "}}) {
    tbl::KeyExpr e;
    ASSERT_TRUE(e.Parse(c.text, Fields())) << c.text;
    EXPECT_EQ(e.Evaluate(rec), c.key) << c.text;
  }
}

TEST(KeyExpr, NumberKeysSortAsNumbers) {
  const std::vector<double> values = {-100.5, -12.25, -3, -0.5, 0, 0.25, 7, 42.5, 999.99};
  // Strict order between neighbours is enough to prove the whole list, across the sign change and
  // around zero.
  for (std::size_t i = 1; i < values.size(); ++i)
    EXPECT_LT(tbl::KeyExpr::NumberKey(values[i - 1], 8, 2), tbl::KeyExpr::NumberKey(values[i], 8, 2))
        << values[i - 1] << " " << values[i];
}

TEST(KeyExpr, ShortRecordsReadAsBlanks) {
  tbl::KeyExpr e;
  ASSERT_TRUE(e.Parse("NAME+CODE", Fields()));
  // The record ends after three of NAME's ten bytes. The field then reads as wholly blank, not as
  // "abc" padded, and the key still has its full 10+4 bytes.
  EXPECT_EQ(e.Evaluate(std::string(" abc")), std::string(14, ' '));
  ASSERT_TRUE(e.Parse("UPPER(NAME)", Fields()));
  EXPECT_EQ(e.Evaluate(std::string(" abc")), std::string(10, ' '));
  ASSERT_TRUE(e.Parse("NAME+DTOS(DT)", Fields()));
  EXPECT_EQ(e.Evaluate(std::string(" abc")), std::string(18, ' '));
}

}  // namespace
