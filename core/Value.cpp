// CValue: construction, copying, setting, typed reads and comparison.
#include <cmath>
#include <cstring>
#include <new>

#include "core/Value.h"
#include "core/ValueDetail.h"
#include "platform/Text.h"

using namespace valuedetail;

// ---- construction -----------------------------------------------------------

CValue::CValue(const CValue& other) { AssignRaw(other.Deref()); }

// Unlike the copy constructor this follows no reference: a moved reference stays a reference, and
// the source is left empty.
CValue::CValue(CValue&& other) noexcept { MoveFrom(other); }

CValue::CValue(double d) { SetNumber(d, 0, 2); }
CValue::CValue(int n) { SetNumber(n, 0, 0); }
CValue::CValue(unsigned n) { SetNumber(n, 0, 0); }
CValue::CValue(long n) { SetNumber(static_cast<double>(n), 0, 0); }
// The number is stored as a double, which is exact for whole numbers up to 9007199254740992 (2 to
// the 53rd); beyond that it may be rounded.
CValue::CValue(long long n) { SetNumber(static_cast<double>(n), 0, 0); }
CValue::CValue(unsigned long n) { SetNumber(static_cast<double>(n), 0, 0); }
CValue::CValue(unsigned long long n) { SetNumber(static_cast<double>(n), 0, 0); }
CValue::CValue(CWndBase* wnd) { SetWnd(wnd); }
CValue::CValue(void* object) { SetObject(object); }
CValue::CValue(const char* text) { SetText(text); }
CValue::CValue(std::string_view text) { SetText(text); }

CValue::CValue(const std::chrono::year_month_day& date) {
  using namespace std::chrono;
  // The calendar check alone is not final: SetDate tests the parts again with ValidDate and falls
  // back to the blank date.
  if (date.ok() && date != year_month_day{year{1899}, December, day{30}})
    SetDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())));
  else
    SetBlankDate();
}

CValue::CValue(const CValueArray& array) { CopyArray(array); }

// An array of copies of the values finally referred to; this is empty and
// stays empty when the copy cannot be made.
void CValue::CopyArray(const CValueArray& from) {
  // Built aside so that a failure halfway leaves this untouched; the destructor of tmp then frees
  // the array and the elements already copied.
  CValue tmp;
  try {
    tmp.m_u.array = new CValueArray(from.size());
    // The type is set as soon as the array exists, because Clear frees the payload by type and
    // would otherwise miss it if an element copy throws.
    tmp.m_type = VT_ARRAY;
    tmp.m_len = static_cast<std::int32_t>(from.size());
    // The new elements are empty and the source is dereferenced, as AssignRaw requires. The copy
    // therefore holds values where the original held references.
    for (std::size_t i = 0; i < from.size(); ++i) (*tmp.m_u.array)[i].AssignRaw(from[i].Deref());
  } catch (const std::bad_alloc&) {
    return;
  }
  MoveFrom(tmp);
}

CValue::CValue(char letter, int width, int decimals) {
  if (width < 0) width = 0;
  switch (letter) {
    case 'C':
    case 'M':
      SetTextRaw(std::string(static_cast<std::size_t>(width), ' '), letter == 'C' ? VT_CHAR : VT_MEMO);
      break;
    case 'D':
      SetBlankDate();
      break;
    case 'L':
      SetLogical(false);
      break;
    case 'N':
      // Keeps at least two places besides the decimals, for a digit and the point: width 3 with 2
      // decimals becomes 4, while width 8 with 2 stays 8.
      SetNumber(0.0, width - decimals < 2 ? decimals + 2 : width, decimals);
      break;
    case 'V': {
      int bits = width > 0xFFFF ? 0xFFFF : width;
      // Two bytes hold the bit count, low byte first, and bits / 8 + 1 bytes hold the bits. Width
      // 10 gives 10 / 8 + 1 = 2 bit bytes, 4 in all; width 0 gives just the count word.
      std::string buf(bits ? static_cast<std::size_t>(bits / 8 + 1 + 2) : 2u, '\0');
      buf[0] = static_cast<char>(bits & 0xFF);
      buf[1] = static_cast<char>(bits >> 8);
      SetBitsRaw(buf);
      break;
    }
    case 'A':
      MakeArray(0);
      break;
    case 'B':
      m_type = VT_CODE;  // a code block without items holds no code array
      break;
    default:
      // An unknown letter leaves the type empty but keeps the width as the length.
      m_len = width;
      break;
  }
}

