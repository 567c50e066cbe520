// Texts, arrays and control: formulas evaluated through the evaluator.
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tableengine/Engine.h"
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;

// The cases fix the rules at the edges. ACHRS drops empty parts unless .T. comes first, and skips
// the number 5. A width or start past the text gives what is left, and a number too wide for STR
// becomes stars. STR('x') is 0 in the default 10 places, while STR(5, 0) takes 19. In the case
// with two UPPER calls the comma yields the last value, and UPPER of a number is the empty text.
TEST_F(BiTest, TextBuiltinsGiveTheirTexts) {
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"ACHRS(', ', 'a', '', 'b')", "a, b"},
      {"ACHRS(.T., ', ', 'a', '', 'b')", "a, , b"},
      {"ACHRS(', ', 'a ', 5, 'b')", "a, b"},
      {"PADL(5, 3, '0')", "005"},
      {"PADR('abcdef', 3)", "abc"},
      {"PADC('ab', 6, '*')", "**ab**"},
      {"PADR('ab', -2)", ""},
      {"SUBSTR('abcdef', 3, 2)", "cd"},
      {"SUBSTR('abc', 5)", ""},
      {"SUBSTR('abcdef', -2)", "ef"},
      {"SUBSTR('ab  ', 2)", "b  "},
      {"STR(1234567890123, 5)", "*****"},
      {"STR(3.14159, 8, 2)", "    3.14"},
      {"STR('x')", "         0"},
      {"STR(5, 0)", std::string(18, ' ') + "5"},
      {"REPLACE('abc', '', 'x')", "abc"},
      {"REPLACE('a-b-c', '-', '+')", "a+b+c"},
      {"REPLACE('a-b-c', '-')", "abc"},
      {"REPLACE(12.5, '.', ',')", "12,5"},
      {"CHRS(65, 'bc', 66)", "AbcB"},
      {"TRIM(0)", ""},
      {"TRIM(0, .T.)", "0"},
      {"TRIM(12.50)", "12.5"},
      {"ALLTRIM('  a b  ')", "a b"},
      {"UPPER('abc'), UPPER(5)", ""},
      {"UPPER('abc')", "ABC"},
      {"CNVT(.T.)", "++"},
      {"EXT_NPP('A009')", "A010"},
      {"EXT_NPP()", ""},
      {"LIST(1, 'z')", "z"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.text), c.want) << c.text;
  EXPECT_EQ(Str("UPPER('абв')"_w), "АБВ"_w);
  EXPECT_EQ(Str("LOWER('АБВ')"_w), "абв"_w);
  // The expected view is given its length of 3, because one built from the plain literal would
  // stop at the zero byte and hold only "A".
  CValue zero = Eval("CHRS(65, 0, 66)");
  EXPECT_EQ(zero.TextView(), std::string_view("A\0B", 3));
}

// Positions count from 0: AT('b', 'abc') is 1, -1 means not found, and a third argument of 2
// starts the search there, so 'abcb' gives 3. INT cuts towards zero, yet takes 2.9999999 as 3.
// ADEL yields the count that remains, so an index of 5 in an array of two leaves 2.
TEST_F(BiTest, NumberAndArrayBuiltinsGiveTheirNumbers) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"INT(2.9999999)", 3},     {"INT(-2.5)", -2},       {"INT(-3)", -3},
      {"INT('x')", 0},           {"AT('b', 'abc')", 1},   {"AT(3, ARRAY(1, 2, 3))", 2},
      {"AT('z', 'abc')", -1},    {"AT('b', 'abcb', 2)", 3}, {"LEN('abcd')", 4},
      {"LEN(ARRAY(1, 2))", 2},   {"VAL('12.5x')", 12.5},  {"VAL(5)", 0},
      {"ADEL(ARRAY(1, 2), 5)", 2}, {"ADEL(ARRAY(1, 2), 0)", 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Num(c.text), c.want) << c.text;
  // DEC is n - INT(n): it compares equal to the true fraction.
  EXPECT_TRUE(Logical("DEC(3) = 0"));
  EXPECT_TRUE(Logical("DEC(-3) = 0"));
  EXPECT_TRUE(Logical("DEC(12.5) = 0.5"));
  // INT(2.9999999) is 3, so DEC gives about -0.0000001. The comparison is made inside the formula
  // because the language's own = accepts that difference, where EXPECT_DOUBLE_EQ would not.
  EXPECT_TRUE(Logical("DEC(2.9999999) = 0"));
}

