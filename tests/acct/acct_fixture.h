#pragma once
// Accounting tests: the objects of the run as the program builds them (the
// accounting application, the working period, the accounting evaluator with
// the engine's built-ins), over the register fixture on drive C with the
// clock on 15 March 2004, the headless frame host, UI and window dialogs.
// Window objects are made by the test, described already.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acct/AcctApp.h"
#include "acct/AcctEvaluator.h"
#include "tests/acct/pick_answer.h"
#include "acct/AcctSettings.h"
#include "acct/WorkPeriod.h"
#include "builtins/Builtins.h"
#include "core/SysVars.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/wnd/wnd_fixture.h"
#include "wnd/WndBase.h"

namespace accttest {

using apptest::Row;
using dbtest::TestField;

// A window whose child windows are stand-ins: each opening is recorded and
// answered by chooses (Last_S is set to chosen when it chooses).
class PickWnd : public CWndBase {
 public:
  using CWndBase::CWndBase;
  std::vector<int> opened;
  std::vector<std::string> arguments;
  std::vector<bool> chooses;  // by opening, in order; missing ones choose nothing
  CValue chosen = CValue("chosen");
  std::function<void(int)> onOpen;
  bool OpenChildWindow(int number, const CValue* argument, bool) override {
    opened.push_back(number);
    arguments.push_back(argument ? std::string(argument->Deref().TextView()) : "<none>");
    if (onOpen) onOpen(number);
    const std::size_t i = opened.size() - 1;
    const bool yes = i < chooses.size() && chooses[i];
    SetSysVar(SysVar::Last_S, yes ? chosen : CValue());
    return yes;
  }
  int reopens = 0;
  bool Reopen() override {
    ++reopens;
    return true;
  }
};

class AcctTest : public wndtest::WndTest {
 protected:
  void SetUp() override {
    WndTest::SetUp();
    ASSERT_TRUE(ResetTables(72));  // room for every accounting base
    InstallBuiltins();
    evaluator_.reset();
    app_ = InitAcctApp();
    period_ = std::make_unique<CWorkPeriod>();
    evaluator_ = std::make_unique<CAcctEvaluator>();
    SetSysVarText(SysVar::Net_Dir, "C:\\WORK\\");
    SetSysVarText(SysVar::Sys_Dir, "C:\\");
  }
  void TearDown() override {
    app_->DeleteWindows(0);
    WndTest::TearDown();
    period_.reset();
    app_.reset();
  }

  // A described window in the application's list, open when open is set.
  template <class W = PickWnd>
  W* Add(int number, bool open = true, int kind = 4) {
    auto* w = new W(number, kind);
    w->m_loaded = true;
    w->m_open = open;
    if (app_->m_windows.size() <= static_cast<std::size_t>(number))
      app_->m_windows.resize(static_cast<std::size_t>(number) + 1, nullptr);
    delete app_->m_windows[static_cast<std::size_t>(number)];
    app_->m_windows[static_cast<std::size_t>(number)] = w;
    return w;
  }

  // A date as dd.mm.yyyy, "" for the blank date or another value.
  static std::string Dmy(const CValue& v) { return DateText(v); }
  // The bounds of the working period.
  static std::string Bounds() { return Dmy(g_pPeriod->m_start) + "-" + Dmy(g_pPeriod->m_end); }
  static CValue Date(int y, int m, int d) {
    CValue v;
    v.SetDate(y, m, d);
    return v;
  }
  // Ends the period's initialising as opening the organisation does.
  void OpenYear() { g_pPeriod->SetYearDir(true); }

  plat::ScopedHeadlessFrameHost host_;
  std::unique_ptr<CAcctApp> app_;
  std::unique_ptr<CWorkPeriod> period_;
};

}  // namespace accttest