CValue::CValue(const char* text, char letter) { SetTyped(text, letter, 0); }

CValue::~CValue() { Clear(); }

CValue& CValue::operator=(CValue&& other) noexcept {
  // Without this test, moving a value onto itself would clear it before taking it over.
  if (this != &other) {
    Clear();
    MoveFrom(other);
  }
  return *this;
}

// Ownership passes with the pointer, so other is reset to keep its destructor from freeing the
// same memory. Nothing held by this is freed here; the caller clears it first.
void CValue::MoveFrom(CValue& other) noexcept {
  m_u = other.m_u;
  m_len = other.m_len;
  m_dec = other.m_dec;
  m_type = other.m_type;
  other.m_u = Payload{};
  other.m_len = 0;
  other.m_dec = 0;
  other.m_type = VT_EMPTY;
}

// ---- setting ------------------------------------------------------------------

void CValue::ClearOwned() noexcept {
  // Windows, objects and references fall to the default because the value does not own what they
  // point to. Clear sends just the owning types here.
  switch (m_type) {
    case VT_CHAR:
    case VT_MEMO:
      delete[] m_u.text;
      break;
    case VT_BITS:
      delete[] m_u.bits;
      break;
    case VT_ARRAY:
      delete m_u.array;
      break;
    case VT_CODE:
      // A code value may have no array, as a blank block does, so null is tested before the call.
      if (m_u.code) DeleteCodeArray(m_u.code);
      break;
    default:
      break;
  }
  m_u = Payload{};
  m_len = 0;
  m_dec = 0;
  // With the type back to empty, a later Clear or the destructor finds nothing left to free.
  m_type = VT_EMPTY;
}

// Owned payloads are duplicated, so that source and copy can be freed independently. The remaining
// types are copied field by field, which means that two values may share one window or object
// pointer.
void CValue::AssignRaw(const CValue& src) {
  switch (src.m_type) {
    case VT_CHAR:
    case VT_MEMO:
      SetTextRaw(src.TextView(), src.m_type);
      break;
    case VT_BITS:
      SetBitsRaw(src.BitsView());
      break;
    case VT_ARRAY:
      if (src.m_u.array) CopyArray(*src.m_u.array);
      else MakeArray(0);
      break;
    case VT_CODE:
      m_type = VT_CODE;
      // A block without an array stays a block, whereas a clone that fails turns the value empty,
      // so the two cases remain distinguishable.
      if (src.m_u.code) {
        m_u.code = CloneCodeArray(*src.m_u.code);
        m_len = m_u.code ? CodeArrayCount(*m_u.code) : 0;
        if (!m_u.code) m_type = VT_EMPTY;
      }
      break;
    default:
      m_u = src.m_u;
      m_len = src.m_len;
      m_dec = src.m_dec;
      m_type = src.m_type;
      break;
  }
}

CValue& CValue::Assign(const CValue& source) {
  CValue& target = Deref();
  const CValue& src = source.Deref();
  // Compares the final targets, so assigning a reference to the value it refers to also ends here.
  if (&target == &src) return *this;
  // The copy is built aside first: the source may live inside the target
  // (an element of it) or the target inside the source.
  CValue tmp;
  tmp.AssignRaw(src);
  target.Clear();
  target.MoveFrom(tmp);
  return *this;
}

