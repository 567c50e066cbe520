// Faults the machine must not have: each case once went wrong in a way a
// user would lose data or the program would crash.
#include "tests/core/eval_fixture.h"

namespace {

CCodeArray* g_block = nullptr;

// RUN(x): runs g_block with x; its own result is the block's.
int RunBlock(CEvaluator& ev, CArgList& args, CValue& result) {
  CValue r;
  CValue* a = args.empty() ? nullptr : args[0];
  ev.Execute(*g_block, &r, a ? 1 : 0, a);
  result.Assign(r);
  return 0;
}

// REFRES(@x): leaves a reference to x in the result slot.
int RefResult(CEvaluator&, CArgList& args, CValue& result) {
  result.SetRef(*args[0]);
  return 0;
}

// SETRES(): writes 99 into whatever its result slot is.
int SetResult(CEvaluator&, CArgList&, CValue& result) {
  result.Assign(CValue(99));
  return 0;
}

// RECOMPILE(text): compiles text into g_block, which may be the array
// being run.
int Recompile(CEvaluator& ev, CArgList& args, CValue& result) {
  result.SetLogical(ev.Compile(args[0]->TextView(), *g_block));
  return 0;
}

// RUNVAR(name): runs the code block held by the variable itself, not a copy.
int RunVariable(CEvaluator& ev, CArgList& args, CValue& result) {
  CSymbol* sym = EvalGetVar(EvalFindVar(args[0]->TextView()));
  CCodeArray* code = sym ? sym->value.CodePtr() : nullptr;
  if (!code) return 523;
  CValue r;
  if (!ev.Execute(*code, &r)) return 523;
  result.Assign(r);
  return 0;
}

CValue MakeArray(std::initializer_list<CValue> items) {
  CValue a;
  a.MakeArray(static_cast<int>(items.size()));
  int i = 0;
  for (const CValue& v : items) a.ArrayItem(i++)->Assign(v);
  return a;
}

CCodeArray HandMade(std::initializer_list<std::pair<COpHandler, CValue>> items) {
  CCodeArray code;
  for (const auto& [h, v] : items) {
    CCodeItem it;
    it.handler = h;
    it.operand.Assign(v);
    code.Add(it);
  }
  code.Add(CCodeItem());
  return code;
}

}  // namespace

TEST_F(EvalTest, AssigningAPartOfAnArrayToTheArray) {
  CValue inner = MakeArray({CValue(100), CValue(200)});
  CValue mid = MakeArray({CValue(10), inner});
  CValue a = MakeArray({CValue(1), mid, CValue(3)});
  ev.SetVar("A", &a);
  EXPECT_DOUBLE_EQ(Num("A := A[1, 1], A[1]"), 200);
  EXPECT_EQ(ev.FindSymbol("A")->value.ArrayCount(), 2);

  ev.SetVar("A", &a);
  ASSERT_TRUE(EvalText("A[1] := A", nullptr));
  const CValue& now = ev.FindSymbol("A")->value;
  ASSERT_EQ(now.ArrayCount(), 3);
  ASSERT_EQ(now.ArrayItem(1)->ArrayCount(), 3);  // a copy of the array before
  EXPECT_DOUBLE_EQ(now.ArrayItem(1)->ArrayItem(1)->ArrayItem(1)->ArrayItem(0)->GetNumber(), 100);
}

TEST_F(EvalTest, AMissingArgumentIsEmptyAndNoParameterKeepsAReference) {
  CCodeArray block;
  ASSERT_TRUE(EvalCompile("|x, y| IF(x = NIL, 'none', x)", block));
  CValue r;
  {
    CValue local("first"), ref;
    ref.SetRef(local);
    ASSERT_TRUE(EvalCode(block, &r, 1, &ref));
    EXPECT_EQ(r.String(), "first");
  }
  // The caller's local is gone: the next run must not see it.
  ASSERT_TRUE(EvalCode(block, &r, 1, nullptr));
  EXPECT_EQ(r.String(), "none");
  ASSERT_TRUE(EvalCode(block, &r, 0));
  EXPECT_EQ(r.String(), "none");
}

TEST_F(EvalTest, AStoreIntoAFunctionNameIsRefused) {
  ASSERT_TRUE(ev.RegisterMethod("METH", &SetResult));
  ASSERT_TRUE(ev.RegisterFunction("FUNC", &SetResult));
  CSymbol* bare = ev.AddSymbol("BARE");
  ASSERT_NE(bare, nullptr);
  ev.m_showErrors = false;
  for (const char* name : {"METH", "FUNC", "BARE"}) {
    SCOPED_TRACE(name);
    CCodeArray code = HandMade({{&CEvaluator::OpPushRef, CValue(ev.FindSymbolIndex(name))},
                                {&CEvaluator::OpPushValue, CValue(5)},
                                {&CEvaluator::OpStore, CValue()}});
    EXPECT_FALSE(EvalCode(code, nullptr));
    EXPECT_EQ(EvalGetLastError(), 519);
  }
  EXPECT_EQ(ev.FindSymbol("METH")->value.Handler(), &SetResult);
  EXPECT_EQ(bare->value.Type(), VT_EMPTY);
}

