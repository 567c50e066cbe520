// The hit test, the mouse with its border drags, the keys and the current
// cell.
#include <algorithm>

#include "core/Units.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "platform/Ui.h"
#include "wnd/TblView.h"

namespace {

// A border is caught up to about this many dots to either side.
constexpr int kTolerance = 4;

// Kinds 1, 4 and 5 are cell edge, left margin and right margin: their line stands upright and
// moves along x. The others move along y.
bool IsVerticalDrag(int kind) { return kind == 1 || kind == 4 || kind == 5; }

}  // namespace

// Takes client coordinates and adds the scroll offset. Kind tells the border caught: 1 a cell's
// right edge, 2 to 5 the top, bottom, left and right margins, 6 a row's lower edge. Row is -1
// above the rows' area, -3 below it and -2 where no row lies; cell is -1 left of the margin, -3
// right of it and -2 behind the last cell.
CBlankHit CBlankView::HitTest(int x, int y) {
  CBlankHit hit;
  if (!m_pWnd || !m_pWidget) return hit;
  plat::ISurface& dc = m_pWidget->ScreenSurface();
  GetPageRect(dc);
  const int px = x + m_pWidget->ScrollX();
  const int py = y + m_pWidget->ScrollY();
  const plat::Rect& m = m_marginRect;
  // Margins are tested before rows and cells, so a margin wins where a cell edge lies close to it.
  if (IsWithin(px, m.left, kTolerance)) { hit.kind = 4; return hit; }
  if (IsWithin(px, m.right, kTolerance)) { hit.kind = 5; return hit; }
  if (IsWithin(py, m.top, kTolerance)) { hit.kind = 2; return hit; }
  if (IsWithin(py, m.bottom, kTolerance)) { hit.kind = 3; return hit; }
  if (py < m.top) { hit.row = -1; return hit; }
  if (py > m.bottom) { hit.row = -3; return hit; }
  int top = m.top;
  hit.row = -2;
  for (int i = 0; i < static_cast<int>(m_pWnd->m_rows.size()); ++i) {
    CBlankRow& row = m_pWnd->m_rows[static_cast<std::size_t>(i)];
    const int bottom = top + row.GetHeightDP(dc);
    // A row's lower edge is caught only outside the left and right margins, so within the form a
    // click near it still picks a cell. The test precedes the one for the row itself.
    if ((px < m.left || px > m.right) && IsWithin(py, bottom, kTolerance)) {
      hit.kind = 6;
      // The border is the fixed side of the drag: the row's top here, the cell's left edge below.
      // OnLButtonUp takes the new size as the distance from it.
      hit.border = top;
      hit.row = i;
      return hit;
    }
    if (py >= top && py < bottom) {
      hit.row = i;
      if (px < m.left) { hit.cell = -1; return hit; }
      if (px > m.right) { hit.cell = -3; return hit; }
      int sum = 0;
      int left = m.left;
      hit.cell = -2;
      for (int c = 0; c < static_cast<int>(row.m_cells.size()); ++c) {
        const CBlankCell& cell = row.m_cells[static_cast<std::size_t>(c)];
        sum += cell.m_width;
        const int edge = m.left + MulDiv(sum, dc.DpiX(), 2540);
        // The edge of a row-end cell can't be dragged.
        if (!cell.IsRowEnd() && IsWithin(px, edge, kTolerance)) {
          hit.kind = 1;
          hit.border = left;
          hit.cell = c;
          return hit;
        }
        if (px < edge) { hit.cell = c; return hit; }
        left = edge;
      }
      return hit;
    }
    top = bottom;
  }
  return hit;
}

// Works in sheet coordinates and picks the limit by m_dragKind. A margin can't cross the opposite
// one, and a cell or row can't turn negative: with its left edge at 200, a pointer at 150 gives
// 200, so width 0.
void CBlankView::ClampDrag(int& x, int& y) const {
  switch (m_dragKind) {
    case 1: x = std::max(x, m_dragBase); break;
    case 2: y = std::min(y, m_printRect.bottom); break;
    case 3: y = std::max(y, m_printRect.top); break;
    case 4: x = std::min(x, m_printRect.right); break;
    case 5: x = std::max(x, m_printRect.left); break;
    case 6: y = std::max(y, m_dragBase); break;
    default: break;
  }
}

