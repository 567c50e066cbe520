// The totals of the summed columns, and the values of the current row.
#include <algorithm>

#include "core/Value.h"
#include "wnd/TblWnd.h"

namespace {

// A total as its footer shows it: the column's decimals and separator, no
// width, no digit grouping, trailing zeros off with CM_TRIM.
std::string TotalText(const CColumn& c, double total) {
  std::string text = FormatNumberNational(total, -1, c.m_decimals, false, c.m_separator, 0);
  if (c.m_trimZeros) c.TrimZeros(text);
  return text;
}

}  // namespace

// Mode 0 resets the selection's totals, 1 adds the current row, 3 remembers its values, 2 takes
// the remembered values off and 4 adds the change since then; another mode only reformats. For an
// edit from 10 to 14, mode 3 remembers 10 and mode 4 adds 4. With selectionOnly, m_totals stays
// untouched.
bool CTblWnd::UpdateTotals(int mode, bool reformat, bool selectionOnly) {
  if (!m_hasSums) return false;
  // The former flag is put back at the end, so a nested call does not clear it for the outer one.
  const bool wasRunning = m_totalsRunning;
  m_totalsRunning = true;
  const bool rows = !m_rows.empty();
  for (std::size_t i = 0; i < m_sumColumns.size(); ++i) {
    // m_sumColumns, m_totals, m_selTotals and m_remembered share the index i; c is the column's
    // own number.
    const int c = m_sumColumns[i];
    if (mode == 0) {
      m_selTotals[i] = m_selCount != 0 ? m_totals[i] : 0.0;
    } else if (mode >= 1 && mode <= 4) {
      double d = 0.0;
      if (mode == 2) {
        d = -m_remembered[i];
        // Cleared so that a second mode 2 takes nothing more off.
        m_remembered[i] = 0.0;
      } else if (rows) {
        CValue v;
        GetColumnValue(v, c);
        d = v.Deref().IsNumber() ? v.Deref().GetNumber() : 0.0;
      }
      if (mode == 3) {
        m_remembered[i] = d;
        continue;
      }
      if (mode == 4) d -= m_remembered[i];
      if (rows && ValidRow(m_curRow) && Row(m_curRow).m_selected) m_selTotals[i] += d;
      if (!selectionOnly) m_totals[i] += d;
    }
    if (reformat) {
      CColumn& col = m_columns[static_cast<std::size_t>(c)];
      col.m_footer = TotalText(col, m_selCount != 0 ? m_selTotals[i] : m_totals[i]);
    }
  }
  m_totalsRunning = wasRunning;
  return true;
}

void CTblWnd::GetColumnValue(CValue& out, int column) {
  if (column < 0) column = m_curCol;
  out.Clear();
  if (column >= GetColumnCount() || m_rows.empty()) return;
  // Callers such as SelectRow assign m_curRow directly, so the row is set properly before the
  // column is read.
  SetCurrentRow(m_curRow);
  m_columns[static_cast<std::size_t>(column)].GetValue(&out);
}

CTblWnd* CTblWnd::TotalsSource() {
  // The additional window comes first when the walk stands in both.
  if (m_insideAdd && m_pAddWnd) return m_pAddWnd;
  if (m_insideInner && m_pInnerWnd) return m_pInnerWnd;
  return this;
}

// Returns the column number as resolved in the source window. A column that is out of range or not
// summed leaves 0 in out.
int CTblWnd::GetColumnTotal(CValue& out, int column, bool visibleOrdinal) {
  CTblWnd& source = *TotalsSource();
  if (column < 0)
    column = source.m_curCol;
  else if (visibleOrdinal)
    column = source.VisibleToColumn(column);
  out.Clear();
  out.SetNumber(0.0);
  if (column >= source.GetColumnCount()) return column;
  const auto it = std::find(source.m_sumColumns.begin(), source.m_sumColumns.end(), column);
  if (it == source.m_sumColumns.end()) return column;
  // The position in m_sumColumns picks the total: with columns 2 and 5 summed, column 5 has index
  // 1.
  const std::size_t i = static_cast<std::size_t>(it - source.m_sumColumns.begin());
  const CColumn& c = source.m_columns[static_cast<std::size_t>(column)];
  out.SetNumber(source.m_selCount != 0 ? source.m_selTotals[i] : source.m_totals[i], 0,
                c.m_decimals);
  return column;
}

void CTblWnd::GetColumnTotalText(std::string& out, int column, bool visibleOrdinal) {
  CValue total;
  // The returned number is already a real column, so it must not go through VisibleToColumn again.
  column = GetColumnTotal(total, column, visibleOrdinal);
  CTblWnd& source = *TotalsSource();
  out.clear();
  if (column < 0 || column >= source.GetColumnCount()) return;
  source.m_columns[static_cast<std::size_t>(column)].FormatNumber(total, &out);
}
