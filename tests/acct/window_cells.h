// What the window tests read of a delivered window: its column of a heading
// and the shown text of a cell.
#pragma once

#include <string>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace accttest {

// The column of a window with a heading (UTF-8), -1 without one.
inline int ColumnOfHeading(CTblWnd& w, const std::string& heading) {
  for (int i = 0; i < w.GetColumnCount(); ++i)
    if (plat::AnsiToUtf8(w.m_columns[static_cast<std::size_t>(i)].m_heading) == heading) return i;
  return -1;
}

// The shown text of a cell (UTF-8, trimmed).
inline std::string ShownCell(CTblWnd& w, int row, int column) {
  w.SetCurrentRow(row);
  std::string text;
  w.m_columns[static_cast<std::size_t>(column)].GetDisplayText(&text);
  return plat::AnsiToUtf8(plat::Trim(text));
}

}  // namespace accttest
