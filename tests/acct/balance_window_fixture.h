#pragma once
// The balance windows over the example March 2004: the journal window
// fixture (windows register, headless frame host, journal open), with the
// balance windows closed after each test and their rows read as numbers.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/SysVars.h"
#include "tests/acct/journal_window_fixture.h"

namespace accttest {

class BalanceWindowTest : public JournalWindowTest {
 public:
  void TearDown() override {
    for (int n : {35, 41, 38, 39, 34, 37, 40, 43})
      if (CWndBase* w = app_->GetWindow(n); w && w->m_open) w->Close();
    JournalWindowTest::TearDown();
  }

  static void SetWork(int value) { SetSysVar(SysVar::R_Work, CValue(value)); }

  // A window as the panel opens it: R_Work first, then the window.
  CTblWnd* OpenWith(int number, int work, CWndBase* caller = nullptr) {
    SetWork(work);
    return Open(number, caller);
  }

  std::string Caption(CWndBase& w) {
    std::string caption;
    w.GetCaption(caption, 1);
    return plat::AnsiToUtf8(caption);
  }

  // The number of a field of the base's current record.
  static double Num(int base, const char* field) { return GetTable(base)->GetFieldDoubleByName(field); }
  static std::string Raw(int base, const char* field) {
    return std::string(plat::TrimRight(GetTable(base)->GetFieldRawByName(field)));
  }

  // The row of a tree window whose base's field (trimmed) is text, -1 for none.
  static int RowWith(CTblWnd& w, const char* field, const std::string& text) {
    for (int row = 0; row < w.GetRowCount(); ++row) {
      w.SetCurrentRow(row);
      if (std::string(plat::Trim(w.m_pTable->GetFieldRawByName(field))) == text) return row;
    }
    return -1;
  }
};

}  // namespace accttest
