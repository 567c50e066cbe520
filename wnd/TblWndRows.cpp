// The rows of a table window: preparing and reloading them, moving the base
// inside the key scope and the window filter, loading further rows on demand
// and while idle, and attaching a base.
#include <algorithm>

#include "app/SystemApp.h"
#include "core/DbInterface.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "platform/FrameHost.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "wnd/BusyScope.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"
#include "wnd/TblWndDetail.h"
#include "wnd/ViewHandler.h"

namespace {

// "ПЕРЕСЧЁТ .  .  ."
constexpr int kMsgRecounting = 786;
// Esc is polled once per this many rows read.
constexpr int kEscPollRows = 100;

// A start value counts as empty when it is empty, or a text of no characters
// (a text of blanks is a key).
bool StartIsEmpty(const CValue& start) {
  const CValue& v = start.Deref();
  if (v.IsText()) return v.TextView().empty();
  return v.Type() == VT_EMPTY;
}

// Element i of an array value, or null.
const CValue* Element(const CValue& array, int i) {
  const CValueArray* a = array.Deref().ArrayPtr();
  if (!a || i < 0 || i >= static_cast<int>(a->size())) return nullptr;
  return &(*a)[static_cast<std::size_t>(i)];
}

}  // namespace

namespace tblwnd {

bool Printing() { return g_pSystemApp && g_pSystemApp->m_printRunState != 0; }

}  // namespace tblwnd

CTblWnd::~CTblWnd() {
  // A frame may outlive its window at exit: its view must not reach back.
  if (m_pGrid) m_pGrid->OnWindowGone();
}

void CTblWnd::InvalidateCurrentRow() {
  if (m_pGrid) m_pGrid->InvalidateCurrentRow();
}

bool CTblWnd::HasRows() { return m_number == 6 || !m_rows.empty(); }

// Gives 0 for a row that does not exist.
int CTblWnd::GetRowRecNo(int row) { return ValidRow(row) ? Row(row).m_recNo : 0; }

std::unique_ptr<CBusyScope> CTblWnd::BeginBusy(bool withWait) {
  auto scope = std::make_unique<CBusyScope>(m_pGrid, withWait);
  if (withWait) plat::FrameHost().SetStatusText(plat::LoadString(kMsgRecounting));
  return scope;
}

// A null base detaches the window but leaves g_CurBase as it was. Columns without an alias of
// their own follow the window's base; the others keep theirs.
void CTblWnd::SetTable(CDbTable* base) {
  m_pTable = base;
  if (base) {
    base->Select();
    g_CurBase = base->GetTableNumber();
  }
  for (CColumn& c : m_columns)
    if (c.m_noAlias) c.m_pTable = base;
}

// Mode 0 starts a tree again from the top, while other modes keep its level and position.
bool CTblWnd::Prepare(int mode) {
  if (!CWndBase::Prepare(mode)) return false;
  m_rowsAreRecords = m_kind == 2 && m_pTable;
  if (m_tree && mode == 0) m_levelPath.clear();
  const bool keep = m_tree && mode != 0;
  // Inside a tree level the rows stay the level's children.
  CValue levelKey(m_scopeKey);
  const bool inLevel = m_tree && !m_levelPath.empty();
  if (!Reload(inLevel ? &levelKey : &m_startKey, keep, false)) return false;
  // In a choice window the automatic choice survives only when exactly one row was loaded, unless
  // m_openInner is set.
  if (m_forChoice && m_autoChoice && !m_openInner && GetRowCount() != 1) m_autoChoice = false;
  return true;
}

