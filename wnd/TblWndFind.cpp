// Finding and replacing a value in the current column of a table window.
#include <algorithm>
#include <cctype>

#include "core/Messages.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "wnd/BusyScope.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kEscPollRows = 100;

// Whether text reads as a value of the type letter: a date or a number
// that does not read finds nothing (it never matches the blank cells).
bool Converts(std::string_view text, char type) {
  const std::string_view t = plat::TrimLeft(plat::TrimRight(text));
  if (t.empty()) return true;
  if (type == 'D') return CValue(std::string(t).c_str(), 'D').GetDate().has_value();
  if (type == 'N') {
    std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
      if (std::isdigit(static_cast<unsigned char>(t[i]))) digits = true;
      else if (t[i] == '.' && !dot) dot = true;
      else return false;
    }
    return digits;
  }
  return true;
}

// The position of what in text from position from, in either letter case
// when ignoreCase (with our CP1251 tables); -1 when it is not there.
int FindIn(const std::string& text, const std::string& what, int from, bool ignoreCase) {
  if (from < 0 || from > static_cast<int>(text.size())) return -1;
  CValue hay(text), needle(what);
  if (ignoreCase) {
    hay.Upper();
    needle.Upper();
  }
  const std::size_t at = hay.TextView().find(needle.TextView(), static_cast<std::size_t>(from));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool IsTextColumn(char type) { return type == 'C' || type == 'M'; }

}  // namespace

bool CTblWnd::FindValue(const std::string& text, bool forward, bool ignoreCase, int* position) {
  if (m_rows.empty() || m_curCol < 0 || m_curCol >= GetColumnCount()) return false;
  const char type = m_columns[static_cast<std::size_t>(m_curCol)].m_type;
  const bool textColumn = IsTextColumn(type);
  const bool substring = textColumn && !text.empty();
  const bool converts = textColumn || Converts(text, type);
  CValue wanted(text.c_str(), textColumn ? 'C' : type);
  const int start = position && *position >= 0 ? *position : 0;
  const bool onlyCurrent = (position && *position < 0) || (substring && position && *position > 0);

  CValue cell;
  // The found position in the current cell, or -1.
  auto test = [&](int from) {
    GetColumnValue(cell, m_curCol);
    const CValue& v = cell.Deref();
    if (substring) return v.IsText() ? FindIn(v.String(), text, from, ignoreCase) : -1;
    if (textColumn) return v.IsText() && plat::TrimRight(v.TextView()).empty() ? from : -1;
    if (!converts) return -1;
    return v.IsEqualTo(wanted) ? from : -1;
  };
  int found = test(start);
  if (found < 0 && !onlyCurrent) {
    CBusyScope busy(m_pGrid, true);
    int rows = 0;
    while (found < 0) {
      if (!(forward ? MoveDown() : MoveUp())) break;
      found = test(0);
      if (found < 0 && ++rows % kEscPollRows == 0 && IsKeyPressed(plat::kVkEscape)) break;
    }
  }
  m_lastFound.Clear();
  if (found >= 0) m_lastFound.Assign(cell);
  if (position) *position = substring ? found : start;
  return found >= 0;
}

bool CTblWnd::ReplaceValue(const std::string& find, const std::string& replace, bool ignoreCase,
                           int* position) {
  if (m_rows.empty() || m_curCol < 0 || m_curCol >= GetColumnCount()) return false;
  const int row = m_curRow;
  CValue cell;
  GetColumnValue(cell, m_curCol);
  bool stored = false;
  bool failed = false;
  if (cell.Deref().IsText()) {
    if (position && *position < 0) {
      stored = true;  // nothing to replace in this cell
    } else if (find.empty()) {
      // Only an empty cell matches an empty find text: never text between
      // the characters.
      if (plat::TrimRight(cell.Deref().TextView()).empty()) {
        stored = SetColumnText(m_curCol, replace, false, true);
        failed = !stored;
      }
    } else {
      std::string text = cell.Deref().String();
      int at = FindIn(text, find, position ? *position : 0, ignoreCase);
      while (at >= 0) {
        text = text.substr(0, static_cast<std::size_t>(at)) + replace +
               text.substr(static_cast<std::size_t>(at) + find.size());
        if (!SetColumnText(m_curCol, text, false, true)) {
          failed = true;
          break;
        }
        stored = true;
        // Past the replacement, so that "a" by "aa" ends.
        at = FindIn(text, find, at + static_cast<int>(replace.size()), ignoreCase);
      }
    }
  } else {
    stored = SetColumnText(m_curCol, replace, false, true);
    failed = !stored;
  }
  const bool result = stored && !failed;
  if (result) {
    if (m_curRow == row) {
      if (!MoveDown()) m_endOfRows = true;
    } else {
      SetCurrentRow(row);
    }
  }
  if (position) *position = 0;
  return result;
}
