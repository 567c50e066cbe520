// The page fill: the rows the form window chooses go onto the sheet until
// the next one no longer fits above the foot the block reserves; then the
// foot, with the row that does not fit at the bottom continuing the next
// sheet; and label sheets, where the same rows fill label after label.
//
// What a page keeps true:
// - a row is evaluated once, after it passed the fit test, and drawn
//   without evaluating again: formulas step the data, so a row evaluated
//   and not printed would lose a record at the page break. The look-ahead
//   evaluates only between saving and restoring the linked window's walk
//   (and the page variables);
// - a page always takes the print on: a row that fits on no page is drawn
//   cut at the bottom when nothing but rows of every sheet stands before it;
// - Esc ends the page at once, and the job with it.
#include <algorithm>

#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Units.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "platform/Ui.h"
#include "wnd/TblWnd.h"

namespace {

// The look-ahead gives up after more rows than this fail their condition.
constexpr int kMaxFailedConditions = 50;
constexpr int kTableWindowKind = 2;

bool IsMarker(const CBlankRow& row) {
  return row.m_function != kRowPlain && row.RealCellCount() == 0;
}

}  // namespace

bool CBlankView::EvaluatePrintRow(CBlankRow& row) {
  SetSysVarLogical(SysVar::SkipStr, false);
  row.Evaluate();
  return !SysVarLogical(SysVar::SkipStr);
}

void CBlankView::GetPageSpace(plat::ISurface& dc, int& limit, int& blockEnd,
                              int& lastSheetSpace) {
  CBlankWnd& w = *m_pWnd;
  const int foot = w.m_blockFootHeight > 0 ? MulDiv(w.m_blockFootHeight, dc.DpiY(), 2540) : 0;
  limit = m_printRect.bottom - foot;
  blockEnd = w.m_blockEndRow;
  lastSheetSpace = foot > 0 ? MulDiv(w.m_lastSheetFootHeight, dc.DpiY(), 2540) : 0;
}

bool CBlankView::LookAhead(plat::ISurface& dc, int from, int space, int blockStart,
                           int blockEnd, int& measured) {
  CBlankWnd& w = *m_pWnd;
  CTblWnd* table = dynamic_cast<CTblWnd*>(w.LinkedWindow());
  measured = 0;
  if (!table) return false;
  CWndState state;
  table->SaveState(state);
  CValue vars;
  if (w.m_keepPageVars) w.StoreVars(vars);
  int repeats = w.m_blockRepeats.empty() ? -1 : w.m_blockRepeats.front();
  const int count = static_cast<int>(w.m_rows.size());
  int counted = 0;
  int failed = 0;
  bool ranOut = false;  // the data, the repeats or the conditions
  bool first = true;
  for (int i = from; i >= 0 && i < count;) {
    if (table->m_endOfRows) {
      ranOut = true;
      break;
    }
    CBlankRow& row = w.m_rows[static_cast<std::size_t>(i)];
    if (!IsMarker(row)) {
      if (first || w.CheckRowCondition(i)) {
        if (EvaluatePrintRow(row)) {
          const int h = row.GetHeightDP(dc);
          if (measured + h > space) break;
          measured += h;
          ++counted;
        }
      } else if (++failed > kMaxFailedConditions) {
        ranOut = true;
        break;
      }
      first = false;
    }
    if (SysVarLogical(SysVar::StopBlock)) {
      SetSysVarLogical(SysVar::StopBlock, false);
      break;
    }
    if (i == blockEnd) {
      if (repeats > 0 && --repeats == 0) {
        ranOut = true;
        break;
      }
      if (measured >= space || blockStart < 0) break;
      i = blockStart;
      continue;
    }
    ++i;
  }
  table->RestoreState(state);
  if (w.m_keepPageVars) CBlankWnd::RestoreVars(vars);
  return !(ranOut && (measured == 0 || counted == 0));
}