void CBlankView::OnLButtonDown(int x, int y, bool shift) {
  if (!m_pWnd || !m_pWidget) return;
  CBlankWnd& w = *m_pWnd;
  // An open edit is closed before the hit test reads the rows.
  w.EndEdit();
  const CBlankHit hit = HitTest(x, y);
  // In a read-only form a border starts no drag, and the click goes on to choose a cell if it lies
  // in a row.
  if (hit.kind != 0 && !w.m_readOnly) {
    m_dragKind = hit.kind;
    m_dragBase = hit.border;
    m_dragRow = hit.row;
    m_dragCell = hit.cell;
    m_dragX = x;
    m_dragY = y;
    m_pWidget->ShowDragLine(IsVerticalDrag(hit.kind), IsVerticalDrag(hit.kind) ? x : y);
    return;
  }
  if (hit.row < 0 || hit.row >= static_cast<int>(w.m_rows.size())) return;
  CBlankRow& row = w.m_rows[static_cast<std::size_t>(hit.row)];
  // A row's edge carries no cell, so it counts as left of the row and leads to the first cell. A
  // click behind the last cell leads to the last one.
  int cell = hit.kind == 6 ? -1 : hit.cell;
  if (cell == -2)
    cell = static_cast<int>(row.m_cells.size()) - 1;
  else if (cell < 0)
    cell = 0;
  // The selection starts while m_curRow and m_curCol still name the old cell, so this must stay
  // above their change.
  if (shift && !w.m_cellSelection) w.StartCellSelection();
  if (hit.row == w.m_curRow && cell == w.m_curCol) return;
  w.m_curRow = hit.row;
  w.m_curCol = cell;
  row.m_curCell = static_cast<std::int16_t>(cell);
  UpdateCurrentCell(hit.row, cell);
  if (w.m_cellSelection)
    w.SelectCurrentCell();
  else
    w.ClearCellSelection();
}

void CBlankView::OnMouseMove(int x, int y) {
  if (!m_pWnd || !m_pWidget) return;
  if (m_dragKind == 0) {
    const int kind = m_pWnd->m_readOnly ? 0 : HitTest(x, y).kind;
    m_pWidget->SetCursorShape(kind == 0 ? kCursorArrow
                              : IsVerticalDrag(kind) ? kCursorSizeWE
                                                     : kCursorSizeNS);
    return;
  }
  const int sx = m_pWidget->ScrollX();
  const int sy = m_pWidget->ScrollY();
  int px = x + sx;
  int py = y + sy;
  // The limits are in sheet coordinates, so the scroll offset is added before clamping and taken
  // off again for the line on the screen.
  ClampDrag(px, py);
  m_dragX = px - sx;
  m_dragY = py - sy;
  m_pWidget->ShowDragLine(IsVerticalDrag(m_dragKind),
                          IsVerticalDrag(m_dragKind) ? m_dragX : m_dragY);
}

void CBlankView::OnLButtonUp(int x, int y) {
  if (!m_pWnd || !m_pWidget || m_dragKind == 0) return;
  CBlankWnd& w = *m_pWnd;
  const int kind = m_dragKind;
  m_dragKind = 0;
  m_pWidget->HideDragLine();
  plat::ISurface& dc = m_pWidget->ScreenSurface();
  GetPageRect(dc);
  int px = x + m_pWidget->ScrollX();
  int py = y + m_pWidget->ScrollY();
  // ClampDrag chooses its limit by m_dragKind, which was cleared above, so the kind is put back
  // for this one call.
  m_dragKind = kind;
  ClampDrag(px, py);
  m_dragKind = 0;
  const auto mmX = [&](int v) { return MulDiv(v, 2540, dc.DpiX()); };
  const auto mmY = [&](int v) { return MulDiv(v, 2540, dc.DpiY()); };
  // A margin drag needs no row, so only the cell and row cases use the pointer, and both test it
  // for null.
  CBlankRow* row = w.GetRow(m_dragRow);
  switch (kind) {
    case 1:
      if (row)
        if (CBlankCell* cell = row->GetCell(m_dragCell)) cell->SetWidth(mmX(px - m_dragBase));
      break;
    case 6:
      if (row) row->SetHeight(mmY(py - m_dragBase));
      break;
    case 2: w.SetMargins(-1, mmY(py), -1, -1); break;
    // The bottom margin is measured from the end of the whole sheet, which on screen covers all
    // pages: 48 dots from the end at 96 dpi give 1270. The -1 stands for the sides that weren't
    // dragged.
    case 3: w.SetMargins(-1, -1, -1, mmY(m_totalHeight - py)); break;
    case 4: w.SetMargins(mmX(px), -1, -1, -1); break;
    case 5: w.SetMargins(-1, -1, mmX(m_pageWidth - px), -1); break;
    default: break;
  }
  // A margin the user dragged is the form's own, so that it is saved.
  if (kind >= 2 && kind <= 5) w.m_formMargins = w.m_margins;
  w.m_modified = true;
  UpdateScrollSizes();
  Repaint();
}

