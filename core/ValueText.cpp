// CValue: texts of values, formatting, parts of texts, search and document
// numbers.
#include <cstring>

#include "core/Format.h"
#include "core/Value.h"
#include "core/ValueDetail.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace valuedetail;
using namespace plat::literals;


// ---- national number style -----------------------------------------------------

namespace {
// Shared by all calls that name no style of their own; null means style 0.
GroupStyleSource g_groupStyleSource = nullptr;
}  // namespace

void SetGroupStyleSource(GroupStyleSource source) noexcept { g_groupStyleSource = source; }

// The source is asked on each call, so a changed setting works at once. Results other than 1 and 2
// count as 0.
int GroupStyle() noexcept {
  int style = g_groupStyleSource ? g_groupStyleSource() : 0;
  return style == 1 || style == 2 ? style : 0;
}

namespace {
// Style 1 groups the integer digits by commas, style 2 by blanks, and style 0 only replaces the
// point by decimalChar. Blanks in front are dropped first in all of them. A negative decimals
// counts as 2.
std::string GroupDigitsStyled(bool tiny, std::string_view text, int decimals, bool dollar,
                              char decimalChar, int style) {
  if (style != 1 && style != 2) style = 0;
  if (decimals < 0) decimals = 2;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // A text that starts with an asterisk passes through ungrouped, and so does one in style 0 when
  // neither the point nor a dollar sign would change it.
  if (!tiny && ((!text.empty() && text.front() == '*') || (style == 0 && decimalChar == '.' && !dollar)))
    return std::string(text);
  // A tiny value is reduced to one character whatever the text says: a minus in style 1, otherwise
  // a blank.
  if (tiny) return std::string(1, style == 1 ? '-' : ' ');

  // Built from the end; the integer part (the sign counted as a digit) sizes
  // the room for separators, so a sign that would open a group leaves a blank.
  std::string rev;
  rev.reserve(text.size() * 2 + 2);
  std::size_t point = text.find('.');
  std::size_t intLen = point == std::string_view::npos ? text.size() : point;
  // For -123.45 the integer part has four characters, which makes room for one separator, 8 in
  // all. No separator is set before the sign, so the 7 characters get one blank in front.
  std::size_t room = text.size() + (intLen > 0 ? (intLen - 1) / 3 : 0);
  if (style == 1 || style == 2) {
    // Grouping starts only after the point has been passed, so decimals are not grouped. With no
    // decimals it starts at the last character.
    bool passed = decimals == 0;
    int digits = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
      char c = text[i];
      if (!passed) {
        if (c == '.') {
          rev.push_back(decimalChar);
          passed = true;
        } else {
          rev.push_back(c);
        }
        continue;
      }
      rev.push_back(c);
      // The digits lie above the slash in the character set while sign, blank and point lie below
      // it, so a separator is set only when another digit follows on the left.
      if (c >= '0' && c <= '9' && ++digits % 3 == 0 && i > 0 && text[i - 1] > '/')
        rev.push_back(style == 1 ? ',' : ' ');
    }
    if (rev.size() < room) rev.append(room - rev.size(), ' ');
  } else {
    for (std::size_t i = text.size(); i-- > 0;) rev.push_back(text[i] == '.' ? decimalChar : text[i]);
  }
  // Blanks left of the text stay left of the dollar sign.
  std::size_t lead = 0;
  while (lead < rev.size() && rev[rev.size() - 1 - lead] == ' ') ++lead;
  std::string out(rev.rbegin(), rev.rend());
  if (dollar) out.insert(lead, 1, '$');
  return out;
}
}  // namespace

std::string GroupDigits(bool tiny, std::string_view text, int decimals, bool dollar, char decimalChar) {
  return GroupDigitsStyled(tiny, text, decimals, dollar, decimalChar, GroupStyle());
}

// Takes the decimals and the tiny flag from the text itself: 12.50 has two decimals, and 0.00 has
// digits but all of them zero, so it counts as tiny. A text without digits does not.
std::string GroupDigits(std::string_view text, char decimalChar) {
  std::size_t point = text.find('.');
  int decimals = point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
  bool digit = false, zero = true;
  for (char c : text)
    if (c >= '0' && c <= '9') {
      digit = true;
      if (c != '0') zero = false;
    }
  return GroupDigits(digit && zero, text, decimals, false, decimalChar);
}

