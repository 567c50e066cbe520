// Tree levels of a table window: going into a node and out again, the
// caption and row numbers inside a level, and the level stack of a walk.
#include <algorithm>

#include "db/DbTable.h"
#include "db/TreeSource.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

// The elements of a level path entry.
constexpr int kEntryKey = 0;
constexpr int kEntryRow = 1;
constexpr int kEntryColumn = 2;
constexpr int kEntryCaption = 3;
constexpr int kEntryTop = 4;
// Elements 4 and 5 exist only in entries made while the window has a grid, so code that reads them
// first checks the array size or tests the item for null.
constexpr int kEntryKeepTop = 5;

}  // namespace

// The one entry serves twice. As the start value of Reload it holds the node's key and row 0;
// after that its key and row are overwritten with those of the level just left, which is what
// LeaveChildLevel needs to come back.
bool CTblWnd::EnterChildLevel() {
  if (!m_tree || m_rows.empty() || !m_pTable || !m_pTable->m_pTreeSource) return false;
  CTreeSource& tree = *m_pTable->m_pTreeSource;
  // Puts the base on the current row's record, since the node calls below take no row and answer
  // for the record the base stands on.
  SetCurrentRow(m_curRow);
  if (!tree.IsGroup()) return false;
  CValue entry;
  entry.MakeArray(m_pGrid ? 6 : 4);
  *entry.ArrayItem(kEntryKey) = CValue(tree.GetNodeKey());
  *entry.ArrayItem(kEntryRow) = CValue(0);
  *entry.ArrayItem(kEntryColumn) = CValue(m_curCol);
  *entry.ArrayItem(kEntryCaption) = CValue(plat::TrimRight(tree.GetDisplayText()));
  if (m_pGrid) {
    *entry.ArrayItem(kEntryTop) = CValue(m_pGrid->GetTopRow());
    *entry.ArrayItem(kEntryKeepTop) = CValue(false);
  }
  // Both are saved here because Reload rewrites the scope key and the current row.
  CValue oldKey(m_scopeKey);
  const int oldRow = m_curRow;
  if (!Reload(&entry, false, false)) return false;
  *entry.ArrayItem(kEntryKey) = oldKey;
  *entry.ArrayItem(kEntryRow) = CValue(oldRow);
  // Pushed only after Reload succeeded, so a refused entry leaves the path as it was.
  m_levelPath.push_back(std::move(entry));
  return true;
}

bool CTblWnd::LeaveChildLevel() {
  if (m_levelPath.empty()) return false;
  CValue entry = std::move(m_levelPath.back());
  m_levelPath.pop_back();
  // On the way back the old top row is wanted too; on the way in this element was false. A
  // four-element entry has no such item.
  if (CValue* keep = entry.ArrayItem(kEntryKeepTop)) *keep = CValue(true);
  return Reload(&entry, false, false);
}

bool CTblWnd::GoIn() {
  if (m_tree && EnterChildLevel()) return true;
  return CWndBase::GoIn();
}

bool CTblWnd::GoOut() {
  if (m_tree && !m_levelPath.empty()) return LeaveChildLevel();
  return CWndBase::GoOut();
}

bool CTblWnd::GetCaption(std::string& out, int flag) {
  if (flag && m_tree && !m_levelPath.empty())
    if (const CValue* caption = m_levelPath.back().ArrayItem(kEntryCaption))
      out = caption->Deref().String();
  return CWndBase::GetCaption(out, flag);
}

// Each level gives the row it was entered from, counted from 1. Entered from rows 2 and 0, row 4
// reads "3.1.5", and with fromDepth 1 it reads "1.5". A negative row means the current one.
void CTblWnd::GetRowNumberText(std::string& out, int row, int fromDepth) {
  out.clear();
  const int count = static_cast<int>(m_levelPath.size());
  for (int i = std::clamp(fromDepth, 0, count); i < count; ++i) {
    const CValue* parent = m_levelPath[static_cast<std::size_t>(i)].ArrayItem(kEntryRow);
    out += std::to_string((parent ? parent->Deref().GetInt() : 0) + 1);
    out += '.';
  }
  if (row < 0) row = m_curRow;
  out += plat::TrimLeft(plat::FormatNumber(row + 1, 6, 0));
}

CLevelState CTblWnd::CurrentLevel() const {
  CLevelState s;
  s.m_scopeKey = m_scopeKey;
  s.m_rows = m_rows;
  s.m_sumColumns = m_sumColumns;
  s.m_totals = m_totals;
  s.m_selTotals = m_selTotals;
  s.m_remembered = m_remembered;
  s.m_levelPath = m_levelPath;
  s.m_curRow = m_curRow;
  s.m_selCount = m_selCount;
  s.m_keyScope = m_keyScope;
  return s;
}

// The current row is not taken over here: PopLevel sets it through SetCurrentRow, which also moves
// the base. The current column is not part of the state at all.
void CTblWnd::TakeLevel(const CLevelState& s) {
  m_scopeKey = CValue();
  m_scopeKey.Assign(s.m_scopeKey);
  m_rows = s.m_rows;
  m_sumColumns = s.m_sumColumns;
  m_hasSums = !m_sumColumns.empty();
  m_totals = s.m_totals;
  m_selTotals = s.m_selTotals;
  m_remembered = s.m_remembered;
  m_levelPath = s.m_levelPath;
  m_selCount = s.m_selCount;
  m_keyScope = s.m_keyScope;
}

void CTblWnd::PushLevel() { m_levels.push_back(CurrentLevel()); }

void CTblWnd::PopLevel() {
  if (m_levels.empty()) return;
  CLevelState top = std::move(m_levels.back());
  m_levels.pop_back();
  // The rows must be back before SetCurrentRow, which checks the row number against them.
  TakeLevel(top);
  SetCurrentRow(top.m_curRow);
  m_endOfRows = false;
  UpdateTotals(5);
}