// Start may be null for the present scope, a plain key, or an array of key, row and column with
// further elements as in a level path entry. The work goes in a fixed order: the checks that may
// refuse, the reset, the columns, the rows, then the position.
bool CTblWnd::Reload(const CValue* start, bool keepPosition, bool runInit) {
  CViewHandler* view = View();
  if (runInit) {
    if (EvalHasCode(m_initCode)) {
      // A start-up code that fails to run counts as a refusal, just like a false result; nothing
      // has been changed yet at this point.
      CValue mode(false), window(static_cast<CWndBase*>(this)), result;
      if (!EvalCode(m_initCode, &result, 2, &mode, &window) || !result.Deref().GetLogical())
        return false;
    }
    if (view && !view->CanShow(0)) return false;
  }

  const bool wasLoaded = m_rowsLoaded;
  // While this is false, moving to a row neither drops deleted rows nor loads further ones, so the
  // half-built list is left alone.
  m_rowsLoaded = false;
  CBusyScope busy(m_pGrid, true);
  // A refused reload keeps its rows, and they stay loaded.
  if (view) view->m_lastToldRow = -1;
  if (view && (!view->CanReload() || !view->BeforeReload())) {
    m_rowsLoaded = wasLoaded;
    return false;
  }

  CValue startValue;
  if (start) {
    // An empty array has no first element and gives an empty key, which means no key scope.
    const CValue* first = start->Deref().ArrayPtr() ? Element(*start, 0) : start;
    if (first) startValue.Assign(*first);
  } else {
    startValue.Assign(m_scopeKey);
  }

  // Taken before the reset below, for PositionAfterReload.
  const int keptRow = m_curRow;
  const int keptCol = m_curCol;
  const int keptTop = m_pGrid ? m_pGrid->GetTopRow() : -1;

  m_idleLoading = false;
  m_rows.clear();
  m_sumColumns.clear();
  m_totals.clear();
  m_selTotals.clear();
  m_remembered.clear();
  m_hasSums = m_keyScope = m_modified = false;
  m_fixedColumns = m_firstEnterable = 0;
  m_curRow = m_selCount = 0;
  m_visibleColumns = 0;

  // There is at least one column from here on; the use of the front column and the clamping of the
  // current column rely on it.
  if (m_columns.empty()) {
    CColumn empty;
    empty.Fill(this, "", "", 'X', 0, 0, "", "", "", "", "", 0);
    empty.m_width = 2;
    empty.m_ordinal = 0;
    m_columns.push_back(std::move(empty));
  }
  m_scopeKey.Clear();
  m_scopeKey.Assign(startValue);

  const int count = GetColumnCount();
  for (int i = 0; i < count; ++i) {
    CColumn& c = m_columns[static_cast<std::size_t>(i)];
    // Evaluated again at each reload, so a column can come and go with the data. A code that fails
    // leaves the column as it was.
    if (c.m_pHideCode) {
      CValue window(static_cast<CWndBase*>(this)), result;
      if (EvalCode(*c.m_pHideCode, &result, 1, &window)) c.m_hidden = result.Deref().GetLogical();
    }
    if (c.m_fixed) ++m_fixedColumns;
    if (c.m_leading) ++m_firstEnterable;
    if (c.m_included && !c.m_hidden) {
      ++m_visibleColumns;
      if (c.m_summed) {
        // These four lists grow together: the same index in each belongs to the same summed
        // column.
        m_sumColumns.push_back(static_cast<short>(i));
        m_totals.push_back(0.0);
        m_selTotals.push_back(0.0);
        m_remembered.push_back(0.0);
      }
    }
    c.m_indexKnown = false;
  }
  // With everything hidden the first column is forced to show, so that the window has a column to
  // stand on.
  if (m_visibleColumns == 0) {
    CColumn& c = m_columns.front();
    c.m_included = true;
    c.m_hidden = false;
    m_visibleColumns = 1;
    m_firstEnterable = 0;
    m_fixedColumns = 1;
  }
  m_hasSums = !m_sumColumns.empty();
  while (m_firstEnterable < count && !ColumnShown(m_firstEnterable)) ++m_firstEnterable;
  // The search above may run off the end: with two leading columns and a hidden third, it stops at
  // 3 and is brought back to 2.
  m_firstEnterable = static_cast<std::int16_t>(std::min<int>(m_firstEnterable, count - 1));
  if (m_fixedColumns < m_firstEnterable) m_fixedColumns = m_firstEnterable;

  if (m_rowsAreRecords && m_pTable) {
    CDbTable& base = *m_pTable;
    m_baseFiltered = base.m_filterOn;
    const int order = base.GetOrder();
    tblwnd::ShowDeletedScope shown(m_showDeleted);
    // A key scope needs both an order and a start key. Without either the key is dropped and the
    // base is read from its top.
    if (order == 0 || StartIsEmpty(startValue)) {
      m_oneRowPerKey = false;
      m_scopeKey.Clear();
    }
    bool read = false;
    bool any = false;
    long recCount = 0;
    if (StartIsEmpty(m_scopeKey)) {
      base.GoTop();
      any = !base.IsEof();
      // Any order or filter, or hidden deleted records, means the rows are not simply all records
      // in number order, so each record must be visited. Otherwise the list is filled from the
      // count alone: 3 records give rows 1, 2, 3.
      read = order != 0 || base.m_filterOn || m_oneRowPerKey || !m_showDeleted || m_filterOn;
      // Counted afresh: other stations may have appended since the open.
      if (!read && base.Select()) recCount = tbl::RecCount();
    } else {
      // Set even when the key is not found, so that LoadMoreRows looks for the same key later,
      // when another station may have added records.
      m_keyScope = true;
      any = base.SeekValue(&m_scopeKey);
      read = true;
    }
    if (any && read) {
      ReadRecords();
    } else if (any) {
      m_rows.reserve(static_cast<std::size_t>(recCount));
      for (long i = 1; i <= recCount; ++i) m_rows.emplace_back(static_cast<int>(i));
    }
    // Records that were read have been summed by AppendCurrentRecord already; only rows made from
    // the count still need it. UpdateTotals works on the current row, hence the assignment in the
    // loop.
    if (m_hasSums && any && !read)
      for (int r = 0; r < RowCount(); ++r) {
        m_curRow = r;
        UpdateTotals(1, false, false);
      }
  } else if (!m_rowsAreRecords && m_values.Deref().ArrayPtr()) {
    const int n = static_cast<int>(m_values.Deref().ArrayPtr()->size());
    // For an array of values a row entry holds the element index, from 0, in place of a record
    // number.
    for (int i = 0; i < n; ++i) m_rows.emplace_back(i);
    if (m_hasSums)
      for (int r = 0; r < n; ++r) {
        m_curRow = r;
        UpdateTotals(1, false, false);
      }
  }

  m_curCol = m_firstEnterable;
  // Reading and summing moved the current row along, so it is set back before positioning.
  m_curRow = m_prevRow = m_selCount = 0;
  UpdateTotals(5, true, false);
  // Must come before positioning, which may drop a deleted row or tell the view about the new row.
  m_rowsLoaded = true;

  PositionAfterReload(start ? *start : CValue(), keepPosition, keptRow, keptCol, keptTop);

  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
  m_endOfRows = m_rows.empty();
  if (view) {
    view->m_lastToldRow = -1;
    // A refusal here is reported as failure, but the old rows are gone and the new ones stay.
    if (!view->AfterReload()) {
      m_idleLoading = false;
      return false;
    }
  }
  return true;
}

