// Rows added, deleted, recalled, dropped and moved into key order.
#include <algorithm>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "wnd/BusyScope.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"
#include "wnd/ViewHandler.h"

namespace {

// "Корректировка запрещена"
constexpr int kMsgReadOnly = 500;
// "Снимите Фильтр с Таблицы!"
constexpr int kMsgBaseFiltered = 783;

// The element of the copy buffer to paste next, or null.
const CValue* NextPasted() {
  // Reading does not advance the index. AddRows sets it to 0 and moves it on after each row that
  // was added.
  if (!g_pSystemApp) return nullptr;
  return g_pSystemApp->m_copyBuffer.Deref().ArrayItem(g_pSystemApp->m_pasteIndex);
}

}  // namespace

void CTblWnd::RemoveRowEntry(int row) {
  m_rows.erase(m_rows.begin() + row);
  // Without records, m_recNo is an index into m_values, so the entries behind the removed one move
  // down with the array: removing row 1 of 0, 1, 2, 3 leaves 0, 1, 2. Record numbers stay as they
  // are. The array element itself is the caller's to delete.
  if (!m_rowsAreRecords)
    for (std::size_t i = static_cast<std::size_t>(row); i < m_rows.size(); ++i) --m_rows[i].m_recNo;
}

// Runs W_BADD or W_BAPOST with (window, duplicate): false when it refuses,
// fails to run or did not compile.
bool CTblWnd::RunWindowBlock(CCodeArray& code, CValue* a2) {
  if (EvalHasFailed(code)) return false;
  CValue window(static_cast<CWndBase*>(this)), result;
  return EvalCode(code, &result, a2 ? 2 : 1, &window, a2) && result.Deref().GetLogical();
}

// Adds one row in stages: the record or array element, its row entry, then the view and the two
// blocks, any of which may refuse. What was added is remembered in record, element and rowAdded,
// so that a refusal can undo it at the end.
bool CTblWnd::AddRow(bool duplicate, bool insert, bool paste) {
  const bool wasAdding = m_addingRows;
  m_addingRows = true;
  CViewHandler* view = View();
  const int oldRow = m_curRow;
  const CValue* pasted = paste ? NextPasted() : nullptr;
  bool result = true;
  long record = 0;  // the record appended, 0 for none
  int element = -1;  // the element added to the value array, -1 for none
  bool rowAdded = false;

  if (m_rowsAreRecords) {
    if (m_appendRows && m_pTable) {
      const bool fromCurrent = duplicate && !paste && !m_rows.empty();
      // Append copies from the base's current record, so the base must stand on the row being
      // duplicated.
      if (fromCurrent) SetCurrentRow(m_curRow);
      CValue values;
      if (pasted) values.Assign(*pasted);
      if (!m_pTable->Append(fromCurrent, true, nullptr, pasted ? &values : nullptr)) {
        m_addingRows = wasAdding;
        return false;
      }
      record = m_pTable->GetRecNo();
    }
  } else {
    CValueArray items;
    for (int c = 1; c < GetColumnCount(); ++c) {
      const CColumn& col = m_columns[static_cast<std::size_t>(c)];
      CValue v(col.m_type, col.m_length, col.m_decimals);
      if (pasted) {
        // A pasted row is indexed by column number, but the new element has no place for column 0:
        // column 2 is read from item 2 and stored at index 1.
        if (const CValue* p = pasted->Deref().ArrayItem(c)) v.Assign(*p);
      } else if (duplicate && !m_rows.empty()) {
        GetColumnValue(v, c);
      }
      items.push_back(std::move(v));
    }
    if (!m_values.Deref().ArrayPtr()) m_values = CValue(CValueArray());
    CValue item(items);
    if (!insert || m_rows.empty()) {
      element = m_values.Deref().ArrayAdd(item);
    } else {
      element = Row(std::clamp(m_curRow, 0, RowCount() - 1)).m_recNo;
      m_values.Deref().ArrayInsert(item, element);
    }
  }

  if (m_appendRows) {
    // Inserting into the array still adds the entry at the end. With entries 0, 1, 2 the new one
    // is 3, and the entry at the insertion point now shows the new element, which is why m_curRow
    // stays there.
    m_rows.emplace_back(m_rowsAreRecords ? static_cast<int>(record) : RowCount());
    rowAdded = true;
    if (!insert || m_rowsAreRecords) m_curRow = RowCount() - 1;
  }

  // The view and the blocks may leave the base on another record; without this the next commit or
  // scope test would work on that one.
  auto backToNew = [&] {
    if (m_rowsAreRecords && record && m_pTable) m_pTable->GoTo(record);
  };
  auto commit = [&] {
    if (m_rowsAreRecords && m_pTable) {
      m_pTable->Commit();
      m_pTable->ReadRecord(true);
    }
  };
  if (view) {
    backToNew();
    view->m_rowAdded = false;
    int given = static_cast<int>(record);
    result = view->AddRecord(duplicate, &given);
    if (result && view->m_rowAdded) {
      m_rows.emplace_back(given);
      m_curRow = RowCount() - 1;
      rowAdded = true;
      // A record the view made itself is taken over here, so that the totals count it and a later
      // refusal deletes it.
      if (!record) record = given;
    }
    backToNew();
  }
  if (result) {
    commit();
    CValue dup(duplicate);
    // A block that did not compile must enter too: RunWindowBlock then refuses the row, where
    // skipping it would accept the row unchecked.
    if (EvalHasCode(m_addCode) || EvalHasFailed(m_addCode)) {
      result = RunWindowBlock(m_addCode, &dup);
      backToNew();
      if (result) commit();
    }
    if (result && view) {
      result = view->AfterAdd(duplicate);
      backToNew();
      commit();
    }
    if (result && (EvalHasCode(m_afterAddCode) || EvalHasFailed(m_afterAddCode))) {
      result = RunWindowBlock(m_afterAddCode, &dup);
      backToNew();
      if (result) commit();
    }
  }
  if (result && rowAdded && m_rowsAreRecords && !RowFitsScope(false)) result = false;

  if (result) {
    if (m_rowsAreRecords && record) {
      UpdateTotals(1, true);
      ReorderCurrentRows();
    }
  } else {
    if (m_rowsAreRecords && record && m_pTable) {
      m_pTable->GoTo(record);
      m_pTable->Delete();
    }
    // The element goes before its row entry. The entry to remove is the last one even after an
    // insert, since the entries are plain indexes.
    if (element >= 0) m_values.Deref().ArrayDelete(element);
    if (rowAdded) RemoveRowEntry(RowCount() - 1);
    m_curRow = oldRow;
    if (!m_rows.empty()) SetCurrentRow(m_curRow);
  }
  m_modified = true;
  m_addingRows = wasAdding;
  return result;
}

