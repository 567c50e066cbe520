/*
 * Presents the columns of one table window as editable rows of another and carries each edit back.
 * CanReload finds the listed window and rebuilds the owner's rows from its columns; OnColumn then
 * reads or writes one cell of the owner's current row. A write goes from the row's stored index to
 * the live column, changes it there, updates the row's element and marks the column changed. While
 * m_pListed is null, as after a failed CanReload, existing rows can still be read but writes end
 * early.
 */
#include "wnd/ColListView.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/SystemApp.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "wnd/TblWnd.h"

namespace {

// Row elements.
constexpr int kIndex = 0;
constexpr int kType = 3;

// Set numbers: window 20's own column numbers.
enum : int {
  kSetHeading = 2,
  kSetLength = 5,
  kSetDecimals = 6,
  kSetWidth = 7,
  kSetIncluded = 8,
  kSetSummed = 9,
  kSetAlignment = 10,
};

constexpr int kMaxNumberLength = 19;

const char* AlignmentLetter(int drawCode) {
  if (drawCode == plat::kDrawLeft) return "L";
  if (drawCode == plat::kDrawRight) return "R";
  return "C";
}

CValue ColumnRow(const CColumn& c, int index) {
  CValue row;
  row.MakeArray(10);
  *row.ArrayItem(0) = CValue(index);
  row.ArrayItem(1)->SetText(c.m_heading);
  row.ArrayItem(2)->SetText(c.m_name);
  row.ArrayItem(3)->SetText(std::string_view(&c.m_type, 1));
  *row.ArrayItem(4) = CValue(static_cast<int>(c.m_length));
  *row.ArrayItem(5) = CValue(static_cast<int>(c.m_decimals));
  *row.ArrayItem(6) = CValue(static_cast<int>(c.m_width));
  row.ArrayItem(7)->SetLogical(c.m_included);
  row.ArrayItem(8)->SetLogical(c.m_summed);
  row.ArrayItem(9)->SetText(AlignmentLetter(c.m_align));
  return row;
}

// The length of a field column's field, 0 when it is not a field column or
// its field is not known.
int FieldLength(const CColumn& c) {
  if (c.m_sourceKind != kSourceField || !c.m_pTable) return 0;
  std::string_view name = c.m_name;
  // The base is already in m_pTable, so only the part after the arrow is looked up: "BASE->QTY"
  // asks for QTY.
  if (const auto arrow = name.find("->"); arrow != std::string_view::npos)
    name = name.substr(arrow + 2);
  const int i = c.m_pTable->FieldIndex(name);
  if (i < 0) return 0;
  return c.m_pTable->GetFields()[static_cast<std::size_t>(i)].len;
}

// Both paths of OnColumn ask this: a read raises OnlySet for such a cell, a write is dropped. A
// 'C' column may change its length but not its decimals.
bool RefusedForType(int n, char type) {
  const bool fixedLength = type == 'D' || type == 'L' || type == 'M';
  return (n == kSetLength && fixedLength) || (n == kSetDecimals && type != 'N');
}

}  // namespace

bool CColListView::CanReload() {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!self) return false;
  const int number = self->m_startKey.Deref().GetInt();
  m_pListed = g_pSystemApp ? dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(number)) : nullptr;
  if (!m_pListed || m_pListed == self) {
    m_pListed = nullptr;
    return false;
  }
  self->m_values.Clear();
  self->m_values.MakeArray(0);
  for (int i = 0; i < m_pListed->GetColumnCount(); ++i) {
    const CColumn& c = m_pListed->m_columns[static_cast<std::size_t>(i)];
    // The index counts hidden columns too, because OnColumn uses it to subscript m_columns: with
    // the middle one of three columns hidden, the second row carries 2.
    if (!c.m_hidden) self->m_values.ArrayAdd(ColumnRow(c, i));
  }
  self->m_readOnly = self->m_forChoice;
  return true;
}

void CColListView::OnColumn(int n, CValue* out, CValue* in, bool) {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!self || n < 1 || n >= self->GetColumnCount()) return;
  CValue* row = self->CurrentRowValue();
  if (!row || !row->Deref().ArrayPtr()) return;
  CValue& r = row->Deref();
  const int e = self->m_columns[static_cast<std::size_t>(n)].m_sourceIndex;
  CValue* element = r.ArrayItem(e);
  if (!element) return;
  const std::string typeText = r.At(kType).Deref().String();
  const char t = typeText.empty() ? 'C' : typeText[0];

  // A null and an empty input both mean a read; CColumn::GetValue passes an empty one.
  const bool reading = !in || in->Deref().Type() == VT_EMPTY;
  if (reading) {
    if (out) {
      out->Clear();
      out->Assign(*element);
    }
    if (RefusedForType(n, t)) SetSysVarLogical(SysVar::OnlySet, true);
    return;
  }
  if (!m_pListed) return;
  const int index = r.At(kIndex).Deref().GetInt();
  // The index dates from the last CanReload, and the listed window may have fewer columns by now.
  if (index < 0 || index >= m_pListed->GetColumnCount()) return;
  CColumn& c = m_pListed->m_columns[static_cast<std::size_t>(index)];
  const CValue& v = in->Deref();
  switch (n) {
    case kSetHeading:
      c.m_heading = v.PlainText();
      element->Clear();
      element->Assign(v);
      break;
    case kSetLength:
    case kSetDecimals: {
      if (RefusedForType(n, t)) return;
      int value = v.GetInt();
      if (n == kSetLength) {
        const int field = FieldLength(c);
        const int most = field > 0 ? field : (t == 'N' ? kMaxNumberLength : 0);
        // A number needs room for a digit and the point beside its decimals: with 2 decimals, a
        // length of 3 becomes 4. The cap comes after this and has the last word.
        if (t == 'N' && value <= c.m_decimals + 1) value = c.m_decimals + 2;
        if (most > 0 && value > most) value = most;
        // A length below 1 would reach the grid and the register.
        if (value < 1) return;
        c.m_length = static_cast<std::int16_t>(value);
      } else {
        // The same rule seen from the decimals: with length 8, a request for 7 becomes 6. A length
        // of 1 gives 0, not -1.
        if (value + 1 >= c.m_length) value = std::max(c.m_length - 2, 0);
        if (value < 0) value = 0;
        c.m_decimals = static_cast<std::uint8_t>(value);
      }
      element->Clear();
      *element = CValue(value);
      break;
    }
    case kSetWidth:
      if (v.GetInt() < 0) return;
      c.m_width = static_cast<std::int16_t>(std::min(v.GetInt(), 32767));
      element->Clear();
      element->Assign(v);
      break;
    case kSetIncluded:
      c.m_included = v.GetLogical();
      element->Clear();
      element->Assign(v);
      break;
    case kSetSummed:
      if (c.m_type != 'N') return;
      // A write flips the mark whatever value it brings, so the row takes the column's new state
      // and not the input.
      c.m_summed = !c.m_summed;
      element->SetLogical(c.m_summed);
      if (!c.m_summed) c.m_footer.clear();
      break;
    case kSetAlignment: {
      const std::string letter = v.PlainText();
      c.m_align = letter == "L" ? plat::kDrawLeft : letter == "R" ? plat::kDrawRight : plat::kDrawCenter;
      element->Clear();
      element->Assign(v);
      break;
    }
    default:
      // The index, the name and the type letter are the column's identity.
      return;
  }
  // Refused writes have returned before this point. WriteToRegister passes over a column without
  // the mark.
  c.m_changed = true;
}
