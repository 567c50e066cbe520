// The row loop of the window object: a function over the selected rows, or
// once for the current row when none is selected.
#include "wnd/WndBase.h"

int CWndBase::ForEachSelectedRow(CRowFunc function) {
  const bool wasRunning = m_rowLoopRunning;
  m_rowLoopRunning = true;
  int done = 0;
  if (HasSelection()) {
    m_stopRowLoop = false;
    int count = GetRowCount();
    for (int i = 0; i < count && HasSelection(); ++i) {
      if (!IsRowSelected(i)) continue;
      UnselectRow(i);
      if (function(this, &i, &count)) {
        ++done;
      } else {
        SelectRow(i);
        if (m_stopRowLoop) break;
      }
    }
  } else if (function(this, nullptr, nullptr)) {
    ++done;
  }
  m_rowLoopRunning = wasRunning;
  return done;
}
