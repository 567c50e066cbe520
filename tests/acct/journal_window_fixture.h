#pragma once
// Journal window tests: the journal fixture with the windows register
// loaded and a headless frame host, so that the delivered windows open as
// the program opens them.
#include <string>
#include <vector>

#include "platform/HeadlessFrameHost.h"
#include "platform/CodePage.h"
#include "tests/acct/journal_fixture.h"
#include "tests/acct/window_cells.h"
#include "wnd/TblWnd.h"

namespace accttest {

class JournalWindowTest : public JournalTest {
 public:
  void SetUp() override {
    JournalTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_->LoadWindowsRegister());
    ui_->ClearRecords();
  }
  void TearDown() override {
    for (int n : {33, 35, 38, 41, 30})
      if (CWndBase* w = app_->GetWindow(n); w && w->m_open) w->Close();
    JournalTest::TearDown();
  }

  CTblWnd* Open(int number, CWndBase* caller = nullptr) {
    if (!app_->OpenWindow(number, caller, false)) return nullptr;
    return dynamic_cast<CTblWnd*>(app_->GetWindow(number));
  }
  // The column of a window with a heading (UTF-8), -1 without one.
  static int Column(CTblWnd& w, const std::string& heading) { return ColumnOfHeading(w, heading); }
  // The shown text of a cell (UTF-8, trimmed).
  static std::string Cell(CTblWnd& w, int row, const std::string& heading) {
    const int c = Column(w, heading);
    return c < 0 ? "<no column " + heading + ">" : ShownCell(w, row, c);
  }
  // The row that shows the posting of key with NPP npp, -1 without one.
  int RowOf(CTblWnd& w, const std::string& key, const std::string& npp = "") {
    for (int row = 0; row < w.GetRowCount(); ++row) {
      w.SetCurrentRow(row);
      if (F("B_CODE") == key && std::string(plat::Trim(T().GetFieldStringByName("NPP"))) == npp)
        return row;
    }
    return -1;
  }
  // Stores text into a cell of the row as the grid's edit does.
  bool Type(CTblWnd& w, int row, const std::string& heading, const std::string& text,
            bool clearing = false) {
    w.SetCurrentRow(row);
    const int c = Column(w, heading);
    if (c < 0) return false;
    return w.SetColumnText(c, plat::Utf8ToAnsi(text), clearing, true);
  }
  bool Put(CTblWnd& w, int row, const std::string& heading, const CValue& value,
           bool clearing = false) {
    w.SetCurrentRow(row);
    const int c = Column(w, heading);
    if (c < 0) return false;
    return w.SetColumnValue(c, value, clearing, true);
  }
  std::string Footer(CTblWnd& w, const std::string& heading) {
    const int c = Column(w, heading);
    return c < 0 ? "<no column>" : plat::AnsiToUtf8(w.m_columns[static_cast<std::size_t>(c)].m_footer);
  }

  // The texts of the messages shown, in UTF-8.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(plat::AnsiToUtf8(m.text));
    return out;
  }

  plat::ScopedHeadlessFrameHost host_;
};

}  // namespace accttest
