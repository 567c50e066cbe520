// Moving between the cells of a form, the row selection and the position of
// the current cell in the status bar.
#include <algorithm>
#include <string>

#include "core/Units.h"
#include "forms/BlankWnd.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

// Millimetres with two decimals from hundredths.
std::string Millimetres(long hundredths) {
  // The number is formatted in a field 19 wide, so the padding is trimmed off: 2200 hundredths
  // give "22.00".
  return std::string(plat::Trim(plat::FormatNumber(hundredths * 0.01, 19, 2)));
}

}  // namespace

// The row steps from its own m_curCell, so that is first set from the window's m_curCol. When the
// row has no further cell, the next row is entered at its first cell; false means the form's last
// row had nowhere left to go.
bool CBlankWnd::MoveRight() {
  CBlankRow* row = GetRow(-1);
  if (!row) return false;
  row->m_curCell = static_cast<std::int16_t>(m_curCol);
  if (row->NextCell()) return true;
  if (m_curRow + 1 >= static_cast<int>(m_rows.size())) return false;
  EnterRow(m_curRow + 1);
  return true;
}

bool CBlankWnd::MoveLeft() {
  CBlankRow* row = GetRow(-1);
  if (!row) return false;
  row->m_curCell = static_cast<std::int16_t>(m_curCol);
  if (row->PrevCell()) return true;
  if (m_curRow <= 0) return false;
  // Onto the previous row's row end; the cells passed are not selected.
  --m_curRow;
  CBlankRow& previous = m_rows[static_cast<std::size_t>(m_curRow)];
  const bool selecting = m_cellSelection;
  // Held off only for the jump to the row's last cell, then put back as it was. SelectCurrentCell
  // leaves a row end unmarked, so the selection count does not grow on one.
  m_cellSelection = false;
  previous.LastCell();
  m_curCol = previous.m_curCell;
  m_cellSelection = selecting;
  if (selecting) SelectCurrentCell();
  return true;
}

// Walks cell by cell and stops as soon as the last row is current, on its first cell. Called in
// the last row, it moves nothing.
void CBlankWnd::GoLastRow() {
  while (m_curRow + 1 < static_cast<int>(m_rows.size()) && MoveRight()) {
  }
}

bool CBlankWnd::IsRowSelected(int row) {
  const CBlankRow* r = (row >= 0 ? GetRow(row) : nullptr);
  return r && r->m_selected;
}

void CBlankWnd::SelectRow(int row) {
  // GetRow takes -1 for the current row, so negative numbers are stopped here and never mark it by
  // accident.
  CBlankRow* r = (row >= 0 ? GetRow(row) : nullptr);
  // A row already marked is passed over, which keeps m_selCount equal to the number of marked
  // rows.
  if (!r || r->m_selected) return;
  r->m_selected = 1;
  ++m_selCount;
}

void CBlankWnd::UnselectRow(int row) {
  CBlankRow* r = (row >= 0 ? GetRow(row) : nullptr);
  if (!r || !r->m_selected) return;
  r->m_selected = 0;
  --m_selCount;
}

void CBlankWnd::SelectAll() {
  for (int i = std::max(m_curRow, 0); i < static_cast<int>(m_rows.size()); ++i) SelectRow(i);
}

void CBlankWnd::UnselectAll() {
  for (CBlankRow& row : m_rows) row.m_selected = 0;
  m_selCount = 0;
}

void CBlankWnd::GetCellPosText(std::string& out) {
  // With a top margin of 1000 and two rows of 600 above the current one, top is 2200, shown as
  // 22.00 mm. The current row and cell add nothing themselves.
  long top = m_margins.top;
  long left = m_margins.left;
  for (int i = 0; i < m_curRow && i < static_cast<int>(m_rows.size()); ++i)
    top += m_rows[static_cast<std::size_t>(i)].m_height;
  if (const CBlankRow* row = GetRow(-1)) {
    for (int c = 0; c < m_curCol && c < static_cast<int>(row->m_cells.size()); ++c)
      left += row->m_cells[static_cast<std::size_t>(c)].m_width;
  }
  out = std::string("сверху "_w) + Millimetres(top) + std::string(" мм   слева "_w) +
        Millimetres(left) + std::string(" мм"_w);
}

void CBlankWnd::GetStatusText(std::string& out) {
  if (m_statusMode) {
    // The status mode doubles as the number of its text in the string table.
    out = plat::LoadString(m_statusMode);
    return;
  }
  if (!m_rows.empty()) {
    GetCellPosText(out);
    return;
  }
  out = m_prompt;
}
