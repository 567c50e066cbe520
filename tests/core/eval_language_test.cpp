// The language as a user writes it: precedence, literals, variables, code
// blocks, calls, object functions and fields.
#include "tests/core/eval_fixture.h"

using namespace plat::literals;

namespace {

// Shared by the whole file, so a test sets it to 0 before each formula it counts.
int g_calls = 0;

// Gives true, so a result can depend on whether the call was made. The returned code 0 means
// success; SetArg below returns 524 to make the run fail.
int CountTrue(CEvaluator&, CArgList&, CValue& result) {
  ++g_calls;
  result.SetLogical(true);
  return 0;
}

// NARGS(...): the number of arguments; the empty ones count too.
int ArgCount(CEvaluator&, CArgList& args, CValue& result) {
  result = CValue(args.GetSize());
  return 0;
}

// EMPTYAT(i, ...): whether argument i (from 1) is the empty value.
int EmptyAt(CEvaluator&, CArgList& args, CValue& result) {
  // Since i itself is args[0], args[i] is the i-th argument after it: EMPTYAT(2, 1, , 3) looks at
  // args[2], the omitted one. An i past the list gives false.
  int i = args[0]->GetInt();
  result.SetLogical(i < args.GetSize() && args[i]->Deref().Type() == VT_EMPTY);
  return 0;
}

// SETARG(@x, v): assigns v through the reference argument.
int SetArg(CEvaluator&, CArgList& args, CValue& result) {
  // Checked first, because an assignment to a plain copy would succeed without changing the
  // caller's variable.
  if (args.GetSize() < 2 || args[0]->Type() != VT_REF) return 524;
  args[0]->Assign(*args[1]);
  result.SetLogical(true);
  return 0;
}

// The object function NAME: the text of the object it was called on.
int ObjName(CEvaluator& ev, CArgList& args, CValue& result) {
  const CValue& obj = ev.CurrentObject()->Deref();
  std::string s = obj.Type() == VT_WND ? "wnd" : "obj";
  if (!args.empty()) s += args[0]->Deref().String();
  result = CValue(s);
  return 0;
}

// One expected result. A logical uses num as well, 1 for true and 0 for false; str counts only for
// type C.
struct Case {
  const char* text;
  char type;  // N, L or C
  double num;
  const char* str;
};

}  // namespace