TEST_F(EvalTest, AFieldStoreKeepsItsOperandsAboveAnInnerRun) {
  db.tables[1].alias = "MAIN";
  db.Field(1, "F1") = CValue(1);
  g_CurBase = 1;
  int innerRuns = 0;
  db.onStore = [&](int, int) {
    ++innerRuns;
    CValue r;
    ASSERT_TRUE(EvalText("'a', 'b', 'c', 'd'", &r));
    EXPECT_EQ(r.String(), "d");
  };
  EXPECT_DOUBLE_EQ(Num("100 + (F1 := 5)"), 105);
  EXPECT_DOUBLE_EQ(db.Field(1, "F1").GetNumber(), 5);
  EXPECT_DOUBLE_EQ(Num("100 + F1++"), 105);
  EXPECT_DOUBLE_EQ(Num("100 + ++F1"), 107);
  EXPECT_DOUBLE_EQ(Num("100 + (F1 += 3)"), 110);
  EXPECT_DOUBLE_EQ(db.Field(1, "F1").GetNumber(), 10);
  EXPECT_EQ(innerRuns, 4);
}

TEST_F(EvalTest, TheResultSlotNeverWritesThroughIntoACallersVariable) {
  ev.RegisterFunction("REFRES", &RefResult);
  ev.RegisterFunction("SETRES", &SetResult);
  ev.SetVarNumber("X", 1);
  EXPECT_DOUBLE_EQ(Num("REFRES(@X), SETRES()"), 99);
  EXPECT_DOUBLE_EQ(ev.FindSymbol("X")->value.GetNumber(), 1);
  // Nor does a run's end, nor the evaluator's result.
  EXPECT_DOUBLE_EQ(Num("REFRES(@X)"), 1);
  EXPECT_DOUBLE_EQ(Num("2"), 2);
  EXPECT_DOUBLE_EQ(ev.FindSymbol("X")->value.GetNumber(), 1);
  EXPECT_NE(ev.m_result.Type(), VT_REF);
}

TEST_F(EvalTest, RecursionTooDeepIsAnErrorMessage) {
  ev.RegisterFunction("RUN", &RunBlock);
  CCodeArray block;
  ASSERT_TRUE(EvalCompile("|n| RUN(n + 1)", block));
  g_block = &block;
  CValue r, zero(0);
  EXPECT_TRUE(EvalCode(block, &r, 1, &zero));  // the inner failure does not stop the outer
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages[0].text, Msg(545) + "\n");
  EXPECT_EQ(ui.messages.size(), 1u);  // shown once, then the block is emptied
  EXPECT_FALSE(EvalHasCode(block));
  EXPECT_TRUE(EvalHasFailed(block));
  g_block = nullptr;

  // A field store whose layer runs the same store again.
  ui.ClearRecords();
  db.tables[1].alias = "MAIN";
  db.Field(1, "F1") = CValue(0);
  g_CurBase = 1;
  int depth = 0;
  db.onStore = [&](int, int) {
    ++depth;
    EvalText("F1 := F1 + 1", nullptr);
  };
  EXPECT_TRUE(EvalText("F1 := 1", nullptr));
  EXPECT_GT(depth, 10);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, Msg(545) + "\n");
}

TEST_F(EvalTest, AFailedArrayStillRunningIsEmptiedWhenTheOutermostRunEnds) {
  ev.RegisterFunction("RUN", &RunBlock);
  CCodeArray block;
  ASSERT_TRUE(EvalCompile("|n| IF(n > 0, RUN(n - 1), NOFIELD), 'after'", block));
  g_block = &block;
  db.tables[1].alias = "MAIN";
  g_CurBase = 1;
  CValue r, two(2);
  EXPECT_TRUE(EvalCode(block, &r, 1, &two));  // the outer runs go on over intact items
  EXPECT_EQ(r.String(), "after");
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_FALSE(EvalHasCode(block));
  EXPECT_TRUE(EvalHasFailed(block));
  // A new compile into the array clears the mark.
  ASSERT_TRUE(EvalCompile(".T.", block));
  EXPECT_FALSE(EvalHasFailed(block));
  g_block = nullptr;
}