// The new buffer is allocated and filled before the Clear, so a failed allocation keeps the old
// value and bytes may be a view of this value's own text. It works on the value itself and follows
// no reference.
void CValue::SetTextRaw(std::string_view bytes, std::uint8_t code) {
  char* p = new (std::nothrow) char[bytes.size() + 1];
  if (!p) return;
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  p[bytes.size()] = '\0';
  Clear();
  m_u.text = p;
  m_len = static_cast<std::int32_t>(bytes.size());
  m_type = code;
}

void CValue::SetBitsRaw(std::string_view buffer) {
  // The buffer has room for the count word at least, because BitsView reads two bytes beyond
  // m_len. A shorter input is completed with zeros and gets length 0.
  unsigned char* p = new (std::nothrow) unsigned char[buffer.size() < 2 ? 2 : buffer.size()];
  if (!p) return;
  p[0] = p[1] = 0;
  if (!buffer.empty()) std::memcpy(p, buffer.data(), buffer.size());
  Clear();
  m_u.bits = p;
  // The length counts the bit bytes without the count word: a buffer of 4 bytes gives 2.
  m_len = buffer.size() < 2 ? 0 : static_cast<std::int32_t>(buffer.size() - 2);
  m_type = VT_BITS;
}

// Clears before reading, so eight must not be a view of this value's own date. Shorter input is
// filled with blanks and longer input is cut at eight.
void CValue::SetDateChars(std::string_view eight) {
  Clear();
  m_type = VT_DATE;
  m_len = 8;
  for (std::size_t i = 0; i < 8; ++i) m_u.date[i] = i < eight.size() ? eight[i] : ' ';
}

void CValue::SetText(const char* text) {
  if (!text) {
    // Empties the final target; this value, if it is a reference, keeps referring to it.
    Deref().Clear();
    return;
  }
  SetText(std::string_view(text));
}

void CValue::SetText(std::string_view bytes) {
  CValue tmp;  // the bytes may be this value's own
  // If this allocation fails, tmp stays empty and so does the target, unlike a direct SetTextRaw,
  // which keeps the old value.
  tmp.SetTextRaw(bytes, VT_CHAR);
  CValue& t = Deref();
  t.Clear();
  t.MoveFrom(tmp);
}

void CValue::SetLogical(bool b) {
  CValue& t = Deref();
  t.Clear();
  t.m_type = VT_LOGICAL;
  t.m_u.word = b ? 1 : 0;
  t.m_len = 1;
}

void CValue::SetNumberFormat(int width, int decimals) {
  CValue& t = Deref();
  if (!t.IsNumber()) return;
  t.m_len = width;
  t.m_dec = static_cast<std::int16_t>(decimals);
}

void CValue::SetCode(const CCodeArray& code) {
  // The clone is made before the target is cleared, because code may be the array that the target
  // itself holds. A failed clone leaves the target empty.
  CValue tmp;
  tmp.m_type = VT_CODE;
  tmp.m_u.code = CloneCodeArray(code);
  if (!tmp.m_u.code) tmp.m_type = VT_EMPTY;
  else tmp.m_len = CodeArrayCount(*tmp.m_u.code);
  CValue& t = Deref();
  t.Clear();
  t.MoveFrom(tmp);
}

void CValue::SetDate(int year, int month, int day) {
  CValue& t = Deref();
  // The namespace has to be written out, since the member DateChars would hide the function of
  // that name. Both branches store eight characters.
  if (ValidDate(year, month, day)) t.SetDateChars(valuedetail::DateChars(year, month, day));
  else t.SetDateChars("        ");
}

void CValue::SetBlankDate() { Deref().SetDateChars("        "); }

void CValue::SetRef(CValue& target) {
  // Refers to the final target, not to a reference on the way: setting a to b, where b refers to
  // c, makes a refer to c. The pointer is not owned, so the target must outlive its use here.
  CValue* to = &target.Deref();
  if (to == this) return;  // a value never refers to itself
  Clear();
  m_type = VT_REF;
  m_u.ref = to;
}

