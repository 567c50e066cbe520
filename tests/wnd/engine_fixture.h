#pragma once
// The engine's own windows over a copy of the default data set: the
// registers of windows, columns and code lists open, windows opened by
// number through the window list, and the input window answered by a step
// of the modal run.
#include <string>

#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/Text.h"
#include "tests/wnd/wnd_fixture.h"
#include "wnd/TblWnd.h"

namespace wndtest {

class EngineWindowsTest : public WndTest {
 protected:
  void SetUp() override {
    WndTest::SetUp();
    std::filesystem::copy(TESK_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(app_.LoadBasesRegister());
    scope_.Add(6, 1);
    scope_.Add(7, 1);
    scope_.Add(3, 1);
    ASSERT_TRUE(scope_.Open(false));
  }
  // The row of a table window whose column shows text.
  static int FindRow(CTblWnd& w, int column, const std::string& text) {
    for (int r = 0; r < w.GetRowCount(); ++r) {
      w.SetCurrentRow(r);
      CValue v;
      w.GetColumnValue(v, column);
      if (plat::Trim(v.Deref().PlainText()) == text) return r;
    }
    return -1;
  }
  CTblWnd* Open(int number, CWndBase* caller) {
    if (!app_.OpenWindow(number, caller, false)) return nullptr;
    return dynamic_cast<CTblWnd*>(app_.GetWindow(number));
  }
  // The next input window is answered with text; what it was preset with
  // goes into *preset when given.
  void AnswerInput(const std::string& text, std::string* preset = nullptr) {
    host_->modalSteps.push_back([this, text, preset] {
      auto* input = dynamic_cast<CTblWnd*>(app_.GetWindow(19));
      ASSERT_NE(input, nullptr);
      input->SetCurrentRow(0);
      if (preset) {
        CValue shown;
        input->GetColumnValue(shown, 1);
        *preset = std::string(plat::Trim(shown.Deref().PlainText()));
      }
      ASSERT_TRUE(input->SetColumnText(1, text, false, true));
      input->m_modified = true;
    });
  }

  // The windows and the scope give their bases back before the fixture
  // resets the tables.
  void TearDown() override {
    app_.DeleteWindows(0);
    scope_.Release();
    WndTest::TearDown();
  }

  plat::ScopedHeadlessFrameHost host_;
  CSystemApp app_;
  CTableUseScope scope_;
};

}  // namespace wndtest