TEST_F(BiTest, ValuesThatArePlainOrAbsent) {
  EXPECT_EQ(Eval("PADC('ab')").Type(), VT_EMPTY);  // no width: the empty value
  EXPECT_EQ(Eval("REPLACE('ab')").Type(), VT_EMPTY);
  EXPECT_EQ(Eval("LIST()").Type(), VT_EMPTY);
  EXPECT_TRUE(Logical("EMPTY()"));
  EXPECT_FALSE(Logical("EMPTY(1)"));
  EXPECT_EQ(Error("STR(1, 1000000000)"), 524);
  EXPECT_EQ(Error("PADR('a', 1000000000)"), 524);
  // The limit lies between this line and the next: a width of 65535 is filled in full, and 65536
  // is already error 524.
  EXPECT_EQ(Error("PADL('a', 65536)"), 524);
  EXPECT_EQ(Str("PADL('a', 65535)").size(), 65535u);
}

// The variable is stored 10 wide with 2 decimals. CNVT gives "7.00" without padding, and must get
// there without changing the width kept in the variable itself.
TEST_F(BiTest, CnvtLeavesTheVariablesWidthAsItWas) {
  CValue n;
  n.SetNumber(7, 10, 2);
  ASSERT_GE(Ev().SetVar("CNVTV", &n), 0);
  EXPECT_EQ(Str("CNVT(CNVTV, .F.)"), "7.00");
  EXPECT_EQ(Ev().FindSymbol("CNVTV")->value.Length(), 10);
}

TEST_F(BiTest, FormatWritesEachStyleAndPutsIsBusyBack) {
  CSymbol* busy = Ev().Symbol(Ev().IsBusyIndex());
  ASSERT_NE(busy, nullptr);
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"FORMAT(1234567.5, 2, '.', .F., 0)", "1234567.50"},
      {"FORMAT(1234567.5, 2, '.', .F., 1)", "1,234,567.50"},
      {"FORMAT(1234567.5, 2, ',', .F., 2)", "1 234 567,50"},
      {"FORMAT(.T.)", "++"},
      {"FORMAT()", ""},
  };
  for (const Case& c : cases) {
    // The mark is 1 and not the idle 0, so a FORMAT that simply ended by writing 0 would be
    // caught.
    busy->value.SetNumber(1, 0, 0);
    EXPECT_EQ(Str(c.text), c.want) << c.text;
    EXPECT_EQ(busy->value.GetInt(), 1) << c.text;
  }
  busy->value.SetNumber(0, 0, 0);
}

TEST_F(BiTest, AddingAndDeletingArrayElementsThroughAVariable) {
  ASSERT_TRUE(Logical("PUBLICS('ARR')"));
  // The last AADD yields the new count, 3. Its argument is ARR itself, which holds two elements at
  // that moment.
  EXPECT_DOUBLE_EQ(Num("ARR := ARRAY(), AADD(ARR, 1), AADD(ARR, 'x'), AADD(ARR, ARR)"), 3);
  EXPECT_EQ(Str("ARR[1]"), "x");
  EXPECT_DOUBLE_EQ(Num("LEN(ARR[2])"), 2);  // a copy taken before the append
  // Deleting element 0 yields the remaining count, 2, and moves the others down, so "x" goes from
  // index 1 to index 0.
  EXPECT_DOUBLE_EQ(Num("ADEL(ARR, 0)"), 2);
  EXPECT_EQ(Str("ARR[0]"), "x");
}

// ---- one SUBSTR rule ------------------------------------------------------------

TEST_F(BiTest, SubstrGivesTheSameBytesAsAnIndexKey) {
  const std::string name(("Иванов ab"_w));  // a field of 10: one trailing blank
  MakeTable("S.DBF", {{"NAME", "C", 10, 0}}, {{name}});
  CDbTable* t = Base(1, "S.DBF", "S");
  // The formulas name the field without an alias, so base 1 has to be the current one before they
  // run.
  g_CurBase = 1;
  t->GoTop();
  // Starts count from 1 and 0 acts as 1. A negative start counts from the end: -3 in the 10 bytes
  // is byte 8, which gives "ab", and -20 stops at the first byte. A count of 0 means all the rest,
  // and a negative count gives nothing.
  struct Case {
    int start, count;
    std::string_view want;
  } cases[] = {{1, 3, "Ива"_w},        {0, 2, "Ив"_w},       {-3, 2, "ab"},
               {-20, 4, "Иван"_w},     {3, 0, "анов ab "_w}, {4, 100, "нов ab "_w},
               {2, -1, ""},            {11, 1, ""},          {10, 1, " "},
               {-1, 0, " "}};
  for (const auto& [start, count, want] : cases) {
    // One text serves both as a formula and as the key expression of an index, so both ways of
    // evaluating it get the same input.
    const std::string key = "SUBSTR(NAME, " + std::to_string(start) + ", " + std::to_string(count) + ")";
    const std::string viaBuiltin = Str(key);
    EXPECT_EQ(viaBuiltin, want) << key;
    // Key expressions have no negative literals, and an empty key cannot be indexed.
    if (start < 0 || count < 0 || viaBuiltin.empty()) continue;
    const std::string ntx = Path("K.NTX");
    // CreateIndex is given a file and a key but no table, so the table has to be selected first.
    ASSERT_TRUE(t->Select());
    ASSERT_NE(tbl::CreateIndex(ntx, key), 0) << key;
    std::string viaKey;
    ASSERT_TRUE(t->AddIndex(ntx, true));
    t->GoTop();
    t->GetKey(&viaKey);
    EXPECT_EQ(viaKey, viaBuiltin) << key;
    // The index is closed before its file is removed, so that the next round can create K.NTX
    // anew.
    t->CloseIndexes(nullptr, nullptr);
    std::filesystem::remove(dir_ / "K.NTX");
  }
}

