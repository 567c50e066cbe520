// The page's geometry, its painting and the row renderer.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Units.h"
#include "forms/BlankRowWriter.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "platform/DrawFlags.h"
#include "platform/SysColors.h"
#include "wnd/Column.h"

namespace {

// Form sizes are in hundredths of a millimetre, 2540 to the inch, so 1270 at 96 dpi gives 48 dots.
int ToDeviceX(const plat::ISurface& dc, int v) { return MulDiv(v, dc.DpiX(), 2540); }
int ToDeviceY(const plat::ISurface& dc, int v) { return MulDiv(v, dc.DpiY(), 2540); }

// One screen pixel in the surface's units.
int ScreenPixel(const plat::ISurface& dc) { return MulDiv(1, dc.DpiY(), g_ScreenDpiY); }

// Zero counts as "no colour stored" and gives way to the system colour.
std::uint32_t OrSystem(std::uint32_t stored, int sysColor) {
  return stored ? stored : plat::SysColor(sysColor);
}

// The text a cell shows by its kind.
std::string CellText(const CBlankCell& cell) {
  switch (cell.m_kind) {
    case kCellResult: return cell.m_result;
    case kCellTextResult: return cell.m_text + cell.m_result;
    case kCellResultText: return cell.m_result + cell.m_text;
    default: return cell.m_text;
  }
}

// The sides of r in drawing order: top, right, bottom, left.
void DrawSides(plat::ISurface& dc, const plat::Rect& r, int borders) {
  // The border bits are 8 top, 2 right, 1 bottom and 4 left, so 9 draws the top and bottom only.
  if (borders & 8) dc.Line(r.left, r.top, r.right, r.top);
  if (borders & 2) dc.Line(r.right, r.top, r.right, r.bottom);
  if (borders & 1) dc.Line(r.right, r.bottom, r.left, r.bottom);
  if (borders & 4) dc.Line(r.left, r.top, r.left, r.bottom);
}

}  // namespace

// The page members hold dots of the surface measured last. Each user of another surface has to
// call this again before it reads m_printRect, m_marginRect or m_xOrigin, or mixes two scales.
void CBlankView::GetPageRect(plat::ISurface& dc) {
  if (!m_pWnd) return;
  const CBlankWnd& w = *m_pWnd;
  m_pageWidth = ToDeviceX(dc, w.m_paperWidth);
  m_pageHeight = ToDeviceY(dc, w.m_paperHeight);
  const auto rectOf = [&](const CBlankMargins& m) {
    return plat::Rect{ToDeviceX(dc, m.left), ToDeviceY(dc, m.top),
                      m_pageWidth - ToDeviceX(dc, m.right),
                      m_pageHeight - ToDeviceY(dc, m.bottom)};
  };
  m_printRect = rectOf(w.m_margins);
  m_marginRect = m_printRect;
  m_totalWidth = m_pageWidth;
  m_totalHeight = m_pageHeight;
  const int pages = w.CountPages();
  // On screen the pages form one tall sheet: three pages of 1000 dots give a height of 3000, with
  // the top margin only at the start and the bottom margin only at the end. A printing surface
  // keeps the single page.
  if (pages > 1 && !dc.IsPrinting()) {
    m_totalHeight = m_pageHeight * pages;
    m_printRect.bottom = m_totalHeight - ToDeviceY(dc, w.m_margins.bottom);
    m_marginRect = m_printRect;
  }
  // Only a block form has this area; for others m_blockRect isn't refreshed.
  if (w.m_blockForm) m_blockRect = rectOf(w.m_blockMargins);
  m_xOrigin = m_printRect.left;
}

void CBlankView::UpdateScrollSizes() {
  if (!m_pWnd || !m_pWidget) return;
  GetPageRect(m_pWidget->ScreenSurface());
  const plat::Rect client = m_pWidget->ClientRect();
  // A page step is about nine tenths of the window and a line step a hundredth of the sheet. The
  // lower limit of 1 matters for tiny sizes: a client width of 8 gives 8 / 10 * 9 = 0.
  m_pWidget->SetScrollSizes(m_totalWidth, m_totalHeight, std::max(1, client.Width() / 10 * 9),
                            std::max(1, client.Height() / 10 * 9),
                            std::max(1, m_totalWidth / 100), std::max(1, m_totalHeight / 100));
}

