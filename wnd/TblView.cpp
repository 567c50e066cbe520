// The grid's layout, scroll ranges, row cache, paint lock and input rules.
#include "wnd/TblView.h"

#include <algorithm>

#include "app/SystemApp.h"
#include "core/Fonts.h"
#include "platform/SysColors.h"
#include "platform/Ui.h"
#include "wnd/CellEdit.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/Frame.h"
#include "wnd/QuickSearch.h"
#include "wnd/TblWnd.h"
#include "wnd/ValueListView.h"
#include "wnd/ViewHandler.h"

namespace {
constexpr int kMinRowHeight = 1;
constexpr int kInputWindow = 19;
constexpr int kScreenPixelsPerInch = 96;
constexpr int kBorderSlack = 5;  // pixels either side of a border that grab it
}  // namespace

// ---- row cache -------------------------------------------------------------------------

void CRowCache::SetSlotCount(int count) {
  // Slots that remain keep their texts and validity. Each slot gets one text per column, so
  // m_columnCount must be right before this is called.
  m_slots.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (CRowSlot& s : m_slots) s.m_texts.resize(static_cast<std::size_t>(m_columnCount));
}

// Takes a slot index, not a row number; a negative one means all slots. Clearing m_refreshed also
// makes the next Refresh read the records in natural order where the window allows it.
void CRowCache::InvalidateFrom(int slot) {
  for (std::size_t i = static_cast<std::size_t>(std::max(slot, 0)); i < m_slots.size(); ++i) {
    m_slots[i].m_valid = false;
  }
  m_refreshed = false;
}

void CRowCache::InvalidateRow(int row) {
  // A negative row stands for the window's current row. A row outside the cache is ignored, and
  // m_refreshed stays as it was.
  if (row < 0 && m_pWnd) row = m_pWnd->m_curRow;
  const int slot = row - m_firstRow;
  if (slot >= 0 && slot < static_cast<int>(m_slots.size())) {
    m_slots[static_cast<std::size_t>(slot)].m_valid = false;
  }
}

// Keeps the texts of rows that stay in sight after a scroll, so that only the new ones are read.
// With 5 slots and the first row going from 10 to 12, slots 2 to 4 move to 0 to 2, and slots 3 and
// 4 are marked for filling. A jump of a whole page or more keeps nothing.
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
    // Reverse iterators turn the slots the other way: going up by 2 with 5 slots moves slots 0 to
    // 2 into 2 to 4 and leaves slots 0 and 1 to be filled.
    std::rotate(m_slots.rbegin(), m_slots.rbegin() + (-move), m_slots.rend());
    for (int i = 0; i < -move; ++i) m_slots[static_cast<std::size_t>(i)].m_valid = false;
  }
  m_firstRow = firstRow;
}

// Makes the row current in the window in order to read its columns. The caller has to restore the
// current row afterwards, as Refresh does.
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
  // A changed number of columns shifts what each text belongs to, so all slots are resized and
  // read again.
  if (m_columnCount != w.GetColumnCount()) {
    m_columnCount = w.GetColumnCount();
    SetSlotCount(static_cast<int>(m_slots.size()));
    InvalidateFrom(0);
  }
  const int current = w.m_curRow;
  const int rows = std::min(static_cast<int>(m_slots.size()), w.GetRowCount() - m_firstRow);
  bool missing = false;
  // Stops at the first slot that needs reading. When none does, the method leaves without moving
  // the base's record, which keeps an ordinary repaint cheap.
  for (int i = 0; i < rows && !missing; ++i) missing = !m_slots[static_cast<std::size_t>(i)].m_valid;
  if (!missing) {
    m_refreshed = true;
    return;
  }
  // After an invalidation the records are reached by number in natural
  // order, not through an index.
  CDbTable* base = w.m_pTable;
  const bool natural = base && base->IsOpen() && !w.m_oneRowPerKey && !m_refreshed;
  // The order handed back by SetOrder is given to it again after the loop, before the current row
  // is selected.
  const int order = natural ? base->SetOrder(0) : 0;
  for (int i = 0; i < rows; ++i) {
    CRowSlot& slot = m_slots[static_cast<std::size_t>(i)];
    if (!slot.m_valid) FillSlot(slot, m_firstRow + i);
  }
  if (natural) base->SetOrder(order);
  // The current row and its record come back.
  w.SetCurrentRow(current);
  m_refreshed = true;
}

void CRowCache::FillFrom(int row) {
  if (!m_pWnd) return;
  // With m_firstRow set beforehand, Refresh finds no scroll to follow and reads every row afresh
  // instead of rotating old slots.
  m_firstRow = row;
  InvalidateFrom(0);
  Refresh(row);
}

// Gives null for a row outside the cache and for a slot not yet read, so callers must expect both.
// The pointer leads into the cache itself: the next scroll, resize or refill can change what it
// shows.
const CRowSlot* CRowCache::Slot(int row) const {
  const int slot = row - m_firstRow;
  if (slot < 0 || slot >= static_cast<int>(m_slots.size())) return nullptr;
  const CRowSlot& s = m_slots[static_cast<std::size_t>(slot)];
  return s.m_valid ? &s : nullptr;
}

// ---- view ------------------------------------------------------------------------------

CTblView::CTblView(CTblWnd* window, ITblViewWidget* widget, plat::IFontMetrics* metrics)
    : m_pWnd(window), m_pWidget(widget), m_pMetrics(metrics) {
  m_btnFace = plat::SysColor(plat::kColorBtnFace);
  m_btnShadow = plat::SysColor(plat::kColorBtnShadow);
  m_btnHighlight = plat::SysColor(plat::kColorBtnHighlight);
  m_btnText = plat::SysColor(plat::kColorBtnText);
  if (m_pWnd) m_pWnd->SetGridView(this);
}

