// The grid's layout, scroll ranges, row cache, paint lock and input rules.
#include "wnd/TblView.h"

#include <algorithm>

#include "core/Fonts.h"
#include "wnd/TblWnd.h"

namespace {
constexpr int kMinRowHeight = 1;
}  // namespace

// ---- row cache -------------------------------------------------------------------------

void CRowCache::SetSlotCount(int count) {
  m_slots.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (CRowSlot& s : m_slots) s.m_texts.resize(static_cast<std::size_t>(m_columnCount));
}

void CRowCache::InvalidateFrom(int slot) {
  for (std::size_t i = static_cast<std::size_t>(std::max(slot, 0)); i < m_slots.size(); ++i) {
    m_slots[i].m_valid = false;
  }
  m_refreshed = false;
}

void CRowCache::InvalidateRow(int row) {
  if (row < 0 && m_pWnd) row = m_pWnd->m_curRow;
  const int slot = row - m_firstRow;
  if (slot >= 0 && slot < static_cast<int>(m_slots.size())) {
    m_slots[static_cast<std::size_t>(slot)].m_valid = false;
  }
}

void CRowCache::FollowFirstRow(int firstRow) {
  const int move = firstRow - m_firstRow;
  const int n = static_cast<int>(m_slots.size());
  if (move == 0) return;
  if (move >= n || -move >= n) {
    InvalidateFrom(0);
  } else if (move > 0) {
    std::rotate(m_slots.begin(), m_slots.begin() + move, m_slots.end());
    for (int i = n - move; i < n; ++i) m_slots[static_cast<std::size_t>(i)].m_valid = false;
  } else {
    std::rotate(m_slots.rbegin(), m_slots.rbegin() + (-move), m_slots.rend());
    for (int i = 0; i < -move; ++i) m_slots[static_cast<std::size_t>(i)].m_valid = false;
  }
  m_firstRow = firstRow;
}

void CRowCache::FillSlot(CRowSlot& slot, int row) {
  CTblWnd& w = *m_pWnd;
  w.SetCurrentRow(row);
  slot.m_deleted = w.m_showDeleted && w.IsRowDeleted(row);
  slot.m_texts.resize(static_cast<std::size_t>(m_columnCount));
  for (int c = 0; c < m_columnCount && c < w.GetColumnCount(); ++c) {
    CColumn& col = w.m_columns[static_cast<std::size_t>(c)];
    if (col.m_included && !col.m_hidden) {
      col.GetDisplayText(&slot.m_texts[static_cast<std::size_t>(c)]);
    } else {
      slot.m_texts[static_cast<std::size_t>(c)].clear();
    }
  }
  slot.m_valid = true;
}

void CRowCache::Refresh(int firstRow) {
  if (!m_pWnd) return;
  CTblWnd& w = *m_pWnd;
  FollowFirstRow(firstRow);
  if (m_columnCount != w.GetColumnCount()) {
    m_columnCount = w.GetColumnCount();
    SetSlotCount(static_cast<int>(m_slots.size()));
    InvalidateFrom(0);
  }
  const int current = w.m_curRow;
  bool filled = false;
  const int rows = std::min(static_cast<int>(m_slots.size()), w.GetRowCount() - m_firstRow);
  for (int i = 0; i < rows; ++i) {
    CRowSlot& slot = m_slots[static_cast<std::size_t>(i)];
    if (slot.m_valid) continue;
    FillSlot(slot, m_firstRow + i);
    filled = true;
  }
  if (filled && w.m_curRow != current) w.SetCurrentRow(current);
  if (filled && w.m_curRow == current && w.GetRowCount() > 0) w.SetCurrentRow(current);
  m_refreshed = true;
}

void CRowCache::FillFrom(int row) {
  if (!m_pWnd) return;
  m_firstRow = row;
  InvalidateFrom(0);
  Refresh(row);
}

