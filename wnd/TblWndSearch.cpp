// The quick search over the loaded rows of a table window.
#include <algorithm>

#include "db/DbTable.h"
#include "platform/CodePage.h"
#include "wnd/TblWnd.h"

// Adds one character to the typed search when a seek leads to a loaded row whose key begins with
// the longer text. The sought text is the scope key, if one is in use, then what was typed so far,
// then the character. A hit makes that row current and keeps the character in the case that
// matched; a miss leaves m_typedSearch as it was. False means either a miss or a typed text that
// has reached the key's length.
bool CTblWnd::TypeSearch(char ch) {
  if (!m_pTable || m_rows.empty()) return false;
  CDbTable& base = *m_pTable;
  std::string prefix;
  if (m_keyScope) {
    const CValue& scope = m_scopeKey.Deref();
    prefix = scope.IsText() ? scope.String() : scope.PlainText();
  }
  prefix += m_typedSearch;
  const auto c = static_cast<unsigned char>(ch);
  const char other = static_cast<char>(plat::IsLowerAnsi(c) ? plat::UpperAnsiChar(c)
                                                              : plat::LowerAnsiChar(c));
  const std::string text = prefix + ch;
  const std::string otherText = prefix + other;
  std::string key;
  base.GetKey(&key);
  const std::size_t keyLength = key.size();

  bool otherFound = false;
  bool found = base.Seek(text);
  // The other case is tried only after a miss: "ab" plus 'c' seeks "abc", then "abC".
  if (!found && other != ch) {
    found = base.Seek(otherText);
    otherFound = found;
  }
  int row = -1;
  // Records without a loaded row are passed over until a key no longer begins with the sought
  // text.
  while (found && !base.IsEof()) {
    const long record = base.GetRecNo();
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const CRowEntry& r) {
      return r.MatchRecNo(static_cast<int>(record));
    });
    if (it != m_rows.end()) {
      row = static_cast<int>(it - m_rows.begin());
      break;
    }
    base.Skip(1);
    if (base.IsEof()) break;
    std::string next;
    base.GetKey(&next);
    const bool begins = next.compare(0, text.size(), text) == 0 ||
                        (otherFound && next.compare(0, otherText.size(), otherText) == 0);
    if (!begins) break;
  }
  if (row < 0) {
    // Seek and Skip moved the table, so the row is set again.
    SetCurrentRow(m_curRow);
    return false;
  }
  SetCurrentRow(row);
  Refresh(false, false);
  if (m_pGrid) m_pGrid->RedrawNow();
  m_prevRow = m_curRow;
  m_typedSearch += otherFound ? other : ch;
  return m_typedSearch.size() < keyLength;
}