// Reads the rows one by one from the record the base stands on, polling
// Esc as it goes; an Esc leaves the rest to the idle loading.
void CTblWnd::ReadRecords() {
  CViewHandler* view = View();
  const bool byBehaviour = view && view->m_loadRows;
  // The first record is only tested where it stands; later calls step first. A view that loads
  // rows itself gets the same distinction through its argument.
  bool found = byBehaviour ? view->LoadRow(false) : SkipRecords(0);
  int sincePoll = 0;
  while (found) {
    // Only rows really added count towards the poll, not records the view turned down.
    if (AppendCurrentRecord(false) && ++sincePoll >= kEscPollRows) {
      sincePoll = 0;
      if (IsKeyPressed(plat::kVkEscape)) {
        // The last row added marks the place from which LoadIdleRecord goes on.
        m_idleLoading = true;
        return;
      }
    }
    found = byBehaviour ? view->LoadRow(true) : SkipRecords(1);
  }
}

void CTblWnd::PositionAfterReload(const CValue& start, bool keepPosition, int row, int column,
                                  int top) {
  const CValueArray* array = start.Deref().ArrayPtr();
  int keptTop = -1;
  if (keepPosition || array) {
    // An array's row and column take the place of those passed in, and its sixth element, when
    // present, that of keepPosition.
    if (array) {
      const CValue* r = Element(start, 1);
      const CValue* c = Element(start, 2);
      row = r ? r->Deref().GetInt() : 0;
      column = c ? c->Deref().GetInt() : 0;
      if (m_pGrid && array->size() > 4) keptTop = Element(start, 4)->Deref().GetInt();
      if (array->size() > 5) keepPosition = Element(start, 5)->Deref().GetLogical();
    } else {
      keptTop = top;
    }
    SetCurrentRow(row);
    m_curCol = std::clamp(column, 0, GetColumnCount() - 1);
    // The step left lands on a shown column and the step right then passes the hidden one. With 3
    // hidden between 2 and 4 the result is 4; with nothing shown to the right it stays 2.
    if (!ColumnShown(m_curCol)) {
      while (!ColumnShown(m_curCol) && MoveLeft()) {
      }
      MoveRight();
    }
  } else {
    SetCurrentRow(0);
    if (m_tree && m_curCol == 2) MoveRight();
  }
  if (!m_pGrid || (g_pSystemApp && g_pSystemApp->m_pPrintWindow == this)) return;
  // If the wanted row was out of range or has been dropped, the old top row no longer suits the
  // new place and is not restored.
  if (keepPosition && keptTop >= 0 && m_curRow == row) m_pGrid->SetTopRow(keptTop);
  m_pGrid->InvalidateRowsFrom(0);
  m_pGrid->SendViewCommand(plat::kCmdGridRelayout);
  // The view lives in a frame; without one there is nothing to show again.
  if (m_frame) Show(false, false);
}

