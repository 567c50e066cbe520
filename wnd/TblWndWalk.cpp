// Print walks of a table window: the walk over its rows, down the tree
// levels, through the inner and additional windows' rows, its saved states
// and the cells of the window it stands in.
//
// What a walk keeps true:
// - Every step either moves on inside a window or advances the master, so
//   a walk always ends: a child level that cannot be entered counts as a
//   leaf, so does a node that leads back to a level above (data that form
//   a loop), and a row whose inner window does not open never pops a level.
// - In_Nxt and In_Dop mirror the inside flags.
// - Saving a state leaves the walk as it was.
#include <algorithm>

#include "app/SystemApp.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TreeSource.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

bool IsTableWindow(const CWndBase* w) { return w && (w->m_kind == 2 || w->m_kind == 3); }

// Clears what a window keeps of a walk of its own, so that it is walked as
// a plain list when another window's walk goes through it.
void AsPlainList(CTblWnd& w) {
  w.m_printInner = w.m_treeWalk = w.m_addActive = false;
  w.m_insideInner = w.m_insideAdd = false;
  w.m_selectedRows.clear();
  w.m_iterIndex = -1;
}

}  // namespace

bool CTblWnd::Build(bool start) {
  if (start) return StartWalk();
  if (m_endOfRows) return false;
  bool advance = true;
  if (m_addActive && m_pAddWnd)
    advance = WalkStepAdditional();
  else if (m_treeWalk || m_printInner)
    advance = WalkStepInner();
  if (advance) AdvanceWalk();
  return !m_endOfRows;
}

bool CTblWnd::StartWalk() {
  m_insideInner = m_insideAdd = false;
  m_levels.clear();
  m_savedStates.clear();
  SetSysVarLogical(SysVar::In_Nxt, false);
  SetSysVarLogical(SysVar::In_Dop, false);
  m_printInner = SysVarLogical(SysVar::Print_Nxt);
  m_tableWidth = GetTableWidth();
  m_pInnerWnd = nullptr;
  if (m_printInner) {
    m_printInner = false;
    if (OpenLinked() && m_pChild) {
      CWndBase* opened = m_pChild;
      CTblWnd* inner = IsTableWindow(opened) ? dynamic_cast<CTblWnd*>(opened) : nullptr;
      if (inner) {
        m_printInner = true;
        m_pInnerWnd = inner;
        m_tableWidth = std::max(m_tableWidth, inner->GetTableWidth());
      }
      opened->Close();
      if (inner) AsPlainList(*inner);
    }
  }
  m_addActive = false;
  CWndBase* add = m_addWndNumber != 0 && m_addWndNumber != m_number && g_pSystemApp
                      ? g_pSystemApp->GetWindow(m_addWndNumber)
                      : nullptr;
  if (add && add->Open(this, false, nullptr, false)) {
    CTblWnd* table = IsTableWindow(add) ? dynamic_cast<CTblWnd*>(add) : nullptr;
    add->Close();
    if (table) {
      m_addActive = true;
      m_pAddWnd = table;
      AsPlainList(*table);
    }
  }
  if (!m_addActive) {
    m_addWndNumber = 0;
    m_pAddWnd = nullptr;
  }
  SetSysVarLogical(SysVar::Print_Nxt, m_printInner);
  m_treeWalk = SysVarLogical(SysVar::Is_Tree) && m_tree;
  SetSysVarLogical(SysVar::Is_Tree, m_treeWalk);
  SetCurrentRow(0);
  m_endOfRows = m_rows.empty();
  m_selectedRows.clear();
  m_iterIndex = -1;
  if (m_selCount != 0) {
    for (int r = 0; r < RowCount(); ++r)
      if (Row(r).m_selected) m_selectedRows.push_back(r);
    if (!m_selectedRows.empty()) {
      m_iterIndex = 0;
      SetCurrentRow(m_selectedRows.front());
    }
  }
  SaveLevel(1);
  return !m_rows.empty();
}

void CTblWnd::AdvanceWalk() {
  if (!m_selectedRows.empty()) {
    ++m_iterIndex;
    if (m_iterIndex >= static_cast<int>(m_selectedRows.size()))
      m_endOfRows = true;
    else
      SetCurrentRow(m_selectedRows[static_cast<std::size_t>(m_iterIndex)]);
  } else if (!MoveDown()) {
    m_endOfRows = true;
  }
}