bool CTblWnd::AddRows(int count, bool duplicate, bool insert, bool paste) {
  CViewHandler* view = View();
  if (m_readOnly) {
    if (!view || view->WarnReadOnly()) ShowMessage(nullptr, kMsgReadOnly);
    return false;
  }
  // A filtered base still lets existing rows be duplicated; new and pasted rows are refused.
  if (m_pTable && m_pTable->m_filterOn && !(duplicate && !paste)) {
    ShowMessage(nullptr, kMsgBaseFiltered);
    return false;
  }
  CBusyScope busy(m_pGrid, false);
  if (paste) {
    const CValueArray* buffer =
        g_pSystemApp ? g_pSystemApp->m_copyBuffer.Deref().ArrayPtr() : nullptr;
    // For a paste the buffer sets the number of rows and the caller's count is ignored. An empty
    // buffer adds nothing and gives false.
    count = buffer ? static_cast<int>(buffer->size()) : 0;
    if (g_pSystemApp) g_pSystemApp->m_pasteIndex = 0;
  }
  bool result = false;
  int first = -1;
  for (int i = 0; i < count; ++i) {
    result = AddRow(duplicate, insert, paste);
    if (g_AppQuitting) return false;
    if (!result) break;
    if (paste && g_pSystemApp) ++g_pSystemApp->m_pasteIndex;
    if (first < 0) first = m_curRow;
    // The next insert goes behind the row just inserted: two rows inserted at row 2 land at 2 and
    // 3, in their own order and not reversed.
    if (insert && i + 1 < count) ++m_curRow;
  }
  if (first >= 0) SetCurrentRow(first);
  if (m_pGrid) {
    m_pGrid->NotifyResized();
    m_pGrid->InvalidateRowsFrom(0);
  }
  Refresh(false, false);
  // This is the last row's result: rows added before a refused one stay, though false is returned.
  return result;
}

// Asks the view, then the W_BDEL style block, and removes the row if both agree. When given, row
// picks the row to delete, and both row and count go down by one if its entry leaves the list.
bool CTblWnd::DeleteCurrentRow(int* row, int* count) {
  if (row) m_curRow = *row;
  if (m_rows.empty()) return false;
  SetCurrentRow(m_curRow);
  CViewHandler* view = View();
  bool allowed = true;
  if (view) {
    bool goOn = false;
    // With goOn set, a refusal by the view still lets the block run, but its answer can no longer
    // allow the deletion.
    allowed = view->CanDeleteRow(&goOn);
    if (!allowed && !goOn) return false;
  }
  if (EvalHasFailed(m_delCode)) {
    allowed = false;
  } else if (EvalHasCode(m_delCode)) {
    CValue window(static_cast<CWndBase*>(this)), result;
    bool ran;
    {
      wreg::CurBaseScope current(m_rowsAreRecords ? m_pTable : nullptr);
      ran = EvalCode(m_delCode, &result, 1, &window);
    }
    // A check that fails to run refuses, as a false one does.
    if (!ran)
      allowed = false;
    else if (allowed)
      allowed = result.Deref().GetLogical();
  }
  bool deleted = false;
  if (allowed) {
    if (!m_rowsAreRecords)
      deleted = true;
    else
      deleted = !m_deleteRecords || (m_pTable && m_pTable->Delete());
  }
  if (deleted) {
    if (m_rowsAreRecords && m_deleteRecords && m_showDeleted) {
      InvalidateCurrentRow();
    } else {
      // Read before the drop, which removes this entry and renumbers those behind it.
      const int element = Row(m_curRow).m_recNo;
      // Zero makes DropCurrentRows take exactly one row.
      m_blockCount = 0;
      DropCurrentRows();
      if (!m_rowsAreRecords) m_values.Deref().ArrayDelete(element);
      if (row) --*row;
      if (count) --*count;
    }
  }
  m_modified = true;
  return deleted;
}