const CRowSlot* CRowCache::Slot(int row) const {
  const int slot = row - m_firstRow;
  if (slot < 0 || slot >= static_cast<int>(m_slots.size())) return nullptr;
  const CRowSlot& s = m_slots[static_cast<std::size_t>(slot)];
  return s.m_valid ? &s : nullptr;
}

// ---- view ------------------------------------------------------------------------------

CTblView::CTblView(CTblWnd* window, ITblViewWidget* widget, plat::IFontMetrics* metrics)
    : m_pWnd(window), m_pWidget(widget), m_pMetrics(metrics) {
  if (m_pWnd) m_pWnd->SetGridView(this);
}

CTblView::~CTblView() {
  if (m_pWnd && m_pWnd->GetGridView() == this) m_pWnd->SetGridView(nullptr);
}

int CTblView::LineHeight() const { return std::max(m_rowHeight, kMinRowHeight); }

int CTblView::MeasureRows(int& rowHeight, const plat::LogFont* font, int* headerHeight) {
  CCharSize size;
  GetAvgCharWidth(size, m_pMetrics, font ? *font : m_font);
  m_avgCharWidth = size.cx;
  const int h = size.cy;
  int rowLines = 1;
  int headLines = 1;
  const int count = m_pWnd->m_number == 6 ? std::min(1, m_pWnd->GetColumnCount())
                                          : m_pWnd->GetColumnCount();
  const auto lines = [&](std::size_t length, int width) {
    if (width <= 0) return 1;
    const long long need = static_cast<long long>(length) * m_avgCharWidth;
    return static_cast<int>(std::max<long long>(1, (need + width - 1) / width));
  };
  for (int c = 0; c < count; ++c) {
    const CColumn& col = m_pWnd->m_columns[static_cast<std::size_t>(c)];
    if (!col.m_included) continue;
    const int width = std::max<int>(col.m_width, 0);
    if (col.m_multiLine) rowLines = std::max(rowLines, lines(static_cast<std::size_t>(col.m_length), width));
    headLines = std::max(headLines, lines(col.m_heading.size(), width));
  }
  rowHeight = rowLines * h + 2 * m_vMargin - 1;
  if (headerHeight) *headerHeight = headLines * h + 2 * m_vMargin - 1;
  return h + 2 * m_vMargin;
}

int CTblView::SetViewFont(const plat::LogFont& font, bool force, bool grow) {
  m_font = font;
  int row = 0;
  int head = 0;
  const int foot = MeasureRows(row, nullptr, &head);
  CTblWnd& w = *m_pWnd;
  if (w.m_number == 19 && w.m_rowHeight <= 0) w.m_rowHeight = static_cast<std::int16_t>(row);
  if (force) {
    w.m_headHeight = static_cast<std::int16_t>(head);
    w.m_footHeight = static_cast<std::int16_t>(foot);
    w.m_rowHeight = static_cast<std::int16_t>(row);
  } else if (grow && w.m_number != 19) {
    const auto raise = [&](std::int16_t& stored, int measured) {
      if (stored < measured) {
        stored = static_cast<std::int16_t>(measured);
        w.m_layoutChanged = true;
      }
    };
    raise(w.m_headHeight, head);
    raise(w.m_footHeight, foot);
    raise(w.m_rowHeight, row);
  }
  if (!m_firstUpdate) OnInitialUpdate();
  return foot;
}

void CTblView::SetViewFont(const plat::LogFont& font) { SetViewFont(font, false, true); }

void CTblView::OnInitialUpdate() {
  CTblWnd& w = *m_pWnd;
  if (m_firstUpdate) {
    m_cache.m_pWnd = &w;
    m_cache.m_columnCount = w.GetColumnCount();
  }
  m_headHeight = w.m_headShown ? w.m_headHeight : 0;
  m_footHeight = w.m_footShown ? w.m_footHeight : 0;
  m_rowHeight = w.m_rowHeight;
  if (m_rowHeight <= 0) {
    // An empty stored height shows one line of text.
    int measured = 0;
    MeasureRows(measured, nullptr, nullptr);
    m_rowHeight = measured;
  }
  OnRelayout();
  if (m_firstUpdate) m_cache.FillFrom(0);
  m_firstUpdate = false;
}