void CTblWnd::CloseWalkWindow(CTblWnd*& window, bool& inside) {
  if (window && window->m_open) window->Close();
  inside = false;
}

bool CTblWnd::WalkStepAdditional() {
  CTblWnd& add = *m_pAddWnd;
  if (!m_insideAdd) {
    CWndBase* caller = m_insideInner && m_pInnerWnd ? static_cast<CWndBase*>(m_pInnerWnd) : this;
    if (add.Open(caller, false, nullptr, false)) {
      if (add.GetRowCount() > 0) {
        m_insideAdd = true;
        SetSysVarLogical(SysVar::In_Dop, true);
        return false;
      }
      add.Close();
    }
    return WalkStepInner();
  }
  if (add.Build(false)) return false;
  CloseWalkWindow(m_pAddWnd, m_insideAdd);
  SetSysVarLogical(SysVar::In_Dop, false);
  return WalkStepInner();
}

bool CTblWnd::WalkStepInner() {
  if (m_insideInner) {
    if (m_pInnerWnd && m_pInnerWnd->m_open && m_pInnerWnd->Build(false)) return false;
    CloseWalkWindow(m_pInnerWnd, m_insideInner);
    SetSysVarLogical(SysVar::In_Nxt, false);
    return m_treeWalk ? NextTreeRow() : true;
  }
  if (m_treeWalk && !m_rows.empty() && m_pTable && m_pTable->m_pTreeSource) {
    SetCurrentRow(m_curRow);
    CTreeSource& tree = *m_pTable->m_pTreeSource;
    if (tree.IsGroup() && !LeadsBack(tree.GetNodeKey())) {
      PushLevel();
      if (EnterChildLevel()) {
        if (!m_rows.empty()) return false;
        return NextTreeRow();
      }
      // A child level that cannot be entered: the node is walked as a leaf.
      PopLevel();
    }
  }
  if (m_printInner && m_pInnerWnd) {
    // A row whose inner window does not open takes no part; the walk goes
    // on from this row, never back to the node above.
    if (!OpenLinked() || m_pChild != m_pInnerWnd) return m_treeWalk ? NextTreeRow() : true;
    if (m_pInnerWnd->GetRowCount() > 0) {
      m_insideInner = true;
      SetSysVarLogical(SysVar::In_Nxt, true);
      return false;
    }
    m_pInnerWnd->Close();
  }
  return m_treeWalk ? NextTreeRow() : true;
}

bool CTblWnd::LeadsBack(std::string_view node) const {
  // A node whose key is the level's own or an outer level's would lead the
  // walk round and round: data that form a loop.
  const std::string_view key = plat::TrimRight(node);
  auto same = [&](const CValue& v) {
    const CValue& d = v.Deref();
    return d.IsText() && plat::TrimRight(d.TextView()) == key;
  };
  if (same(m_scopeKey)) return true;
  for (const CValue& level : m_levelPath)
    if (const CValue* k = level.ArrayItem(0); k && same(*k)) return true;
  return false;
}

bool CTblWnd::NextTreeRow() {
  while (!m_levels.empty()) {
    if (MoveDown()) return false;
    PopLevel();
  }
  return true;
}

void CTblWnd::FirstIterRow() {
  if (!m_savedStates.empty()) {
    const CWndState& first = m_savedStates.front();
    m_iterIndex = static_cast<std::int16_t>(first.m_iterIndex);
    if (!m_selectedRows.empty() && m_iterIndex >= 0 &&
        m_iterIndex < static_cast<int>(m_selectedRows.size()))
      SetCurrentRow(m_selectedRows[static_cast<std::size_t>(m_iterIndex)]);
    else
      SetCurrentRow(first.m_curRow);
  } else {
    // Without a walk begun, the selection as it stands now.
    m_selectedRows.clear();
    m_iterIndex = -1;
    for (int r = 0; m_selCount != 0 && r < RowCount(); ++r)
      if (Row(r).m_selected) m_selectedRows.push_back(r);
    if (!m_selectedRows.empty()) m_iterIndex = 0;
    SetCurrentRow(m_selectedRows.empty() ? 0 : m_selectedRows.front());
  }
  m_endOfRows = m_rows.empty();
}

bool CTblWnd::NextIterRow() {
  if (m_endOfRows) return false;
  if (m_treeWalk && !NextTreeRow()) return true;
  AdvanceWalk();
  return !m_endOfRows;
}

