#pragma once
// What the table window's files share and nobody else needs.
#include "tableengine/Engine.h"

class CDbTable;

namespace tblwnd {

// Shows deleted records while it lives (when on), then puts the engine's
// previous setting back, whatever way the caller leaves.
class ShowDeletedScope {
 public:
  explicit ShowDeletedScope(bool on) : m_on(on) {
    if (m_on) {
      m_saved = tbl::HideDeleted();
      tbl::SetHideDeleted(0);
    }
  }
  ~ShowDeletedScope() {
    if (m_on) tbl::SetHideDeleted(m_saved);
  }
  ShowDeletedScope(const ShowDeletedScope&) = delete;
  ShowDeletedScope& operator=(const ShowDeletedScope&) = delete;

 private:
  bool m_on;
  int m_saved = 1;
};

// Whether a print run of the application is going on.
bool Printing();

}  // namespace tblwnd