void CValue::SetCallback(BuiltinFn handler) {
  Clear();
  m_type = VT_CALLBACK;
  m_u.handler = handler;
}

void CValue::SetBuiltin(BuiltinFn handler) {
  Clear();
  m_type = VT_BUILTIN;
  m_u.handler = handler;
}

void CValue::SetObject(void* object) {
  CValue& t = Deref();
  t.Clear();
  t.m_type = VT_OBJECT;
  t.m_u.object = object;
}

void CValue::SetWnd(CWndBase* wnd) {
  CValue& t = Deref();
  t.Clear();
  t.m_type = VT_WND;
  t.m_u.wnd = wnd;
}

// Reuses the ordinary fields: the kind is kept in the length, the index in the decimals and the
// flag in the word. The index must fit in 16 signed bits, at most 32767.
void CValue::SetStackRef(int kind, int index, bool byRef) {
  Clear();
  m_type = VT_STACKREF;
  m_len = kind;
  m_dec = static_cast<std::int16_t>(index);
  m_u.word = byRef ? 1 : 0;
}

void CValue::SetBaseMarker(int base) {
  Clear();
  m_type = VT_BASEMARK;
  m_dec = static_cast<std::int16_t>(base);
}

namespace {

// A positive count is taken as given, zero bytes included, so that many bytes must be readable.
// Count 0 stops at the first zero byte, and a negative count gives nothing.
std::string_view Bounded(const char* text, int count) {
  if (!text) return {};
  if (count == 0) return std::string_view(text);
  if (count < 0) return {};
  return std::string_view(text, static_cast<std::size_t>(count));
}

// The date read from its text form (letter D); the blank date when it is none.
std::string DateFromText(std::string_view raw, bool counted) {
  const std::string blank(8, ' ');
  std::string_view s = TrimWhite(raw);
  if (s.empty() || s == "00.00.00") return blank;
  // Without a dot the text is read as year, month and day in eight characters: 20240229 is 29
  // February 2024. The 1930 to 2030 limit below applies to the dotted form alone.
  if (s.find('.') == std::string_view::npos) {
    if (s.size() < 8) return blank;  // never read past what is there
    s = s.substr(0, 8);
    if (counted) return std::string(s);  // a table field's stored characters
    for (char c : s)
      if (c < '0' || c > '9') return blank;
    int y = ParseInt(s.substr(0, 4)), m = ParseInt(s.substr(4, 2)), d = ParseInt(s.substr(6, 2));
    return ValidDate(y, m, d) ? std::string(s) : blank;
  }
  std::string_view piece[3];
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = s.find('.', start);
    if (i < 2 && dot == std::string_view::npos) return blank;
    // The first two pieces must end at a dot; the third runs to the next dot or to the end, and
    // anything after that is ignored.
    piece[i] = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    start = dot == std::string_view::npos ? s.size() : dot + 1;
  }
  int day = ParseInt(piece[0]), month = ParseInt(piece[1]), year = ParseInt(piece[2]);
  if (year < 0) return blank;
  // Two-digit years turn at 30: 29 becomes 2029, 30 becomes 1930 and 95 becomes 1995. A year
  // written in full, such as 1929, is not shifted and fails the next test.
  if (year < 100) year += year < 30 ? 2000 : 1900;
  if (year < 1930 || year > 2030 || !ValidDate(year, month, day)) return blank;
  return valuedetail::DateChars(year, month, day);
}

}  // namespace

