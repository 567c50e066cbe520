#pragma once
// CPanelView: the behaviour of window 1, the panel.
#include "wnd/ViewHandler.h"

class CPanelView : public CViewHandler {
 public:
  // Set by the window list's behaviour: the next showing of the panel posts
  // the reload of every window instead.
  bool m_reloadRequest = false;
};
