// The cell selection, the selected rows and cells, and the margins.
#include <algorithm>

#include "forms/BlankWnd.h"

namespace {
// Keeps the selection flags on the rows and cells themselves and collects pointers to what is
// selected, falling back to the current row or cell when nothing is. The pointers lead into
// m_rows, so inserting or removing rows or cells can leave them dangling. It also sets the page
// margins.
constexpr int kMaxMargin = 10000;  // 100 mm
}

void CBlankWnd::StartCellSelection() {
  ClearCellSelection();
  m_cellSelection = true;
  SelectCurrentCell();
}

void CBlankWnd::ClearCellSelection() {
  // Read before the count is cleared, as Refresh is told whether anything was selected.
  const bool had = m_selectedCells > 0;
  for (CBlankRow& row : m_rows)
    for (CBlankCell& cell : row.m_cells) cell.m_selected = 0;
  m_selectedCells = 0;
  Refresh(had, false);
}

int CBlankWnd::GetSelectedRows(std::vector<CBlankRow*>& out) {
  out.clear();
  for (CBlankRow& row : m_rows)
    if (row.m_selected) out.push_back(&row);
  if (out.empty()) {
    m_selCount = 0;
    if (CBlankRow* row = GetRow(-1)) out.push_back(row);
  }
  return static_cast<int>(out.size());
}

int CBlankWnd::GetSelectedCells(std::vector<CBlankCell*>& out) {
  out.clear();
  for (CBlankRow& row : m_rows)
    for (CBlankCell& cell : row.m_cells)
      if (cell.m_selected) out.push_back(&cell);
  if (out.empty()) {
    CBlankRow* row = GetRow(-1);
    if (CBlankCell* cell = row ? row->GetCell(m_curCol) : nullptr) out.push_back(cell);
  }
  return static_cast<int>(out.size());
}

void CBlankWnd::SetMargins(int left, int top, int right, int bottom) {
  const auto set = [](int& margin, int value) {
    // A negative value keeps the old margin; 12000 becomes 10000.
    if (value >= 0) margin = std::min(value, kMaxMargin);
  };
  set(m_margins.left, left);
  set(m_margins.top, top);
  set(m_margins.right, right);
  set(m_margins.bottom, bottom);
}