TEST_F(EvalTest, AFailedCheckStaysFailed) {
  db.tables[1].alias = "MAIN";
  g_CurBase = 1;
  CCodeArray check;
  ASSERT_TRUE(EvalCompile("NOFIELD > 0", check));
  EXPECT_FALSE(EvalCode(check, nullptr));
  EXPECT_FALSE(EvalHasCode(check));
  EXPECT_TRUE(EvalHasFailed(check));
  // With showing off the array is kept, so it fails again and again.
  CCodeArray quiet;
  ASSERT_TRUE(EvalCompile("NOFIELD > 0", quiet));
  EvalShowErrors(false);
  EXPECT_FALSE(EvalCode(quiet, nullptr));
  EXPECT_TRUE(EvalHasCode(quiet));
  EXPECT_FALSE(EvalHasFailed(quiet));
  // A check that does not compile is failed too; a comment or an empty text
  // is no check, and a new compile clears the mark.
  CCodeArray bad;
  EXPECT_FALSE(EvalCompile("(1 > 0", bad));
  EXPECT_TRUE(EvalHasFailed(bad));
  EXPECT_TRUE(EvalCompile("", bad));
  EXPECT_FALSE(EvalHasFailed(bad));
  EXPECT_FALSE(EvalCompile("* comment", bad));
  EXPECT_FALSE(EvalHasFailed(bad));
}

TEST_F(EvalTest, AMalformedInnerRunNeverReachesTheOuterValues) {
  // A hand-made array whose operator finds no operands of its own.
  CCodeArray bad = HandMade({{&CEvaluator::OpOperator, CValue()}});
  bad[0].opcode = 1;
  g_block = &bad;
  ev.RegisterFunction("RUN", &RunBlock);
  ev.m_showErrors = false;
  EXPECT_DOUBLE_EQ(Num("7, 8, RUN(), 9"), 9);
  EXPECT_EQ(EvalGetLastError(), 0);
  EXPECT_FALSE(EvalCode(bad, nullptr));
  EXPECT_EQ(EvalGetLastError(), 519);
  // The outer values were left alone.
  EXPECT_DOUBLE_EQ(Num("1 + 2 * RUN() * 0 + 3"), 4);
  g_block = nullptr;
}

TEST_F(EvalTest, CompilingIntoTheRunningArrayKeepsTheRunsItems) {
  ev.RegisterFunction("RECOMPILE", &Recompile);
  ev.RegisterFunction("RUN", &RunBlock);
  db.tables[1].alias = "MAIN";
  g_CurBase = 1;
  struct Case {
    const char* text;
    bool ok;
    const char* value;  // of the first run
    bool failedAfter;
    const char* next;   // the value of the array's next run, "" for no code
  };
  const Case cases[] = {
      {"|n| RECOMPILE('\"new\"'), 'old', 'still ' + 'old'", true, "still old", false, "new"},
      {"|n| RECOMPILE(''), 'old'", true, "old", false, ""},
      {"|n| RECOMPILE('*'), 'old'", true, "old", false, ""},
      // The run that failed is of the old code: the new one stays.
      {"|n| RECOMPILE('\"new\"'), NOFIELD", false, "", false, "new"},
      // Recompiled from a nested run of the same array.
      {"|n| IF(n > 0, RUN(n - 1), RECOMPILE('\"new\"')), 'old'", true, "old", false, "new"},
      // A nested run fails, then recompiles: the outer run ends over its own items.
      {"|n| IF(n > 0, RUN(n - 1), NOFIELD), RECOMPILE('\"new\"'), 'old'", true, "old", false,
       "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui.ClearRecords();
    CCodeArray block;
    ASSERT_TRUE(EvalCompile(c.text, block));
    g_block = &block;
    CValue r, one(1);
    EXPECT_EQ(EvalCode(block, &r, 1, &one), c.ok);
    if (c.ok) {
      EXPECT_EQ(r.String(), c.value);
    }
    EXPECT_EQ(EvalHasFailed(block), c.failedAfter);
    if (*c.next) {
      ASSERT_TRUE(EvalCode(block, &r));
      EXPECT_EQ(r.String(), c.next);
    } else {
      EXPECT_FALSE(EvalHasCode(block));
    }
    g_block = nullptr;
  }
}

TEST_F(EvalTest, ABlockThatReplacesItsOwnVariableRunsToItsEnd) {
  ev.RegisterFunction("RUNVAR", &RunVariable);
  struct Case {
    const char* block;
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"|n| B := 0, 'after ' + 'the store'", "RUNVAR('B')", "after the store"},
      // Replaced by another block, from a nested run of the same block.
      {"|n| IF(n = 0, RUNVAR('B'), ''), B := 'x', 'done'", "RUNVAR('B')", "done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    CValue block;
    ASSERT_GE(ev.SetVar("B", &block), 0);  // known before the block compiles
    CCodeArray compiled;
    ASSERT_TRUE(EvalCompile(c.block, compiled));
    block.SetCode(compiled);
    ASSERT_GE(ev.SetVar("B", &block), 0);
    CValue r;
    ASSERT_TRUE(EvalText(c.text, &r));
    EXPECT_EQ(r.String(), c.want);
    EXPECT_EQ(EvalGetVar(EvalFindVar("B"))->value.CodePtr(), nullptr);
  }
}
