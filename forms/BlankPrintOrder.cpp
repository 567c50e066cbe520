// The order in which the rows of a form print: blocks that repeat until
// stopped or a fixed number of times, rows of the first or the last sheet
// only, print conditions and new sheets; and the measure of what follows a
// block.
#include "app/ProcessingWindow.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "forms/BlankWnd.h"
#include "platform/Text.h"

namespace {

// The search gives up after this many rows skipped in succession.
constexpr int kMaxSkippedRows = 52;
constexpr int kFirstSheetOnly = 1;
constexpr int kLastSheetOnly = 2;

bool IsBlockStart(char f) { return f == kRowRepeatStart || f == kRowFixedStart; }

// A row that is not plain and holds nothing but its row end never prints.
bool IsPrintable(const CBlankRow& row) {
  return row.m_function == kRowPlain || row.RealCellCount() > 0;
}

}  // namespace

void CBlankWnd::PopBlock() {
  if (!m_blockStarts.empty()) m_blockStarts.pop_back();
  if (!m_blockRepeats.empty()) m_blockRepeats.pop_back();
}

int CBlankWnd::EndSearch(bool* blockStarted, int* blockRow) {
  m_blockStarts.clear();
  m_blockRepeats.clear();
  m_lastRowInBlock = false;
  if (blockStarted) *blockStarted = false;
  if (blockRow) *blockRow = -1;
  return -1;
}

bool CBlankWnd::CheckRowCondition(int row) {
  CBlankRow* r = GetRow(row);
  return !r || CheckCondition(r->m_condition);
}

bool CBlankWnd::CheckCondition(std::string_view text) {
  const std::string_view condition = plat::Trim(text);
  if (condition.empty()) return true;
  CQuietEvalErrors quiet;
  CProcessingWindow processing(LinkedWindow());
  CValue window(this);
  CValue result;
  if (!EvalText(condition, &result, 1, &window)) return false;
  const CValue& d = result.Deref();
  return d.Type() == VT_LOGICAL && d.GetLogical();
}