CTblView::~CTblView() {
  // The window lets go of this grid only if it still refers to it; a grid registered later stays
  // in place.
  if (m_pWnd && m_pWnd->GetGridView() == this) m_pWnd->SetGridView(nullptr);
}

int CTblView::LineHeight() const { return std::max(m_rowHeight, kMinRowHeight); }

// Finds the row and header heights from the text that has to wrap, and returns the height of a
// one-line footer. Only multi-line columns raise the row height, by their field length; any
// included column can raise the header by its heading. Window 6 is measured by its first column
// alone. The average character width is kept in m_avgCharWidth for later use.
int CTblView::MeasureRows(int& rowHeight, const plat::LogFont* font, int* headerHeight) {
  CCharSize size;
  GetAvgCharWidth(size, m_pMetrics, font ? *font : m_font);
  m_avgCharWidth = size.cx;
  const int h = size.cy;
  int rowLines = 1;
  int headLines = 1;
  const int count = m_pWnd->m_number == 6 ? std::min(1, m_pWnd->GetColumnCount())
                                          : m_pWnd->GetColumnCount();
  // Rounds up to whole lines and gives at least one. A heading of 20 characters at 8 pixels in a
  // column 50 wide needs 160 pixels, and (160 + 49) / 50 makes 4 lines.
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

// Stores the measured heights in the window in one of two ways: force overwrites them, grow only
// raises those too small for the font and marks the layout as changed. Window 19 keeps its height
// under grow and takes the measured one only if it had none.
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
  // Before the first update the heights are merely stored; afterwards the view must copy them
  // again and lay itself out.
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
  // The view's own heights are 0 for a band that is not shown, while the window keeps the stored
  // height for when it is shown again.
  m_headHeight = w.m_headShown ? w.m_headHeight : 0;
  m_footHeight = w.m_footShown ? w.m_footHeight : 0;
  m_rowHeight = w.m_rowHeight;
  bool* characters = w.m_number == 6 && w.View() ? w.View()->CharacterWidths() : nullptr;
  if (characters && *characters) {
    if (m_avgCharWidth <= 0) {
      int row = 0;
      MeasureRows(row, nullptr, nullptr);
    }
    // Turns widths given in characters into pixels, leaving out the first column. With a margin of
    // 3 and 8 pixels a character, 10 becomes 6 + 80 = 86. The flag is cleared afterwards, since a
    // second pass would multiply the pixels again.
    for (std::size_t c = 1; c < w.m_columns.size(); ++c) {
      CColumn& col = w.m_columns[c];
      col.m_width = static_cast<std::int16_t>(2 * m_hMargin + col.m_width * m_avgCharWidth);
    }
    *characters = false;
  }
  if (m_rowHeight <= 0) {
    // An empty stored height shows one line of text.
    int measured = 0;
    MeasureRows(measured, nullptr, nullptr);
    m_rowHeight = measured;
  }
  // The layout comes before the fill because it sets how many slots the cache has.
  OnRelayout();
  if (m_firstUpdate) m_cache.FillFrom(0);
  m_firstUpdate = false;
}

// Lays the grid out from the start and repaints it at once. The first row and first scrolled
// column are reset, then EnsureVisible moves them as far as the current cell needs, using the
// sizes RecalcLayout has just set. Until the rows are loaded it does nothing.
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
  // The heights are not known before the first update, which does the layout itself.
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
    // A scrolled column is cut to the room beside the fixed ones, so that it can be brought wholly
    // into view. In a client 300 wide with 100 fixed, a column of 250 counts as 200. This relies
    // on m_client and m_fixedWidth being current.
    width = std::min(width, std::max(m_client.Width() - m_fixedWidth, 0));
  }
  return width;
}

// Besides returning the sum it stores it in m_fixedWidth, which the other position methods read;
// it must run again after a change of width or of the fixed columns.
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

// Gives the x of a column's right border as the grid is scrolled now. With fixed columns of 20 and
// 80 and column 3 first scrolled, a column 3 of 60 ends at 160. Columns before the first scrolled
// one are summed from 0, which gives the true place only for the fixed ones.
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

// A point on a right border belongs to the column on its left, and one past the last column gives
// the last column. Without columns the result is 0, so callers that index with it check the count.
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
  // The client area is taken first because ColumnWidth and RightEdge below cut to it. If it is
  // empty, the rest of the former layout stays.
  m_client = m_pWidget->ClientRect();
  if (m_client.Width() <= 0 || m_client.Height() <= 0) return;
  FixedWidth();
  m_data = m_client;
  m_data.left += w.GetColumnCount() > 0 ? std::max(ColumnWidth(0), 0) : 0;
  const int row = LineHeight();
  // When the bands and one row do not fit, header and footer shrink to the height of a row, both
  // in the view and in the window's stored layout.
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
  // Counts whole rows, but at least one, even for an empty table or a very low client.
  m_visibleRows = std::max(1, std::min(std::max(m_data.Height(), 0) / row, w.GetRowCount()));
  m_cache.m_columnCount = w.GetColumnCount();
  // One slot more than the whole rows covers the row cut off at the bottom: 205 pixels of data at
  // 20 a row show 10 rows and need 11 slots.
  m_cache.SetSlotCount(m_visibleRows + 1);
}

