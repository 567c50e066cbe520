// The column's cell texts: the raw field or element by type letter and code
// list, or the value of the display block; numbers without digit grouping.
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "wnd/Column.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {
// The plain national form: what the column shows never groups digits.
constexpr int kNoGrouping = 0;

void RightTrim(std::string* s) { s->resize(plat::TrimRight(*s).size()); }

// "%.2s" of s from position p on.
std::string_view Two(const std::string& s, std::size_t p) {
  // substr throws for a start past the end, so a date text that is cut short gives empty parts
  // instead.
  return p < s.size() ? std::string_view(s).substr(p, 2) : std::string_view();
}
}  // namespace

std::string CColumn::DisplayText(const CValue& value, char separator) const {
  const CValue& v = value.Deref();
  // A number's own length and decimals shape its text, so callers set the format on the value
  // first; without a length, -1 is passed.
  if (v.IsNumber())
    return FormatNumberNational(v.Number(), v.Length() > 0 ? v.Length() : -1, v.Decimals(), false,
                                separator, kNoGrouping);
  return v.Format(false, true, separator);
}

bool CColumn::LookupCode(std::string_view text, std::string* out) const {
  // The first match wins, and out stays as it was when none fits. text may be a view into *out, as
  // GetDisplayText passes it, so it must not be read once out has been assigned.
  for (std::size_t i = 0; i < m_codes.size(); ++i)
    if (m_codes[i] == text) {
      *out = m_codeTexts[i];
      return true;
    }
  return false;
}

void CColumn::FinishText(std::string* out, bool trim) const {
  if (trim) TrimZeros(*out);
  RightTrim(out);
}

void CColumn::TrimZeros(std::string& text) const {
  if (text.size() < 2 || (text.find('.') == std::string::npos &&
                          text.find(m_separator) == std::string::npos))
    return;
  // With '.' as the separator, 12.50 becomes 12.5 and 3.00 becomes 3; a text without a point, such
  // as 100, has returned above with its zeros.
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '0') --end;
  if (end > 0 && text[end - 1] == m_separator) --end;
  text.resize(end);
}

void CColumn::FormatNumber(const CValue& value, std::string* out) const {
  if (!out) return;
  // The format is set on a copy, so the caller's value keeps its own.
  CValue v(value.Deref());
  if (v.IsNumber()) v.SetNumberFormat(m_length, m_decimals);
  *out = DisplayText(v, m_separator);
  FinishText(out, m_trimZeros);
}

// The display number or block gives the text when there is one. Otherwise the source's raw text
// goes through the code list and, when no code matches, through the type letter. A missing field
// or element returns early with an empty text.
void CColumn::GetDisplayText(std::string* out) {
  if (!out) return;
  out->clear();
  CViewHandler* view = m_pOwner ? m_pOwner->m_pViewHandler.get() : nullptr;
  if (m_pDispCode || (m_dispNumber != 0 && view)) {
    if (m_pOwner) m_pOwner->m_colInWork = m_ordinal;
    if (m_pTable && !m_pTable->IsOpen()) {
      *out = "#ОШИБКА"_w;
      return;
    }
    CValue v;
    // With both a display number and a block, the view's number wins and the block does not run.
    if (m_dispNumber != 0 && view) {
      view->GetDisplayValue(m_dispNumber, &v);
    } else {
      CValue owner = OwnerValue();
      bool ran;
      {
        // The inner braces end this scope as soon as the block has run, before its result is
        // judged or formatted.
        wreg::CurBaseScope cur(m_pTable);
        ran = EvalCode(*m_pDispCode, &v, 1, &owner);
      }
      if (!ran) {
        // Shown once; the cell shows its source from now on.
        m_pDispCode.reset();
        *out = "#ОШИБКА"_w;
        return;
      }
    }
    CValue& d = v.Deref();
    int width = 0, decimals = 0;
    if (d.IsNumber()) {
      // TypedFormat outranks the column's own format; a type U column without it leaves the
      // number's length and decimals as the block made them.
      if (TypedFormat(&width, &decimals)) d.SetNumberFormat(width, decimals);
      else if (m_type != 'U') d.SetNumberFormat(m_length, m_decimals);
    }
    *out = DisplayText(d, m_separator);
    if (m_hasCodeList) LookupCode(plat::TrimRight(*out), out);
    // Only a number loses its zeros: a block's text such as v1.00 stays whole.
    FinishText(out, m_trimZeros && d.IsNumber());
    return;
  }

  bool numberField = false;
  if (m_sourceKind == kSourceField) {
    const int i = m_pTable && m_pTable->IsOpen() ? FieldIndex() : -1;
    if (i < 0) return;
    m_pTable->ReadFieldRaw(i, out, false);
    numberField = m_pTable->GetFields()[static_cast<std::size_t>(i)].type == 'N';
  } else if (m_sourceKind == kSourceElement) {
    const CValue* row = m_pOwner ? m_pOwner->CurrentRowValue() : nullptr;
    const CValue* item = row && m_sourceIndex >= 0 ? row->Deref().ArrayItem(m_sourceIndex) : nullptr;
    if (!item) return;
    CValue v(item->Deref());
    if (v.IsNumber()) v.SetNumberFormat(m_length, m_decimals);
    // The point is fixed here because strtod reads this text again under 'N' when no code matches;
    // m_separator goes in there.
    v.FormatTo(*out, false, true, '.');
    if (!m_hasCodeList) {
      FinishText(out, m_trimZeros);
      return;
    }
  }
  if (m_hasCodeList) {
    // Codes are kept right-trimmed; the field holds them padded to its width.
    std::string_view key = plat::TrimRight(*out);
    // A number stands right-aligned in its field, so "   7" has to lose its leading blanks to
    // match the code "7".
    if (numberField) key = plat::TrimLeft(key);
    if (LookupCode(key, out)) {
      FinishText(out, false);
      return;
    }
  }
  switch (m_type) {
    case 'C':
    case 'X':
      break;
    case 'D':
      if (plat::TrimRight(*out).empty()) {
        out->clear();
      } else {
        // The parts are views into this copy, since *out is being replaced: 20240315 gives
        // 15.03.24.
        const std::string s = *out;
        *out = std::string(Two(s, 6)) + '.' + std::string(Two(s, 4)) + '.' + std::string(Two(s, 2));
      }
      break;
    case 'L':
      *out = !out->empty() && (*out)[0] == 'T' ? "++" : "--";
      break;
    case 'M':
      *out = plat::TrimRight(*out).empty() ? std::string("-") : std::string("<Текст>"_w);
      break;
    case 'N': {
      // strtod gives 0 for a blank text, so an empty number is shown as a formatted zero.
      const double n = std::strtod(out->c_str(), nullptr);
      *out = FormatNumberNational(n, m_length > 0 ? m_length : -1, m_decimals, false, m_separator,
                                  kNoGrouping);
      break;
    }
    default:
      out->clear();
      break;
  }
  FinishText(out, m_trimZeros);
}

int CColumn::FindCode() {
  if (!m_hasCodeList) return -1;
  CValue v;
  // GetValue rather than the raw source, so a column whose value comes from a block can be matched
  // too; the result is a position in m_codes, or -1.
  GetValue(&v);
  std::string text;
  if (v.Deref().IsText()) text = plat::TrimRight(v.Deref().TextView());
  else v.ToText(text, false);
  for (std::size_t i = 0; i < m_codes.size(); ++i)
    if (m_codes[i] == text) return static_cast<int>(i);
  return -1;
}