void CBlankView::OnDraw(plat::ISurface& dc) {
  // A paint that arrives while another is running returns at once; the flag is cleared at the end
  // of the outer one.
  if (!m_pWnd || m_painting) return;
  m_painting = true;
  CBlankWnd& w = *m_pWnd;
  GetPageRect(dc);
  const plat::Rect clip = dc.ClipBox();
  dc.FillRect(clip, OrSystem(w.m_bkColor, plat::kColorWindow));
  const int left = m_printRect.left;
  const int right = m_printRect.right;
  // Rows that merely touch the clip count as visible. The loops add the height of hidden rows as
  // well, since the later positions depend on it.
  const auto visible = [&](int y, int h) { return y + h >= clip.top && y <= clip.bottom; };

  // The layers go from back to front: row backgrounds, margin lines, grid, then cells, so that a
  // cell's fill and borders cover the grid.
  int y = m_printRect.top;
  for (CBlankRow& row : w.m_rows) {
    const int h = row.GetHeightDP(dc);
    if (visible(y, h)) {
      const std::uint32_t color = row.m_selected ? w.m_bkSelColor : w.m_bkDelColor;
      dc.FillRect({left, y, left + row.GetWidthDP(dc), y + h}, color);
      if (row.m_selected) dc.FillRect({0, y, left, y + h}, w.m_bkSelColor);
    }
    y += h;
  }

  const plat::Pen oldPen = dc.SelectPen({0, 0, plat::PenStyle::kSolid});
  dc.Line(0, m_printRect.top, m_totalWidth, m_printRect.top);
  dc.Line(0, m_printRect.bottom, m_totalWidth, m_printRect.bottom);
  dc.Line(left, 0, left, m_totalHeight);
  dc.Line(right, 0, right, m_totalHeight);

  dc.SelectPen({OrSystem(w.m_gridColor, plat::kColorBtnFace), 0, plat::PenStyle::kSolid});
  y = m_printRect.top;
  for (CBlankRow& row : w.m_rows) {
    const int h = row.GetHeightDP(dc);
    if (visible(y, h)) {
      dc.Line(0, y + h, m_totalWidth, y + h);
      int sum = 0;
      for (const CBlankCell& cell : row.m_cells) {
        // Widths are summed in form units and converted once per edge. Three cells of 100 at 96
        // dpi end near dot 11; rounding each 3.78 by itself would let the edges drift away from
        // those in DrawRow and HitTest.
        sum += cell.m_width;
        const int edge = left + ToDeviceX(dc, sum);
        // An edge at or beyond the right margin is left out, since the margin line already stands
        // there.
        if (edge < right) dc.Line(edge, y + h, edge, y);
      }
    }
    y += h;
  }
  dc.SelectPen(oldPen);

  // While m_printing is set only the background and lines are painted. Otherwise the cells are
  // drawn with their last results, so a repaint runs no formulas.
  if (!m_printing) {
    y = m_printRect.top;
    for (int i = 0; i < static_cast<int>(w.m_rows.size()); ++i) {
      CBlankRow& row = w.m_rows[static_cast<std::size_t>(i)];
      const int h = row.GetHeightDP(dc);
      if (visible(y, h)) DrawRow(dc, i, row, y, nullptr, false, true, nullptr);
      y += h;
    }
  }
  m_painting = false;
}

void CBlankView::SumRowHeights(int row, int n, plat::ISurface& dc, plat::Rect& rect) {
  if (!m_pWnd) return;
  std::vector<CBlankRow>& rows = m_useBlock ? m_pWnd->m_blockRows : m_pWnd->m_rows;
  // Adds the n rows below the given one: row 3 with n = 2 adds rows 4 and 5. It stops at the last
  // row, so a span that is too long does no harm. The row's own height must already be in rect.
  for (int i = row + 1; i <= row + n && i >= 0 && i < static_cast<int>(rows.size()); ++i)
    rect.bottom += rows[static_cast<std::size_t>(i)].GetHeightDP(dc);
}

// The rectangle comes by value, so the caller keeps the outer one; the result is the area left for
// the content. With w = 1, a thick frame on all sides turns {0, 0, 100, 20} into {2, 2, 99, 19}.
plat::Rect CBlankView::FillCell(plat::ISurface& dc, const CBlankCell& cell, plat::Rect r,
                                int* lineWidth) {
  const int w = ScreenPixel(dc);
  if (lineWidth) *lineWidth = w;
  if (cell.HasFill()) dc.FillRect(r, cell.m_bkColor);
  if (cell.HasPattern()) dc.HatchRect(r, cell.m_patColor, cell.m_pattern);
  const int borders = cell.m_borders & 15;
  if (borders) {
    const bool thick = cell.m_lineType == 2;
    plat::Pen pen{0, w, plat::PenStyle::kSolid};
    if (thick) {
      pen.width = 2 * w;
      // The thick line is twice as wide, so its left and top sides move inwards by one pixel's
      // worth before drawing.
      r.left += w;
      r.top += w;
    } else if (cell.m_lineType == 1) {
      pen.style = plat::PenStyle::kDotted;
    }
    const plat::Pen old = dc.SelectPen(pen);
    DrawSides(dc, r, borders);
    if (thick) {
      if (borders & 2) r.right -= w;
      if (borders & 1) r.bottom -= w;
    } else if (cell.m_lineType == 3) {
      // A double line is a second frame set 2 * w inwards, but only at sides that have a border.
      // At an open side the inner lines run on to the outer edge.
      plat::Rect inner = r;
      if (borders & 8) inner.top += 2 * w;
      if (borders & 2) inner.right -= 2 * w;
      if (borders & 1) inner.bottom -= 2 * w;
      if (borders & 4) inner.left += 2 * w;
      DrawSides(dc, inner, borders);
    }
    dc.SelectPen(old);
  }
  // This inset applies without borders too, so thin borders don't shift the text when switched on
  // or off.
  r.left += w;
  r.top += w;
  return r;
}

