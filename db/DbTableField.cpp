// Typed reads and writes of the fields of the record buffer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/Messages.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {
// strtod skips the leading blanks of a right-aligned number, stops at the first byte it can't use
// and gives 0 for a blank field, so an empty numeric field counts as zero.
double ParseNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
}  // namespace

// Shared last step of the typed writers for everything but memos. The index is used unchecked, so
// callers test ValidIndex first; only the buffer size is checked here. A longer text is cut
// without notice: "ABCDE" into a field of 3 becomes "ABC", while "AB" becomes "AB" and one blank.
bool CDbTable::StoreText(int index, std::string_view text) {
  const CDbField& f = m_fields[static_cast<std::size_t>(index)];
  if (m_buffer.size() < static_cast<std::size_t>(f.offset + f.len)) return false;
  // The text cut or blank-filled to the field's width, straight into place.
  const std::size_t len = static_cast<std::size_t>(f.len);
  const std::size_t n = std::min(text.size(), len);
  MarkSet(index);  // before the bytes as read are overwritten
  char* at = m_buffer.data() + f.offset;
  // memmove rather than memcpy, since the text may be a view into this same record buffer.
  if (n > 0) std::memmove(at, text.data(), n);  // an empty text may have no bytes at all
  std::memset(at + n, ' ', len - n);
  m_modified = true;
  return true;
}