// Leaves the base on a record that passes the key scope and the window filter, or returns false at
// the end. With n of 0 the present record is tried first; otherwise the base steps before testing.
bool CTblWnd::SkipRecords(int n) {
  if (!m_pTable) return false;
  CDbTable& base = *m_pTable;
  // During a reload the flag m_rowsLoaded is false and Reload already holds such a scope of its
  // own.
  const bool showDeleted = m_showDeleted && m_rowsLoaded;
  if (showDeleted) base.Select();
  tblwnd::ShowDeletedScope shown(showDeleted);
  for (;;) {
    if (!m_oneRowPerKey) {
      base.Skip(n);
    } else {
      // One row stands for all records of a key. With keys A, A, B, B a step forward from A goes
      // to the first B.
      std::string key;
      base.GetKey(&key);
      if (n != 0) {
        std::string next;
        do {
          base.Skip(n);
          if (n > 0 ? base.IsEof() : base.IsBof()) return false;
          base.GetKey(&next);
        } while (next == key);
        key = next;
      }
      // Going back lands on the last record of the earlier key, so the key is sought again to
      // reach its first one.
      if (n <= 0) base.Seek(key);
    }
    if (base.IsEof() || (n < 0 && base.IsBof())) return false;
    // With n of 0 the key is not compared, as the callers that use a key scope have just sought
    // it.
    if (n != 0 && m_keyScope && !base.KeyMatchesValue(&m_scopeKey)) return false;
    if (!m_filterOn || CheckFilter()) return true;
    // After a rejected record the search goes on one at a time. A 0 must become 1 here, or the
    // same record would be tested forever.
    n = n < 0 ? -1 : 1;
  }
}

bool CTblWnd::CheckFilter() {
  if (!m_filterOn) return true;
  // A filter that fails to run rejects: from then on no record passes
  // until the filter is changed, never every record.
  CValue result;
  bool ok;
  {
    wreg::CurBaseScope current(m_pTable);
    ok = EvalCode(m_filterCode, &result);
  }
  return ok && result.Deref().GetLogical();
}

// The text is compiled into a local first, so one that does not compile leaves the old filter in
// force. The rows already loaded stay until the next reload.
bool CTblWnd::SetFilter(const std::string& text) {
  if (text.empty()) {
    m_filterText.clear();
    m_filterCode = CCodeArray();
    m_filterOn = false;
    return true;
  }
  CCodeArray code;
  if (!EvalCompile(text, code)) return false;
  m_filterCode = std::move(code);
  m_filterText = text;
  m_filterOn = true;
  return true;
}

// Appends up to n rows, going on from where the base stands. That must be the last row's record,
// as MoveDown and PageDown see to, or rows already listed would be added again. An empty list
// starts from the beginning of its scope.
int CTblWnd::LoadMoreRows(int n) {
  if (n <= 0 || !m_pTable || !m_rowsLoaded || tblwnd::Printing()) return 0;
  CDbTable& base = *m_pTable;
  bool found;
  if (!m_rows.empty()) {
    found = SkipRecords(1);
  } else if (m_keyScope) {
    found = base.SeekValue(&m_scopeKey) && SkipRecords(0);
  } else {
    base.GoTop();
    found = !base.IsEof() && SkipRecords(0);
  }
  int appended = 0;
  while (found) {
    if (AppendCurrentRecord(false) && ++appended >= n) break;
    found = SkipRecords(1);
  }
  // Appending advanced the current row; from an empty list, 3 new rows leave it at 3, which
  // becomes 2 here. The base is then put back to match it.
  if (!m_rows.empty()) {
    m_curRow = std::clamp(m_curRow, 0, RowCount() - 1);
    base.GoTo(Row(m_curRow).m_recNo);
  }
  if (appended > 0) m_statusUpdate = true;
  return appended;
}

