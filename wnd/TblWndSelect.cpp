// Selecting rows with their own totals, and copying them.
#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "wnd/TblWnd.h"
#include "wnd/ViewHandler.h"

// Keeps the row marks, m_selCount and the selection's totals in step, and turns marked rows into
// copied text and values. UpdateTotals works on m_curRow, so marking and unmarking point that at
// the row concerned and then put the former row back with SetCurrentRow. Copying unmarks the rows
// it takes, one by one, through UnselectRow.
bool CTblWnd::IsRowSelected(int row) { return ValidRow(row) && Row(row).m_selected; }

void CTblWnd::SelectRow(int row) {
  if (!m_multiSelect || !ValidRow(row) || Row(row).m_selected) return;
  // Mark and count come before the totals: UpdateTotals adds only a marked row, and the footer
  // shows the selection's total only while the count is not 0.
  Row(row).m_selected = 1;
  ++m_selCount;
  if (m_hasSums) {
    const int previous = m_curRow;
    m_curRow = row;
    UpdateTotals(1, true, true);
    SetCurrentRow(previous);
  }
}

void CTblWnd::UnselectRow(int row) {
  if (!IsRowSelected(row)) return;
  if (m_hasSums) {
    const int previous = m_curRow;
    m_curRow = row;
    // With 30 selected and 12 in this row, mode 3 remembers 12 and mode 2 takes it off, leaving
    // 18. The row must still be marked here, or m_selTotals would not change.
    UpdateTotals(3, false, true);
    UpdateTotals(2, true, true);
    SetCurrentRow(previous);
  }
  Row(row).m_selected = 0;
  --m_selCount;
  if (m_selCount == 0) UpdateTotals(0, true);
}

void CTblWnd::SelectAll() {
  if (!m_multiSelect || m_rows.empty()) return;
  const int previous = m_curRow;
  // Marking starts at the current row: with row 3 of 10 current, rows 3 to 9 are marked and those
  // above stay as they are.
  for (int r = std::max(m_curRow, 0); r < RowCount(); ++r) {
    if (Row(r).m_selected) continue;
    Row(r).m_selected = 1;
    ++m_selCount;
    if (m_hasSums) {
      m_curRow = r;
      UpdateTotals(1, false, true);
    }
  }
  SetCurrentRow(previous);
  // Mode 5 changes no total; it writes the footers once, after the loop.
  UpdateTotals(5, true);
}

void CTblWnd::UnselectAll() {
  for (CRowEntry& r : m_rows) r.m_selected = 0;
  // The count must be 0 first, or mode 0 would copy m_totals into m_selTotals.
  m_selCount = 0;
  UpdateTotals(0, true);
}

int CTblWnd::ForEachSelectedRow(CRowFunc function) {
  const int done = CWndBase::ForEachSelectedRow(function);
  if (CViewHandler* view = View()) view->m_lastToldRow = -1;
  Refresh(true, false);
  return done;
}

void CTblWnd::GetCopyText(std::string& out) {
  out.clear();
  if (g_pSystemApp) {
    g_pSystemApp->m_copyBuffer.Clear();
    g_pSystemApp->m_copySource = 0;
  }
  // The grid's editor does this copy itself, and out stays empty.
  if (m_editing && m_pGrid) {
    m_pGrid->EditorCopy();
    return;
  }
  if (m_selCount != 0) {
    CopySelectedRows(out);
    Refresh(false, false);
    return;
  }
  CValue value;
  GetColumnValue(value, m_curCol);
  value.ToText(out);
}

int CTblWnd::CopySelectedRows(std::string& out) {
  if (m_selCount == 0) return 0;
  out.clear();
  CValueArray buffer;
  const int previous = m_curRow;
  int copied = 0;
  for (int r = 0; r < RowCount(); ++r) {
    if (!Row(r).m_selected) continue;
    SetCurrentRow(r);
    CValue element;
    if (m_rowsAreRecords && m_pTable)
      m_pTable->RecordArray(&element, 0, false, 0);
    else
      GetRowValues(element);
    buffer.push_back(std::move(element));
    for (int c = 1; c < GetColumnCount(); ++c) {
      if (!ColumnShown(c)) continue;
      CValue value;
      GetColumnValue(value, c);
      std::string cell;
      value.FormatTo(cell, false, false, '.');
      out += cell;
    }
    out += '\n';
    // The row's values are already taken, so its mark and its share of the totals can go.
    UnselectRow(r);
    ++copied;
  }
  SetCurrentRow(previous);
  if (g_pSystemApp) {
    g_pSystemApp->m_copyBuffer = CValue(buffer);
    g_pSystemApp->m_copySource = m_number;
  }
  return copied;
}