void CValue::SetTyped(const char* text, char letter, int count) {
  std::string_view s = Bounded(text, count);
  CValue tmp;  // the text may be this value's own bytes
  // For a letter the switch does not know, this length is all that is kept, and the value stays
  // empty.
  tmp.m_len = static_cast<std::int32_t>(s.size());
  switch (letter) {
    case 'C':
    case 'M':
      tmp.SetTextRaw(s, letter == 'C' ? VT_CHAR : VT_MEMO);
      break;
    case 'N': {
      int len = static_cast<int>(s.size()), dec = 0;
      std::size_t dot = s.find('.');
      if (dot != std::string_view::npos) {
        dec = static_cast<int>(s.size() - dot - 1);
        // Makes room for a digit before the point: ".5" has length 2 and 1 decimal, so the width
        // becomes 3 as in 0.5. "12.50" keeps 5 with 2 decimals.
        if (len - dec < 2) ++len;
      }
      tmp.SetNumber(ParseDouble(s), len, dec);
      break;
    }
    case 'D':
      // A positive count marks a table field, whose eight characters are kept without a calendar
      // check.
      tmp.SetDateChars(DateFromText(s, count > 0));
      break;
    case 'L': {
      bool b = false;
      if (!s.empty()) {
        // Accepts the dotted form as well, so ".T." is judged by its second character and "T" by
        // its first. Just T, Y and + in these cases mean true; empty text is false.
        char c = s.size() > 1 && s[0] == '.' ? s[1] : s[0];
        b = c == 'T' || c == 'Y' || c == '+';
      }
      tmp.SetLogical(b);
      break;
    }
    case 'V': {
      bool blank = true;
      for (char c : s)
        if (c != ' ') blank = false;
      if (blank || s.size() < 2) {
        // The length is given explicitly because a view made from the literal alone would end at
        // its first zero byte and be empty.
        tmp.SetBitsRaw(std::string_view("\0\0", 2));
        break;
      }
      unsigned bits = static_cast<unsigned char>(s[0]) | static_cast<unsigned>(static_cast<unsigned char>(s[1])) << 8;
      // A count of 10 asks for 10 / 8 + 1 = 2 bit bytes. If one is present, n is 1 and the count
      // drops to 8, and the stored count word is rewritten to match.
      std::size_t want = bits ? bits / 8 + 1 : 0;
      // Data from disk: take only the bytes that are there, and never claim
      // more bits than those bytes hold.
      std::size_t have = s.size() - 2;
      std::size_t n = want < have ? want : have;
      if (bits > 8 * n) bits = static_cast<unsigned>(8 * n);
      std::string buf(s.substr(0, 2 + n));
      buf[0] = static_cast<char>(bits & 0xFF);
      buf[1] = static_cast<char>(bits >> 8);
      tmp.SetBitsRaw(buf);
      break;
    }
    case 'A':
      tmp.MakeArray(0);
      break;
    case 'B':
      tmp.m_len = 0;
      tmp.m_type = VT_CODE;
      break;
    default:
      break;
  }
  CValue& t = Deref();
  t.Clear();
  t.MoveFrom(tmp);
}

void CValue::Blank() {
  CValue& t = Deref();
  // The letter is read before the Clear, which would erase the type. A number is rebuilt from "0",
  // so its former width and decimals are replaced by 1 and 0; windows, objects and values without
  // a letter become empty.
  char letter = t.TypeLetter();
  const char* form = letter == 'N' ? "0" : letter == 'D' ? "        " : letter == 'L' ? "F" : "";
  t.Clear();
  t.SetTyped(form, letter, 0);
}

// ---- reading -----------------------------------------------------------------

char CValue::TypeLetter() const noexcept {
  switch (Deref().m_type) {
    case VT_NUMBER1:
    case VT_NUMBER: return 'N';
    case VT_DATE: return 'D';
    case VT_LOGICAL: return 'L';
    case VT_CHAR: return 'C';
    case VT_MEMO: return 'M';
    case VT_CODE: return 'B';
    case VT_WND:
    case VT_OBJECT: return 'O';
    case VT_ARRAY: return 'A';
    case VT_BITS: return 'V';
    // U covers the empty value, the stack kinds, built-ins and callbacks.
    default: return 'U';
  }
}

std::string_view CValue::TextView() const noexcept {
  if (!IsText() || !m_u.text) return {};
  return std::string_view(m_u.text, static_cast<std::size_t>(m_len));
}