namespace {

// What plat::FormatNumber(plat::RoundTo(number, dec), width, dec) gives, for
// 0 <= dec <= 6, in out (width bytes), worked out in integers; false where
// that is not sure to give the same digits (a value too large, or one whose
// scaled value lies near a rounding tie), and the caller formats it the
// long way. Numbers are stored for every appended or changed record.
bool FormatFixedFast(double number, int width, int dec, char* out) {
  // Width 32 is the size of the callers' fast arrays, and 6 is the last index of kScale. Infinity
  // and NaN have no digits to work out, so they go the long way.
  if (width < 1 || width > 32 || dec < 0 || dec > 6 || !std::isfinite(number)) return false;
  static constexpr double kScale[7] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  const double rounded = plat::RoundTo(number, dec);
  // The nudge goes away from zero, so a value held just below its decimal form isn't cut down a
  // unit. A rounded result of zero, negative zero included, takes the plus branch and so gets no
  // minus sign.
  const double v = plat::NumLess(rounded, 0.0) ? rounded - plat::kNumTolerance : rounded + plat::kNumTolerance;
  const double scaled = std::fabs(v) * kScale[dec];
  // Below 1e13 neighbouring doubles lie about 0.002 apart at most, so the fraction tested below
  // still means something and the digits fit both the integer and the text array. The negated test
  // also sends away anything that doesn't compare.
  if (!(scaled < 1e13)) return false;
  const double whole = std::floor(scaled);
  const double frac = scaled - whole;
  if (std::fabs(frac - 0.5) < 0.01) return false;
  // The product may land just under a whole number: 28.9999 has whole 28 and a fraction above one
  // half, so digits becomes 29. For 12.5 with two decimals it is 1250.
  auto digits = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
  // The text from the right: decimals, the point, the integer part (at
  // least one digit), the sign of a negative value.
  char text[40];
  int p = static_cast<int>(sizeof text);
  for (int i = 0; i < dec; ++i, digits /= 10) text[--p] = static_cast<char>('0' + digits % 10);
  if (dec > 0) text[--p] = '.';
  // Runs at least once, so 0.5 with two decimals (digits 50) gives "0.50" and not ".50".
  do {
    text[--p] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  if (v < 0) text[--p] = '-';
  const int n = static_cast<int>(sizeof text) - p;
  // A number too wide fills the field with stars and still returns true: the answer is known, and
  // the callers look for the star. 12.50 takes five bytes, so width 8 gets three blanks in front
  // and width 4 gets "****".
  if (n > width) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return true;
  }
  std::memset(out, ' ', static_cast<std::size_t>(width - n));
  std::memcpy(out + (width - n), text + p, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

// Works on a descriptor and a string, without touching the record. False means the number doesn't
// fit and the user has been told; out then holds the overflow text and must not be stored.
bool CDbTable::FormatForField(const CDbField& f, double number, std::string* out) {
  char fast[32];
  if (FormatFixedFast(number, f.len, f.decimals, fast)) out->assign(fast, static_cast<std::size_t>(f.len));
  else *out = plat::FormatNumber(plat::RoundTo(number, f.decimals), f.len, f.decimals);
  if (out->find('*') == std::string::npos) return true;
  // An amount that does not fit is never stored as a row of nines.
  ShowMessage(plat::LoadTemplate(kMsgNumberTooWide, {f.name}));
  return false;
}

bool CDbTable::StoreNumber(int index, double number) {
  const CDbField& f = m_fields[static_cast<std::size_t>(index)];
  char fast[32];
  // Testing the first byte is enough, because an overflow fills the entire width with stars. That
  // case, like a refusal by the fast path, falls through to FormatForField, which formats again
  // and shows the message.
  if (FormatFixedFast(number, f.len, f.decimals, fast) && fast[0] != '*')
    return StoreText(index, std::string_view(fast, static_cast<std::size_t>(f.len)));
  std::string s;
  return FormatForField(f, number, &s) && StoreText(index, s);
}

// The checked way in for a value of any type. An index of -1 from FieldIndex ends here as false,
// which lets the by-name writers pass an unknown name straight on. A change reaches the buffer
// only; Commit writes it to the table.
bool CDbTable::PutField(int index, const CValue* value) {
  if (!ValidIndex(index) || m_readOnly || !value) return false;
  const CValue& v = value->Deref();
  const CDbField& f = m_fields[static_cast<std::size_t>(index)];
  const char letter = v.TypeLetter();
  // Letter 'V' marks a raw bits value and is accepted by every field type. Otherwise the types
  // must agree, except for the pairs listed: a number may go into a logical or character field,
  // but a text into a numeric or date field is refused with a message.
  if (letter != 'V' && letter != f.type) {
    const bool allowed = (letter == 'C' && f.type == 'M') || (letter == 'N' && f.type == 'L') ||
                         (letter == 'U' && f.type == 'C') || (letter == 'N' && f.type == 'C');
    if (!allowed) {
      ShowMessage(std::string("Не соответствует тип поля!"_w));
      return false;
    }
  }
  switch (f.type) {
    case 'C':
      if (letter == 'V') return StoreText(index, v.BitsView());
      // The number is laid out by its own length and decimals, not by the field's width; StoreText
      // then cuts or fills the result.
      if (letter == 'N') return StoreText(index, plat::FormatNumber(v.Number(), v.Length(), v.Decimals()));
      return StoreText(index, v.TextView());
    case 'D':
      return StoreText(index, v.DateChars());
    case 'L': {
      // The fraction is dropped before the test, so 0.7 stores "F" while 1.2 and -1 store "T".
      const bool b = letter == 'N' ? std::trunc(v.Number()) != 0.0 : v.GetLogical();
      return StoreText(index, b ? "T" : "F");
    }
    case 'M':
      return WriteMemo(index, letter == 'V' ? v.BitsView() : v.TextView());
    case 'N':
      return StoreNumber(index, v.GetNumber());
    default:
      return StoreText(index, letter == 'V' ? v.BitsView() : v.TextView());
  }
}

bool CDbTable::SetFieldValueByName(std::string_view name, const CValue* value) {
  return PutField(FieldIndex(name), value);
}

bool CDbTable::SetFieldInt(int index, int n) {
  CValue v(n);
  return PutField(index, &v);
}

bool CDbTable::SetFieldIntByName(std::string_view name, int n) { return SetFieldInt(FieldIndex(name), n); }

bool CDbTable::SetFieldDouble(int index, double d) {
  // A number into a numeric field needs no value to carry it.
  if (ValidIndex(index) && !m_readOnly && m_fields[static_cast<std::size_t>(index)].type == 'N')
    return StoreNumber(index, d);
  CValue v(d);
  return PutField(index, &v);
}

// Reads the field, adds in a CValue and writes the sum back through PutField, so the type rules
// and the width check apply to the sum and not to the amount added. If the sum doesn't fit, the
// mark and the difference are not updated here.
bool CDbTable::AddFieldValue(int index, const CValue* value) {
  if (!ValidIndex(index) || !value || m_readOnly) return false;
  CValue sum;
  GetField(index, &sum);
  sum.AddTo(*value);
  const bool numeric = m_fields[static_cast<std::size_t>(index)].type == 'N';
  // The two arrays are indexed by field below, so they must match the current field list first.
  if (m_written.size() != m_fields.size()) ClearWritten();
  const auto i = static_cast<std::size_t>(index);
  // Mark and difference are taken before PutField, because storing calls MarkSet for the same
  // field.
  const std::uint8_t before = m_written[i];
  const double delta = m_delta[i];
  const double old = numeric ? ParseNumber(GetFieldRaw(index)) : 0.0;
  if (!PutField(index, &sum)) return false;
  // A mark of 1 from before is left alone: the add then belongs to a value already set outright,
  // and a difference against the stored record would no longer describe it.
  if (numeric && before != 1) {
    // An add keeps its difference, so that a shared commit applies it to the
    // value another station may have stored meanwhile.
    m_written[i] = 2;
    m_anyWritten = true;
    // The difference comes from the stored texts, not from the argument, so rounding is included:
    // adding 0.004 to 10.00 with two decimals leaves the difference at 0. Successive adds of 5 and
    // 3 build up to 8.
    m_delta[i] = delta + (ParseNumber(GetFieldRaw(index)) - old);
  }
  return true;
}

bool CDbTable::AddFieldDouble(int index, double d) {
  CValue v(d);
  return AddFieldValue(index, &v);
}

// Puts the text in as it stands, with no type check or number formatting, so the caller must
// supply the form the field expects. Only a memo takes another way, as its text doesn't live in
// the record buffer.
void CDbTable::SetFieldText(int index, std::string_view text) {
  if (!ValidIndex(index) || m_readOnly) return;
  if (m_fields[static_cast<std::size_t>(index)].type == 'M') {
    WriteMemo(index, text);
    return;
  }
  StoreText(index, text);
}

void CDbTable::SetFieldTextByName(std::string_view name, std::string_view text) {
  SetFieldText(FieldIndex(name), text);
}

bool CDbTable::GetField(int index, CValue* value) {
  if (!value || !ValidIndex(index) || !m_open) return false;
  const CDbField& f = m_fields[static_cast<std::size_t>(index)];
  // The type the target already has steers the read: a bits value receives the field's bytes
  // untouched, even for a memo, where it gets what the record holds in place of the memo text.
  const char letter = value->Deref().Type() == VT_BITS ? 'V' : f.type;
  if (f.type == 'M' && letter != 'V') {
    std::string text;
    ReadMemo(index, &text);
    value->SetTyped(text.c_str(), 'M', static_cast<int>(text.size()));
    return true;
  }
  // Straight from the buffer: formulas read fields for every record of a scan.
  if (m_buffer.size() < static_cast<std::size_t>(f.offset + f.len)) {
    value->SetTyped("", letter, 0);
  } else {
    value->SetTyped(m_buffer.data() + f.offset, letter, f.len);
  }
  // Gives the number the field's width and decimals, which PutField uses when such a value is
  // later stored in a character field.
  if (letter == 'N') value->SetNumberFormat(f.len, f.decimals);
  return true;
}

bool CDbTable::GetFieldByName(std::string_view name, CValue* value) {
  return GetField(FieldIndex(name), value);
}

CValue CDbTable::GetFieldValue(int index) {
  CValue v;
  GetField(index, &v);
  return v;
}

// Full field width with its blanks. An invalid index, a closed table or a short buffer gives an
// empty string, so the readers built on this need no checks of their own against reading outside
// the buffer.
std::string CDbTable::GetFieldRaw(int index) const {
  if (!ValidIndex(index) || !m_open) return "";
  const CDbField& f = m_fields[static_cast<std::size_t>(index)];
  if (m_buffer.size() < static_cast<std::size_t>(f.offset + f.len)) return "";
  return m_buffer.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.len));
}

// A field that can't be read leaves out as it was when appending and empties it otherwise, so a
// text being built up isn't lost.
void CDbTable::ReadFieldRaw(int index, std::string* out, bool append) const {
  if (!out) return;
  if (!ValidIndex(index) || !m_open) {
    if (!append) out->clear();
    return;
  }
  if (append)
    *out += GetFieldRaw(index);
  else
    *out = GetFieldRaw(index);
}

// Numbers are right-aligned and lose the blanks on both sides; other types keep leading blanks,
// which may be part of the text.
std::string CDbTable::GetFieldString(int index) const {
  const std::string raw = GetFieldRaw(index);
  if (ValidIndex(index) && m_fields[static_cast<std::size_t>(index)].type == 'N')
    return std::string(plat::Trim(raw));
  return std::string(plat::TrimRight(raw));
}

void CDbTable::ReadFieldString(int index, std::string* out, bool append) const {
  if (!out) return;
  if (!append) {
    *out = GetFieldString(index);
    return;
  }
  *out += GetFieldRaw(index);
  // The whole string is trimmed, not just the added part: "AB " followed by a blank field becomes
  // "AB". The field's leading blanks stay, also for a number.
  out->resize(plat::TrimRight(*out).size());
}

void CDbTable::GetFieldTextN(int index, int n, std::string* out, bool append) const {
  if (!out) return;
  // A count below 1 or a bad index empties out even when appending.
  if (n < 1 || !ValidIndex(index)) {
    out->clear();
    return;
  }
  const std::string part = GetFieldRaw(index).substr(0, static_cast<std::size_t>(n));
  if (append)
    *out += part;
  else
    *out = part;
}

std::string CDbTable::GetFieldRawByName(std::string_view name, char* typeOut) const {
  const int i = FieldIndex(name);
  if (i < 0) return "";
  if (typeOut) *typeOut = m_fields[static_cast<std::size_t>(i)].type;
  return GetFieldRaw(i);
}

std::string CDbTable::GetFieldStringByName(std::string_view name) const {
  return GetFieldString(FieldIndex(name));
}

bool CDbTable::GetLogical(int index) const {
  const std::string raw = GetFieldRaw(index);
  // Only a capital T is true, the letter PutField stores; a blank field or any other letter reads
  // as false.
  return !raw.empty() && raw[0] == 'T';
}

bool CDbTable::GetLogicalByName(std::string_view name) const { return GetLogical(FieldIndex(name)); }

int CDbTable::GetFieldInt(int index) const {
  if (!ValidIndex(index)) return 0;
  // atoi stops at the decimal point, so "12.90" gives 12.
  return std::atoi(GetFieldRaw(index).c_str());
}

int CDbTable::GetFieldIntByName(std::string_view name) {
  CValue v;
  if (!GetField(FieldIndex(name), &v)) return 0;
  return v.GetInt();
}

double CDbTable::GetFieldDouble(int index) const {
  if (!ValidIndex(index)) return 0.0;
  return ParseNumber(GetFieldRaw(index));
}

double CDbTable::GetFieldDoubleByName(std::string_view name) const {
  return GetFieldDouble(FieldIndex(name));
}

// A field may be named as ALIAS->CODE; the part up to the first '>' is dropped without comparing
// it to this table's alias, so a caller who cares must check that itself, as SetRelation does. A
// '+' marks an expression, not a field, and gives -1, as do a closed table and an unknown name.
int CDbTable::FieldIndex(std::string_view name) const {
  if (!m_open || name.empty() || name.find('+') != std::string_view::npos) return -1;
  if (std::size_t gt = name.find('>'); gt != std::string_view::npos) name = name.substr(gt + 1);
  for (std::size_t i = 0; i < m_fields.size(); ++i)
    if (plat::EqualNoCaseAnsi(m_fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

int CDbTable::FieldLen(int index) const {
  return ValidIndex(index) ? m_fields[static_cast<std::size_t>(index)].len : 0;
}

// The first field decides: if it isn't numeric the result is 0 whatever the others hold. Among the
// other three, a bad index or another type is merely passed over.
double CDbTable::SumFields(int i1, int i2, int i3, int i4) const {
  auto numeric = [&](int i) { return ValidIndex(i) && m_fields[static_cast<std::size_t>(i)].type == 'N'; };
  if (!numeric(i1)) return 0.0;
  double sum = GetFieldDouble(i1);
  for (int i : {i2, i3, i4})
    if (numeric(i)) sum += GetFieldDouble(i);
  return sum;
}

void CDbTable::GetFieldsText(std::string* out, int i1, int i2, int i3, int i4) const {
  // out is left untouched when the first field isn't valid; FieldsText starts with an empty string
  // and so returns one.
  if (!out || !m_open || !ValidIndex(i1)) return;
  *out = GetFieldRaw(i1);
  for (int i : {i2, i3, i4})
    if (ValidIndex(i)) *out += GetFieldRaw(i);
}

std::string CDbTable::FieldsText(int i1, int i2, int i3, int i4) const {
  std::string out;
  GetFieldsText(&out, i1, i2, i3, i4);
  return out;
}

// Works both ways by the state of the value: an empty one is filled from the record, an array is
// written into the record and committed. Append relies on this, calling it twice with the same
// pattern to copy a record.
bool CDbTable::RecordArray(CValue* value, int start, bool add, int count) {
  if (!value) return false;
  CValue& v = value->Deref();
  const int fields = static_cast<int>(m_fields.size());
  if (v.IsEmpty()) {
    v.MakeArray(fields);
    for (int i = std::max(start, 0); i < fields; ++i) GetField(i, v.ArrayItem(i));
    return true;
  }
  if (v.Type() != VT_ARRAY) return false;
  // The end is cut to the field list and to the array. With ten fields, start 1, count 3 and an
  // array of two items, last goes from 2 to 1 and only field 1 is written. A count of 0 or less
  // means all fields.
  int last = (count <= 0 || count > fields ? fields : count) - 1;
  last = std::min(last, v.ArrayCount() - 1);
  for (int i = std::max(start, 0); i <= last; ++i) {
    if (add)
      AddFieldValue(i, v.ArrayItem(i));
    else
      SetFieldValue(i, v.ArrayItem(i));
  }
  return Commit(false);
}

bool CDbTable::PutNumbers(const std::vector<double>* numbers, int start, bool add, int count) {
  if (!numbers) return false;
  const int fields = static_cast<int>(m_fields.size());
  int last = (count <= 0 || count > fields ? fields : count) - 1;
  last = std::min(last, static_cast<int>(numbers->size()) - 1);
  for (int i = std::max(start, 0); i <= last; ++i) {
    // Position i belongs to field i even when fields are passed over, so the caller leaves a slot
    // in the list for each non-numeric field.
    if (m_fields[static_cast<std::size_t>(i)].type != 'N') continue;
    const double d = (*numbers)[static_cast<std::size_t>(i)];
    if (add)
      AddFieldDouble(i, d);
    else
      SetFieldDouble(i, d);
  }
  return Commit(false);
}

// Replaces whatever out held with one inner array per field: name, type letter, width and
// decimals, in field order. A numeric field PRICE of width 10 gives "PRICE", "N", 10, 2.
void CDbTable::GetStructure(CValue* out) const {
  if (!out) return;
  CValue& v = out->Deref();
  v.MakeArray(0);
  for (const CDbField& f : m_fields) {
    CValue e;
    e.MakeArray(4);
    *e.ArrayItem(0) = CValue(f.name);
    *e.ArrayItem(1) = CValue(std::string(1, f.type));
    *e.ArrayItem(2) = CValue(f.len);
    *e.ArrayItem(3) = CValue(f.decimals);
    v.ArrayAdd(e);
  }
}
