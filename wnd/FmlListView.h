#pragma once
// CFmlListView: the behaviour of window 23, the formulas of one code (the
// text of _UD, compared padded to the width of CODE) with their values. A
// reload empties the result cache and computes every row once; the value
// cell then shows the cached result and takes no writes. A new formula's
// subcode is the code's last one plus 10, taken under the base's numbering
// lock so that two stations never give one subcode twice.
#include <string>

#include "wnd/ViewHandler.h"

class CFmlHandler;

class CFmlListView : public CViewHandler {
 public:
  CFmlListView();

  bool CanShow(int mode) override;
  bool AfterAdd(bool duplicate) override;
  bool AfterReload() override;
  void GetDisplayValue(int displayNumber, CValue* out) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;

  CFmlHandler* m_pFormulas = nullptr;  // the handler of base 18; not owned
  bool m_blankValues = false;          // D_Empty: values shown blank

 private:
  // The text of _UD padded to the width of CODE.
  std::string Code() const;
  // The cached value of the current formula, blank when so asked.
  void CachedValue(CValue* out);
};