void CBlankView::OnLButtonDblClk(int x, int y) {
  if (!m_pWnd || !m_pWidget) return;
  const CBlankHit hit = HitTest(x, y);
  // A double click in a cell is passed on as the Return key, so mouse and keyboard open it the
  // same way.
  if (hit.row >= 0 && hit.cell >= 0) m_pWidget->PostKeyToView(plat::kVkReturn);
}

bool CBlankView::OnKeyDown(int key, bool ctrl, bool shift) {
  if (!m_pWnd || !m_pWidget) return false;
  if (const int command = m_pWnd->KeyToCommand(key, ctrl, shift)) {
    m_pWidget->PostFrameCommand(command);
    return true;
  }
  // A held key repeats, so the selection starts only if none is running. The answer is false,
  // which leaves Shift to further handling; OnKeyUp ends the selection mode.
  if (key == kVkShiftKey && !m_pWnd->m_cellSelection) m_pWnd->StartCellSelection();
  return false;
}

void CBlankView::OnKeyUp(int key) {
  if (m_pWnd && key == kVkShiftKey) m_pWnd->m_cellSelection = false;
}

void CBlankView::OnContextMenu() {
  if (!m_pWnd || !m_pWidget) return;
  m_pWnd->EndEdit();
  m_pWidget->PostFrameCommand(kCmdWindowMenu);
}

plat::Rect CBlankView::ToClient(plat::Rect r) {
  const int sx = m_pWidget->ScrollX();
  const int sy = m_pWidget->ScrollY();
  return {r.left - sx, r.top - sy, r.right - sx, r.bottom - sy};
}

void CBlankView::UpdateCurrentCell(int row, int cell) {
  if (!m_pWnd || !m_pWidget) return;
  // The old cell is invalidated before any scrolling, while the present offset still fits what is
  // on the screen.
  if (m_markedRow >= 0) {
    const plat::Rect old = CellRect(m_markedRow, m_markedCell);
    if (old.Width() > 0) m_pWidget->Invalidate(ToClient(old), true);
  }
  const plat::Rect r = CellRect(row, cell);
  // With no cell to show the mark is forgotten, so the next call has no old cell to repaint.
  if (r.Width() <= 0 && r.Height() <= 0) {
    m_markedRow = -1;
    return;
  }
  const plat::Rect client = m_pWidget->ClientRect();
  int sx = m_pWidget->ScrollX();
  int sy = m_pWidget->ScrollY();
  // The first cell scrolls to the very start, so that the page's top and left margins show as
  // well.
  if (row == 0 && cell == 0) {
    sx = 0;
    sy = 0;
  } else {
    // Moves no further than needed along one axis. The first row or column goes to 0, and a cell
    // larger than the window shows its start. With pos 0 and size 500, a cell from 480 to 560
    // gives 560 - 500 = 60; a cell already in sight leaves pos alone.
    const auto bring = [](int pos, int lo, int hi, int size, bool toStart) {
      if (toStart) return 0;
      if (hi - lo > size) return lo;
      if (lo < pos) return lo;
      if (hi > pos + size) return hi - size;
      return pos;
    };
    sx = bring(sx, r.left, r.right, client.Width(), cell == 0);
    sy = bring(sy, r.top, r.bottom, client.Height(), row == 0);
  }
  if (sx != m_pWidget->ScrollX() || sy != m_pWidget->ScrollY()) m_pWidget->SetScrollPosition(sx, sy);
  // This comes after the scrolling, because ToClient reads the widget's current offset.
  m_pWidget->Invalidate(ToClient(r), false);
  m_markedRow = row;
  m_markedCell = cell;
}
