#pragma once
// The object built-ins over the table windows of the window tests: a table
// window of ten rows over an indexed base, CUR_W holding it, and formulas
// evaluated through the one evaluator with the built-ins installed.
#include <string>
#include <string_view>

#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "tests/wnd/tblwnd_fixture.h"
#include "tests/wnd/window_fixture.h"

namespace bitest {

// Formulas evaluated over a window fixture.
template <class Base>
class FormulaTest : public Base {
 protected:
  void SetUp() override {
    InstallBuiltins();
    Base::SetUp();
    SetCurrent(nullptr);
  }
  void TearDown() override {
    SetCurrent(nullptr);
    Ev().ReleaseTables();
    Ev().m_showErrors = true;
    Base::TearDown();
  }

  CEvaluator& Ev() { return *g_pEvaluator; }
  // Runs text with error boxes off: its value, or the text "<failed>".
  CValue Eval(std::string_view text) {
    Ev().m_showErrors = false;
    CValue r;
    if (!Ev().EvalText(text, &r)) r.SetText("<failed>");
    return r;
  }
  std::string Str(std::string_view text) { return Eval(text).Deref().String(); }
  double Num(std::string_view text) { return Eval(text).Deref().GetNumber(); }
  bool Logical(std::string_view text) {
    CValue v = Eval(text);
    return v.Deref().Type() == VT_LOGICAL && v.Deref().GetLogical();
  }
  // The error of a run (0 after a success).
  int Error(std::string_view text) {
    Eval(text);
    return Ev().m_lastError;
  }
  // Compiles text in the restricted mode and runs it: the error.
  int RunRestricted(std::string_view text, CValue* result = nullptr) {
    CCodeArray code;
    {
      CRestrictedMode mode(Ev());
      EXPECT_TRUE(Ev().Compile(text, code)) << text;
    }
    Ev().m_showErrors = false;
    CValue r;
    Ev().Execute(code, &r);
    if (result) *result = r;
    return Ev().m_lastError;
  }

  void SetCurrent(CWndBase* w) { SetSysVar(SysVar::CUR_W, CValue(w)); }
};

// The table window of the window tests.
class WinBiTest : public FormulaTest<wndtest::TblWndTest> {
 protected:
  void SetUp() override {
    FormulaTest::SetUp();
    SetTableCount(40);
  }
  // Ten rows "01".."10" with amounts 1..10, loaded, the window in CUR_W.
  CTblWnd& TenRows(bool withView = true) {
    wndtest::Rows rows;
    for (int i = 1; i <= 10; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "%02d", i);
      rows.push_back({code, std::to_string(i) + ".00", std::string("n") + code});
    }
    CDbTable& t = MakeBase(rows);
    t.SetOrder(1);
    CTblWnd& w = MakeWindow(withView);
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    w.m_open = true;
    SetCurrent(&w);
    return w;
  }
};

// Windows in the application's list, opened and run through the headless host.
using AppBiTest = FormulaTest<wndtest::WindowTest>;

}  // namespace bitest