TEST_F(EvalTest, PrecedenceAndOperators) {
  // The minus sign binds before '^', so -2^2 is (-2)^2 = 4, while 2*3^2 is 2*9 = 18. Equal levels
  // go from the left: 12/4/3 is 3/3 = 1. A list gives its last value, and a division by zero gives
  // 0. With '=' the right text need only be the beginning of the left one, so 'ABC' = 'AB' holds
  // but not the reverse, and 'ABC' > 'AB' is false; '==' compares whole texts.
  const Case cases[] = {
      {"-2^2", 'N', 4, ""},
      {"2+3*4", 'N', 14, ""},
      {"(2+3)*4", 'N', 20, ""},
      {"10-4-3", 'N', 3, ""},
      {"2*3^2", 'N', 18, ""},
      {"12/4/3", 'N', 1, ""},
      {"7/0", 'N', 0, ""},
      {"2^3^5", 'N', 5, ""},  // a second '^' ends the statement
      {"1, 2, 3", 'N', 3, ""},
      {"{1, 2}", 'N', 2, ""},
      {"1 +\n 2", 'N', 3, ""},
      {"'ABC' = 'AB'", 'L', 1, ""},
      {"'AB' = 'ABC'", 'L', 0, ""},
      {"'ABC' == 'AB'", 'L', 0, ""},
      {"'ABC' > 'AB'", 'L', 0, ""},
      {"'AB' != 'ABC'", 'L', 1, ""},
      {"'AB' < 'ABC'", 'L', 1, ""},
      {"1 <= 'a'", 'L', 1, ""},  // different types are <= and !=
      {"1 != 'a'", 'L', 1, ""},
      {"'B' $ 'ABC'", 'L', 1, ""},
      {"'D' $ 'ABC'", 'L', 0, ""},
      {"1 + 2 > 2 .AND. 'a' = 'a'", 'L', 1, ""},
      {".T. .OR. .F. .AND. .F.", 'L', 0, ""},  // same level, from the left
      {"5 > 3 && 2 > 1", 'L', 1, ""},
      {"5 < 3 || 2 > 1", 'L', 1, ""},
      {"!.T.", 'L', 0, ""},
      {".t.", 'L', 1, ""},
      {"IF(1 > 2, 'x', 'y')", 'C', 0, "y"},
      {"10 - IF(.T., 1, 2) * 3", 'N', 7, ""},
      {"10 - IF(.F., 1, 2) * 3", 'N', 4, ""},
      {"if(.T., 'x', 'y')", 'C', 0, "x"},
      {"'a' + \"b\" + &c&", 'C', 0, "abc"},
      {"'(' + ')'", 'C', 0, "()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CValue r = Eval(c.text);
    // Stops at a wrong type, since reading a number out of another type would tell nothing; the
    // printed text shows "<failed>" when the formula did not run.
    ASSERT_EQ(r.TypeLetter(), c.type) << r.String();
    if (c.type == 'N') {
      EXPECT_DOUBLE_EQ(r.GetNumber(), c.num);
    } else if (c.type == 'L') {
      EXPECT_EQ(r.GetLogical(), c.num != 0);
    } else {
      EXPECT_EQ(r.String(), c.str);
    }
  }
  // Even 7/0 and the statement cut off at the second '^' go by without a box.
  EXPECT_TRUE(ui.messages.empty());
}

// A literal's width counts its characters with the point, so 12.345 has width 6 and 3 decimals. A
// result takes both from the left operand: 1.50 * 3 keeps 4 and 2. This affects only how the
// number is shown, as 1 + 0.5 still holds 1.5.
TEST_F(EvalTest, NumberLiteralsKeepTheirDecimalsAndTheLeftOperandDecides) {
  struct NCase {
    const char* text;
    double value;
    int width;
    int decimals;
  } cases[] = {
      {"12.345", 12.345, 6, 3}, {"7", 7, 1, 0},        {"1 + 0.5", 1.5, 1, 0},
      {"0.5 + 1", 1.5, 3, 1},   {"1.50 * 3", 4.5, 4, 2}, {"1234567890123456789", 1234567890123456789.0, 19, 0},
  };
  for (const NCase& c : cases) {
    SCOPED_TRACE(c.text);
    CValue r = Eval(c.text);
    EXPECT_DOUBLE_EQ(r.GetNumber(), c.value);
    EXPECT_EQ(r.Length(), c.width);
    EXPECT_EQ(r.Decimals(), c.decimals);
  }
  EXPECT_EQ(Eval("1 + 0.5").Text(), "2");  // shown with the left operand's decimals
}

// The rows run in order on the same X, each starting from the value the row before left, so they
// can't be moved. For example X++ gives 3 and leaves 4, ++X then gives 5, and "X--, X" reads 4
// after the decrement.
TEST_F(EvalTest, VariablesAssignmentsAndIncrements) {
  ev.SetVarNumber("X", 1);
  ev.SetVarNumber("Y", 0);
  const Case cases[] = {
      {"X := Y := 3", 'N', 3, ""},  {"X + Y", 'N', 6, ""},     {"X += 2", 'N', 5, ""},
      {"X -= 1", 'N', 4, ""},       {"X *= 3", 'N', 12, ""},   {"X /= 4", 'N', 3, ""},
      {"X++", 'N', 3, ""},          {"X", 'N', 4, ""},         {"++X", 'N', 5, ""},
      {"X--, X", 'N', 4, ""},       {"--X", 'N', 3, ""},       {"-X", 'N', -3, ""},
      {"x", 'N', 3, ""},  // names ignore the letter case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CValue r = Eval(c.text);
    ASSERT_EQ(r.TypeLetter(), c.type) << r.String();
    EXPECT_DOUBLE_EQ(r.GetNumber(), c.num);
  }
  // The chained assignment gave Y its own 3, which the later changes of X did not touch.
  EXPECT_DOUBLE_EQ(ev.FindSymbol("Y")->value.GetNumber(), 3);
}

TEST_F(EvalTest, TextsWithZeroBytesDatesAndArrays) {
  // The explicit length 3 carries the zero byte along; a plain C string would end after "a".
  ev.SetVarText("T", std::string_view("a\0b", 3));
  CValue r = Eval("T + 'c'");
  EXPECT_EQ(r.String(), std::string("a\0bc", 4));

  // Read as day, month and two-digit year: 5 March 2004.
  CValue d("05.03.04", 'D');
  ev.SetVar("D", &d);
  EXPECT_EQ(Eval("D + 27").DateKey(), "20040401");  // over the end of February
  // Five days before 5 March is the last day of February, the 29th because 2004 is a leap year.
  EXPECT_EQ(Eval("D - 5").DateKey(), "20040229");
  EXPECT_DOUBLE_EQ(Num("(D + 30) - D"), 30);
  // This changes D itself, so the checks that count from 5 March have to stand before it.
  EXPECT_EQ(Eval("++D").DateKey(), "20040306");

  CValue a;
  // The array becomes 10, a nested array of an empty value and "in", and an empty value. A[1, 1]
  // therefore goes into the second item and takes its second item.
  a.MakeArray(3);
  *a.ArrayItem(0) = CValue(10);
  a.ArrayItem(1)->MakeArray(2);
  *a.ArrayItem(1)->ArrayItem(1) = CValue("in");
  ev.SetVar("A", &a);
  EXPECT_DOUBLE_EQ(Num("A[0]"), 10);
  EXPECT_EQ(Str("A[1, 1]"), "in");
  EXPECT_EQ(Eval("A[3]").Type(), VT_EMPTY);   // one past the end
  EXPECT_EQ(Eval("A[-1]").Type(), VT_EMPTY);
  // Item 0 goes from 7 to 8 to 9, and the last expression of the list reads it back.
  EXPECT_DOUBLE_EQ(Num("A[0] := 7, A[0] += 1, A[0]++, A[0]"), 9);
  // For an array '$' looks among its items; the 9 is what the line above left in item 0.
  EXPECT_TRUE(Eval("9 $ A").GetLogical());
  // Comparing an array variable leaves it whole.
  EXPECT_FALSE(Eval("A = 1").GetLogical());
  EXPECT_EQ(ev.FindSymbol("A")->value.ArrayCount(), 3);
}

// Both the result and the number of calls are checked: a skipped CNT must leave the count at 0,
// and where it is needed it must run exactly once.
TEST_F(EvalTest, ShortCircuitAndIfCallOnlyWhatIsNeeded) {
  ev.RegisterFunction("CNT", &CountTrue);
  struct SCase {
    const char* text;
    bool result;
    int calls;
  } cases[] = {
      {".F. .AND. CNT()", false, 0},
      {".T. .OR. CNT()", true, 0},
      {".T. .AND. CNT()", true, 1},
      {".F. .OR. CNT()", true, 1},
      {"IF(.T., .F., CNT())", false, 0},
      {"IF(.F., CNT(), .F.)", false, 0},
      {"IF(1 = 1, CNT(), .F.)", true, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this the count of the row before would be added to this one.
    g_calls = 0;
    EXPECT_EQ(Eval(c.text).GetLogical(), c.result);
    EXPECT_EQ(g_calls, c.calls);
  }
}

// Empty parentheses mean no arguments, but a comma makes an argument on each side of it, even an
// empty one: NARGS(,1) and NARGS(1,) both give 2.
TEST_F(EvalTest, ArgumentsOmittedAndByReference) {
  ev.RegisterFunction("NARGS", &ArgCount);
  ev.RegisterFunction("EMPTYAT", &EmptyAt);
  ev.RegisterFunction("SETARG", &SetArg);
  ev.SetVarNumber("V", 1);
  EXPECT_DOUBLE_EQ(Num("NARGS()"), 0);
  EXPECT_DOUBLE_EQ(Num("NARGS(1, , 3)"), 3);
  EXPECT_DOUBLE_EQ(Num("NARGS(,1)"), 2);
  EXPECT_DOUBLE_EQ(Num("NARGS(1,)"), 2);
  // The inner call is one argument of the outer one, so its own two are not added.
  EXPECT_DOUBLE_EQ(Num("NARGS(NARGS(1, 2), 3)"), 2);
  EXPECT_TRUE(Eval("EMPTYAT(2, 1, , 3)").GetLogical());
  EXPECT_TRUE(Eval("SETARG(@V, 42)").GetLogical());
  EXPECT_DOUBLE_EQ(ev.FindSymbol("V")->value.GetNumber(), 42);
  // Without the at sign the argument is a copy: the call refuses it.
  ev.m_showErrors = false;
  // SETARG sees something other than a reference and returns 524, so the run fails and V keeps its
  // 42.
  EXPECT_EQ(Str("SETARG(V, 1)"), "<failed>");
  EXPECT_DOUBLE_EQ(ev.FindSymbol("V")->value.GetNumber(), 42);
}

TEST_F(EvalTest, CodeBlocksWithParametersByValueAndByReference) {
  ev.RegisterFunction("SETARG", &SetArg);
  // Each holds one block compiled once and then run with different arguments. The braces around a
  // block are optional.
  CCodeArray twice, set, both, byRef, spaced;
  ASSERT_TRUE(EvalCompile("|x| x * 2", twice));
  ASSERT_TRUE(EvalCompile("|a| a := 5", set));
  ASSERT_TRUE(EvalCompile("{|a,b| a + b}", both));
  ASSERT_TRUE(EvalCompile("|p| SETARG(@p, 'set'), p", byRef));
  ASSERT_TRUE(EvalCompile("| a , b | b", spaced));  // blanks around names are spacing

  CValue r, n21(21);
  // The count of arguments comes before their addresses. A parameter without an argument is empty,
  // as the next call with a count of 0 shows.
  ASSERT_TRUE(EvalCode(twice, &r, 1, &n21));
  EXPECT_DOUBLE_EQ(r.GetNumber(), 42);
  ASSERT_TRUE(EvalCode(twice, &r, 0));
  EXPECT_EQ(r.Type(), VT_EMPTY);  // x is empty, and so is x * 2

  CValue var(1), ref;
  // The reference points at var, so the block's assignment to its parameter lands there. With the
  // plain value further down, the block changes only its own parameter and the caller's 1 stays.
  ref.SetRef(var);
  ASSERT_TRUE(EvalCode(set, &r, 1, &ref));
  EXPECT_DOUBLE_EQ(var.GetNumber(), 5);
  CValue plain(1);
  ASSERT_TRUE(EvalCode(set, &r, 1, &plain));
  EXPECT_DOUBLE_EQ(plain.GetNumber(), 1);

  CValue a1("x"), a2("y");
  ASSERT_TRUE(EvalCode(both, &r, 2, &a1, &a2));
  EXPECT_EQ(r.String(), "xy");

  CValue target("old"), tref;
  tref.SetRef(target);
  // @p hands on the reference that p already holds, so SETARG writes to target, and p read
  // afterwards gives the new text.
  ASSERT_TRUE(EvalCode(byRef, &r, 1, &tref));
  EXPECT_EQ(target.String(), "set");
  EXPECT_EQ(r.String(), "set");

  CValue b1(1), b2(2);
  // If the blanks were part of the names, b would not find the second argument.
  ASSERT_TRUE(EvalCode(spaced, &r, 2, &b1, &b2));
  EXPECT_DOUBLE_EQ(r.GetNumber(), 2);
}

TEST_F(EvalTest, ObjectFunctionsWithColonAndArrow) {
  ASSERT_TRUE(ev.RegisterMethod("NAME", &ObjName));
  // Only its address is used, as a pointer that is not null. ObjName looks at the type of the
  // value and never follows the pointer, so it need not be a real window.
  int dummy = 0;
  CValue wnd(reinterpret_cast<CWndBase*>(&dummy));
  ev.SetVar("CUR_W", &wnd);
  CValue obj(static_cast<void*>(&dummy));
  ev.SetVar("O", &obj);
  ev.SetVarNumber("W", 2);
  EXPECT_EQ(Str("CUR_W:NAME()"), "wnd");
  EXPECT_EQ(Str("CUR_W->NAME()"), "wnd");
  EXPECT_EQ(Str("CUR_W->NAME('x') + '!'"), "wndx!");
  EXPECT_EQ(Str("CUR_W:NAME"), "wnd");  // a call without parentheses
  EXPECT_EQ(Str("O->NAME()"), "obj");

  ev.m_showErrors = false;
  // With parentheses the name is a function call, and a number is no object to call it on: error
  // 527, with the function's name left in m_detail.
  EXPECT_EQ(Str("W->NAME()"), "<failed>");
  EXPECT_EQ(EvalGetLastError(), 527);
  EXPECT_EQ(ev.m_detail, "NAME");
  EXPECT_EQ(Str("W:NAME()"), "<failed>");
  EXPECT_EQ(EvalGetLastError(), 527);

  // W->FIELD with W a number reads the field of that base.
  db.tables[2].alias = "TWO";
  db.Field(2, "F") = CValue("two");
  EXPECT_EQ(Str("W->F"), "two");
  // A text before the arrow is looked up as a table alias, here that of base 2.
  EXPECT_EQ(Str("'TWO'->F"), "two");
}

TEST_F(EvalTest, FieldsOfTheCurrentBaseAndByAlias) {
  db.tables[1].alias = "MAIN";
  db.Field(1, "F1") = CValue(10);
  db.tables[4].alias = "TALM";
  db.Field(4, "SUM_VALUE") = CValue(2.5);
  // Makes plain field names refer to table 1; a field of another table needs its alias and the
  // arrow.
  g_CurBase = 1;
  EXPECT_DOUBLE_EQ(Num("F1 + 1"), 11);
  EXPECT_DOUBLE_EQ(Num("TALM->SUM_VALUE * 2"), 5);
  EXPECT_DOUBLE_EQ(Num("TALM->SUM_VALUE, F1"), 10);  // the base is restored
  // Gives the old 10 but stores 11 in the table, which is why ++F1 below gives 12.
  EXPECT_DOUBLE_EQ(Num("F1++"), 10);
  EXPECT_DOUBLE_EQ(db.Field(1, "F1").GetNumber(), 11);
  EXPECT_DOUBLE_EQ(Num("++F1"), 12);
  EXPECT_DOUBLE_EQ(Num("F1 := 3"), 3);
  EXPECT_DOUBLE_EQ(Num("F1 += 4"), 7);
  EXPECT_DOUBLE_EQ(db.Field(1, "F1").GetNumber(), 7);
  // The whole expression in the parentheses runs with that table as the current one: 2.5 + 1.
  EXPECT_DOUBLE_EQ(Num("TALM->(SUM_VALUE + 1)"), 3.5);
  EXPECT_DOUBLE_EQ(Num("TALM->SUM_VALUE := 1"), 1);
  EXPECT_DOUBLE_EQ(db.Field(4, "SUM_VALUE").GetNumber(), 1);
  // A known function name without '(' is a field name.
  ev.RegisterFunction("CNT", &CountTrue);
  db.Field(1, "CNT") = CValue("field");
  EXPECT_EQ(Str("CNT"), "field");
}

// Y stands at index 1 in the first table and at index 0 in the second, so an index kept over the
// change of base could not find it there.
TEST_F(EvalTest, FieldIndexIsCachedUntilReset) {
  db.tables[1].alias = "A";
  db.Field(1, "X") = CValue(1);
  db.Field(1, "Y") = CValue(2);
  db.tables[2].alias = "B";
  db.Field(2, "Y") = CValue(20);
  CCodeArray code;
  ASSERT_TRUE(EvalCompile("Y", code));
  CValue r;
  g_CurBase = 1;
  ASSERT_TRUE(EvalCode(code, &r));
  EXPECT_DOUBLE_EQ(r.GetNumber(), 2);
  ASSERT_TRUE(EvalCode(code, &r));
  // One lookup serves both runs: compiled code keeps the index it found.
  EXPECT_EQ(db.fieldLookups, 1);
  g_CurBase = 2;
  // Needed after changing g_CurBase: the kept index 1 lies outside table 2, which has a single
  // field. The next run then looks the name up again.
  EvalResetFieldRefs(&code);
  ASSERT_TRUE(EvalCode(code, &r));
  EXPECT_DOUBLE_EQ(r.GetNumber(), 20);
  EXPECT_EQ(db.fieldLookups, 2);
  EvalResetFieldRefs(nullptr);
}
