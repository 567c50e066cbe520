// The column's properties through the column dialog.
#include "db/DbTable.h"
#include "platform/WndDialogs.h"
#include "wnd/Column.h"
#include "wnd/TblWnd.h"

// Copies the column into a request, lets the user edit it and copies the answer back. On a cancel
// it returns false with the column and the three flags untouched; each flag pointer may be null.
// r.name carries the heading, while m_name goes out only as fieldName and is not read back.
bool CColumn::EditProperties(bool* headingChanged, bool* formatChanged, bool* multiChanged) {
  plat::ColumnDialogRequest r;
  r.typeLetter = m_type;
  r.name = m_heading;
  r.fieldName = m_name;
  r.length = m_length;
  r.decimals = m_decimals;
  r.wordWrap = m_multiLine;
  r.totals = m_summed;
  r.disabled = !m_included;
  r.alignment = MapAlignment(m_align);
  r.separator = m_type == 'N' ? std::string(1, m_separator) : std::string(" ");
  r.hideZeros = m_type == 'N' && m_decimals != 0 && m_trimZeros;
  r.number = m_ordinal;
  // FieldIndex is asked only for a field column whose base is open; -1 leaves a number column the
  // fixed bounds of 19 and 6.
  const int field = m_sourceKind == kSourceField && m_pTable && m_pTable->IsOpen() ? FieldIndex() : -1;
  if (field >= 0) {
    const CDbField& f = m_pTable->GetFields()[static_cast<std::size_t>(field)];
    r.maxLength = f.len;
    r.maxDecimals = f.decimals;
  } else if (m_type == 'N') {
    r.maxLength = 19;
    r.maxDecimals = 6;
  }
  if (!plat::WndDialogs().ColumnDialog(r)) return false;

  if (m_pOwner) m_pOwner->m_layoutChanged = true;
  const std::string oldHeading = m_heading;
  const bool oldSummed = m_summed, oldTrim = m_trimZeros, oldMulti = m_multiLine;
  const char oldSeparator = m_separator;
  // Decimals are stored in eight bits, so values are clamped before the casts: 300 becomes 255
  // instead of wrapping to 44.
  int length = r.length < 0 ? 0 : r.length > 255 ? 255 : r.length;
  int decimals = r.decimals < 0 ? 0 : r.decimals > 255 ? 255 : r.decimals;
  m_heading = r.name;
  m_changed = true;
  if (m_type == 'N') {
    m_separator = r.separator.empty() ? '.' : r.separator[0];
    m_trimZeros = decimals != 0 && r.hideZeros;
    // A length that leaves no room for the point and a digit before it
    // takes decimals away.
    if (decimals != 0 && length <= decimals + 1) decimals = length - 2 < 0 ? 0 : length - 2;
  }
  // By now a number's format fits: length 4 with 3 decimals has become 4 with 2, as in 9.99.
  m_length = static_cast<std::int16_t>(length);
  m_decimals = static_cast<std::uint8_t>(decimals);
  if (headingChanged) *headingChanged = m_heading != oldHeading;
  if (formatChanged)
    *formatChanged = r.totals != oldSummed || m_separator != oldSeparator || m_trimZeros != oldTrim;
  if (multiChanged) *multiChanged = r.wordWrap != oldMulti;
  m_multiLine = r.wordWrap;
  m_summed = r.totals;
  m_included = !r.disabled;
  // A total made under the old setting must not stay in the footer, whichever way summing was
  // switched.
  if (m_summed != oldSummed) m_footer.clear();
  if (r.alignment >= 0 && r.alignment <= 2) m_align = MapAlignment(r.alignment);
  return true;
}