// Returns the height used after clipping and puts the x behind the last cell into right.
// GetPageRect must have run for the same surface, because the area and m_xOrigin are taken as they
// stand.
int CBlankView::DrawRow(plat::ISurface& dc, int index, CBlankRow& row, int y, int* right,
                        bool evaluate, bool markCurrent, int* needed) {
  if (!m_pWnd) return 0;
  CBlankWnd& w = *m_pWnd;
  const bool printing = dc.IsPrinting();
  // Pages before the first one wanted are still walked: their cells are evaluated and their height
  // counted, but nothing is drawn or passed to the writer.
  const bool suppressed = printing && w.m_currentPage < w.m_firstPage;
  const plat::Rect& area = m_useBlock ? m_blockRect : m_printRect;

  int height = (w.m_linkedFont && printing) ? w.m_linkedRowHeight : row.GetHeightDP(dc);
  // A row that crosses the area's bottom is cut: at y = 950 with height 80 and bottom 1000, 50
  // remain. Below the bottom the height is 0.
  if (y + height > area.bottom) height = std::max(0, area.bottom - y);

  if (!printing && row.m_function != kRowPlain) {
    char mark[16];
    // A fixed start shows its repeat count, such as "#3"; the other functions are stored as a
    // character code and show that character in the left margin.
    if (row.m_function == kRowFixedStart)
      std::snprintf(mark, sizeof mark, "#%d", row.m_repeat);
    else
      std::snprintf(mark, sizeof mark, "%c", row.m_function);
    dc.SetTextColor(0);
    dc.DrawText(mark, {0, y, area.left, y + height},
                plat::kDrawCenter | plat::kDrawVCenter | plat::kDrawSingleLine);
  }

  // The window names this row while its cells are evaluated and drawn; the pointer is cleared
  // before the return.
  w.m_pEvalRow = &row;
  IBlankRowWriter* writer = (w.m_rtfOutput && printing && !suppressed) ? w.m_pRowWriter : nullptr;
  if (writer) writer->BeginBlankRow(row, height);

  // With two different colours a selected cell is filled before its text is drawn. With equal ones
  // a fill would hide the text, so the finished cell is inverted instead.
  const bool highlightFill = w.m_bkFixColor != w.m_txtFixColor;
  const int dpiX = dc.DpiX();
  int x = m_xOrigin;
  int sum = 0;
  int rtfRight = 0;
  for (int i = 0; i < static_cast<int>(row.m_cells.size()); ++i) {
    CBlankCell& cell = row.m_cells[static_cast<std::size_t>(i)];
    // On paper the row-end cell and anything after it are dropped; on screen it is drawn as a cell
    // without text.
    if (printing && cell.IsRowEnd()) break;
    // Evaluation has to precede CellText, which reads the stored result.
    if (evaluate) cell.Evaluate();
    const std::string text = CellText(cell);
    sum += cell.m_width;
    const int next = m_xOrigin + MulDiv(sum, dpiX, 2540);
    // The cell is cut at the area's right side: with x = 600, next = 700 and right = 650 it gets
    // 50, and cells after it get 0. They are still evaluated.
    const int width = std::max(0, std::min(next, area.right) - x);
    if (!suppressed) {
      plat::Rect r{x, y, x + width, y + height};
      if (cell.m_extraRows > 0) SumRowHeights(index, cell.m_extraRows, dc, r);
      int lw = 0;
      plat::Rect content = FillCell(dc, cell, r, &lw);
      const bool selected =
          !printing && ((markCurrent && index == w.m_curRow && i == w.m_curCol) || cell.m_selected);
      if (selected && highlightFill) dc.FillRect(content, w.m_bkFixColor);
      int textOffset = -1;
      if (cell.m_kind == kCellPicture) {
        cell.m_picture.Draw(dc, content);
      } else if (!cell.IsRowEnd()) {
        dc.SetTextColor(cell.HasFill() ? cell.m_patColor : 0);
        plat::Rect tr{content.left + 2 * lw, content.top + lw, content.right - 2 * lw,
                      content.bottom - lw};
        plat::LogFont font = w.m_linkedFont ? w.m_font : cell.m_font;
        if (cell.m_direction != 0) {
          // The cell holds degrees, the font tenths of a degree: 90 becomes 900.
          font.escapement = cell.m_direction * 10;
          font.orientation = cell.m_direction * 10;
        }
        dc.SetFont(font);
        // An empty cell is measured with a space, so it still asks for the height of one line.
        const std::string_view shown = text.empty() ? std::string_view(" ") : text;
        int textWidth = 0;
        const int n = dc.DrawText(shown, tr,
                                  plat::kDrawMeasureOnly | plat::kDrawWordBreak |
                                      plat::kDrawExpandTabs,
                                  &textWidth);
        // The row needs its tallest cell, insets included: a text of 16 in a borderless cell with
        // lw = 1 needs 16 + 2 + 1 = 19. Rotated cells and cells spanning further rows don't count.
        if (needed && cell.m_direction == 0 && cell.m_extraRows == 0)
          *needed = std::max(*needed, n + (tr.top - r.top) + (r.bottom - tr.bottom));
        if (cell.m_direction == 0) {
          const int free = tr.Height() - n;
          // Text that fills or exceeds the cell stays at the top, so its beginning is seen.
          // Otherwise 0 sets it at the bottom, 1 at the top and 2 in the middle: height 30 and
          // text 16 leave 14, and the top moves down by 7.
          if (free > 0 && free < tr.Height()) {
            switch (cell.m_vAlign) {
              case 0: tr.top = tr.bottom - n; break;
              case 1: tr.bottom = tr.top + n; break;
              case 2: tr.top += free / 2; break;
              default: break;
            }
          }
          int flags = plat::kDrawWordBreak | plat::kDrawExpandTabs;
          // Text as wide as the cell or wider keeps the default alignment.
          if (textWidth < tr.Width()) flags |= MapAlignment(cell.m_hAlign);
          dc.DrawText(text, tr, flags);
          // A second copy, shifted right and down, thickens the strokes.
          if (w.m_emphasis != 0)
            dc.DrawText(text, {tr.left + w.m_emphasis, tr.top + w.m_emphasis,
                               tr.right + w.m_emphasis, tr.bottom + w.m_emphasis},
                        flags);
        } else {
          // Rotated text starts from the lower left corner and isn't wrapped or aligned.
          dc.TextOut(tr.left, tr.bottom, text);
        }
        dc.SetTextColor(0);
        // The writer receives the text's start relative to the row's top; a picture leaves the -1.
        textOffset = tr.top - lw - y;
      }
      if (writer && !cell.IsRowEnd()) writer->AddBlankCell(text, cell, rtfRight, textOffset);
      if (selected && !highlightFill) dc.InvertRect(r);
    }
    x += width;
  }
  if (writer) writer->EndRow();
  if (right) *right = x;
  w.m_pEvalRow = nullptr;
  return height;
}

