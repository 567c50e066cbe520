// Moving the current cell, the pages, column ordinals, the frame's size and
// the window's menu.
#include <algorithm>

#include "core/Fonts.h"
#include "platform/DrawFlags.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kScreenPixelsPerInch = 96;

}  // namespace

// Any index may be asked about; one outside the columns is simply not shown, so callers need no
// range check.
bool CTblWnd::ColumnShown(int column) const {
  if (column < 0 || column >= GetColumnCount()) return false;
  const CColumn& c = m_columns[static_cast<std::size_t>(column)];
  return c.m_included && !c.m_hidden;
}

bool CTblWnd::MoveRight() {
  for (int c = m_curCol + 1; c < GetColumnCount(); ++c)
    if (ColumnShown(c)) {
      m_curCol = c;
      return true;
    }
  return false;
}

// Stops at the first enterable column, so the leading columns before it cannot be reached this
// way. A current column past the end counts as just behind the last one.
bool CTblWnd::MoveLeft() {
  for (int c = std::min<int>(m_curCol, GetColumnCount()) - 1; c >= m_firstEnterable; --c)
    if (ColumnShown(c)) {
      m_curCol = c;
      return true;
    }
  return false;
}

void CTblWnd::GoLineStart() {
  while (MoveLeft()) {
  }
}

void CTblWnd::GoLineEnd() {
  while (MoveRight()) {
  }
}

// A row out of range on either side goes to the last row: with 10 rows both -1 and 12 give 9.
// Returns the row that was current before, and moves the base along.
int CTblWnd::SetCurrentRow(int row) {
  const int previous = m_curRow;
  if (m_rows.empty()) {
    m_curRow = 0;
  } else {
    m_curRow = row < 0 || row >= RowCount() ? RowCount() - 1 : row;
  }
  GoToCurrentRecord(0);
  return previous;
}

bool CTblWnd::MoveUp() {
  // Without this test row -1 would be asked for, and SetCurrentRow would jump to the last row.
  if (m_curRow <= 0) return false;
  SetCurrentRow(m_curRow - 1);
  return true;
}

bool CTblWnd::MoveDown() {
  if (m_rows.empty()) return false;
  if (m_curRow < RowCount() - 1) {
    SetCurrentRow(m_curRow + 1);
    return true;
  }
  // On the last row a shared base may have grown: the row loaded stays
  // below, and the next move goes onto it.
  const int row = m_curRow;
  // Loading moves the current row onto the appended one, which is why the row saved above is set
  // again afterwards.
  if (GoToCurrentRecord(1) == 0) return false;
  SetCurrentRow(row);
  return true;
}

void CTblWnd::GoFirstRow() { SetCurrentRow(0); }

void CTblWnd::GoLastRow() { SetCurrentRow(RowCount() - 1); }

// With 10 visible rows and top row 20, the cursor goes from 25 to 29, the bottom of the page, and
// from 29 to 38, so that pages overlap. When the rows end first, the shortfall is asked of the
// base: if row 24 is the last, 5 more rows.
void CTblWnd::PageDown() {
  if (!m_pGrid) return;
  const int v = m_pGrid->GetVisibleRows();
  const int b = m_pGrid->GetTopRow() + v - 1;
  const int c = RowCount() - 1;
  int asked = 0;
  if (m_curRow < b) {
    m_curRow = std::min(c, b);
    if (c < b) asked = b - c;
  } else if (!m_rows.empty()) {
    m_curRow = std::min(c, b + v - 1);
    if (m_curRow == c) asked = v - 1;
  }
  // With no rows the minimum above came out as -1.
  if (m_curRow < 0) m_curRow = 0;
  GoToCurrentRecord(asked);
}

// With top row 20 and 10 visible rows, the cursor goes from 25 to 20, and from 20 to 11.
void CTblWnd::PageUp() {
  if (!m_pGrid) return;
  const int t = m_pGrid->GetTopRow();
  const int v = m_pGrid->GetVisibleRows();
  if (m_curRow > t)
    m_curRow = std::max(t, 0);
  else
    m_curRow = std::max(m_curRow - (v - 1), 0);
  GoToCurrentRecord(0);
}

// A column that is not shown keeps its element, left unfilled, so positions in the array stay
// column indexes.
void CTblWnd::GetRowValues(CValue& out) {
  const int count = GetColumnCount();
  CValueArray values(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c)
    if (ColumnShown(c)) GetColumnValue(values[static_cast<std::size_t>(c)], c);
  out.Clear();
  out = CValue(values);
}

int CTblWnd::ColumnToVisible(int column) const {
  return column > 0 && column < GetColumnCount() ? column : 0;
}

// Counts shown columns only: with columns 0, 2 and 3 shown, ordinal 1 gives 2. An ordinal too
// large gives the last column, shown or not.
int CTblWnd::VisibleToColumn(int ordinal) const {
  int k = 0;
  for (int c = 0; c < GetColumnCount(); ++c)
    if (ColumnShown(c) && k++ == ordinal) return c;
  return GetColumnCount() - 1;
}

int CTblWnd::FindColumn(std::string_view name) const {
  for (int c = 0; c < GetColumnCount(); ++c)
    if (m_columns[static_cast<std::size_t>(c)].MatchName(name)) return c;
  // An unknown name gives the current column, so the result alone does not tell whether the name
  // was found.
  return m_curCol;
}

void CTblWnd::GetContentRect(plat::Rect& out) {
  out = plat::Rect();
  if (m_pGrid) out = m_pGrid->GetContentRect();
}

// No rows still take the height of one, and the total is at least twice head plus foot: with both
// 20 high and rows of 16, an empty table gets 80, not 56. The width is set in either mode.
void CTblWnd::CalcFrameRect(plat::Rect& rect) {
  if (!m_widthOnlyAutosize) {
    const int head = m_headShown ? m_headHeight : 0;
    const int foot = m_footShown ? m_footHeight : 0;
    int bottom = rect.top + head + foot + std::max(RowCount(), 1) * m_rowHeight;
    bottom = std::max(bottom, rect.top + 2 * (head + foot));
    if (!m_footShown) ++bottom;
    rect.bottom = bottom;
  }
  int width = 0;
  for (const CColumn& c : m_columns) width += c.GetCellWidth(nullptr);
  rect.right = rect.left + width + 1;
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

void CTblWnd::Refresh(bool redrawNow, bool applyFont) {
  if (!m_pGrid) return;
  if (applyFont) {
    plat::LogFont font;
    TextToFont(m_fontText, font);
    FontHeightToTenthPoints(font, kScreenPixelsPerInch);
    m_pGrid->SetViewFont(font);
  }
  m_pGrid->EnsureVisible();
  if (redrawNow) m_pGrid->RedrawNow();
  CWndBase::Refresh(redrawNow, applyFont);
}

void CTblWnd::ShowWindowMenu() {
  if (m_windowMenu != 0) ShowPopupMenu(m_windowMenu);
}

void CTblWnd::OnPopupCommand(int id) { MenuCommand(id, false); }