void CTblView::OnRelayout() {
  CTblWnd& w = *m_pWnd;
  if (!w.m_rowsLoaded) return;
  m_markerShown = w.GetColumnCount() > 0 && w.m_columns[0].m_included && !w.m_columns[0].m_hidden;
  if (!m_keepTopRow) m_topRow = 0;
  m_firstScrolled = w.m_fixedColumns;
  const plat::Rect client = m_pWidget->ClientRect();
  UpdateScrollRanges(client.Width(), client.Height());
  RecalcLayout();
  EnsureVisible(w.m_curRow, w.m_curCol, false);
  m_pWidget->SetScrollPos(true, m_topRow);
  m_pWidget->InvalidateAll();
  m_pWidget->RepaintNow();
}

void CTblView::OnSize() {
  if (m_firstUpdate) return;
  const plat::Rect client = m_pWidget->ClientRect();
  UpdateScrollRanges(client.Width(), client.Height());
  RecalcLayout();
}

int CTblView::ColumnWidth(int column) const {
  const CTblWnd& w = *m_pWnd;
  if (column < 0 || column >= w.GetColumnCount()) return 0;
  int width = std::max(w.m_columns[static_cast<std::size_t>(column)].GetCellWidth(nullptr), 0);
  if (column >= w.m_fixedColumns && m_client.Width() > 0) {
    width = std::min(width, std::max(m_client.Width() - m_fixedWidth, 0));
  }
  return width;
}

int CTblView::FixedWidth() {
  m_fixedWidth = 0;
  for (int c = 0; c < m_pWnd->m_fixedColumns && c < m_pWnd->GetColumnCount(); ++c) {
    m_fixedWidth += std::max(m_pWnd->m_columns[static_cast<std::size_t>(c)].GetCellWidth(nullptr), 0);
  }
  return m_fixedWidth;
}

int CTblView::RightEdge() const {
  int sum = m_fixedWidth;
  for (int c = m_firstScrolled; c < m_pWnd->GetColumnCount() && sum < m_client.Width(); ++c) {
    sum += ColumnWidth(c);
  }
  return std::min(sum, m_client.Width());
}

int CTblView::RightOfColumn(int column) const {
  int x = 0;
  if (column < m_firstScrolled) {
    for (int c = 0; c <= column && c < m_pWnd->GetColumnCount(); ++c) x += ColumnWidth(c);
    return x;
  }
  x = m_fixedWidth;
  for (int c = m_firstScrolled; c <= column && c < m_pWnd->GetColumnCount(); ++c) x += ColumnWidth(c);
  return x;
}

int CTblView::ColumnAt(int x) const {
  const int count = m_pWnd->GetColumnCount();
  if (count == 0) return 0;
  if (x < m_fixedWidth) {
    for (int c = 0; c < m_pWnd->m_fixedColumns; ++c) {
      if (RightOfColumn(c) >= x) return c;
    }
  }
  for (int c = m_firstScrolled; c < count; ++c) {
    if (RightOfColumn(c) >= x) return c;
  }
  return count - 1;
}

void CTblView::RecalcLayout() {
  CTblWnd& w = *m_pWnd;
  m_client = m_pWidget->ClientRect();
  if (m_client.Width() <= 0 || m_client.Height() <= 0) return;
  FixedWidth();
  m_data = m_client;
  m_data.left += w.GetColumnCount() > 0 ? std::max(ColumnWidth(0), 0) : 0;
  const int row = LineHeight();
  if (m_client.Height() < m_headHeight + m_footHeight + row) {
    if (m_headHeight) m_headHeight = row;
    if (m_footHeight) m_footHeight = row;
    w.m_headHeight = static_cast<std::int16_t>(row);
    w.m_footHeight = static_cast<std::int16_t>(row);
    w.m_layoutChanged = true;
  }
  m_data.top = m_client.top + m_headHeight;
  m_data.bottom = m_client.bottom - m_footHeight;
  m_data.right = RightEdge();
  m_visibleRows = std::max(1, std::min(std::max(m_data.Height(), 0) / row, w.GetRowCount()));
  m_cache.m_columnCount = w.GetColumnCount();
  m_cache.SetSlotCount(m_visibleRows + 1);
}