std::string_view CValue::DateChars() const noexcept {
  if (m_type != VT_DATE) return {};
  return std::string_view(m_u.date, 8);
}

std::string_view CValue::BitsView() const noexcept {
  if (m_type != VT_BITS || !m_u.bits) return {};
  return std::string_view(reinterpret_cast<const char*>(m_u.bits), static_cast<std::size_t>(m_len) + 2);
}

bool CValue::IsEmpty() const noexcept {
  const CValue& v = Deref();
  switch (v.m_type) {
    case VT_EMPTY: return true;
    case VT_NUMBER: return plat::NumEqual(v.m_u.num, 0.0);
    // The first character decides, because a blank date is stored as eight blanks.
    case VT_DATE: return v.m_u.date[0] == ' ';
    case VT_LOGICAL: return v.m_u.word == 0;
    case VT_CHAR:
    case VT_MEMO:
      for (char c : v.TextView())
        if (!IsWhite(c)) return false;
      return true;
    case VT_CODE: return !v.m_u.code || CodeArrayCount(*v.m_u.code) == 0;
    case VT_ARRAY: return !v.m_u.array || v.m_u.array->empty();
    case VT_BITS: return v.m_len == 0;
    // A window or object value counts as filled even when its pointer is null.
    default: return false;
  }
}

bool CValue::GetLogical() const noexcept {
  const CValue& v = Deref();
  // No conversion takes place: numbers and texts give false whatever they hold.
  return v.m_type == VT_LOGICAL && v.m_u.word != 0;
}

int CValue::GetInt() const noexcept {
  const CValue& v = Deref();
  if (v.IsNumber()) return SaturateInt(v.m_u.num);
  // Of the two text types just the character one is parsed; a memo gives 0.
  if (v.m_type == VT_CHAR) return ParseInt(v.TextView());
  return 0;
}

double CValue::GetNumber() const noexcept {
  const CValue& v = Deref();
  return v.IsNumber() ? v.m_u.num : 0.0;
}

std::optional<std::chrono::year_month_day> CValue::GetDate() const {
  // A blank date or a value of another type gives 0 for all three parts, which then go through the
  // validity check instead of a separate test of the type.
  int y = GetYear(), m = GetMonth(), d = GetDay();
  if (!ValidDate(y, m, d)) return std::nullopt;
  return std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                     std::chrono::day{static_cast<unsigned>(d)}};
}

namespace {
// Cuts a part out of the year, month, day layout: for "20240315" position 4 with length 2 gives 3.
// The emptiness test must come first, as a value that is no date has no first character to look
// at.
int DatePart(const CValue& v, std::size_t at, std::size_t n) {
  std::string_view d = v.Deref().DateChars();
  if (d.empty() || d[0] == ' ') return 0;
  return ParseInt(d.substr(at, n));
}
}  // namespace

int CValue::GetYear() const noexcept { return DatePart(*this, 0, 4); }
int CValue::GetMonth() const noexcept { return DatePart(*this, 4, 2); }
int CValue::GetDay() const noexcept { return DatePart(*this, 6, 2); }

std::string CValue::DateKey() const { return std::string(Deref().DateChars()); }

bool CValue::StartsWith(std::string_view text) const noexcept {
  std::string_view t = Deref().TextView();
  // The type test matters for an empty text argument: it would match the empty view of a number,
  // yet the answer there must be false.
  return Deref().IsText() && text.size() <= t.size() && t.substr(0, text.size()) == text;
}

// ---- comparing ------------------------------------------------------------------

namespace {
// memcmp and strcmp promise a sign and no particular size, while callers such as IsGreater test
// for exactly 1.
int Sign(int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }
}  // namespace

