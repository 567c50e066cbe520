#pragma once
// The report and form-editing built-ins over a data window and window 18's
// form: the data window is window 25, a table window of ten rows over a base
// of four fields (CODE, AMT summed, NAME hidden, NOTE) headed H0 to H3 and
// focused; the form window is open over it, its rows given by the test; the
// rows base 16 is open for its formula field's width.
#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "platform/HeadlessPrinter.h"
#include "tests/builtins/win_fixture.h"
#include "tests/forms/blank_window_fixture.h"

namespace bitest {

class ReportBiTest : public WinBiTest {
 protected:
  static constexpr int kData = 25;

  void SetUp() override {
    WinBiTest::SetUp();
    MakeIndex(MakeTable("BLROWS.DBF", blanktest::ItemFields(), {}), "BLROWS.NTX", "CODE+N_PP");
    CDbTable* items = GetTable(CBlankItemHandler::kBase);
    items->m_pHandler = new CBlankItemHandler;
    ASSERT_NE(items->Open(Path("BLROWS"), "BLROWS", true, false, 1), 0);
    printer->present = false;
  }
  void TearDown() override {
    // The fixture owns these windows, not the application's list.
    for (int n : placed_) app_.m_windows[static_cast<std::size_t>(n)] = nullptr;
    app_.m_pActiveWindow = nullptr;
    app_.m_pCurWindow = nullptr;
    form.m_open = false;
    WinBiTest::TearDown();
  }

  // The data window, focused.
  CTblWnd& Data() {
    wndtest::Rows rows;
    for (int i = 1; i <= 10; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "%02d", i);
      rows.push_back({code, std::to_string(i) + ".00", std::string("n") + code, std::string("x") + code});
    }
    const std::string dbf = MakeTable(
        "T.DBF", {{"CODE", "C", 4, 0}, {"AMT", "N", 10, 2}, {"NAME", "C", 10, 0}, {"NOTE", "C", 10, 0}},
        rows);
    MakeIndex(dbf, "T.NTX", "CODE");
    CDbTable& t = *GetTable(1);
    EXPECT_NE(t.Open(Path("T"), "T", true, false, 1), 0);
    t.SetOrder(1);
    CTblWnd& w = MakeWindow(false);
    AddColumn("NOTE", 'C', 10, 0);
    for (std::size_t c = 0; c < w.m_columns.size(); ++c) w.m_columns[c].m_heading = "H" + std::to_string(c);
    w.m_columns[2].m_hidden = true;
    w.m_number = kData;
    w.m_heading = "Data";
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    w.m_open = true;
    Place(w);
    app_.m_pActiveWindow = &w;
    return w;
  }
  // The form window open over linked, with rows of the given texts.
  CBlankWnd& Form(CWndBase* linked, const std::vector<blanktest::RowSpec>& rows) {
    blanktest::GiveSpecRows(form, rows);
    form.m_pLinked = linked;
    form.m_open = true;
    Place(form);
    return form;
  }
  void Place(CWndBase& w) {
    const std::size_t n = w.m_number;
    if (app_.m_windows.size() <= n) app_.m_windows.resize(n + 1, nullptr);
    app_.m_windows[n] = &w;
    placed_.push_back(static_cast<int>(n));
  }

  plat::ScopedHeadlessPrinter printer;
  CBlankWnd form{18};

 private:
  std::vector<int> placed_;
};

}  // namespace bitest