void CTblView::UpdateScrollRanges(int width, int height) {
  if (m_settingRanges) return;
  m_settingRanges = true;
  CTblWnd& w = *m_pWnd;
  const int bar = m_pWidget->ScrollBarExtent();
  if (m_vMax > 0 && !w.m_vScroll) width += bar;
  int rowsHeight = height + (m_hMax > 0 ? bar : 0) - m_headHeight - m_footHeight;
  rowsHeight = std::max(rowsHeight, 0);
  const int rowCount = w.GetRowCount();
  const int row = LineHeight();
  m_vMax = 0;
  m_hMax = 0;
  const int fit = rowsHeight / row;
  if (fit >= 1 && fit < rowCount) {
    m_vMax = rowCount - 1;
    if (!w.m_vScroll) width -= bar;
  }
  FixedWidth();
  int columnsWidth = m_fixedWidth;
  for (int c = w.m_fixedColumns; c < w.GetColumnCount(); ++c) {
    columnsWidth += std::max(w.m_columns[static_cast<std::size_t>(c)].GetCellWidth(nullptr), 0);
  }
  if (columnsWidth > width) {
    m_hMax = std::max(w.m_visibleColumns - 1, 0);
    if (m_vMax == 0 && std::max(rowsHeight - bar, 0) / row < rowCount) m_vMax = rowCount - 1;
  }
  m_pWidget->SetScrollRange(false, m_hMax, 0, false);
  m_pWidget->SetScrollRange(true, m_vMax, fit, w.m_vScroll);
  m_settingRanges = false;
}

plat::Rect CTblView::GetContentRect() {
  CTblWnd& w = *m_pWnd;
  plat::Rect r;
  if (w.m_widthOnlyAutosize) {
    r.top = m_client.top;
    r.bottom = m_client.bottom;
  } else {
    const int rows = std::max(std::max(w.GetRowCount(), 1) * LineHeight(), m_headHeight + m_footHeight);
    r.bottom = m_headHeight + m_footHeight + rows + (m_footHeight == 0 ? 1 : 0);
  }
  FixedWidth();
  int width = m_fixedWidth;
  for (int c = w.m_fixedColumns; c < w.GetColumnCount(); ++c) {
    width += std::max(w.m_columns[static_cast<std::size_t>(c)].GetCellWidth(nullptr), 0);
  }
  r.right = width + 1;
  return r;
}

void CTblView::EnsureVisible(int row, int column, bool invalidate) {
  CTblWnd& w = *m_pWnd;
  const int oldTop = m_topRow;
  const int oldFirst = m_firstScrolled;
  if (row < m_topRow) {
    m_topRow = std::max(row, 0);
  } else if (row >= m_topRow + m_visibleRows) {
    m_topRow = w.GetRowCount() <= m_visibleRows ? 0 : row - m_visibleRows + 1;
  }
  if (column >= 0 && column < m_firstScrolled && column >= w.m_fixedColumns) {
    m_firstScrolled = column;
  } else if (column >= m_firstScrolled) {
    while (m_firstScrolled < column && m_firstScrolled < w.GetColumnCount() - 1 &&
           RightOfColumn(column) > m_data.right) {
      ++m_firstScrolled;
    }
  }
  if (invalidate) InvalidateMoves(oldTop, oldFirst);
}

void CTblView::EnsureVisible() { EnsureVisible(m_pWnd->m_curRow, m_pWnd->m_curCol, true); }

