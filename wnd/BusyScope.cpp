/*
 * Raises a view's paint lock and lowers it only while the slot still holds that view.
 */
#include "wnd/BusyScope.h"

CBusyScope::CBusyScope(plat::IGridView* const& view, bool withWait)
    : m_viewSlot(view), m_locked(view) {
  if (m_locked) m_locked->RaisePaintLock();
  if (withWait) m_wait.emplace();
}

CBusyScope::~CBusyScope() {
  if (m_locked && m_viewSlot == m_locked) m_locked->LowerPaintLock();
}