// Moves the base to the current row, and with a shared base also drops a row whose record has been
// deleted and loads up to loadMore further rows. Returns how many were loaded.
int CTblWnd::GoToCurrentRecord(int loadMore) {
  if (!m_pTable) return 0;
  CDbTable& base = *m_pTable;
  int loaded = 0;
  if (!m_rows.empty()) {
    m_curRow = std::clamp(m_curRow, 0, RowCount() - 1);
    base.GoTo(Row(m_curRow).m_recNo, true);
  }
  if (m_rowsLoaded && !tblwnd::Printing() && !m_rowLoopRunning && !m_recordCheckRunning) {
    // Keeps a nested call from starting the same check again while rows are being dropped or
    // loaded.
    m_recordCheckRunning = true;
    if (base.m_shared && !m_rows.empty() && !m_showDeleted && base.IsDeleted()) {
      m_blockCount = 0;
      DropCurrentRows();
      if (m_pGrid) m_pGrid->PostViewCommand(plat::kCmdGridRelayout);
    }
    if (loadMore != 0 && base.m_shared) loaded = LoadMoreRows(loadMore);
    m_recordCheckRunning = false;
  }
  CViewHandler* view = View();
  if (view && view->m_lastToldRow != m_curRow) {
    // Noted before the call, so that a move back to the same row inside RowChanged does not tell
    // it twice. Reload sets it to -1 to have the row told afresh.
    view->m_lastToldRow = m_curRow;
    view->RowChanged();
  }
  if (loaded > 0 && m_pGrid) m_pGrid->PostViewCommand(plat::kCmdGridRelayout);
  return loaded;
}

// False means only that the view turned the record down; the reading loops then go on with the
// next one.
bool CTblWnd::AppendCurrentRecord(bool reformat) {
  CViewHandler* view = View();
  if (view && !view->AcceptRecord()) return false;
  m_rows.emplace_back(static_cast<int>(m_pTable ? m_pTable->GetRecNo() : 0));
  ++m_curRow;
  if (m_hasSums) UpdateTotals(1, reformat, false);
  return true;
}

// Adds at most one row a call and returns whether there is more to do. While the user edits or the
// grid is busy it does nothing and returns the flag unchanged, so the loading resumes later.
bool CTblWnd::LoadIdleRecord() {
  if (!m_idleLoading || !m_rowsLoaded || m_editing || m_kind != 2 || !m_pTable ||
      (m_pGrid && m_pGrid->IsBusy()))
    return m_idleLoading;
  if (m_rows.empty()) {
    m_idleLoading = false;
    return false;
  }
  CDbTable& base = *m_pTable;
  const int saved = std::clamp(m_curRow, 0, RowCount() - 1);
  // The last row is made current for a moment, since reading goes on from its record; the user's
  // row and the base's place are restored below.
  m_curRow = RowCount() - 1;
  base.GoTo(Row(m_curRow).m_recNo);
  m_idleLoading = SkipRecords(1);
  const bool appended = m_idleLoading && AppendCurrentRecord(true);
  m_curRow = saved;
  base.GoTo(Row(saved).m_recNo);
  if (appended && m_pGrid) {
    m_pGrid->GrowScrollRange();
    if (m_footShown && m_hasSums) m_pGrid->InvalidateFooter();
  }
  m_statusUpdate = true;
  return m_idleLoading;
}

bool CTblWnd::RowFitsScope(bool checkBaseFilter) {
  if (!m_pTable) return true;
  if (checkBaseFilter && m_pTable->m_filterOn && !m_pTable->FilterAccepts()) return false;
  return !m_keyScope || m_pTable->KeyMatchesValue(&m_scopeKey);
}

// Adds the listed rows as one block at the end, leaving out those whose record lies outside the
// key scope. Returns whether any was added.
bool CTblWnd::AppendRecords(const std::vector<CRowEntry>& list) {
  m_blockCount = 0;
  const bool wasAdding = m_addingRows;
  m_addingRows = true;
  int first = -1;
  for (const CRowEntry& entry : list) {
    if (m_rowsAreRecords && m_pTable) m_pTable->GoTo(entry.m_recNo);
    if (!RowFitsScope(false)) continue;
    m_rows.push_back(entry);
    m_rows.back().m_selected = 0;
    if (first < 0) first = RowCount() - 1;
    // With 10 rows before, the first new row is 10 and the second 11; UpdateTotals needs the row
    // just added to be the current one.
    m_curRow = first + m_blockCount;
    ++m_blockCount;
    UpdateTotals(1, true, false);
  }
  const bool any = first >= 0;
  if (any) {
    // ReorderCurrentRows finds the block by its first row and m_blockCount, so the count is
    // cleared only afterwards.
    m_curRow = first;
    ReorderCurrentRows();
    m_modified = true;
  }
  m_blockCount = 0;
  m_addingRows = wasAdding;
  if (m_pGrid) {
    m_pGrid->NotifyResized();
    m_pGrid->InvalidateRowsFrom(0);
  }
  Refresh(false, false);
  m_keepPosition = true;
  return any;
}