void CTblView::InvalidateMoves(int previousTop, int previousFirstScrolled) {
  if (m_firstScrolled != previousFirstScrolled) {
    m_pWidget->Invalidate({m_data.left, m_client.top, m_client.right, m_client.bottom});
    m_data.right = RightEdge();
    int pos = m_firstScrolled;
    if (m_firstScrolled == m_pWnd->m_fixedColumns) pos = 0;
    else if (RightOfColumn(m_pWnd->GetColumnCount() - 1) <= m_client.right) pos = m_hMax;
    m_pWidget->SetScrollPos(false, pos);
  }
  if (m_topRow != previousTop) {
    m_pWidget->Invalidate({0, m_data.top, m_data.right, m_data.bottom});
    m_pWidget->SetScrollPos(true, m_topRow);
  }
  if (m_topRow == previousTop && m_firstScrolled == previousFirstScrolled) {
    const CTblWnd& w = *m_pWnd;
    const auto cell = [&](int row, int column) {
      const int top = m_data.top + (row - m_topRow) * LineHeight();
      const int right = RightOfColumn(column);
      return plat::Rect{right - ColumnWidth(column) - 2, top - 1, right + 2, top + LineHeight() + 1};
    };
    if (w.m_curRow != w.m_prevRow || w.m_curCol != w.m_prevCol) {
      m_pWidget->Invalidate(cell(w.m_curRow, w.m_curCol));
      m_pWidget->Invalidate(cell(w.m_prevRow, w.m_prevCol));
    }
  }
}

void CTblView::FreezePaint() {
  if (m_fullPaintPending) {
    m_fullPaintPending = false;
    m_pWidget->RepaintNow();
  }
  m_frozen = true;
}

void CTblView::PaintIfPending() {
  if (!m_frozen) return;
  m_frozen = false;
  if (m_pWnd->m_frame) m_pWidget->InvalidateAll();
}

void CTblView::PrepareAll() {
  if (!m_frozen) m_cache.Refresh(m_topRow);
}

// ---- the grid port ---------------------------------------------------------------------

void CTblView::RaisePaintLock() {
  if (m_paintLock++ == 0) FreezePaint();
}

void CTblView::LowerPaintLock() {
  if (--m_paintLock <= 0) {
    m_paintLock = 0;
    PaintIfPending();
  }
}

void CTblView::InvalidateRowsFrom(int row) {
  m_cache.InvalidateFrom(row - m_cache.m_firstRow);
}

void CTblView::PostViewCommand(int command) { m_pWidget->PostViewCommand(command); }

void CTblView::SendViewCommand(int command) {
  if (command == plat::kCmdGridRelayout) {
    OnRelayout();
  } else if (command == plat::kCmdGridRedrawRows) {
    m_pWidget->InvalidateAll();
  } else {
    m_pWidget->SendViewCommand(command);
  }
}

void CTblView::GrowScrollRange() {
  const plat::Rect client = m_pWidget->ClientRect();
  UpdateScrollRanges(client.Width(), client.Height());
}

void CTblView::InvalidateFooter() {
  m_pWidget->Invalidate({m_client.left, m_data.bottom, m_client.right, m_client.bottom});
}

void CTblView::NotifyResized() { OnSize(); }

void CTblView::RedrawNow() { m_pWidget->RepaintNow(); }

bool CTblView::EditWithCombo() {
  m_comboOpen = m_pWidget->OpenCodeList();
  return m_comboOpen;
}

bool CTblView::EditWithEdit() {
  m_editorOpen = m_pWidget->OpenValueEditor();
  return m_editorOpen;
}

void CTblView::CancelEdit() {
  if (!m_editorOpen && !m_comboOpen) return;
  m_cancelling = true;
  m_pWidget->CloseEditor();
  m_editorOpen = false;
  m_comboOpen = false;
  m_cancelling = false;
}

// ---- input -----------------------------------------------------------------------------

