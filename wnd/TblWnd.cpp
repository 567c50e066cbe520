/*
 * Turns the current row into its array element through m_recNo.
 */
#include "wnd/TblWnd.h"

CValue* CTblWnd::CurrentRowValue() {
  // Without rows, every m_curRow gives null.
  if (m_curRow < 0 || m_curRow >= static_cast<int>(m_rows.size())) return nullptr;
  return m_values.Deref().ArrayItem(m_rows[static_cast<std::size_t>(m_curRow)].m_recNo);
}
