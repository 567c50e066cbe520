#pragma once
// CBlankListView: the behaviour of window 17, the forms list from which one
// form is chosen for printing, preview or export. The window list fills its
// request before it runs the window.
#include <cstdint>
#include <string>

#include "wnd/ViewHandler.h"

class CBlankListView : public CViewHandler {
 public:
  std::string m_namePattern;      // the forms whose label begins with it
  std::uint8_t m_windowCode = 0;  // the number whose forms are listed; 0: no request
  bool m_export = false;
  bool m_print = false;
  bool m_preview = false;
};