// ---- control ----------------------------------------------------------------------

TEST_F(BiTest, WhileCountsItsRunsAndStopsOnEsc) {
  EXPECT_DOUBLE_EQ(Num("WHILE('1', '2')"), 0);  // a number is no condition
  ASSERT_TRUE(Logical("PUBLICS('WN')"));
  EXPECT_DOUBLE_EQ(Num("WN := 0, WHILE('WN < 3', 'WN := WN + 1')"), 3);
  // Esc is waiting from the start, yet 500 runs are made: the loop looks at the keys only now and
  // then, and its result still counts the runs done.
  ui_->pendingKeys.push_back(plat::kVkEscape);
  EXPECT_DOUBLE_EQ(Num("WN := 0, WHILE('WN < 100000', 'WN := WN + 1')"), 500);
  EXPECT_EQ(Error("WHILE('.T.')"), 524);
  EXPECT_EQ(Error("WHILE('(', '1')"), 524);
}

TEST_F(BiTest, ForStopsAtTheFirstFailingRun) {
  ASSERT_TRUE(Logical("PUBLICS('FN')"));
  Ev().m_showErrors = false;
  // The second run raises FN to 2 and then fails in AADD(1), so the third never starts. What the
  // failing run had stored stays.
  EXPECT_FALSE(Logical("FN := 0, FOR(1, 3, '|i| FN := FN + 1, IF(i = 2, AADD(1), 0)')"));
  EXPECT_DOUBLE_EQ(Num("FN"), 2);
  EXPECT_TRUE(Logical("FOR(1, 3, '|i| FN := FN + i')"));
  // FN was left at 2, and the three runs add 1 + 2 + 3.
  EXPECT_DOUBLE_EQ(Num("FN"), 8);
  EXPECT_TRUE(Logical("FOR(3, 1, 'AADD(1)')"));  // never has to run
  EXPECT_EQ(Error("FOR(1, 'x', '1')"), 524);
}

TEST_F(BiTest, ExecRunsCodeAndPassesItsErrorOn) {
  EXPECT_EQ(Error("EXEC('* a comment')"), 523);
  EXPECT_EQ(Ev().m_detail, "Exec() EXEC");
  EXPECT_EQ(Error("EXEC()"), 523);
  EXPECT_EQ(Eval("EXEC('')").Type(), VT_EMPTY);
  EXPECT_DOUBLE_EQ(Num("EXEC('|a,b| a * b', 6, 7)"), 42);
  EXPECT_DOUBLE_EQ(Num("EXEC(READBLOCK('|a| a + 1'), 1)"), 2);
  // Code that compiles but fails when run gives its own error, 524, and not the 523 EXEC gives
  // when it has no code to run.
  EXPECT_EQ(Error("EXEC('AADD(1)')"), 524);
  EXPECT_TRUE(ui_->messages.empty());  // the code's own error box stays off
}

TEST_F(BiTest, ReadBlockAndSyntaxShowErrorsAsAsked) {
  Ev().m_showErrors = true;
  EXPECT_EQ(Eval("READBLOCK('(', .F.)").Type(), VT_EMPTY);
  EXPECT_TRUE(ui_->messages.empty());
  // The .F. silences that one call only; the evaluator's own setting is back afterwards.
  EXPECT_TRUE(Ev().m_showErrors);
  EXPECT_EQ(Eval("READBLOCK('1 + 1')").Type(), VT_CODE);
  EXPECT_FALSE(Logical("SYNTAX('AADD(1)')"));
  EXPECT_EQ(ui_->messages.size(), 1u);  // shown once, afterwards
  EXPECT_TRUE(Logical("SYNTAX('|a| a + 1', 1)"));
  EXPECT_FALSE(Logical("SYNTAX(5)"));
}

TEST_F(BiTest, FileTellsWhetherAFileExists) {
  MakeTable("F.DBF", {{"C", "C", 1, 0}}, {});
  EXPECT_TRUE(Logical("FILE('T:\\F.DBF')"));
  EXPECT_FALSE(Logical("FILE('T:\\NONE.DBF')"));
  // The name ends in a zero byte. Taken as a C string it would stop there and find F.DBF, so the
  // full length has to count.
  EXPECT_FALSE(Logical("FILE('T:\\F.DBF' + CHRS(0))"));
  EXPECT_EQ(Error("FILE(1)"), 524);
}