void CTblView::UpdateScrollRanges(int width, int height) {
  // Showing or hiding a bar can change the client size and lead back here; such a nested call is
  // ignored while the ranges are being set.
  if (m_settingRanges) return;
  m_settingRanges = true;
  CTblWnd& w = *m_pWnd;
  const int bar = m_pWidget->ScrollBarExtent();
  // The sums start from the area without optional bars, so the space of those shown now is added
  // back. A vertical bar that is always there is not counted, as its space never returns.
  if (m_vMax > 0 && !w.m_vScroll) width += bar;
  int rowsHeight = height + (m_hMax > 0 ? bar : 0) - m_headHeight - m_footHeight;
  rowsHeight = std::max(rowsHeight, 0);
  const int rowCount = w.GetRowCount();
  const int row = LineHeight();
  m_vMax = 0;
  m_hMax = 0;
  const int fit = rowsHeight / row;
  // No range is set when not even one row fits or when all do. With 100 rows of which 10 fit,
  // m_vMax becomes 99 and fit, 10, goes along to the widget.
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
    // The horizontal bar takes height from the rows and may call for the vertical one. Ten rows of
    // 20 fill 200 pixels exactly, but with a bar of 17 only 183 / 20 = 9 fit.
    if (m_vMax == 0 && std::max(rowsHeight - bar, 0) / row < rowCount) m_vMax = rowCount - 1;
  }
  m_pWidget->SetScrollRange(false, m_hMax, 0, false);
  m_pWidget->SetScrollRange(true, m_vMax, fit, w.m_vScroll);
  m_settingRanges = false;
}

// Gives the size at which the grid would show everything, using full column widths rather than the
// cut ones. An empty table counts as one row, and the rows take at least the height of both bands.
// Five rows of 20 with bands of 22 give a bottom of 44 + 100 = 144.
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

// Scrolls no further than needed to show the cell. With 10 visible rows from row 0, asking for row
// 12 makes the top row 12 - 10 + 1 = 3. A caller passing false for invalidate has to repaint by
// itself.
void CTblView::EnsureVisible(int row, int column, bool invalidate) {
  CTblWnd& w = *m_pWnd;
  const int oldTop = m_topRow;
  const int oldFirst = m_firstScrolled;
  if (row < m_topRow) {
    m_topRow = std::max(row, 0);
  } else if (row >= m_topRow + m_visibleRows) {
    m_topRow = w.GetRowCount() <= m_visibleRows ? 0 : row - m_visibleRows + 1;
  }
  // Fixed columns are in view wherever the grid is scrolled, so they move nothing.
  if (column >= 0 && column < m_firstScrolled && column >= w.m_fixedColumns) {
    m_firstScrolled = column;
  } else if (column >= m_firstScrolled) {
    // Columns leave at the left one by one until the wanted one ends within the data area or is
    // itself the first scrolled.
    while (m_firstScrolled < column && m_firstScrolled < w.GetColumnCount() - 1 &&
           RightOfColumn(column) > m_data.right) {
      ++m_firstScrolled;
    }
  }
  if (invalidate) InvalidateMoves(oldTop, oldFirst);
}

void CTblView::EnsureVisible() { EnsureVisible(m_pWnd->m_curRow, m_pWnd->m_curCol, true); }

