// What the grid and the grid drawing ask of a column's cells.
#include "platform/DrawFlags.h"
#include "wnd/Column.h"

int CColumn::GetCellWidth(std::int16_t* border) const {
  if (border) *border = m_bandWidth;
  return m_hidden || !m_included ? 0 : m_width;
}

int CColumn::GetDrawFlags() const {
  return m_align | (m_multiLine ? plat::kDrawWordBreak : 0);
}