void CTblView::HitTest(int x, int y, int& row, int& column) const {
  CTblWnd& w = *m_pWnd;
  if (y < m_data.top) {
    row = -1;
  } else if (y >= m_data.bottom) {
    row = -2;
  } else {
    const int n = (y - m_data.top) / LineHeight();
    row = n >= m_visibleRows ? -3 : std::min(m_topRow + n, std::max(w.GetRowCount() - 1, 0));
  }
  if (m_markerShown && x < m_data.left) {
    column = -1;
  } else if (x > m_data.right) {
    column = std::max(w.GetColumnCount() - 1, 0);
  } else {
    column = ColumnAt(x);
  }
}

void CTblView::OnVScroll(int code, int pos) {
  CTblWnd& w = *m_pWnd;
  CancelEdit();
  w.m_prevRow = w.m_curRow;
  w.m_prevCol = w.m_curCol;
  const int oldTop = m_topRow;
  const int rows = w.GetRowCount();
  const int last = std::max(rows - m_visibleRows, 0);
  const auto lineDown = [&] {
    if (m_topRow + m_visibleRows < rows) ++m_topRow;
  };
  const auto lineUp = [&] {
    if (m_topRow > 0) --m_topRow;
  };
  switch (code) {
    case kSbLineUp: lineUp(); break;
    case kSbLineDown: lineDown(); break;
    case kSbPageUp:
      for (int i = 0; i < m_visibleRows - 1; ++i) lineUp();
      break;
    case kSbPageDown:
      for (int i = 0; i < m_visibleRows - 1; ++i) lineDown();
      break;
    case kSbTop: m_topRow = 0; break;
    case kSbBottom: m_topRow = last; break;
    case kSbThumbPosition:
    case kSbThumbTrack: m_topRow = std::clamp(pos, 0, last); break;
    default: break;
  }
  InvalidateMoves(oldTop, m_firstScrolled);
}

void CTblView::OnHScroll(int code, int pos) {
  CTblWnd& w = *m_pWnd;
  CancelEdit();
  w.m_prevRow = w.m_curRow;
  w.m_prevCol = w.m_curCol;
  const int oldFirst = m_firstScrolled;
  const int low = w.m_fixedColumns;
  const int high = std::max(w.GetColumnCount() - 1, low);
  switch (code) {
    case kSbLineUp:
    case kSbPageUp: --m_firstScrolled; break;
    case kSbLineDown:
    case kSbPageDown: ++m_firstScrolled; break;
    case kSbThumbPosition:
    case kSbThumbTrack: m_firstScrolled = pos; break;
    case kSbTop: m_firstScrolled = low; break;
    case kSbBottom: m_firstScrolled = high; break;
    default: break;
  }
  m_firstScrolled = std::clamp(m_firstScrolled, low, high);
  InvalidateMoves(m_topRow, oldFirst);
}

bool CTblView::OnKeyDown(int key, bool ctrl, bool shift) {
  if (!m_pWnd->m_rowsLoaded) return true;
  const int command = m_pWnd->KeyToCommand(key, ctrl, shift);
  if (command == 0) return false;
  m_pWidget->PostFrameCommand(command);
  return true;
}

bool CTblView::OnChar(char ch) {
  CTblWnd& w = *m_pWnd;
  const auto c = static_cast<unsigned char>(ch);
  if (!w.m_letterSearch || !w.m_pTable || w.m_quickSearchRunning || c < 32) return false;
  if (w.HasRows()) {
    w.m_typedSearch.clear();
    if (w.TypeSearch(ch)) m_pWidget->PostViewCommand(kCmdQuickSearch);
  }
  return true;
}

void CTblView::OnKillFocus() {
  CTblWnd& w = *m_pWnd;
  if (m_lockedByFocus || m_editorOpen || m_comboOpen || w.m_quickSearchRunning) return;
  ++m_paintLock;
  m_lockedByFocus = true;
  FreezePaint();
}

void CTblView::OnSetFocus() {
  if (!m_lockedByFocus) return;
  m_lockedByFocus = false;
  if (m_paintLock > 0) --m_paintLock;
  PaintIfPending();
}
