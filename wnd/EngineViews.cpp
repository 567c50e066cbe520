/*
 * Turns a window number into a newly allocated behaviour object with one switch, in which a served
 * number sets due before its object is made. Allocation uses nothrow new, so a shortage of memory
 * comes back as null with due true instead of an exception.
 */
#include "wnd/EngineViews.h"

#include <new>

CViewHandler* CreateEngineViewHandler(int number, bool& due) {
  switch (number) {
    case 1:
      due = true;
      return new (std::nothrow) CPanelView;
    case 6:
      due = true;
      return new (std::nothrow) CDbfBrowseView;
    case 8:
      due = true;
      return new (std::nothrow) CWndListView;
    case 9:
      due = true;
      return new (std::nothrow) CItemListView;
    case 10:
      due = true;
      return new (std::nothrow) CDbfToolsView;
    case 11:
      due = true;
      return new (std::nothrow) CColEditView;
    // Both numbers get the same class, and the number is not passed to the constructor.
    case 12:
    case 13:
      due = true;
      return new (std::nothrow) CMenuEditView;
    case 14:
      due = true;
      return new (std::nothrow) CRightsEditView;
    case 17:
      due = true;
      return new (std::nothrow) CBlankListView;
    case 19:
      due = true;
      return new (std::nothrow) CValueListView;
    case 20:
      due = true;
      return new (std::nothrow) CColListView;
    case 23:
      due = true;
      return new (std::nothrow) CFmlListView;
    default:
      // The other behaviours of the engine are not made yet: the window
      // behaves as its description says.
      due = false;
      return nullptr;
  }
}