void CTblWnd::SaveState(CWndState& out) {
  out.m_iterIndex = m_iterIndex;
  out.m_insideInner = m_insideInner;
  out.m_insideAdd = m_insideAdd;
  out.m_curRow = m_curRow;
  out.m_selCount = m_selCount;
  out.m_levels = m_levels;
  // The current level goes into the copy only: the walk's own stack stays.
  if (m_treeWalk) out.m_levels.push_back(CurrentLevel());
  out.m_innerRow = m_insideInner && m_pInnerWnd ? m_pInnerWnd->m_curRow : -1;
  out.m_addRow = m_insideAdd && m_pAddWnd ? m_pAddWnd->m_curRow : -1;
}

void CTblWnd::RestoreState(const CWndState& in) {
  if (m_pAddWnd && m_pAddWnd->m_open) m_pAddWnd->Close();
  if (m_pInnerWnd && m_pInnerWnd->m_open) m_pInnerWnd->Close();
  m_insideAdd = in.m_insideAdd != 0;
  m_insideInner = in.m_insideInner != 0;
  m_levels = in.m_levels;
  if (!m_levels.empty()) {
    const CLevelState top = m_levels.back();
    TakeLevel(top);
    SetCurrentRow(top.m_curRow);
    if (m_insideInner) EnterChildLevel();
    m_levels.pop_back();
    UpdateTotals(5);
  }
  m_iterIndex = static_cast<std::int16_t>(in.m_iterIndex);
  m_selCount = in.m_selCount;
  int row = in.m_curRow;
  if (!m_selectedRows.empty() && m_iterIndex >= 0 &&
      m_iterIndex < static_cast<int>(m_selectedRows.size()))
    row = m_selectedRows[static_cast<std::size_t>(m_iterIndex)];
  SetCurrentRow(row);
  // A window that does not open again cannot be stood in.
  if (m_insideInner) {
    if (m_pInnerWnd && OpenLinked() && m_pChild == m_pInnerWnd)
      m_pInnerWnd->SetCurrentRow(in.m_innerRow);
    else
      m_insideInner = false;
  }
  if (m_insideAdd) {
    CWndBase* caller = m_insideInner ? static_cast<CWndBase*>(m_pInnerWnd) : this;
    if (m_pAddWnd && m_pAddWnd->Open(caller, false, nullptr, false))
      m_pAddWnd->SetCurrentRow(in.m_addRow);
    else
      m_insideAdd = false;
  }
  SetSysVarLogical(SysVar::In_Nxt, m_insideInner);
  SetSysVarLogical(SysVar::In_Dop, m_insideAdd);
  m_endOfRows = m_rows.empty();
}

int CTblWnd::SaveLevel(int n) {
  const int next = static_cast<int>(m_savedStates.size()) + 1;
  if (n != next) return next;
  CWndState state;
  SaveState(state);
  m_savedStates.push_back(std::move(state));
  return n;
}

void CTblWnd::RestoreLevel(int n) {
  if (n < 1 || n > static_cast<int>(m_savedStates.size())) return;
  const CWndState state = m_savedStates[static_cast<std::size_t>(n - 1)];
  RestoreState(state);
}

void CTblWnd::ClearLevels() {
  m_savedStates.clear();
  m_levels.clear();
}

void CTblWnd::GetCellText(std::string& out, int column, bool step, bool visibleOrdinal) {
  CTblWnd& source = *TotalsSource();
  out.clear();
  const int count = source.GetColumnCount();
  if (!source.m_endOfRows && !source.m_rows.empty() && column < count) {
    int c = column < 0 ? source.m_curCol : visibleOrdinal ? source.VisibleToColumn(column) : column;
    c = std::clamp(c, 0, count - 1);
    source.SetCurrentRow(source.m_curRow);
    source.m_columns[static_cast<std::size_t>(c)].GetDisplayText(&out);
  }
  if (step) Build(false);
}

int CTblWnd::GetCellValue(CValue& out, int column, bool visibleOrdinal) {
  CTblWnd& source = *TotalsSource();
  const int count = source.GetColumnCount();
  if (column < 0) column = source.m_curCol;
  else if (visibleOrdinal) column = source.VisibleToColumn(column);
  out.Clear();
  if (source.m_endOfRows || source.m_rows.empty() || column >= count) {
    out.Blank();
    return column;
  }
  source.GetColumnValue(out, column);
  if (out.Deref().Type() == VT_MEMO) {
    const std::string text = out.Deref().String();
    out.Clear();
    out.SetText(std::string_view(text));
  }
  return column;
}
