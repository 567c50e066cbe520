// No built-in crashes, whatever it is given: each runs over odd argument
// lists and ends with 0 or a message number.
#include "builtins/Builtins.h"
#include "platform/HeadlessRawSpooler.h"
#include "platform/Path.h"
#include "tests/builtins/bi_fixture.h"
#include "tests/builtins/report_fixture.h"
#include "tests/builtins/win_fixture.h"

using namespace bitest;

namespace {

// Calls every built-in (the object functions on CUR_W) over odd argument
// lists: each ends with 0 or a message number. A relative path is taken
// from the fixture's own folder (drive T:); the launches and raw jobs are
// only recorded (the headless UI and spooler).
void CallEveryBuiltin(CEvaluator& ev) {
  plat::SetCurrentFolder("T:\\");
  plat::ScopedHeadlessRawSpooler spooler;
  const char* odd[] = {"",         ",",          "1",           "999999999999",      "-999999999999",
                       "'abc'",    "CTOD('05.03.04')", "ARRAY(1, 2)", "READBLOCK('1')", "@RV",
                       "1, 999999999999", "'abc', -5, 999999999999", "@RV, 'abc', 2, ARRAY()",
                       "999999999999, 999999999999, 999999999999, 999999999999", "READBLOCK('1'), 'x', , -1"};
  ev.m_showErrors = false;
  for (const CBuiltinEntry& e : BuiltinTable()) {
    const std::string name = e.name;
    if (name == "WHILE" || name == "FOR") continue;  // a huge bound runs for ever, by design
    for (const char* args : odd) {
      const std::string call = (e.kind == SYM_METHOD ? "CUR_W:" : "") + name + "(" + args + ")";
      CValue r;
      ev.EvalText(call, &r);
      const int error = ev.m_lastError;
      EXPECT_TRUE(error == 0 || (error >= 500 && error < 1000)) << call << " " << error;
    }
  }
  ev.m_showErrors = true;
  plat::SetCurrentFolder("");
}

}  // namespace

TEST_F(BiTest, EveryBuiltinSurvivesOddArguments) {
  Sample();
  ASSERT_TRUE(Logical("PUBLICS('RV')"));
  ASSERT_DOUBLE_EQ(Num("RV := 1"), 1);
  CallEveryBuiltin(Ev());
}

TEST_F(WinBiTest, EveryBuiltinSurvivesOddArgumentsOnATableWindow) {
  CTblWnd& w = TenRows();
  GiveFrame(w);
  ASSERT_TRUE(Logical("PUBLICS('RV')"));
  Eval("RV := 1");
  CallEveryBuiltin(Ev());
  SetCurrent(nullptr);
  CallEveryBuiltin(Ev());  // a window value without a window
}

TEST_F(ReportBiTest, EveryBuiltinSurvivesOddArgumentsWithTheFormWindowOpen) {
  CTblWnd& data = Data();
  std::vector<blanktest::RowSpec> rows(3, blanktest::RowSpec("r"));
  rows[1].function = kRowNewSheet;
  Form(&data, rows);
  ASSERT_TRUE(Logical("PUBLICS('RV')"));
  Eval("RV := 1");
  CallEveryBuiltin(Ev());
  form.m_open = false;
  CallEveryBuiltin(Ev());
}

TEST_F(BiTest, LoopsGiveUpOnOddArguments) {
  Ev().m_showErrors = false;
  const char* cases[] = {"WHILE()", "WHILE(1, 2)", "WHILE(ARRAY(), '1')", "FOR()",
                         "FOR(1, 2)", "FOR('a', 2, '1')", "FOR(1, 2, 3)"};
  for (const char* c : cases) EXPECT_EQ(Error(c), 524) << c;
  EXPECT_TRUE(Logical("FOR(999999999999, 1, '1')"));
  EXPECT_DOUBLE_EQ(Num("WHILE('.F.', '1')"), 0);
}
