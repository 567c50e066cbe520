// Errors of the compiler and the machine, how they are shown and what the
// entry points give back.
#include "tests/core/eval_fixture.h"

using namespace plat::literals;

namespace {

// FAIL(n): returns n with no detail of its own.
int FailWith(CEvaluator&, CArgList& args, CValue&) { return args.empty() ? 524 : args[0]->GetInt(); }

}  // namespace

TEST_F(EvalTest, EachErrorWithItsDetailText) {
  // FAIL leaves the detail empty, so the machine fills in a blank and the function's name. That is
  // why those rows expect " FAIL" with a leading space.
  ev.RegisterFunction("FAIL", &FailWith);
  ev.RegisterMethod("NAME", &FailWith);
  ev.SetVarNumber("W", 5);
  ev.SetVarNumber("X", 1);
  // A function symbol without a handler: calling it is error 527, not the 519 of an unknown name.
  if (CSymbol* s = ev.AddSymbol("NOHAND")) s->kind = SYM_FUNCTION;
  db.tables[1].alias = "MAIN";
  db.Field(1, "F1") = CValue(1);
  db.tables[2].alias = "SHUT";
  db.tables[2].open = false;
  g_CurBase = 1;
  struct ECase {
    const char* text;
    int number;
    std::string detail;
    int base = 1;
  } cases[] = {
      {"(1", 517, ""},
      {"((a)", 517, ""},
      {"12345678901234567890", 518, "12345678901234567890"},
      {"UNKNOWN(1)", 519, "UNKNOWN"},
      {"IF(.T.)", 519, "If()"},
      {"IF(.T., 1)", 519, "If()"},
      {"IF(.T., 1, 2, 3)", 519, "If()"},
      {"1 2", 519, "2"},
      {"'a' X", 519, "X"},
      {"+1", 519, "+"},
      {"- -X", 519, "-"},
      {"!!X", 519, "!"},
      {"X <> 1", 519, "<"},
      {"X *", 519, "*"},
      {"X :=", 519, ":="},
      {"X .AND.", 519, ".AND."},
      {"X # 1", 519, "#"},
      {".5", 519, "."},
      {"X[1", 519, "["},
      {"'abc", 519, "'"},
      {"X & 1", 519, "&"},
      {"'x'->F1", 520, ""},
      {"W->F1", 522, "База Номер 5"},
      {"NOFIELD", 522, "NOFIELD"},
      {"F1", 522, "SHUT", 2},
      {"F1 := 1", 522, "Неизвестная база", 7},
      {"NOFIELD := 1", 522, "NOFIELD"},
      {"W:NAME()", 527, "NAME"},
      {"NOHAND()", 527, "NOHAND"},
      {"FAIL(523)", 523, " FAIL"},
      {"FAIL()", 524, " FAIL"},
      {"1 + FAIL(528)", 528, " FAIL"},
      {"FAIL(529)", 529, " FAIL"},
  };
  for (const ECase& c : cases) {
    SCOPED_TRACE(c.text);
    ui.ClearRecords();
    g_CurBase = c.base;
    CValue r;
    EXPECT_FALSE(ev.EvalText(c.text, &r));
    EXPECT_EQ(EvalGetLastError(), c.number);
    std::string detail(c.detail);
    // The Cyrillic details are written here in UTF-8 while the evaluator keeps ANSI text, so they
    // are converted before comparing. The other details are plain ASCII and the same in both.
    if (detail.find("База") != std::string::npos || detail.find("Неизв") != std::string::npos)
      detail = plat::Utf8ToAnsi(detail);
    EXPECT_EQ(ev.m_detail, detail);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, Msg(c.number) + "\n" + detail);
    EXPECT_EQ(r.Type(), VT_EMPTY);  // "#ОШИБКА" only when errors are not shown
  }
}