std::string FormatNumberNational(double value, int width, int decimals, bool dollar, char decimalChar) {
  return FormatNumberNational(value, width, decimals, dollar, decimalChar, GroupStyle());
}

std::string FormatNumberNational(double value, int width, int decimals, bool dollar, char decimalChar,
                                 int style) {
  bool tiny = false;
  // Formatting also reports through tiny, so it has to run before the grouping that reads the
  // flag.
  std::string text = plat::FormatNumber(value, width, decimals, &tiny);
  return GroupDigitsStyled(tiny, text, decimals, dollar, decimalChar, style);
}

// The text is trimmed before it is measured, and one that is too long loses its right end. Align 0
// puts it at the right, 2 in the middle and other values at the left. An odd gap leaves the larger
// part on the right: ab centred in 5 gets one fill character before it and two after.
std::string PadText(std::string_view text, int width, int align, char fill) {
  std::string_view t = TrimWhite(text);
  if (width <= 0) return {};
  std::size_t w = static_cast<std::size_t>(width);
  if (t.size() >= w) return std::string(t.substr(0, w));
  std::size_t gap = w - t.size();
  if (align == 0) return std::string(gap, fill) + std::string(t);
  if (align == 2) return std::string(gap / 2, fill) + std::string(t) + std::string(gap - gap / 2, fill);
  return std::string(t) + std::string(gap, fill);
}

// ---- texts of values ---------------------------------------------------------------

void CValue::FormatTo(std::string& out, bool dollar, bool display, char decimalChar) const {
  const CValue& v = Deref();
  switch (v.m_type) {
    case VT_NUMBER1:
    case VT_NUMBER: {
      int width = v.m_len > 0 ? v.m_len : -1;
      out = display ? FormatNumberNational(v.m_u.num, width, v.m_dec, dollar, decimalChar)
                    : plat::FormatNumber(v.m_u.num, width, v.m_dec);
      break;
    }
    case VT_DATE: {
      // Turns the stored YYYYMMDD into day, month and two-digit year: 20240315 gives 15.03.24. A
      // blank date keeps its two points between blanks.
      const char* d = v.m_u.date;
      out.assign(d + 6, 2);
      out += '.';
      out.append(d + 4, 2);
      out += '.';
      out.append(d + 2, 2);
      break;
    }
    case VT_LOGICAL:
      out = display ? (v.m_u.word ? "++" : "--") : (v.m_u.word ? "T" : "F");
      break;
    case VT_CHAR:
      out.assign(v.TextView());
      break;
    case VT_MEMO:
      // A memo shows a fixed label here; its real content comes from PlainText with display off.
      out = display ? std::string("<Текст>"_w) : std::string(" <Текст>  "_w);
      break;
    default:
      out.clear();
      break;
  }
}

std::string CValue::Format(bool dollar, bool display, char decimalChar) const {
  std::string s;
  FormatTo(s, dollar, display, decimalChar);
  return s;
}

// Not const, because a number's stored width is set to 0 in the value itself and stays so after
// the call. Text has the same effect.
void CValue::ToText(std::string& out, bool display) {
  CValue& v = Deref();
  if (v.IsNumber()) v.m_len = 0;  // kept at 0: callers rely on it
  out = v.PlainText(display);
}

std::string CValue::Text(bool display) {
  std::string s;
  ToText(s, display);
  return s;
}

void CValue::RawText(std::string& out) const {
  const CValue& v = Deref();
  if (v.IsText()) {
    out.assign(v.TextView());
  } else if (v.m_type == VT_DATE) {
    // The eight characters as stored, not the form with points that FormatTo gives.
    out.assign(v.m_u.date, 8);
  } else {
    // ToText would reset the width of a number, so it works on a copy and this value keeps its
    // format.
    CValue copy(v);
    copy.ToText(out, false);
  }
}

namespace {
// The text of FormatTo with a number's width taken as 0.
std::string UnwidenedText(const CValue& v, bool display) {
  const CValue& d = v.Deref();
  if (!d.IsNumber()) return d.Format(false, display, '.');
  // The copy keeps the decimals and gives up only the width, so the original's format is not
  // disturbed.
  CValue copy(d);
  copy.SetNumberFormat(0, d.Decimals());
  return copy.Format(false, display, '.');
}
}  // namespace

