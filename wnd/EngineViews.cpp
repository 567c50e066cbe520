#include "wnd/EngineViews.h"

#include <new>

CViewHandler* CreateEngineViewHandler(int number, bool& due) {
  switch (number) {
    case 1:
      due = true;
      return new (std::nothrow) CPanelView;
    case 17:
      due = true;
      return new (std::nothrow) CBlankListView;
    case 19:
      due = true;
      return new (std::nothrow) CValueListView;
    case 20:
      due = true;
      return new (std::nothrow) CColListView;
    default:
      // The other behaviours of the engine are not made yet: the window
      // behaves as its description says.
      due = false;
      return nullptr;
  }
}