void CTblWnd::DropCurrentRows() {
  // Positioning on a row of a record deleted elsewhere must not drop it a
  // second time from inside this drop.
  const bool wasChecking = m_recordCheckRunning;
  m_recordCheckRunning = true;
  CViewHandler* view = View();
  const int n = std::max<int>(m_blockCount, 1);
  const int at = m_curRow;
  // The index stays at the same place because each removal moves the next row up into it.
  for (int k = 0; k < n && ValidRow(at); ++k) {
    m_curRow = at;
    UnselectRow(at);
    // Each row's own values come off, as they stand now.
    UpdateTotals(3);
    UpdateTotals(2, true);
    RemoveRowEntry(at);
    if (view) view->m_lastToldRow = -1;
  }
  if (m_pGrid) m_pGrid->InvalidateRowsFrom(at);
  // Dropping row 4 of 0 to 4 makes row 3 current. An emptied list gives 0, which is then no valid
  // row, so callers must test for that.
  m_curRow = std::clamp(at, 0, std::max(RowCount() - 1, 0));
  m_recordCheckRunning = wasChecking;
}

// Moves the current block of rows behind the row of the record that precedes it in the base's
// order, or to the top if none does. It returns true only if rows moved, and changes nothing if
// the preceding record has no row here.
bool CTblWnd::ReorderCurrentRows() {
  if (!m_rowsAreRecords || RowCount() <= 1 || !m_pTable || m_pTable->GetOrder() == 0 ||
      !ValidRow(m_curRow))
    return false;
  CDbTable& base = *m_pTable;
  const int cur = m_curRow;
  const int record = Row(cur).m_recNo;
  base.GoTo(record);
  const bool hasPrevious = SkipRecords(-1);
  const int previous = hasPrevious ? static_cast<int>(base.GetRecNo()) : 0;
  base.GoTo(record);
  const int n = std::clamp<int>(m_blockCount, 1, RowCount() - cur);
  int target = 0;
  if (hasPrevious) {
    target = cur;
    for (int r = 0; r < RowCount(); ++r)
      if (Row(r).MatchRecNo(previous)) {
        target = r + 1;
        break;
      }
  }
  // The target was counted with the block still in place. Moving row 1 of A B C D E behind E gives
  // 5, less one row is 4, and the result is A C D E B. The lower bound keeps the block still when
  // the preceding record lies inside it.
  if (target > cur) target = std::max(target - n, cur);
  if (target == cur) return false;
  std::vector<CRowEntry> block(m_rows.begin() + cur, m_rows.begin() + cur + n);
  m_rows.erase(m_rows.begin() + cur, m_rows.begin() + cur + n);
  target = std::min(target, RowCount());
  m_rows.insert(m_rows.begin() + target, block.begin(), block.end());
  m_curRow = target;
  if (m_pGrid) m_pGrid->InvalidateRowsFrom(std::min(cur, target));
  return true;
}

bool CTblWnd::RecallRow(int* row) {
  if (!m_rowsAreRecords) return true;
  const int at = row ? *row : m_curRow;
  if (!ValidRow(at) || !m_pTable) return false;
  const int previous = m_curRow;
  m_pTable->GoTo(Row(at).m_recNo);
  const bool ok = m_pTable->Recall();
  if (ok && m_pGrid) m_pGrid->InvalidateRow(at);
  m_curRow = previous;
  // The recall moved the base to another row's record; this brings it back to the current row.
  if (ValidRow(m_curRow)) m_pTable->GoTo(Row(m_curRow).m_recNo);
  return ok;
}

bool CTblWnd::IsRowDeleted(int row) {
  if (!ValidRow(row) || !m_pTable) return false;
  // The base is left on this row's record, so a caller that needs the current row's record must
  // position again.
  m_pTable->GoTo(Row(row).m_recNo, false);
  return m_pTable->IsDeleted();
}