// The number's own width is left out, so only the width given here decides where the text is cut
// or filled.
void CValue::PaddedTextTo(std::string& out, int width, int align, char fill, bool display) const {
  out = PadText(UnwidenedText(*this, display), width, align, fill);
}

std::string CValue::PaddedText(int width, int align, char fill) const {
  std::string s;
  PaddedTextTo(s, width, align, fill, false);
  return s;
}

std::string CValue::PlainText(bool display) const {
  const CValue& v = Deref();
  if (v.m_type == VT_MEMO && !display) return std::string(TrimWhite(v.TextView()));
  return std::string(TrimWhite(UnwidenedText(v, display)));
}

CValue CValue::ShortText(bool display) const {
  const CValue& v = Deref();
  std::string s = UnwidenedText(v, display);
  while (!s.empty() && IsWhite(s.back())) s.pop_back();
  if (v.IsNumber()) {
    // Zeros are dropped only from a text with a point: 12.50 becomes 12.5 and 3.00 becomes 3,
    // while 100 keeps its zeros.
    if (s.find('.', 1) != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    } else if (!display && plat::NumEqual(v.m_u.num, 0.0)) {
      // Without display a zero that has no point becomes an empty text; 0.00 has gone through the
      // branch above and stays as 0.
      s.clear();
    }
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    s.erase(0, b);
  }
  return CValue(std::string_view(s));
}

// Style 0 writes the month as a word, 1 as digits with a four-digit year, 2 and above with a
// two-digit year. For 20240315, style 1 starts with 15.03.2024 and style 3 gives 15.03.24. Blank
// dates and other types give an empty text.
std::string CValue::FormatDate(int style) const {
  const CValue& v = Deref();
  if (v.m_type != VT_DATE || v.m_u.date[0] == ' ') return {};
  const char* d = v.m_u.date;
  std::string out(d + 6, 2);
  if (style == 0) {
    std::string name = MonthName(ParseInt(std::string_view(d + 4, 2)));
    if (!name.empty()) {
      // Puts the month name into the case that follows a day: one ending in т gets an а, as in
      // март to марта, and others change their last letter to я, as in май to мая.
      if (name.back() == "т"_w[0]) name += "а"_w;
      else name.back() = "я"_w[0];
    }
    out += ' ';
    out += name;
    out += ' ';
    out.append(d, 4);
  } else {
    out += '.';
    out.append(d + 4, 2);
    out += '.';
    if (style >= 2) out.append(d + 2, 2);
    else out.append(d, 4);
  }
  if (style < 3) out += "г."_w;
  return out;
}

// ---- parts of texts, case, search -------------------------------------------------

CValue CValue::Substr(int start, int length) const {
  std::string_view t = Deref().IsText() ? Deref().TextView() : std::string_view();
  if (start < 0) start = 0;
  if (static_cast<std::size_t>(start) >= t.size()) return CValue(std::string_view());
  // A length of 0 or less means the rest of the text: from abcdef, start 2 and length 0 give cdef.
  std::size_t n = length <= 0 ? std::string_view::npos : static_cast<std::size_t>(length);
  return CValue(t.substr(static_cast<std::size_t>(start), n));
}

CValue& CValue::Overwrite(const CValue& text, int position) {
  CValue& a = Deref();
  const CValue& b = text.Deref();
  if (!a.IsText() || !b.IsText()) return *this;
  std::string s(a.TextView());
  std::string_view with = b.TextView();  // may be a's own text: s is a copy
  std::size_t pos = position < 0 ? 0 : static_cast<std::size_t>(position);
  // A position past the end is moved to the end, so the text is appended without a gap.
  if (pos > s.size()) pos = s.size();
  if (pos + with.size() > s.size()) {
    // The new text reaches past the old end, so whatever stood after pos would be covered anyway:
    // abc with XY at 2 becomes abXY. When it fits, the bytes are replaced in place and the length
    // stays.
    s.resize(pos);
    s.append(with);
    a.SetText(std::string_view(s));
  } else {
    std::memcpy(a.m_u.text + pos, with.data(), with.size());
  }
  return *this;
}

CValue& CValue::Upper() {
  CValue& a = Deref();
  if (a.IsText() && a.m_u.text) plat::UpperAnsiInPlace(a.m_u.text, static_cast<std::size_t>(a.m_len));
  return *this;
}