// Repaints what changed since the given top row and first scrolled column, and moves the scroll
// bars along. As the top row is not negative, passing -1 for it forces all rows to be repainted.
// Without a scroll only the former and the present cell are repainted, so callers set m_prevRow
// and m_prevCol before moving the cursor.
void CTblView::InvalidateMoves(int previousTop, int previousFirstScrolled) {
  if (m_firstScrolled != previousFirstScrolled) {
    m_pWidget->Invalidate({m_data.left, m_client.top, m_client.right, m_client.bottom});
    m_data.right = RightEdge();
    // The bar's range comes from the number of visible columns, not from the column index, so both
    // ends are set apart: 0 with nothing scrolled away, m_hMax once the last column is wholly in
    // view.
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
  // A full paint still owed is done now, since it could not be done while frozen.
  if (m_fullPaintPending) {
    m_fullPaintPending = false;
    m_pWidget->RepaintNow();
  }
  m_frozen = true;
}

void CTblView::PaintIfPending() {
  if (!m_frozen) return;
  // The freeze ends in any case; the repaint is left out when the program is exiting, or when the
  // frame is missing or closing.
  m_frozen = false;
  if (g_pSystemApp && g_pSystemApp->m_exiting) return;
  const CFrame* frame = GetParentWnd();
  if (frame && !frame->m_closing) m_pWidget->InvalidateAll();
}

// Lists the columns with their left and right x, the fixed ones first and then the scrolled ones
// up to the edge of the data. Columns of zero width are left out.
std::vector<CTblView::ShownColumn> CTblView::ShownColumns() const {
  std::vector<ShownColumn> out;
  const int count = m_pWnd->GetColumnCount();
  int x = m_client.left;
  const auto add = [&](int c) {
    const int width = ColumnWidth(c);
    if (width > 0) out.push_back({c, x, x + width});
    x += width;
  };
  for (int c = 0; c < m_pWnd->m_fixedColumns && c < count; ++c) add(c);
  // Starting no earlier than the fixed count keeps a fixed column from being listed twice.
  for (int c = std::max<int>(m_firstScrolled, m_pWnd->m_fixedColumns); c < count && x < m_data.right; ++c) {
    add(c);
  }
  return out;
}

bool CTblView::RowCursorMode() const { return m_pWnd->m_cursorShown; }

void CTblView::OnCreate() {
  CTblWnd& w = *m_pWnd;
  plat::LogFont font;
  if (!TextToFont(w.m_fontText, font)) font = w.m_font;
  FontHeightToTenthPoints(font, kScreenPixelsPerInch);
  SetViewFont(font, false, true);
  // A range of 100 shows the bar from the start; UpdateScrollRanges puts in the real one.
  if (w.m_vScroll) m_pWidget->SetScrollRange(true, 100, 0, true);
}

void CTblView::PrepareAll() {
  // A paint inside a key poll keeps the texts: filling moves the base's
  // record, which the polling loop may be reading.
  if (!m_frozen && !plat::Ui().IsPollRunning()) m_cache.Refresh(m_topRow);
}

// ---- the grid port ---------------------------------------------------------------------

void CTblView::RaisePaintLock() {
  // Locks nest: only the first one freezes the grid, and only the release of the last one paints
  // again. A release too many leaves the count at 0.
  if (m_paintLock++ == 0) FreezePaint();
}

void CTblView::LowerPaintLock() {
  if (--m_paintLock <= 0) {
    m_paintLock = 0;
    PaintIfPending();
  }
}

void CTblView::InvalidateRowsFrom(int row) {
  // The cache counts in slots, so the row is taken relative to its first row; a row above it gives
  // a negative slot, which clears them all.
  m_cache.InvalidateFrom(row - m_cache.m_firstRow);
}

void CTblView::PostViewCommand(int command) { m_pWidget->PostViewCommand(command); }

void CTblView::SendViewCommand(int command) {
  // The view's own commands run at once; the rest go to the widget.
  if (!OnCommand(command)) m_pWidget->SendViewCommand(command);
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

// ---- in-place editing ------------------------------------------------------------------

CFrame* CTblView::GetParentWnd() const { return m_pWnd && m_pWnd->m_frame ? m_pWnd->m_pFrame : nullptr; }

// The rectangle reaches one pixel past the cell at the right and bottom, and leaves out the
// column's band. A cell ending at 160, 60 wide with a band of 15, spans 100 to 146.
plat::Rect CTblView::GetCellRect() const {
  const CTblWnd& w = *m_pWnd;
  const int column = w.m_curCol;
  const int x = RightOfColumn(column);
  const int width = ColumnWidth(column);
  const int top = m_data.top + (w.m_curRow - m_topRow) * LineHeight();
  plat::Rect r{x - width, top, x + 1, top + LineHeight() + 1};
  if (column >= 0 && column < w.GetColumnCount()) {
    const int band = w.m_columns[static_cast<std::size_t>(column)].m_bandWidth;
    if (band > 0 && band < width) r.right -= band;
  }
  return r;
}

// Opens the text editor over the current cell, sets its rules and then its value. It refuses while
// another editor is open or the cursor is on no column, and false also means that the widget gave
// no editor.
bool CTblView::EditWithEdit() {
  CTblWnd& w = *m_pWnd;
  if (Editing() || w.m_curCol < 0 || w.m_curCol >= w.GetColumnCount()) return false;
  CColumn& col = w.m_columns[static_cast<std::size_t>(w.m_curCol)];
  auto* input = w.m_number == kInputWindow ? dynamic_cast<CValueListView*>(w.View()) : nullptr;
  const bool password = w.View() && w.View()->HidesTypedText();
  // The bars may have scrolled the cell away: an editor out of sight would
  // take what is typed unseen.
  EnsureVisible(w.m_curRow, w.m_curCol, true);
  plat::Rect rect = GetCellRect();
  rect.left += 1;
  CCellEdit* edit = m_pWidget->OpenValueEditor(rect, col.m_multiLine && !password, password);
  if (!edit) return false;
  m_pEdit = edit;
  m_editColumn = w.m_curCol;
  edit->m_autoDelete = true;
  edit->m_wordWrap = col.m_multiLine && !password;
  edit->m_password = password;
  if (input && input->m_validate) {
    // The check function is copied into the editor and works on a copy of the text, so whatever it
    // changes there does not reach the editor.
    edit->m_validFunc = [check = input->m_validate](const std::string& text) {
      std::string copy = text;
      return check(&copy);
    };
  }
  edit->m_pOwner = &w;
  // These are plain pointers into the column, which still owns the code; the column has to outlive
  // the editor.
  edit->m_pValidCode = col.m_pValidCode.get();
  edit->m_pSearchCode = col.m_pSearchCode.get();
  char type = col.m_type;
  int width = col.m_length;
  int decimals = col.m_decimals;
  // In such a window column 1 holds values of differing types, so type, width and decimals come
  // from the field format handler instead of the column.
  if (w.m_typedColumn1 && w.m_curCol == 1 && w.m_pTable) {
    if (auto* fmt = dynamic_cast<CFieldFmtHandler*>(w.m_pTable->m_pHandler)) {
      std::int16_t dec = 0;
      fmt->GetFieldFormat(&type, &width, &dec);
      decimals = dec;
    }
  }
  CValue value;
  col.GetValue(&value);
  edit->SetValue(value, type, width, decimals);
  const CValue& v = value.Deref();
  // A number is never treated as empty text here, even when IsEmpty() holds for it.
  const bool emptyText = !v.IsNumber() && v.IsEmpty();
  m_pWidget->ShowValueEditor(!emptyText);
  return true;
}

bool CTblView::EditWithCombo() {
  CTblWnd& w = *m_pWnd;
  if (Editing() || w.m_curCol < 0 || w.m_curCol >= w.GetColumnCount()) return false;
  CColumn& col = w.m_columns[static_cast<std::size_t>(w.m_curCol)];
  // A cell whose code is not in the list opens on the first entry.
  const int selection = std::max(col.FindCode(), 0);
  EnsureVisible(w.m_curRow, w.m_curCol, true);
  const plat::Rect rect = GetCellRect();
  // The list takes the focus as it opens: that is no focus loss of the grid.
  m_openingEditor = true;
  CCellCombo* combo = m_pWidget->OpenCodeList(rect, 5 * rect.Height(), col.m_codeTexts, selection);
  m_openingEditor = false;
  if (!combo) return false;
  m_pCombo = combo;
  m_editColumn = w.m_curCol;
  return true;
}

// Closes either kind of editor without storing. The widget's editor goes first, then the pointers
// are dropped, the window leaves its editing state and the grid takes the focus. m_editColumn is
// kept, because ReopenEditor needs it afterwards.
void CTblView::OnCancelEdit() {
  m_cancelling = true;
  if (Editing()) m_pWidget->CloseEditor();
  m_pEdit = nullptr;
  m_pCombo = nullptr;
  m_pWnd->EndEdit();
  m_pWidget->FocusView();
  m_cancelling = false;
}

void CTblView::CancelEdit() {
  if (Editing()) OnCancelEdit();
}

// Takes the entered text or the code chosen in the list, closes the editor and only then stores
// the value. The text must be fetched first, since closing drops the editor it comes from.
void CTblView::OnAcceptEdit() {
  CTblWnd& w = *m_pWnd;
  std::string text;
  bool store = true;
  int choice = -1;
  const int column = m_editColumn;
  const bool fromEdit = m_pEdit != nullptr;
  if (m_pEdit) {
    text = m_pWidget->ValueEditorText();
  } else if (m_pCombo) {
    choice = m_pWidget->CodeListSelection();
    m_pCombo->m_active = false;
    const CColumn& col = w.m_columns[static_cast<std::size_t>(column)];
    // With no entry chosen the list just closes and the cell keeps its value.
    if (choice < 0 || choice >= static_cast<int>(col.m_codes.size())) store = false;
    else text = col.m_codes[static_cast<std::size_t>(choice)];
  } else {
    return;
  }
  OnCancelEdit();
  if (!store) return;
  if (w.SetColumnText(column, text, false, false)) return;
  // Nothing the user entered is lost: the same editor opens again with it.
  if (w.m_number != kInputWindow) ReopenEditor(text, fromEdit ? -1 : choice);
}

void CTblView::ReopenEditor(const std::string& text, int choice) {
  CTblWnd& w = *m_pWnd;
  w.m_curCol = m_editColumn;
  // The window opens the editor that suits the cell, filled with the stored value; what was
  // refused then replaces that value, wholly selected so that typing overwrites it.
  w.EditValue(false);
  if (choice < 0 && m_pEdit) {
    m_pEdit->m_text = text;
    m_pEdit->SetSelection(0, static_cast<int>(text.size()));
    m_pWidget->ShowValueEditor(true);
  } else if (choice >= 0 && m_pCombo) {
    // The list opened on the cell's own code; the refused choice stays chosen.
    m_pCombo->m_active = false;
    CColumn& col = w.m_columns[static_cast<std::size_t>(m_editColumn)];
    m_pWidget->CloseEditor();
    m_pCombo = m_pWidget->OpenCodeList(GetCellRect(), 5 * GetCellRect().Height(), col.m_codeTexts,
                                       choice);
    // If the list does not open again, the window must not stay in its editing state.
    if (!m_pCombo) w.EndEdit();
  }
}

void CTblView::EditorCopy() {
  if (!m_pEdit) return;
  const CCellEdit& e = *m_pEdit;
  // The selection has to be in order and lie within the text: substr throws if the start is past
  // the end.
  plat::Ui().SetClipboardText(std::string_view(e.m_text).substr(
      static_cast<std::size_t>(e.m_selStart), static_cast<std::size_t>(e.m_selEnd - e.m_selStart)));
}

void CTblView::EditorPaste(std::string_view text) {
  if (m_pEdit) {
    m_pEdit->InsertTyped(std::string(text));
    m_pWidget->ShowValueEditor(false);
  }
}

void CTblView::OnRedrawRow() {
  EnsureVisible(m_pWnd->m_curRow, m_pWnd->m_curCol, false);
  // The cursor may have moved or the row changed without a scroll, so the top row of -1 forces all
  // rows to be repainted.
  InvalidateMoves(-1, m_firstScrolled);
  if (m_footHeight > 0) InvalidateFooter();
}

void CTblView::OnQuickSearch() {
  CTblWnd& w = *m_pWnd;
  // While this flag is set, OnChar starts no second search and OnKillFocus does not freeze the
  // grid.
  w.m_quickSearchRunning = true;
  const QuickSearchEnd end = m_pWidget->RunQuickSearch(GetCellRect());
  w.m_quickSearchRunning = false;
  // A search may end on a key that is a command of its own; that key is translated and posted so
  // it is not lost. Key 0 means there is none.
  if (end.key == 0) return;
  const int command = w.KeyToCommand(end.key, end.ctrl, end.shift);
  if (command) m_pWidget->PostFrameCommand(command);
}

void CTblView::OnUpdate() {
  // The totals are brought up to date before the repaint that shows them.
  if (m_pWnd->m_hasSums) m_pWnd->UpdateTotals(0);
  m_pWidget->InvalidateAll();
}

bool CTblView::OnCommand(int command) {
  if (!m_pWnd) return false;
  switch (command) {
    case plat::kCmdGridRelayout: OnRelayout(); return true;
    case kCmdEditCancel: OnCancelEdit(); return true;
    case kCmdEditAccept: OnAcceptEdit(); return true;
    case plat::kCmdGridRedrawRows: OnRedrawRow(); return true;
    case kCmdQuickSearch: OnQuickSearch(); return true;
    default: return false;
  }
}

// ---- input -----------------------------------------------------------------------------

void CTblView::HitTest(int x, int y, int& row, int& column) const {
  CTblWnd& w = *m_pWnd;
  // Rows from 0 up are real rows, -1 is the header, -2 the footer and -3 the strip below the last
  // whole row; column -1 is the marker. With data from y 22, rows of 20 and top row 3, y 65 gives
  // 43 / 20 = 2 and so row 5. An empty table still gives row 0, so callers check the row count.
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
  // Scrolling leaves the cursor where it is. With the previous cell made equal to the current one,
  // InvalidateMoves repaints nothing when the grid is already at its end.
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
      // A page is one row short of the view, so one row stays in sight from the page before.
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
    case kSbLineUp: --m_firstScrolled; break;
    case kSbLineDown: ++m_firstScrolled; break;
    case kSbPageUp: PageLeft(); break;
    case kSbPageDown: PageRight(); break;
    case kSbThumbPosition:
    case kSbThumbTrack: m_firstScrolled = pos; break;
    case kSbTop: m_firstScrolled = low; break;
    case kSbBottom: m_firstScrolled = high; break;
    default: break;
  }
  // The steps above may leave the range by one or more, or take a thumb position as it comes; this
  // puts the result between the first column after the fixed ones and the last column.
  m_firstScrolled = std::clamp(m_firstScrolled, low, high);
  InvalidateMoves(m_topRow, oldFirst);
}

// Scrolls left until the column now at the left stands at the right. With columns of 100 in a
// client of 300 and column 5 first, it stops at column 3, so 3, 4 and 5 are shown. A column that
// fills the width moves by one instead. OnHScroll clamps the result.
void CTblView::PageLeft() {
  const int low = m_pWnd->m_fixedColumns;
  m_data.right = RightEdge();
  const int c = ColumnAt(m_fixedWidth + m_hMargin);
  if (RightOfColumn(c) < m_data.right || m_data.right < m_client.right) {
    // The column at the left comes to stand at the right.
    while (m_firstScrolled > low && RightOfColumn(c) < m_client.right) --m_firstScrolled;
  } else {
    --m_firstScrolled;
  }
}

// Scrolls right past the column now at the right edge. With columns of 100, 3 to 5 shown in 300
// pixels and enough columns after them, c is 5 and the new page starts at 6. If what follows no
// longer fills the client, it stays where c is wholly in view.
void CTblView::PageRight() {
  const int last = std::max(m_pWnd->GetColumnCount() - 1, 0);
  m_data.right = RightEdge();
  const int c = ColumnAt(m_data.right - m_hMargin);
  if (RightOfColumn(m_firstScrolled) >= m_client.right) {
    ++m_firstScrolled;
    return;
  }
  while (m_firstScrolled < c && m_firstScrolled < last && RightOfColumn(c) >= m_client.right) {
    ++m_firstScrolled;
  }
  if (RightEdge() >= m_client.right) m_firstScrolled = c + 1;
}

bool CTblView::OnKeyDown(int key, bool ctrl, bool shift) {
  // True means the key is used up; until the rows are loaded all keys are swallowed. A key without
  // a command gives false and is left to the caller.
  if (!m_pWnd->m_rowsLoaded) return true;
  const int command = m_pWnd->KeyToCommand(key, ctrl, shift);
  if (command == 0) return false;
  m_pWidget->PostFrameCommand(command);
  return true;
}

bool CTblView::OnChar(char ch) {
  CTblWnd& w = *m_pWnd;
  // The unsigned copy keeps letters above 127 from turning negative and being taken for control
  // characters in the test below.
  const auto c = static_cast<unsigned char>(ch);
  if (!w.m_letterSearch || !w.m_pTable || w.m_quickSearchRunning || c < 32) return false;
  if (w.HasRows()) {
    // Each search starts from this one letter; what was typed before does not count.
    w.m_typedSearch.clear();
    if (w.TypeSearch(ch)) m_pWidget->PostViewCommand(kCmdQuickSearch);
  }
  return true;
}

// ---- the mouse --------------------------------------------------------------------------

bool CTblView::BorderHitTest(int x, int y, int& kind, int& edge) const {
  const CTblWnd& w = *m_pWnd;
  if (x > m_data.right) return false;
  // The test is strict, so a border is caught from up to 4 pixels on either side.
  const auto near = [](int a, int b) { return a - b < kBorderSlack && b - a < kBorderSlack; };
  if (m_headHeight > 0 && near(y, m_client.top + m_headHeight)) {
    // The kinds are 1 for a column's right border, 2 for the bottom of the header, 3 for the top
    // of the footer and 6 for the bottom of a row. For 1 and 6 the edge is the opposite side of
    // the column or row, from which OnLButtonUp measures the new size.
    kind = 2;
    edge = 0;
    return true;
  }
  if (m_footHeight > 0 && near(y, m_data.bottom)) {
    kind = 3;
    edge = m_client.bottom;
    return true;
  }
  const int row = LineHeight();
  const int n = (y - m_data.top) / row;
  if (n >= m_visibleRows) return false;
  if (m_markerShown && x < m_data.left - kBorderSlack) {
    const int top = m_data.top + n * row;
    if (near(y, top + row)) {
      kind = 6;
      edge = top;
      return true;
    }
  }
  if (m_headHeight > 0 && y < m_client.top + m_headHeight && w.GetColumnCount() > 0) {
    const int c = ColumnAt(std::min(x, m_data.right));
    const int right = RightOfColumn(c);
    // A column border is caught only from its left side, up to 5 pixels away, and only within the
    // header.
    if (right - x >= 0 && right - x <= kBorderSlack) {
      kind = 1;
      edge = right - ColumnWidth(c);
      return true;
    }
  }
  return false;
}

int CTblView::OneLineHeight() const {
  CCharSize size;
  GetAvgCharWidth(size, m_pMetrics, m_font);
  // The same sum as MeasureRows makes for one line, so a dragged row height agrees with a measured
  // one.
  return std::max(size.cy + 2 * m_vMargin - 1, kMinRowHeight);
}

// Keeps a drag inside the client, and a column border from passing the column's left edge. The
// inner max calls keep the upper limit from falling below the lower one, which std::clamp
// requires, when the client is empty.
void CTblView::ClampToDrag(int& x, int& y) const {
  x = std::clamp(x, m_client.left, std::max(m_client.right - 1, m_client.left));
  y = std::clamp(y, m_client.top, std::max(m_client.bottom - 1, m_client.top));
  if (m_dragKind == 1) x = std::max(x, m_dragEdge);
  if (m_dragKind == 6) y = std::max(y, m_dragEdge + OneLineHeight());
}

// The strip is built from m_lastX and m_lastY, so the old line must be invalidated before these
// change and the new one after.
bool CTblView::RubberLine(plat::Rect& line) const {
  if (m_dragKind == 0) return false;
  if (m_dragKind == 1) line = {m_lastX - 1, m_client.top, m_lastX + 1, m_client.bottom};
  else line = {m_client.left, m_lastY - 1, m_client.right, m_lastY + 1};
  return true;
}

void CTblView::OnLButtonDown(int x, int y) {
  if (m_paintLock > 0) return;
  CTblWnd& w = *m_pWnd;
  // A click elsewhere gives up the edit; the input window keeps its editor open.
  if (w.m_editing && w.m_number != kInputWindow) OnCancelEdit();
  int kind = 0;
  int edge = 0;
  if (m_dragKind != 0 || !BorderHitTest(x, y, kind, edge)) {
    int row = 0;
    int column = 0;
    if (m_dragKind == 0) HitTest(x, y, row, column);
    if (m_dragKind == 0 && row >= 0 && w.HasRows() && w.GetRowCount() > 0) {
      // A click on a data cell moves the cursor, one on the marker toggles the row's selection,
      // and column 0 otherwise does nothing.
      if (column > 0) {
        w.m_prevCol = w.m_curCol;
        w.m_prevRow = w.m_curRow;
        w.SetCurrentRow(row);
        w.m_curCol = std::max<int>(column, w.m_firstEnterable);
        EnsureVisible(w.m_curRow, w.m_curCol, true);
        // Once the old cell is repainted the two positions are made equal, so a later call does
        // not repaint it again.
        w.m_prevCol = w.m_curCol;
        w.m_prevRow = w.m_curRow;
        w.m_statusUpdate = true;
      } else if (column == -1) {
        if (w.IsRowSelected(row)) w.UnselectRow(row);
        else w.SelectRow(row);
        const int top = m_data.top + (row - m_topRow) * LineHeight();
        m_pWidget->Invalidate({m_client.left, top, m_data.right, top + LineHeight()});
        if (m_footHeight > 0) InvalidateFooter();
      }
    }
  } else {
    m_dragKind = kind;
    m_dragEdge = edge;
    if (kind == 1) m_dragColumn = ColumnAt(x);
    ClampToDrag(x, y);
    m_lastX = x;
    m_lastY = y;
    plat::Rect line;
    if (RubberLine(line)) m_pWidget->Invalidate(line);
  }
  m_lastX = x;
  m_lastY = y;
}

void CTblView::OnMouseMove(int x, int y) {
  if (m_paintLock > 0) return;
  if (m_dragKind == 0) {
    int kind = 0;
    int edge = 0;
    const bool border = BorderHitTest(x, y, kind, edge);
    m_pWidget->SetCursorShape(!border ? kCursorArrow : kind == 1 ? kCursorSizeWE : kCursorSizeNS);
  } else {
    ClampToDrag(x, y);
    plat::Rect line;
    if (RubberLine(line)) m_pWidget->Invalidate(line);
    m_lastX = x;
    m_lastY = y;
    if (RubberLine(line)) m_pWidget->Invalidate(line);
  }
  m_lastX = x;
  m_lastY = y;
}

void CTblView::OnLButtonUp(int x, int y) {
  if (m_dragKind == 0) return;
  CTblWnd& w = *m_pWnd;
  // Clamping and the last line depend on m_dragKind, so it is reset only after the new size has
  // been stored.
  ClampToDrag(x, y);
  plat::Rect line;
  if (RubberLine(line)) m_pWidget->Invalidate(line);
  // Used for column widths as well as heights: negative results become 0 before the value is
  // narrowed to 16 bits. A column starting at 100 and released at 180 becomes 80 wide.
  const auto height = [](int value) { return static_cast<std::int16_t>(std::max(value, 0)); };
  switch (m_dragKind) {
    case 1:
      if (m_dragColumn >= 0 && m_dragColumn < w.GetColumnCount()) {
        CColumn& col = w.m_columns[static_cast<std::size_t>(m_dragColumn)];
        col.m_width = height(x - m_dragEdge);
        col.m_changed = true;
      }
      break;
    case 2:
      w.m_headHeight = height(y - m_client.top);
      m_headHeight = w.m_headHeight;
      break;
    case 3:
      w.m_footHeight = height(m_client.bottom - y);
      m_footHeight = w.m_footHeight;
      break;
    case 6:
      // Never less than one line of text.
      w.m_rowHeight = height(std::max(y - m_dragEdge, OneLineHeight()));
      m_rowHeight = w.m_rowHeight;
      break;
    default: break;
  }
  m_dragKind = 0;
  w.m_layoutChanged = true;
  // Scroll ranges and visible rows depend on the new size and are computed before the repaint.
  OnSize();
  m_pWidget->InvalidateAll();
}

void CTblView::OnLButtonDblClk(int x, int y) {
  if (m_paintLock > 0) return;
  CTblWnd& w = *m_pWnd;
  int row = 0;
  int column = 0;
  HitTest(x, y, row, column);
  if (row == -1 && column > 0 && w.m_number != kInputWindow) {
    OnHeaderDblClk(column);
  } else if (row >= 0 && column > 0) {
    // A double click in a cell acts as Return pressed in the grid; in the footer of the input
    // window Return goes to the open editor.
    m_pWidget->PostKeyToView(plat::kVkReturn);
  } else if (row == -2 && w.m_number == kInputWindow && m_pEdit) {
    m_pWidget->PostKeyToEditor(plat::kVkReturn);
  }
}

void CTblView::OnHeaderDblClk(int column) {
  CTblWnd& w = *m_pWnd;
  if (column <= 0 || column >= w.GetColumnCount()) return;
  CColumn& col = w.m_columns[static_cast<std::size_t>(column)];
  bool headingChanged = false;
  bool formatChanged = false;
  bool multiChanged = false;
  // A false result ends the method with no reload or relayout.
  if (!col.EditProperties(&headingChanged, &formatChanged, &multiChanged)) return;
  bool firstUpdate = false;
  if (col.m_included && multiChanged) {
    int row = 0;
    MeasureRows(row, nullptr, nullptr);
    if (row != w.m_rowHeight) {
      w.m_rowHeight = static_cast<std::int16_t>(row);
      firstUpdate = true;
    }
  }
  // The cursor must not stay on a column that is no longer included; it goes left, or right if
  // there is nowhere to go.
  if (!col.m_included && w.m_curCol == column && !w.MoveLeft()) w.MoveRight();
  if (formatChanged) {
    // Row and column are noted before Reload and put back after it, so the cursor stays in its
    // cell.
    const int row = w.m_curRow;
    const int current = w.m_curCol;
    w.Reload(nullptr, true, false);
    w.SetCurrentRow(row);
    w.m_curCol = current;
  }
  m_cache.InvalidateFrom(0);
  // Only OnInitialUpdate copies the stored row height into the view, so a new height needs it;
  // otherwise a relayout is enough.
  if (firstUpdate) OnInitialUpdate();
  else OnRelayout();
}

void CTblView::OnContextMenu() {
  if (m_pWnd->m_editing && m_pWnd->m_number != kInputWindow) OnCancelEdit();
  m_pWidget->PostFrameCommand(kCmdWindowMenu);
}

// Drops every pointer that depends on the window. The destructor, OnDestroy and OnCommand test
// m_pWnd and then leave the window alone.
void CTblView::OnWindowGone() {
  m_pWnd = nullptr;
  m_cache.m_pWnd = nullptr;
  m_pEdit = nullptr;
  m_pCombo = nullptr;
  m_dragKind = 0;
}

void CTblView::OnDestroy() {
  if (m_pWnd && m_pWnd->GetGridView() == this) m_pWnd->SetGridView(nullptr);
  m_dragKind = 0;
}

// ---- the focus --------------------------------------------------------------------------

void CTblView::OnKillFocus() {
  CTblWnd& w = *m_pWnd;
  // The grid freezes only when the focus really leaves it: not for its own editor, list, quick
  // search or find dialog, nor while the window closes. m_lockedByFocus keeps a second loss from
  // adding another lock.
  if (m_lockedByFocus || m_openingEditor || w.m_closing || w.m_editing || Editing() ||
      w.m_quickSearchRunning)
    return;
  if (const CFrame* frame = GetParentWnd(); frame && frame->m_findDlgOpen) return;
  ++m_paintLock;
  m_lockedByFocus = true;
  FreezePaint();
}

void CTblView::OnSetFocus() {
  CTblWnd& w = *m_pWnd;
  if (g_pSystemApp && g_pSystemApp->m_exiting) return;
  // While a cell is being edited the focus belongs to its editor, so it is passed on.
  if (w.m_editing && Editing()) {
    m_pWidget->FocusEditor();
    return;
  }
  if (!w.m_rowsLoaded) return;
  if (m_lockedByFocus) {
    // What the leaving raised is let go of, frozen or not.
    m_lockedByFocus = false;
    if (m_frozen) m_pWidget->RepaintNow();
    if (m_paintLock > 0) --m_paintLock;
    // Locks raised by others still hold, so the grid stays frozen until LowerPaintLock releases
    // the last one.
    if (m_paintLock > 0) return;
  }
  PaintIfPending();
  // After a change the rows are repainted even though nothing scrolled, which the top row of -1
  // brings about.
  if (w.m_modified) InvalidateMoves(-1, 0);
}
