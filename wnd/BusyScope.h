#pragma once
// Holds a table window's painting back while it lives, and may show the
// wait cursor. The paint lock is the view's count, so scopes nest; the view
// paints what it held back when the last scope ends. The scope watches the
// window's view pointer: when the view goes (its frame closed) while the
// scope lives, the lock went with it and is not lowered on another view.
#include <optional>

#include "platform/FrameHost.h"
#include "platform/GridView.h"

class CBusyScope {
 public:
  CBusyScope(plat::IGridView* const& view, bool withWait);
  virtual ~CBusyScope();
  CBusyScope(const CBusyScope&) = delete;
  CBusyScope& operator=(const CBusyScope&) = delete;

 private:
  plat::IGridView* const& m_viewSlot;
  plat::IGridView* m_locked;  // the view whose lock this scope raised
  std::optional<plat::WaitCursor> m_wait;
};