CValue& CValue::Lower() {
  CValue& a = Deref();
  if (a.IsText() && a.m_u.text) plat::LowerAnsiInPlace(a.m_u.text, static_cast<std::size_t>(a.m_len));
  return *this;
}

// Gives the first index at or after position, in characters for a text and in elements for an
// array, or -1. A negative position starts at 0. In a text, a start at or past the end finds
// nothing, even when the text sought is empty.
int CValue::Find(const CValue& rx, int position) const {
  const CValue& a = Deref();
  const CValue& x = rx.Deref();
  if (position < 0) position = 0;
  if (a.IsText() && x.IsText()) {
    std::string_view t = a.TextView();
    if (static_cast<std::size_t>(position) >= t.size()) return -1;
    std::size_t at = t.find(x.TextView(), static_cast<std::size_t>(position));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
  }
  if (a.m_type == VT_ARRAY && a.m_u.array) {
    const CValueArray& items = *a.m_u.array;
    for (std::size_t i = static_cast<std::size_t>(position); i < items.size(); ++i) {
      const CValue& e = items[i].Deref();
      bool match;
      // An element that is itself an array is compared by its first element, so a row can be found
      // by its leading value. If the value sought is an array too, the whole elements are
      // compared.
      if (e.m_type == VT_ARRAY && x.m_type != VT_ARRAY)
        match = e.ArrayCount() > 0 && (*e.m_u.array)[0].IsEqualTo(x);
      else
        match = e.IsEqualTo(x);
      if (match) return static_cast<int>(i);
    }
  }
  return -1;
}

// ---- numbers in texts ----------------------------------------------------------------

CValue& CValue::NextNumber() {
  CValue& a = Deref();
  if (a.IsNumber()) {
    a.Increment();
    return *this;
  }
  if (a.m_type != VT_CHAR || a.m_len == 0) return *this;
  // The prefix advances by character code, so the text is converted first and the step follows the
  // OEM order, not the ANSI one.
  std::string s = plat::AnsiToOem(a.TextView());
  // A leading blank counts as 0, which lets a padded number grow into it: a blank followed by 99
  // becomes 100.
  unsigned char prefix = static_cast<unsigned char>(s[0] == ' ' ? '0' : s[0]);
  std::size_t width = s.size() - 1;
  // Digits beyond what 64 bits hold, or a negative number, stay as they are.
  if (width > 18) return *this;
  std::string_view rest(s.data() + 1, width);
  std::size_t i = 0;
  while (i < rest.size() && IsWhite(rest[i])) ++i;
  bool neg = i < rest.size() && rest[i] == '-';
  if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) ++i;
  long long number = 0;
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) number = number * 10 + (rest[i] - '0');
  if (neg && number != 0) return *this;
  // The largest number of width digits, 999 for three. A text of one character has width 0, which
  // makes this 0, equal to the number read, so the prefix steps at once: A becomes B.
  long long largest = 1;
  for (std::size_t k = 0; k < width; ++k) largest *= 10;
  largest -= 1;
  std::string digits;
  if (number != largest) {
    digits = std::to_string(number + 1);
    // Zeros in front keep the width, so A009 becomes A010 and the length of the text stays the
    // same.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  } else {
    if (prefix == 0xFF) return *this;  // no next character to advance to
    ++prefix;
    digits.assign(width, '0');
  }
  std::string next(1, static_cast<char>(prefix));
  next += digits;
  a.SetText(std::string_view(plat::OemToAnsi(next)));
  return *this;
}

// Two bytes, low one first: 258 gives the bytes 2 and 1. The upper 16 bits are dropped, so larger
// numbers do not survive.
CValue CValue::MakeBinText2(std::int32_t n) {
  std::uint32_t u = static_cast<std::uint32_t>(n);
  char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF)};
  return CValue(std::string_view(b, 2));
}

CValue CValue::MakeBinText4(std::int32_t n) {
  // The shifts work on the unsigned form, which makes the bytes of negative numbers well defined:
  // -1 gives four bytes of 255. All 32 bits are kept, low byte first.
  std::uint32_t u = static_cast<std::uint32_t>(n);
  char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
               static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  return CValue(std::string_view(b, 4));
}
