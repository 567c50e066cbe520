// Printing a table window's grid: its width, the printed heights, and one
// page of the print walk drawn on a drawing surface, or written as RTF
// table rows.
//
// What a page keeps true: it always draws at least one row line and steps
// the walk by every line it draws, so that a form printing page after page
// always comes to the walk's end.
#include <algorithm>

#include "core/Units.h"
#include "platform/DrawFlags.h"
#include "platform/Surface.h"
#include "wnd/TblWnd.h"

namespace {

// RGB(222, 222, 222): the master rows when the inner window prints with them.
constexpr std::uint32_t kMasterFill = 0x00DEDEDE;

int PenWidthOn(const plat::ISurface& dc) { return MulDiv(1, dc.DpiY(), g_ScreenDpiY); }

std::int16_t Scaled(int height, double factor) {
  const double h = static_cast<double>(height) * factor;
  return static_cast<std::int16_t>(std::clamp(h, 1.0, 32767.0));
}

}  // namespace

int CTblWnd::GetTableWidth() {
  int width = 0;
  for (int k = 0; k < GetColumnCount(); ++k) {
    const CColumn& c = m_columns[static_cast<std::size_t>(k)];
    if (!ColumnShown(k) || (k == 0 && !c.m_pDispCode)) continue;
    width += c.m_width;
  }
  return width;
}

short CTblWnd::SetPrintScale(double factor) {
  // Never below 1, whatever the factor: a page must hold a line.
  m_printRowHeight = Scaled(m_rowHeight, factor);
  m_printHeadHeight = Scaled(m_headHeight, factor);
  m_printFootHeight = Scaled(m_footHeight, factor);
  return m_printRowHeight;
}

void CTblWnd::DrawGrid(plat::ISurface& dc, const plat::Rect& area, const CPrintParams& p,
                       bool skipOnly) {
  const bool twoHeads = m_printInner && m_pInnerWnd;
  const int rowHeight = std::max<int>(m_printRowHeight, 1);
  const int head = m_headShown ? (twoHeads ? 2 : 1) * m_printHeadHeight : 0;
  const int foot = m_footShown ? m_printFootHeight : 0;
  const int lines = std::max(1, (area.Height() - head - foot) / rowHeight);
  if (skipOnly) {
    for (int i = 0; i < lines; ++i)
      if (!Build(false)) break;
    return;
  }
  plat::Rect box = area;
  if (twoHeads)
    box.right = std::min(box.right, area.left + static_cast<int>(m_tableWidth * p.scale));
  const plat::Pen old = dc.SelectPen({0, PenWidthOn(dc), plat::PenStyle::kSolid});
  int y = box.top;
  if (m_headShown) {
    DrawGridLine(dc, 1, {box.left, y, box.right, y + m_printHeadHeight}, p);
    y += m_printHeadHeight;
    if (twoHeads) {
      // The inner window's header, drawn as the walk draws its rows.
      const bool inside = m_insideInner;
      m_insideInner = true;
      DrawGridLine(dc, 1, {box.left, y, box.right, y + m_printHeadHeight}, p);
      m_insideInner = inside;
      y += m_printHeadHeight;
    }
  }
  for (int i = 0; i < lines && !m_endOfRows; ++i) {
    DrawGridLine(dc, 0, {box.left, y, box.right, y + rowHeight}, p);
    y += rowHeight;
    if (!Build(false)) break;
  }
  if (m_footShown && m_endOfRows) DrawGridLine(dc, 2, {box.left, y, box.right, y + m_printFootHeight}, p);
  dc.SelectPen(old);
}

void CTblWnd::DrawGridLine(plat::ISurface& dc, int kind, const plat::Rect& line,
                           const CPrintParams& p) {
  const bool innerLine = m_insideInner && m_pInnerWnd;
  CTblWnd& source = innerLine ? *m_pInnerWnd : *this;
  const bool rtf = p.rtf && p.pRtf;
  const int pen = PenWidthOn(dc);
  if (rtf) p.pRtf->BeginGridRow(line);
  const bool master = m_printInner && !innerLine;
  if (master) dc.FillRect(line, kMasterFill);
  const bool framed = kind != 0 || master;
  if (kind == 0 && !source.m_rows.empty()) source.SetCurrentRow(source.m_curRow);
  int x = line.left;
  for (int k = 0; k < source.GetColumnCount() && x < line.right; ++k) {
    CColumn& c = source.m_columns[static_cast<std::size_t>(k)];
    if (!source.ColumnShown(k) || (k == 0 && !c.m_pDispCode)) continue;
    const int right = std::min(x + static_cast<int>(c.m_width * p.scale), line.right);
    const plat::Rect text{x + 2 * pen, line.top + pen, right - 2 * pen, line.bottom - pen};
    std::string s;
    int flags = c.GetDrawFlags();
    if (kind == 1) {
      s = c.m_heading;
      flags = plat::kDrawWordBreak;
    } else if (kind == 2) {
      if (k < GetColumnCount()) s = m_columns[static_cast<std::size_t>(k)].m_footer;
    } else if (!source.m_rows.empty()) {
      c.GetDisplayText(&s);
    }
    if (framed) {
      dc.Line(x, line.top, right, line.top);
      dc.Line(x, line.top, x, line.bottom);
      dc.Line(x, line.bottom, right, line.bottom);
      dc.Line(right, line.top, right, line.bottom);
    } else if (c.m_bandWidth != 0) {
      dc.Line(right, line.top, right, line.bottom);
    }
    dc.DrawText(s, text, flags);
    if (rtf) p.pRtf->AddGridCell(right - line.left, flags, framed, s, p.fontHeight);
    x = right;
  }
  if (m_printInner && (kind != 0 || master) && x < line.right)
    dc.FrameRect({x, line.top, line.right, line.bottom});
  if (rtf) p.pRtf->EndRow();
}