// Gives sheet coordinates without scrolling; ToClient makes client ones. A row or cell past the
// end becomes the last one, while a negative index or an empty form gives an empty rectangle.
plat::Rect CBlankView::CellRect(int row, int cell) {
  if (!m_pWnd || !m_pWidget) return {};
  std::vector<CBlankRow>& rows = m_pWnd->m_rows;
  if (rows.empty()) return {};
  const int count = static_cast<int>(rows.size());
  if (row >= count) row = count - 1;
  if (row < 0) return {};
  plat::ISurface& dc = m_pWidget->ScreenSurface();
  GetPageRect(dc);
  int y = m_printRect.top;
  for (int i = 0; i < row; ++i) y += rows[static_cast<std::size_t>(i)].GetHeightDP(dc);
  CBlankRow& r = rows[static_cast<std::size_t>(row)];
  const int cells = static_cast<int>(r.m_cells.size());
  if (cell >= cells) cell = cells - 1;
  if (cell < 0) return {};
  int sum = 0;
  for (int i = 0; i < cell; ++i) sum += r.m_cells[static_cast<std::size_t>(i)].m_width;
  const int x = m_printRect.left + ToDeviceX(dc, sum);
  const int x2 = m_printRect.left + ToDeviceX(dc, sum + r.m_cells[static_cast<std::size_t>(cell)].m_width);
  return {x, y, x2, y + r.GetHeightDP(dc)};
}
