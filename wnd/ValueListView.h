#pragma once
// CValueListView: the behaviour of window 19, the input window through which
// the application asks for one value. Its one row is element 0 of the
// window's value array; the in-place editor opens as soon as it is shown.
#include <string>

#include "wnd/ViewHandler.h"

class CValueListView : public CViewHandler {
 public:
  // Makes the value array exactly one row (an array of one empty element)
  // unless it is an array already; the editor may be posted again.
  bool CanShow(int mode) override;
  // Once per showing: posts Enter (32787) to the frame.
  void OnFrameCreated() override;
  // The value is typed hidden when the password flag is set.
  bool HidesTypedText() override { return m_password; }

  // Checks a typed text in place of the column's validation, or null.
  bool (*m_validate)(std::string* text) = nullptr;
  bool m_editorPosted = false;
  bool m_password = false;  // the editor hides the typed characters
};
