// The parts of a printed page besides the page fill: a table window's grid
// under the form's header rows, the block form printed on every sheet, the
// frame of the printable rectangle, the margin guides of the preview, and
// the scale between the screen and the printer.
#include <algorithm>

#include "core/Fonts.h"
#include "core/SysVars.h"
#include "core/Units.h"
#include "forms/BlankView.h"
#include "forms/BlankRowWriter.h"
#include "forms/BlankWnd.h"
#include "wnd/PrintParams.h"
#include "wnd/WndBase.h"

namespace {

// One screen pixel in the surface's dots: with a 96 dpi screen and a 600 dpi printer, 600 / 96
// rounds to 6.
int ScreenPixelOn(const plat::ISurface& dc) { return MulDiv(1, dc.DpiY(), FormScreenDpiY()); }

}  // namespace

// Measures the form's font on the print surface against the character size held in the view. A
// zero or negative size leaves the old scale in place and keeps zero out of the divisions below.
void CBlankView::ScaleToPrinter(plat::ISurface& dc) {
  if (!m_pWnd) return;
  CBlankWnd& w = *m_pWnd;
  CCharSize size;
  GetAvgCharWidth(size, &dc.Metrics(), w.m_font);
  if (size.cx <= 0 || size.cy <= 0 || m_charWidth <= 0 || m_charHeight <= 0) return;
  if (CWndBase* linked = w.LinkedWindow())
    w.m_linkedRowHeight = linked->SetPrintScale(size.cy / m_charHeight);
  w.m_scale = size.cx / m_charWidth;
}

// Header rows run down to the first kRowRepeatStart row, without a look at their print conditions.
// Each one moves y by m_linkedRowHeight, not by the height DrawRow returns.
void CBlankView::PrintTablePage(plat::ISurface& dc) {
  CBlankWnd& w = *m_pWnd;
  m_xOrigin = m_printRect.left;
  int y = m_printRect.top;
  const int count = static_cast<int>(w.m_rows.size());
  for (int i = 0; i < count && w.m_rows[static_cast<std::size_t>(i)].m_function != kRowRepeatStart;
       ++i) {
    CBlankRow& row = w.m_rows[static_cast<std::size_t>(i)];
    EvaluatePrintRow(row);
    DrawRow(dc, i, row, y, nullptr, false, false, nullptr);
    y += w.m_linkedRowHeight;
  }
  CWndBase* linked = w.LinkedWindow();
  if (!linked) return;
  dc.SetFont(w.m_font);
  CPrintParams params;
  params.scale = w.m_scale;
  params.pRtf = w.m_rtfOutput ? dynamic_cast<IGridRowWriter*>(w.m_pRowWriter) : nullptr;
  params.rtf = params.pRtf != nullptr;
  params.fontHeight = w.m_font.height;
  // When the header rows run past the page, the top is held at the bottom edge, so the area is
  // empty and not inverted: y 3000 with bottom 2800 gives top 2800.
  const plat::Rect area{m_printRect.left, std::min(y, m_printRect.bottom), m_printRect.right,
                        m_printRect.bottom};
  linked->DrawGrid(dc, area, params, w.m_currentPage < w.m_firstPage);
}

void CBlankView::PrintSecondForm(plat::ISurface& dc) {
  if (!m_pWnd || !dc.IsPrinting()) return;
  CBlankWnd& w = *m_pWnd;
  // The flag makes DrawFrame take the block's rectangle and frame style, so it is cleared only
  // after that call.
  m_useBlock = true;
  const int xOrigin = m_xOrigin;
  m_xOrigin = m_blockRect.left;
  int y = m_blockRect.top;
  for (int i = 0; i < static_cast<int>(w.m_blockRows.size()); ++i) {
    CBlankRow& row = w.m_blockRows[static_cast<std::size_t>(i)];
    if (!w.CheckCondition(row.m_condition)) continue;
    // A row whose evaluation returns false leaves no gap, since y stays where it is.
    if (EvaluatePrintRow(row)) y += DrawRow(dc, i, row, y, nullptr, false, false, nullptr);
  }
  DrawFrame(dc);
  m_useBlock = false;
  m_xOrigin = xOrigin;
}

void CBlankView::DrawFrame(plat::ISurface& dc) {
  if (!m_pWnd) return;
  const int style = m_useBlock ? m_pWnd->m_blockFrame : m_pWnd->m_formFrame;
  if (style < 1 || style > 4) return;
  const plat::Rect r = m_useBlock ? m_blockRect : m_printRect;
  const int lw = ScreenPixelOn(dc);
  plat::Pen pen{0, lw, plat::PenStyle::kSolid};
  if (style == 2) pen.style = plat::PenStyle::kDotted;
  if (style == 3) pen.width = 2 * lw;
  const plat::Pen old = dc.SelectPen(pen);
  dc.FrameRect(r);
  // With lw 6 the inner frame lies 12 dots inside the outer one on each side.
  if (style == 4)
    dc.FrameRect({r.left + 2 * lw, r.top + 2 * lw, r.right - 2 * lw, r.bottom - 2 * lw});
  dc.SelectPen(old);
}

void CBlankView::DrawPageGuides(plat::ISurface& dc) {
  const plat::Pen old = dc.SelectPen({0, ScreenPixelOn(dc), plat::PenStyle::kDotted});
  const plat::Rect& r = m_marginRect;
  // Zero is the paper's edge here, because OnPrint moves the origin before it calls this.
  dc.Line(0, r.top, m_pageWidth, r.top);
  dc.Line(r.right, 0, r.right, m_pageHeight);
  dc.Line(0, r.bottom, m_pageWidth, r.bottom);
  dc.Line(r.left, 0, r.left, m_pageHeight);
  dc.SelectPen(old);
}
