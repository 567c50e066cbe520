#pragma once
// Window object tests: the register fixture with an application whose
// access check is a stand-in, the headless frame host, and window objects
// made by the test (described already, so no register record is needed).
#include <memory>
#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/wnd/wnd_fixture.h"
#include "wnd/EngineViews.h"
#include "wnd/ViewHandler.h"

namespace wndtest {

// The stand-in access check: answers access, shows 777 for 1 when asked.
class TestApp : public CSystemApp {
 public:
  struct Asked {
    int window;
    bool showMessage;
  };
  int access = 3;
  std::vector<Asked> asked;
  // The hook: handles the numbers in handled, making a behaviour when make
  // (and failing to, as without memory, when outOfMemory).
  std::vector<int> handled;
  bool make = true;
  bool outOfMemory = false;
  int hookCalls = 0;
  // The window commands the application claims, and the logins asked.
  std::vector<int> claims;
  std::vector<int> logins;
  bool loginAnswer = true;

  bool OnWindowCommand(CWndBase*, int command) override {
    for (int n : claims)
      if (n == command) return true;
    return false;
  }
  bool Login(int window) override {
    logins.push_back(window);
    return loginAnswer;
  }

  int CheckAccess(int window, bool showMessage) override {
    asked.push_back({window, showMessage});
    if (access == 1 && showMessage) ShowMessage(nullptr, 777);
    return access;
  }
  bool CreateViewHandler(CWndBase* window, bool* attempted) override {
    ++hookCalls;
    for (int n : handled)
      if (n == window->m_number) {
        *attempted = make;
        if (make && !outOfMemory) window->m_pViewHandler = std::make_unique<CViewHandler>();
        return true;
      }
    return CSystemApp::CreateViewHandler(window, attempted);
  }
};

// A behaviour that writes what it is told into the host's record, so that
// its calls and the host's come in one order.
class LogView : public CViewHandler {
 public:
  explicit LogView(plat::HeadlessFrameHost& host) : host_(host) {}
  bool canShow = true;
  bool canGoIn = true;
  bool adjust = true;
  std::string captionText;

  bool CanShow(int mode) override {
    Log("CanShow " + std::to_string(mode));
    return canShow;
  }
  void OnPrepared(CValue*) override { Log("OnPrepared"); }
  void OnClose() override { Log("OnClose"); }
  void OnChildClosed() override { Log("OnChildClosed"); }
  void OnShown() override { Log("OnShown"); }
  void OnFrameCreated() override { Log("OnFrameCreated"); }
  bool CanGoIn() override { return canGoIn && CViewHandler::CanGoIn(); }
  bool AdjustCaption(std::string& text) override {
    text = captionText;
    return adjust;
  }

 private:
  void Log(const std::string& what) {
    host_.calls.push_back(what + " " + std::to_string(m_pOwner ? m_pOwner->m_number : 0));
  }
  plat::HeadlessFrameHost& host_;
};

// A window whose choice is made at once when chooses is set.
class TestWnd : public CWndBase {
 public:
  using CWndBase::CWndBase;
  bool chooses = false;
  bool Substitute(bool) override {
    if (!chooses) return false;
    SetSysVar(SysVar::Last_S, CValue("chosen"));
    return true;
  }
};

inline const std::vector<TestField>& PanelFields() {
  static const std::vector<TestField> f = {
      {"P_REG", "C", 2, 0}, {"P_INC", "C", 40, 0}, {"R_INC", "C", 40, 0}, {"P_NAME", "C", 20, 0},
      {"P_NUM", "N", 3, 0}, {"P_WORK", "C", 10, 0}, {"P_SET", "C", 60, 0}};
  return f;
}

class WindowTest : public WndTest {
 protected:
  void SetUp() override {
    WndTest::SetUp();
    app_ = std::make_unique<TestApp>();
    SetSysVarText(SysVar::User_Code, "");
    // Room for every stored rectangle, so frames stand where the windows say.
    host_->mdiRect = {0, 0, 4000, 3000};
    // The panel reads its entries from base 11, here without any.
    PanelBase({});
  }
  // Base 11 written with rows and registered, not open; the index is on
  // P_NAME, so that the names give the order of the entries.
  void PanelBase(const std::vector<Row>& rows) {
    MakeTable("C:\\PANEL.DBF", PanelFields(), rows);
    MakeIndex("C:\\PANEL.DBF", "C:\\PANEL.NTX", "P_NAME");
    Register(11, "PANEL", nullptr);
  }
  void TearDown() override {
    app_.reset();
    WndTest::TearDown();
  }

  // A described window of kind 4 (or a table window for kinds 2 and 3) in
  // the list; with view, it gets a recording behaviour.
  template <class W = TestWnd>
  W* Add(int number, bool view = false, int kind = 4) {
    auto* w = new W(number, kind);
    w->m_loaded = true;
    w->m_heading = "Window " + std::to_string(number);
    w->m_rect = {100, 200, 1100, 2200};
    if (view) {
      auto v = std::make_unique<LogView>(*host_);
      v->m_pOwner = w;
      w->m_pViewHandler = std::move(v);
    }
    if (app_->m_windows.size() <= static_cast<std::size_t>(number))
      app_->m_windows.resize(static_cast<std::size_t>(number) + 1, nullptr);
    delete app_->m_windows[static_cast<std::size_t>(number)];
    app_->m_windows[static_cast<std::size_t>(number)] = w;
    return w;
  }
  static LogView& ViewOf(CWndBase* w) { return *dynamic_cast<LogView*>(w->View()); }
  static void Compile(CCodeArray& code, const std::string& text) {
    ASSERT_TRUE(EvalCompile(text, code)) << text;
  }
  // A variable of the language, set by the blocks.
  static CValue& Var(const std::string& name) {
    int index = EvalFindVar(name);
    if (index < 0) {
      const CValue zero(0);
      index = g_pEvaluator->SetVar(name, &zero);
    }
    return EvalGetVar(index)->value;
  }
  // The host's record from the first line that starts with from.
  std::vector<std::string> CallsFrom(const std::string& from) {
    std::vector<std::string> out;
    bool on = false;
    for (const std::string& c : host_->calls) {
      if (c.rfind(from, 0) == 0) on = true;
      if (on) out.push_back(c);
    }
    return out;
  }
  std::vector<int> Messages() {
    std::vector<int> out;
    for (const auto& m : ui_->messages) {
      for (int n : {777, 580, 761})
        if (m.text.rfind(plat::LoadString(n).substr(0, 5), 0) == 0) out.push_back(n);
    }
    return out;
  }

  plat::ScopedHeadlessFrameHost host_;
  std::unique_ptr<TestApp> app_;
};

}  // namespace wndtest