TEST_F(EvalTest, InternalErrorIsShownAs543AndStackOverflowAs545) {
  // A call without its marker: the machine's internal failure 1.
  CCodeArray code;
  CCodeItem push, call;
  push.handler = &CEvaluator::OpPushValue;
  push.operand = CValue(1);
  call.handler = &CEvaluator::CallSymbol;
  code.Add(push);
  code.Add(call);
  // The default item, with no handler, ends the code array.
  code.Add(CCodeItem());
  EXPECT_FALSE(EvalCode(code, nullptr));
  // The number kept is the raw 1, while the user sees the text of 543. With errors shown, the
  // failed array is also emptied and marked as failed.
  EXPECT_EQ(EvalGetLastError(), 1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, Msg(543));
  EXPECT_FALSE(EvalHasCode(code));
  EXPECT_TRUE(EvalHasFailed(code));

  // 99 values fit on the stack; the 100th overflows.
  std::string text = "1";
  // A comma list keeps its values on the stack until the end, so its length is its depth. The loop
  // adds 98 to the first 1, which makes 99; the text run after it has one more.
  for (int i = 1; i < 99; ++i) text += ", 1";
  EXPECT_DOUBLE_EQ(Num(text), 1);
  ui.ClearRecords();
  EXPECT_EQ(Str(text + ", 1"), "<failed>");
  EXPECT_EQ(EvalGetLastError(), 545);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, Msg(545) + "\n");

  // Nesting beyond what the compiler follows is an error too, not a crash.
  std::string deep(5000, '(');
  deep += "1" + std::string(5000, ')');
  EXPECT_EQ(Str(deep), "<failed>");
  EXPECT_EQ(EvalGetLastError(), 545);
}

TEST_F(EvalTest, ErrorTextsOfTheStringTable) {
  for (int n = 500; n <= 545; ++n) {
    SCOPED_TRACE(n);
    std::string out;
    EvalErrorText(out, n, nullptr);
    EXPECT_FALSE(out.empty());
    // Numbers in the range that have no string of their own fall back to the text of 543.
    EXPECT_EQ(out, plat::HasString(n) ? Msg(n) : Msg(543));
    EvalErrorText(out, n, "D");
    if (plat::HasString(n)) {
      EXPECT_EQ(out, Msg(n) + "\nD");
    }
  }
  std::string out;
  EvalErrorText(out, 524, " LEN");
  EXPECT_EQ(out, Msg(524) + "\n LEN");
  // An empty detail still adds the line break, whereas a null one adds nothing. Number 1 falls
  // back to 543 and drops its detail, and number 0 clears whatever the string held.
  EvalErrorText(out, 517, "");
  EXPECT_EQ(out, Msg(517) + "\n");
  EvalErrorText(out, 1, "ignored");
  EXPECT_EQ(out, Msg(543));
  EXPECT_EQ(Msg(543), std::string("Описание ошибки не найдено!"_w));
  EvalErrorText(out, 0, "x");
  EXPECT_EQ(out, "");
}