int CBlankWnd::NextPrintRow(bool lastSheetTest, bool* endOfForm, bool allowNewSheet,
                            bool* blockStarted, int* blockRow, int* skipped) {
  bool endLocal = false;
  bool& end = endOfForm ? *endOfForm : endLocal;
  end = false;
  int skipLocal = 0;
  int& skips = skipped ? *skipped : skipLocal;
  const int count = static_cast<int>(m_rows.size());
  if (count == 0 || m_curRow < 0 || m_curRow >= count) {
    end = true;
    return EndSearch(blockStarted, blockRow);
  }
  CWndBase* linked = LinkedWindow();
  // Without a window to print the data are ended.
  const auto dataEnded = [linked] { return !linked || linked->m_endOfRows; };

  int blockEnd = -1;
  bool judgeOnly = false;  // the block went back: its start row is judged from the print-on test
  for (;;) {
    bool restarted = false;
    if (!judgeOnly) {
      const int r = m_curRow;
      const CBlankRow& row = m_rows[static_cast<std::size_t>(r)];
      const char f = row.m_function;
      if (m_blockStarts.empty()) m_lastRowInBlock = false;  // the page fill may clear the stacks
      if (f == kRowNewSheet && !allowNewSheet) return EndSearch(blockStarted, blockRow);
      if (lastSheetTest && row.m_printOn == kLastSheetOnly && !dataEnded())
        return EndSearch(blockStarted, blockRow);

      if (IsBlockStart(f) && (m_blockStarts.empty() || m_blockStarts.back() != r)) {
        if (blockStarted && m_blockStarts.empty()) {
          *blockStarted = true;
          if (blockRow) *blockRow = r;
          MeasureBlock();
        }
        m_blockStarts.push_back(r);
        m_blockRepeats.push_back(f == kRowFixedStart ? row.m_repeat : -1);
        SetSysVarLogical(SysVar::StopBlock, false);
      }

      // Without an '@' row the form's last row is the block's last row: it
      // prints first, and the next search closes or repeats the block.
      bool closes = f == kRowBlockEnd || r == count - 1;
      if (closes && f != kRowBlockEnd && !m_blockStarts.empty() && !m_lastRowInBlock &&
          IsPrintable(row)) {
        m_lastRowInBlock = true;
        closes = false;
      }
      const bool lastRowDone = closes && m_lastRowInBlock && f != kRowBlockEnd;
      if (!m_blockStarts.empty() && closes) {
        m_lastRowInBlock = false;
        if (blockStarted && m_blockStarts.size() == 1) {
          *blockStarted = false;
          if (blockRow) *blockRow = f == kRowBlockEnd ? r - 1 : r;
        }
        if (SysVarLogical(SysVar::StopBlock)) {
          PopBlock();
          SetSysVarLogical(SysVar::StopBlock, false);
        } else if (dataEnded() && SysVarLogical(SysVar::Min_Page)) {
          PopBlock();
        } else {
          blockEnd = r;
          int& repeat = m_blockRepeats.back();
          if (repeat == 1) {
            PopBlock();
          } else {
            // A repeat of 0 or less (every '*' block) goes back without counting.
            if (repeat > 1) --repeat;
            SetCurrentRow(m_blockStarts.back());
            restarted = true;
          }
        }
      }
      m_blockRestarted = restarted;
      if (lastRowDone && !restarted) {
        // The last row printed already: an outer block ends there too.
        if (m_blockStarts.empty()) {
          end = true;
          return EndSearch(blockStarted, blockRow);
        }
        m_lastRowInBlock = true;
        continue;
      }
    }
    judgeOnly = false;

    // The print-on choice of the sheet.
    const int before = m_curRow;
    for (;;) {
      const CBlankRow& row = m_rows[static_cast<std::size_t>(m_curRow)];
      const bool prints = row.m_printOn == kFirstSheetOnly   ? m_currentPage == 1
                          : row.m_printOn == kLastSheetOnly ? dataEnded() || SysVarLogical(SysVar::IsLast)
                                                            : true;
      if (prints) break;
      if (!MoveDown()) {
        end = true;
        return EndSearch(blockStarted, blockRow);
      }
    }
    if (m_curRow != before && !restarted) continue;

    const int r = m_curRow;
    CBlankRow& row = m_rows[static_cast<std::size_t>(r)];
    bool prints = false;
    if (!plat::Trim(row.m_condition).empty()) {
      prints = CheckRowCondition(r);
      if (!prints && restarted && !m_blockStarts.empty() && blockEnd >= 0) {
        // The rows of the block are tried in turn; when none passes the
        // block is closed and the print resumes at its end.
        int found = -1;
        for (int i = m_blockStarts.back(); i <= blockEnd && i < count; ++i)
          if (IsPrintable(m_rows[static_cast<std::size_t>(i)]) && CheckRowCondition(i)) {
            found = i;
            break;
          }
        if (found >= 0) {
          SetCurrentRow(found);
          prints = true;
        } else {
          PopBlock();
          SetCurrentRow(blockEnd);
          if (blockRow) *blockRow = -1;
          // A marker never prints, whatever its condition.
          prints = IsPrintable(m_rows[static_cast<std::size_t>(blockEnd)]) && CheckRowCondition(blockEnd);
        }
      }
    } else {
      prints = IsPrintable(row);
    }

    if (prints) {
      const int printed = m_curRow;
      if (printed == count - 1 && !m_blockStarts.empty()) m_lastRowInBlock = true;
      if (!MoveDown() && m_blockStarts.empty()) end = true;
      skips = 0;
      return printed;
    }

    if (!MoveDown() && m_blockStarts.empty()) {
      end = true;
      return EndSearch(blockStarted, blockRow);
    }
    if (++skips >= kMaxSkippedRows) {
      end = true;
      return EndSearch(blockStarted, blockRow);
    }
  }
}

void CBlankWnd::MeasureBlock() {
  m_blockEndRow = -1;
  m_blockFootHeight = 0;
  m_lastSheetFootHeight = 0;
  const int count = static_cast<int>(m_rows.size());
  const int from = m_curRow;
  if (from < 0 || from >= count) return;
  int last = count - 1;
  for (int i = from + 1; i < count; ++i)
    if (m_rows[static_cast<std::size_t>(i)].m_function == kRowNewSheet) {
      last = i - 1;
      break;
    }
  int blockEnd = -1;
  for (int i = from; i <= last; ++i) {
    const char f = m_rows[static_cast<std::size_t>(i)].m_function;
    if (f == kRowBlockEnd && i > from && blockEnd < 0) blockEnd = i;
  }
  // Without an '@' row the block runs to the section's end: no foot.
  if (from >= last || blockEnd < 0) return;
  int sum = 0;
  for (int i = blockEnd; i <= last; ++i) {
    const CBlankRow& row = m_rows[static_cast<std::size_t>(i)];
    if (!IsPrintable(row)) continue;
    if (row.m_printOn == kLastSheetOnly) {
      if (!m_keepFoot) continue;
      m_lastSheetFootHeight += row.m_height;
    }
    sum += row.m_height;
  }
  m_blockEndRow = blockEnd;
  m_blockFootHeight = sum;
}

int CBlankWnd::CountPages() const {
  const int margins = m_margins.top + m_margins.bottom;
  int pages = 0;
  long long sum = margins;
  for (const CBlankRow& row : m_rows) {
    if (row.m_function == kRowNewSheet) {
      ++pages;
      sum = margins;
    } else {
      sum += row.m_height;
    }
  }
  if (sum <= m_paperHeight || m_paperHeight <= 0) return pages + 1;
  return pages + static_cast<int>((sum + m_paperHeight - 1) / m_paperHeight);
}