void CBlankView::LayoutPage(plat::ISurface& dc) {
  if (!m_pWnd) return;
  CBlankWnd& w = *m_pWnd;
  CWndBase* linked = w.LinkedWindow();
  const auto dataEnded = [linked] { return !linked || linked->m_endOfRows; };
  const int top = m_printRect.top;
  const int bottom = m_printRect.bottom;
  int y = top;
  m_xOrigin = m_printRect.left;
  m_contRow = -1;
  m_repeatHeightDP = MulDiv(w.m_repeatHeight, dc.DpiY(), 2540);
  w.m_blockRestarted = false;
  const int startRow = w.m_curRow;

  int limit = bottom;
  int blockEnd = -1;
  int lastSheetSpace = 0;
  int accumulated = 0;
  int blockStart = -1;
  int notedEnd = -1;
  bool fixedSize = false;
  bool finished = false;
  bool lookedAhead = false;
  // For the page that always takes the print on.
  int drawn = 0;
  int blockDrawn = 0;
  bool onlyEverySheet = true;
  // Labels.
  const bool labels = w.m_count != 0;
  int labelRow = 0;
  int labelHeight = -1;
  int labelRight = m_xOrigin;

  bool end = false;
  bool started = false;
  int blockRow = -1;
  int failedRow = -1;
  bool escaped = false;
  int row = w.NextPrintRow(false, &end, true, &started, &blockRow, nullptr);
  for (;;) {
    bool wasStarted = started;
    while (row >= 0) {
      CBlankRow& r = w.m_rows[static_cast<std::size_t>(row)];
      if (started && !wasStarted) {
        GetPageSpace(dc, limit, blockEnd, lastSheetSpace);
        accumulated = 0;
        blockStart = w.m_blockStarts.empty() ? -1 : w.m_blockStarts.front();
        fixedSize = m_repeatHeightDP > 0;
        blockDrawn = 0;
      }
      const int h = r.GetHeightDP(dc);
      int fitHeight = h;
      if (started) accumulated += h;
      if (wasStarted && !started) {
        fixedSize = true;
        notedEnd = blockRow;
        if (w.m_blockStarts.empty()) {
          fixedSize = false;
          finished = true;
        }
      }
      if (fixedSize && !w.m_blockStarts.empty()) {
        accumulated = std::max(accumulated, h);
        if (w.m_blockRestarted) fitHeight = m_repeatHeightDP > 0 ? m_repeatHeightDP : accumulated;
      }
      wasStarted = started;

      if (limit < y + fitHeight) {
        bool prints = false;
        const bool blockOpen = !w.m_blockStarts.empty();
        if (!lookedAhead && !dataEnded() && h < lastSheetSpace && blockOpen && linked &&
            linked->m_kind == kTableWindowKind && fixedSize) {
          lookedAhead = true;
          int measured = 0;
          if (LookAhead(dc, row, lastSheetSpace, blockStart, notedEnd >= 0 ? notedEnd : blockEnd,
                        measured)) {
            limit += measured;
            prints = true;
          }
        }
        // A row that no page could take: nothing but rows of every sheet
        // stands before it here, so the next page would start the same way.
        if (!prints && (drawn == 0 || (blockOpen && blockDrawn == 0 && onlyEverySheet)))
          prints = true;
        if (!prints) {
          failedRow = row;
          break;
        }
      }
      if (EvaluatePrintRow(r)) {
        int right = m_xOrigin;
        y += DrawRow(dc, row, r, y, &right, false, false, nullptr);
        labelRight = std::max(labelRight, right);
        ++drawn;
        if (!w.m_blockStarts.empty()) ++blockDrawn;
        if (r.m_printOn != 0) onlyEverySheet = false;
      }
      w.m_blockRestarted = false;
      if (end) break;
      if (IsKeyPressed(plat::kVkEscape)) {
        escaped = true;
        break;
      }
      row = w.NextPrintRow(false, &end, false, &started, &blockRow, nullptr);
    }
    if (escaped || failedRow >= 0 || !labels) break;

    // The label is filled: the next one to the right, or below.
    if (labelHeight < 0) labelHeight = y - top;
    if (labelHeight <= 0) break;
    if (2 * labelRight - m_xOrigin <= m_printRect.right) {
      m_xOrigin = labelRight;
    } else {
      m_xOrigin = m_printRect.left;
      if (!(labelHeight + y < bottom) || (SysVarLogical(SysVar::Min_Page) && dataEnded())) break;
      ++labelRow;
    }
    labelRight = m_xOrigin;
    y = top + labelRow * labelHeight;
    w.SetCurrentRow(startRow);
    w.m_blockStarts.clear();
    w.m_blockRepeats.clear();
    end = false;
    started = false;
    row = w.NextPrintRow(false, &end, false, &started, &blockRow, nullptr);
    if (row < 0) break;
  }
  if (escaped) {
    m_stopped = true;
    return;
  }
  if (failedRow < 0) return;

  // The foot.
  int footStart = blockEnd;
  if (footStart >= 0 && footStart < failedRow) footStart = failedRow;
  if (finished && notedEnd >= 0) footStart = notedEnd + 1;
  if (footStart < 0) return;
  if (!w.m_blockStarts.empty() && notedEnd > 0 && notedEnd + 1 < footStart) footStart = notedEnd + 1;
  w.m_blockStarts.clear();
  w.m_blockRepeats.clear();
  w.SetCurrentRow(footStart);
  end = false;
  for (row = w.NextPrintRow(true, &end, false, nullptr, nullptr, nullptr); row >= 0;
       row = w.NextPrintRow(true, &end, false, nullptr, nullptr, nullptr)) {
    CBlankRow& r = w.m_rows[static_cast<std::size_t>(row)];
    if (bottom < y + r.GetHeightDP(dc)) {
      m_contRow = row;
      return;
    }
    if (EvaluatePrintRow(r)) y += DrawRow(dc, row, r, y, nullptr, false, false, nullptr);
    if (end) break;
    if (IsKeyPressed(plat::kVkEscape)) {
      m_stopped = true;
      break;
    }
  }
}