int CValue::Compare(const CValue& other, bool prefix) const noexcept {
  const CValue& a = Deref();
  const CValue& b = other.Deref();
  // The empty value ranks below any other type when it is on the right. With it on the left, or
  // with two different filled types such as character and memo, the result is -2.
  if (a.m_type != b.m_type) return b.m_type == VT_EMPTY ? 1 : -2;
  switch (a.m_type) {
    case VT_EMPTY: return 0;
    case VT_NUMBER1:
    case VT_NUMBER:
      if (plat::NumGreater(a.m_u.num, b.m_u.num)) return 1;
      if (plat::NumLess(a.m_u.num, b.m_u.num)) return -1;
      return 0;
    case VT_LOGICAL: return a.m_u.word > b.m_u.word ? 1 : a.m_u.word < b.m_u.word ? -1 : 0;
    // Byte order equals calendar order because the year comes first and the day last. A blank date
    // sorts before the others, since a blank is less than a digit.
    case VT_DATE: return Sign(std::memcmp(a.m_u.date, b.m_u.date, 8));
    case VT_CHAR:
    case VT_MEMO: {
      if (!prefix) return Sign(std::strcmp(a.TextData(), b.TextData()));
      std::string_view x = a.TextView(), y = b.TextView();
      // Prefix mode compares as many bytes as the right text has: "ABCDE" against "ABC" gives 0. A
      // left text shorter than the right gives -1 before any byte is compared, and an empty right
      // text matches everything.
      if (y.size() > x.size()) return -1;
      return y.empty() ? 0 : Sign(std::memcmp(x.data(), y.data(), y.size()));
    }
    case VT_ARRAY:
      // The first elements alone decide the order, by the same rules if they are arrays
      // themselves; an empty array on either side cannot be ranked.
      if (a.ArrayCount() > 0 && b.ArrayCount() > 0)
        return (*a.m_u.array)[0].Compare((*b.m_u.array)[0], prefix);
      return -2;
    default: return -2;
  }
}

// Unlike Compare, this goes through whole arrays, nested ones included, and two empty arrays are
// equal. Types that Compare cannot rank, such as windows, objects and bit fields, come out unequal
// even against themselves.
bool CValue::IsEqual(const CValue& other) const noexcept {
  const CValue& a = Deref();
  const CValue& b = other.Deref();
  if (a.m_type != b.m_type) return false;
  if (a.m_type != VT_ARRAY) return a.Compare(b, false) == 0;
  int n = a.ArrayCount();
  if (n != b.ArrayCount()) return false;
  for (int i = 0; i < n; ++i)
    if (!(*a.m_u.array)[static_cast<std::size_t>(i)].IsEqual((*b.m_u.array)[static_cast<std::size_t>(i)]))
      return false;
  return true;
}

// Returns one of the two operands, not a copy, so both must outlive the result. A tie gives this
// value; a pair that cannot be compared gives -2, which counts as less, and so the other one.
const CValue& CValue::Max(const CValue& other) const noexcept {
  return Compare(other, false) < 0 ? other.Deref() : Deref();
}

// Acts when both sides are logical and otherwise changes nothing. The result is written to the
// final target, while the returned reference is this value, so calls can be chained.
CValue& CValue::And(const CValue& other) noexcept {
  CValue& a = Deref();
  const CValue& b = other.Deref();
  if (a.m_type == VT_LOGICAL && b.m_type == VT_LOGICAL) a.m_u.word = (a.m_u.word && b.m_u.word) ? 1 : 0;
  return *this;
}

CValue& CValue::Or(const CValue& other) noexcept {
  CValue& a = Deref();
  const CValue& b = other.Deref();
  if (a.m_type == VT_LOGICAL && b.m_type == VT_LOGICAL) a.m_u.word = (a.m_u.word || b.m_u.word) ? 1 : 0;
  return *this;
}

CValue& CValue::Not() noexcept {
  CValue& a = Deref();
  if (a.m_type == VT_LOGICAL) a.m_u.word = a.m_u.word ? 0 : 1;
  return *this;
}

CValue& CValue::Negate() noexcept {
  CValue& a = Deref();
  // Changes the stored number alone; its width and decimals stay as they were.
  if (a.IsNumber()) a.m_u.num = -a.m_u.num;
  return *this;
}