TEST_F(EvalTest, EntryPoints) {
  struct CCase {
    const char* text;
    bool result;
  } conditions[] = {
      {"", true}, {"   ", true}, {".T.", true}, {"* commented out", true},
      {".F.", false}, {"1", false}, {"(1", false}, {"''", false},
  };
  for (const CCase& c : conditions) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EvalCondition(c.text), c.result);
  }
  ASSERT_EQ(ui.messages.size(), 1u);  // the syntax error was shown
  EXPECT_EQ(ui.messages[0].text, Msg(517) + "\n");

  // The call gives back the previous setting, so the first one returns true and the second false.
  // Errors stay hidden from here until showing is turned on again below.
  EXPECT_TRUE(EvalShowErrors(false));
  EXPECT_FALSE(EvalShowErrors(false));
  CValue r;
  EXPECT_TRUE(EvalText("2*3", &r));
  EXPECT_DOUBLE_EQ(r.GetNumber(), 6);
  EXPECT_TRUE(EvalText("", &r));
  EXPECT_EQ(r.TypeLetter(), 'C');
  EXPECT_EQ(r.String(), "");
  EXPECT_FALSE(EvalText("(1", &r));
  // With showing off, the caller's value carries the error marker in place of a message. The
  // evaluator's own result is left empty.
  EXPECT_EQ(r.String(), std::string("#ОШИБКА"_w));
  EXPECT_EQ(EvalGetLastError(), 517);
  EXPECT_EQ(ev.m_result.Type(), VT_EMPTY);
  // A comment is the empty text, never an error marker.
  EXPECT_TRUE(EvalText("* note", &r));
  EXPECT_EQ(r.String(), "");
  EXPECT_EQ(EvalGetLastError(), 0);
  CCodeArray code;
  // A comment does not compile, yet leaves the last error at 0. Blank text compiles but yields no
  // code. A caller has to look at more than the return value to tell a syntax error from nothing
  // to run.
  EXPECT_FALSE(EvalCompile("*x", code));
  EXPECT_EQ(EvalGetLastError(), 0);
  EXPECT_TRUE(EvalCompile("  ", code));
  EXPECT_FALSE(EvalHasCode(code));

  // EvalRunText shows a run error once, after the run, when showing was on.
  EvalShowErrors(true);
  ui.ClearRecords();
  db.tables[1].alias = "MAIN";
  g_CurBase = 1;
  EXPECT_FALSE(EvalRunText("1 + NOFIELD"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, Msg(522) + "\nNOFIELD");
  // The setting from before the run is back afterwards. With showing off, the next failing run
  // adds no message and the count stays at 1.
  EXPECT_TRUE(ev.m_showErrors);
  EvalShowErrors(false);
  EXPECT_FALSE(EvalRunText("1 + NOFIELD"));
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(EvalRunText(""));
}

TEST_F(EvalTest, SymbolTableRegistration) {
  EXPECT_EQ(ev.FindSymbol("if"), ev.Symbol(0));
  EXPECT_EQ(ev.FindSymbol("nil"), ev.Symbol(1));
  // An index outside the table gives the NIL symbol, not a null pointer, so the result can be
  // dereferenced. A failed search by name gives -1, which is such an index.
  EXPECT_EQ(EvalGetVar(-7), ev.Symbol(1));
  EXPECT_EQ(EvalGetVar(100000), ev.Symbol(1));
  EXPECT_EQ(EvalFindVar("NOT_THERE"), -1);
  EXPECT_EQ(EvalFindVar(""), -1);
  EXPECT_EQ(EvalFindVar("isbusy"), ev.IsBusyIndex());

  int x = ev.SetVarNumber("Xv", 1);
  EXPECT_EQ(ev.SetVarNumber("XV", 2), x);
  EXPECT_DOUBLE_EQ(EvalGetVar(x)->value.GetNumber(), 2);
  EXPECT_TRUE(ev.RegisterFunction("FN", &FailWith));
  // Names ignore case, so this is a second registration of FN. It is refused, and the check below
  // finds the first handler still in place.
  EXPECT_FALSE(ev.RegisterFunction("fn", nullptr));
  // A variable named like a function never replaces its handler.
  CValue five(5);
  EXPECT_EQ(ev.SetVar("FN", &five), kSetVarIsFunction);
  EXPECT_EQ(ev.FindSymbol("FN")->value.Handler(), &FailWith);

  int index = -1;
  // For a name already in the table AddSymbol returns null but still reports the index of the
  // existing symbol.
  EXPECT_EQ(ev.AddSymbol("xv", &index), nullptr);
  EXPECT_EQ(index, x);
  // Each pass adds one symbol, so the name built from LastSymbol() is new each time. The loop
  // stops with the last slot taken; after that, adding a variable gives -1, adding a method gives
  // false, and the table does not grow.
  while (ev.LastSymbol() < CEvaluator::kSymbolCount - 1)
    ASSERT_GE(ev.SetVarNumber("V" + std::to_string(ev.LastSymbol()), 0), 0);
  EXPECT_EQ(ev.SetVarNumber("ONE_MORE", 0), -1);
  EXPECT_FALSE(ev.RegisterMethod("ONE_MORE", &FailWith));
  EXPECT_EQ(ev.LastSymbol(), CEvaluator::kSymbolCount - 1);
}
