// The behaviour of window 52 as the picking routines and the journal link
// read it: the answer of the operation window, set by the test.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "acct/AcctSettings.h"
#include "acct/DocPicking.h"
#include "core/Value.h"
#include "wnd/ViewHandler.h"

namespace accttest {

// A date as dd.mm.yyyy, "" for the blank date or another value.
inline std::string DateText(const CValue& v) {
  const CValue& d = v.Deref();
  if (d.Type() != VT_DATE || !d.GetDate()) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.GetDay(), d.GetMonth(), d.GetYear());
  return buf;
}

// The four posting parameters as the windows read them.
inline std::string PickParams() {
  return std::to_string(AcctSettingInt(AcctSetting::T_NUM)) + "|" +
         std::to_string(AcctSettingInt(AcctSetting::T_NBase)) + "|" +
         DateText(AcctSettingValue(AcctSetting::T_DATE)) + "|" + AcctSettingText(AcctSetting::T_DOC);
}

class AnswerView : public CViewHandler, public IDocPickAnswer {
 public:
  bool flag = false;
  int number = 0;
  std::string text;
  bool PickedFlag() const override { return flag; }
  int PickedNumber() const override { return number; }
  std::string PickedText() const override { return text; }
  void ClearPick() override {
    flag = false;
    number = 0;
  }
  void Set(bool f, int n, std::string_view t) {
    flag = f;
    number = n;
    text = t;
  }
};

}  // namespace accttest
