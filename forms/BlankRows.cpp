// Inserting a row and moving between the rows of a form.
#include <algorithm>

#include "app/SystemApp.h"
#include "core/Messages.h"
#include "forms/BlankWnd.h"

// Adds rows to a form and moves the current row. A new row starts blank or as a copy of the
// current or a copied row, and is then cut loose from its source. MoveUp and MoveDown both go
// through EnterRow, and the longer moves repeat those single steps, so m_curRow and m_curCol stay
// in step and each row entered starts at its first cell.
bool CBlankWnd::InsertRows(bool copyCurrent, bool before, bool fromCopy, int offset) {
  if (static_cast<int>(m_rows.size()) >= kMaxFormRows) {
    ShowMessage(nullptr, kMsgFormLimit);
    return false;
  }
  CBlankRow model;
  if (fromCopy) {
    CSystemApp* app = g_pSystemApp;
    const int paste = app ? app->m_pasteIndex : -1;
    if (app && paste >= 0 && paste < static_cast<int>(app->m_copiedRows.size()))
      model = app->m_copiedRows[static_cast<std::size_t>(paste)];
  } else if (copyCurrent && GetRow(-1)) {
    model = *GetRow(-1);
  }
  // A copied row still carries its source's record number; 0 makes a save append a new record
  // instead of overwriting the source's. The cells below need the same.
  model.m_record = 0;
  model.m_pOwner = this;
  model.EnsureRowEnd();
  for (CBlankCell& cell : model.m_cells) {
    cell.m_pOwner = this;
    cell.m_record = 0;
  }
  if (before && !m_rows.empty()) {
    GoLineStart();
    // With five rows and current row 2, offset 0 inserts at 2, so the new row becomes the current
    // one; offset 1 inserts at 3, below it. m_curRow itself stays 2.
    const int at = std::clamp(m_curRow + offset, 0, static_cast<int>(m_rows.size()));
    m_rows.insert(m_rows.begin() + at, model);
  } else {
    m_rows.push_back(model);
    m_curRow = static_cast<int>(m_rows.size()) - 1;
    m_curCol = 0;
  }
  m_modified = true;
  return true;
}

void CBlankWnd::EnterRow(int row) {
  m_curRow = row;
  CBlankRow& r = m_rows[static_cast<std::size_t>(row)];
  // The cells passed on the way to the first are not selected.
  const bool selecting = m_cellSelection;
  m_cellSelection = false;
  r.FirstCell();
  m_curCol = r.m_curCell;
  m_cellSelection = selecting;
  if (selecting) SelectCurrentCell();
}

bool CBlankWnd::MoveUp() {
  if (m_curRow <= 0 || m_rows.empty()) return false;
  EnterRow(m_curRow - 1);
  return true;
}

bool CBlankWnd::MoveDown() {
  if (m_curRow + 1 >= static_cast<int>(m_rows.size())) return false;
  EnterRow(m_curRow + 1);
  return true;
}

void CBlankWnd::GoFirstRow() {
  while (MoveUp()) {
  }
  GoLineStart();
}

int CBlankWnd::SetCurrentRow(int row) {
  const int previous = m_curRow;
  // Asking for the row that is already current leaves its current cell alone.
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || row == m_curRow) return previous;
  while (m_curRow < row && MoveDown()) {
  }
  while (m_curRow > row && MoveUp()) {
  }
  return previous;
}

void CBlankWnd::GoLineStart() {
  CBlankRow* row = GetRow(-1);
  if (!row) {
    m_curCol = 0;
    return;
  }
  row->FirstCell();
  m_curCol = row->m_curCell;
}

void CBlankWnd::GoLineEnd() {
  CBlankRow* row = GetRow(-1);
  if (!row) return;
  row->LastCell();
  m_curCol = row->m_curCell;
}
