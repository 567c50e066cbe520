#pragma once
// A table window whose child windows are not opened but recorded: each
// OpenChildWindow notes the window number, the start value and the
// automatic-choice flag, then answers from a script, leaving the scripted
// choice in Last_S as a choice window's row (the key first) or, for an
// empty answer, closing without a choice.
#include <deque>
#include <string>
#include <vector>

#include "core/SysVars.h"
#include "core/Value.h"
#include "wnd/TblWnd.h"

namespace accttest {

class CRecordingWindow : public CTblWnd {
 public:
  struct Opening {
    int window = 0;
    std::string start;  // the start value's text, "<none>" without one
    bool autoChoice = false;
  };

  explicit CRecordingWindow(int number) : CTblWnd(number, 2) {}

  bool OpenChildWindow(int number, const CValue* argument, bool autoChoice) override {
    std::string start = "<none>";
    if (argument) start = argument->Deref().IsText() ? argument->Deref().String() : argument->Deref().PlainText();
    openings.push_back({number, start, autoChoice});
    SetSysVar(SysVar::Last_S, CValue());
    if (answers.empty()) return false;
    const std::string answer = answers.front();
    answers.pop_front();
    if (answer.empty()) return false;  // Esc
    CValue row;
    row.MakeArray(2);
    *row.ArrayItem(0) = CValue(answer);
    *row.ArrayItem(1) = CValue("row");
    SetSysVar(SysVar::Last_S, row);
    return true;
  }

  std::deque<std::string> answers;
  std::vector<Opening> openings;
};

}  // namespace accttest
