// Inserting, copying, pasting, moving and deleting the rows and cells of a
// form. The copy buffers are the application's, shared by every form
// window: rows copied in one form paste into any form shown in the same
// window number.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/SystemApp.h"
#include "core/Messages.h"
#include "forms/BlankViewPort.h"
#include "forms/BlankWnd.h"

namespace {

constexpr int kMsgReadOnly = 500;  // "Корректировка запрещена"

}  // namespace

void CBlankWnd::InsertSpecial() {
  if (m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return;
  }
  CBlankRow* row = GetRow(-1);
  if (!row) return;
  CBlankCell model;
  model.m_kind = kCellResult;
  model.m_font = m_font;
  // The new cell goes in at the row's own current cell, which may lag behind the window's column
  // until it is set here.
  row->m_curCell = static_cast<std::int16_t>(m_curCol);
  if (!row->InsertCell(&model)) return;
  if (m_pView) m_pView->UpdateScrollSizes();
  Refresh(true, false);
}

bool CBlankWnd::MoveRows() {
  if (m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return false;
  }
  if (m_rows.empty()) return false;
  int target = m_curRow;
  // Works on a copy, because the indexes still to come are shifted as rows are taken out.
  std::vector<int> list = m_moveList;
  std::vector<CBlankRow> aside;
  aside.reserve(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    const int index = list[k];
    if (index < 0 || index >= static_cast<int>(m_rows.size())) continue;
    // The copy keeps the selected mark, so the moved rows stay selected.
    aside.push_back(m_rows[static_cast<std::size_t>(index)]);
    m_rows.erase(m_rows.begin() + index);
    // Every removal above the target or a later index moves it up by one. With rows A B C D E,
    // list {1, 3} and current row 4, taking B leaves target 3 and list {1, 2}; taking D leaves
    // target 2. The rest, A C E, receives both at 2: A C B D E. If the current row itself is in
    // the list, target stays and names the row that followed it.
    if (index < target) --target;
    for (std::size_t later = k + 1; later < list.size(); ++later)
      if (list[later] > index) --list[later];
  }
  // Target equals the row count when the current row was last and was itself taken out; the rows
  // are then appended.
  target = std::clamp(target, 0, static_cast<int>(m_rows.size()));
  m_rows.insert(m_rows.begin() + target, std::make_move_iterator(aside.begin()),
                std::make_move_iterator(aside.end()));
  if (!aside.empty()) m_modified = true;
  // The first of the moved rows becomes current.
  m_curRow = std::min(target, static_cast<int>(m_rows.size()) - 1);
  GoLineStart();
  EndMoveMode();
  Refresh(true, false);
  return !aside.empty();
}

void CBlankWnd::GetCopyText(std::string& out) {
  out.clear();
  CSystemApp* app = g_pSystemApp;
  if (!app) return;
  int selected = 0;
  for (const CBlankRow& row : m_rows)
    if (row.m_selected) ++selected;
  app->m_copySource = m_number;
  app->m_copyBuffer = CValue(CValueArray(static_cast<std::size_t>(selected)));
  app->m_copiedRows.clear();
  app->m_copiedCell = CBlankCell();
  // A record of -1 says that no cell is held, which AddRows tests before pasting; a real copy gets
  // 0 below. Rows and a cell are never held together.
  app->m_copiedCell.m_record = -1;
  if (selected == 0) {
    // A row end is no cell of its own: nothing to paste then.
    const CBlankRow* row = GetRow(-1);
    const CBlankCell* cell = row && m_curCol >= 0 && m_curCol < static_cast<int>(row->m_cells.size())
                                 ? &row->m_cells[static_cast<std::size_t>(m_curCol)]
                                 : nullptr;
    if (cell && !cell->IsRowEnd()) {
      app->m_copiedCell = *cell;
      app->m_copiedCell.m_record = 0;
    }
    return;
  }
  app->m_copiedRows.reserve(static_cast<std::size_t>(selected));
  for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
    if (!m_rows[static_cast<std::size_t>(i)].m_selected) continue;
    // Unmarked before it is copied, so that pasted rows arrive unselected; copying thus also ends
    // the row selection here.
    UnselectRow(i);
    app->m_copiedRows.push_back(m_rows[static_cast<std::size_t>(i)]);
  }
  Refresh(true, false);
}

bool CBlankWnd::AddRows(int count, bool copyCurrent, bool before, bool fromCopy) {
  if (m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return false;
  }
  CSystemApp* app = g_pSystemApp;
  bool added = false;
  if (fromCopy) {
    // When pasting, the caller's count is ignored in favour of the number of copied rows. With
    // none, a copied cell goes into the current row instead and the loop below does not run.
    count = app ? static_cast<int>(app->m_copiedRows.size()) : 0;
    if (app) app->m_pasteIndex = 0;
    if (count == 0 && app && app->m_copiedCell.m_record != -1) {
      if (CBlankRow* row = GetRow(-1)) {
        row->m_curCell = static_cast<std::int16_t>(m_curCol);
        added = row->InsertCell(&app->m_copiedCell);
      }
    }
  }
  int first = -1;
  for (int i = 0; i < count; ++i) {
    // A refused insertion ends the loop, but the rows already added stay and the result is still
    // true.
    if (!InsertRows(copyCurrent, before, fromCopy, i)) break;
    added = true;
    // Noted after the first insertion, so that the first new row can be entered at the end,
    // wherever the later ones leave the current row.
    if (first < 0) first = m_curRow;
    if (fromCopy && app) ++app->m_pasteIndex;
  }
  if (first >= 0) EnterRow(first);
  if (m_pView) m_pView->UpdateScrollSizes();
  Refresh(true, false);
  return added;
}

bool CBlankWnd::DeleteCurrentRow(int* row, int* count) {
  if (m_rows.empty()) return false;
  // A caller looping over rows passes row and count, and both are stepped down for it; with null
  // pointers the current row is deleted.
  const int target = row ? *row : m_curRow;
  if (target < 0 || target >= static_cast<int>(m_rows.size())) return false;
  m_rows.erase(m_rows.begin() + target);
  m_modified = true;
  int remembered = m_curRow;
  // The current row keeps its identity: with 4 current, deleting row 2 makes it 3. Deleting the
  // current row itself leaves the index, now naming the next row, or the new last one after the
  // clamp. In an emptied form it becomes 0.
  if (target < remembered) --remembered;
  // The loop over the selection steps on to the row that moved up.
  if (row) --*row;
  if (count) --*count;
  m_curRow = std::clamp(remembered, 0, std::max(static_cast<int>(m_rows.size()) - 1, 0));
  GoLineStart();
  return true;
}

bool CBlankWnd::DeleteRows(bool ask) {
  if (m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return false;
  }
  if (m_rows.empty()) return false;
  const bool deleted = CWndBase::DeleteRows(ask);
  // The editing methods do nothing without a row, so an emptied form gets one back before the view
  // is refreshed.
  if (m_rows.empty()) InsertRows(false, false, false, 0);
  if (m_pView) m_pView->UpdateScrollSizes();
  Refresh(true, false);
  return deleted;
}
