/*
 * Issues document numbers from counter rows, one row for each code with its year and period.
 * NextNumber builds the key with CounterKey, lets FindOrAppend find or create the row, then raises
 * D_LAST under a lock and returns the number as text. FindCounter takes the same path to the row
 * but handles only its D_REST flag. BindFields must have run first; it also makes this handler
 * known to the working period, and the destructor withdraws it.
 */
#include "app/DocNumHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Period.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

namespace {

constexpr const char* kNames[CDocNumHandler::kFieldCount] = {
    "D_CODE", "D_DATE", "D_LAST", "D_REST", "D_FIRST", "D_NPP", "S_REST", "D_FILE", "R_FILE"};

// Beyond 18 digits a number no longer fits 64 bits.
constexpr int kMaxDigits = 18;

std::string Fit(std::string_view s, int width) {
  return plat::PadRight(s.substr(0, static_cast<std::size_t>(std::max(width, 0))), width);
}

long long Integer(const CValue& v) { return static_cast<long long>(std::trunc(v.GetNumber())); }

long long PowerOfTen(int n) {
  long long p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Pads but never cuts: 7 at width 4 gives "0007", while 12345 stays "12345".
std::string ZeroPadded(long long n, int width) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

// The zeroed bit field of a new counter row: the bit count, then the bytes.
CValue ZeroedRestBits() {
  // Two bytes for the count, low byte first, then the bytes for the bits and one more.
  std::string buffer(2 + CDocNumHandler::kRestBits / 8 + 1, '\0');
  buffer[0] = static_cast<char>(CDocNumHandler::kRestBits & 0xFF);
  buffer[1] = static_cast<char>(CDocNumHandler::kRestBits >> 8);
  CValue bits;
  bits.SetTyped(buffer.data(), 'V', static_cast<int>(buffer.size()));
  return bits;
}

}  // namespace

CDocNumHandler::~CDocNumHandler() {
  // The pointer is cleared only if it still names this handler, as another one may have been bound
  // since.
  if (g_pPeriod && g_pPeriod->m_pCounterHandler == this) g_pPeriod->m_pCounterHandler = nullptr;
}

void CDocNumHandler::BindFields() {
  BindFieldNames(kNames, m_fields);
  const int rest = FieldNumber(S_REST);
  // The field holds bytes rather than text, so it is marked raw.
  if (m_pTable && rest >= 0) m_pTable->m_fields[static_cast<std::size_t>(rest)].raw = true;
  if (g_pPeriod) g_pPeriod->m_pCounterHandler = this;
}

// A missing or empty year gives four blanks, so counters without a year have a key of their own.
// The number 2024 and a date in 2024 both give "2024".
std::string CDocNumHandler::YearPart(const CValue* year) {
  if (!year || year->Deref().IsEmpty()) return std::string(4, ' ');
  const CValue& v = year->Deref();
  if (v.IsNumber()) return Fit(std::to_string(Integer(v)), 4);
  if (v.Type() == VT_DATE) return ZeroPadded(v.GetYear(), 4);
  return Fit(v.PlainText(), 4);
}

// Always two characters: 5 or a date in May gives "05", 12 gives "12", "123" is cut to "12", and a
// missing period gives two blanks.
std::string CDocNumHandler::PeriodPart(const CValue* period) {
  if (!period || period->Deref().IsEmpty()) return std::string(2, ' ');
  const CValue& v = period->Deref();
  std::string text;
  if (v.IsNumber())
    text = std::to_string(Integer(v));
  else if (v.Type() == VT_DATE)
    text = std::to_string(v.GetMonth());
  else
    text = std::string(plat::TrimRight(v.PlainText()));
  return text.size() >= 2 ? text.substr(0, 2) : plat::PadLeft(text, 2, '0');
}

bool CDocNumHandler::CounterKey(std::string_view code, std::string_view datePart,
                                std::string* codeField, std::string* key) const {
  const int codeIndex = FieldNumber(D_CODE);
  if (!m_pTable || codeIndex < 0) return false;
  const int width = m_pTable->FieldLen(codeIndex);
  const std::string upper = plat::UpperAnsi(plat::TrimRight(code));
  // A code too long for the field is refused, since cutting it could land on another code's
  // counter.
  if (static_cast<int>(upper.size()) > width) return false;
  *codeField = plat::PadRight(upper, width);
  // In a base without D_DATE the key is the code alone, so all years and periods share one
  // counter.
  const int dateIndex = FieldNumber(D_DATE);
  *key = *codeField + (dateIndex >= 0 ? Fit(datePart, m_pTable->FieldLen(dateIndex)) : "");
  return true;
}

bool CDocNumHandler::FindOrAppend(const std::string& key, const std::string& codeField,
                                  const std::string& datePart) {
  CDbTable& t = *m_pTable;
  if (t.Seek(key, false, tbl::kSeekExact)) return true;
  // The seek and the append under the file lock, so that two stations
  // never make two rows of one key.
  if (!t.Lock(false)) return false;
  bool ok = t.Seek(key, false, tbl::kSeekExact);
  if (!ok && t.AppendBlank()) {
    t.SetFieldText(FieldNumber(D_CODE), codeField);
    t.SetFieldText(FieldNumber(D_DATE), datePart);
    if (FieldNumber(S_REST) >= 0) {
      const CValue bits = ZeroedRestBits();
      t.SetFieldValue(FieldNumber(S_REST), &bits);
    }
    ok = t.Commit(true);
  }
  t.Unlock(false);
  return ok;
}

// width is the length of the whole number with its prefix: width 8 and prefix "AB" leave 6 digits,
// so D_LAST 41 gives "AB000042". Numbers already present in callerTable are passed over. On false,
// result is untouched.
bool CDocNumHandler::NextNumber(std::string_view code, CValue* result, const CValue* year,
                                const CValue* period, std::string_view prefix,
                                CDbTable* callerTable, int width, int callerOrder,
                                bool failOnOverflow, std::string_view suffix) {
  if (!m_pTable || FieldNumber(D_LAST) < 0) return false;
  CTableUseScope scope;
  scope.Add(kBase, 1);
  const int order = callerOrder == 0 ? 1 : callerOrder;
  // A caller's table outside the registry is only put in its order here.
  const bool registered = callerTable && callerTable != m_pTable &&
                          callerTable->GetTableNumber() > 0 &&
                          GetTable(callerTable->GetTableNumber()) == callerTable;
  // The scope opens a registered table in the wanted order, so only an unregistered one needs its
  // order put back by hand below.
  if (registered) scope.Add(callerTable->GetTableNumber(), order);
  if (!scope.Open(true)) return false;

  const std::string datePart = YearPart(year) + PeriodPart(period);
  std::string codeField, key;
  if (!CounterKey(code, datePart, &codeField, &key)) return false;

  const int digits = width - static_cast<int>(prefix.size());
  if (digits < 1) {
    ShowMessage(nullptr, kMsgNoMoreNumbers);
    return false;
  }
  // The range ends where the number part or D_LAST runs out of digits.
  const CDbField& last = m_pTable->GetFields()[static_cast<std::size_t>(FieldNumber(D_LAST))];
  // The decimals and their point take room from the whole part: a field of length 8 with 2
  // decimals holds 5 digits. With 6 digits free in the number, the limit is then 100000 and the
  // highest number 99999.
  const int held = last.len - (last.decimals > 0 ? last.decimals + 1 : 0);
  const long long limit = PowerOfTen(std::min({digits, held, kMaxDigits}));

  if (!FindOrAppend(key, codeField, datePart)) return false;
  CDbTable& t = *m_pTable;
  if (!t.Lock(true)) return false;
  // Another station may have issued a number since the seek read the row.
  t.ReadRecord(false);

  int savedOrder = -1;
  if (callerTable && !registered && callerTable != m_pTable) savedOrder = callerTable->SetOrder(order);
  long long number = static_cast<long long>(t.GetFieldDouble(FieldNumber(D_LAST)));
  std::string text;
  bool found = false;
  // At most limit - 1 tries, one for each number from 1 up, so a full range ends the loop. With
  // limit 100 and D_LAST 98 it tries 99, then 1, 2 and so on up to 98.
  for (long long tries = 0; tries < limit - 1; ++tries) {
    ++number;
    if (number >= limit || number < 1) {
      // With failOnOverflow the range is not started again from 1, and the call fails instead.
      if (failOnOverflow) break;
      number = 1;
    }
    text = std::string(prefix) + ZeroPadded(number, digits);
    // The suffix belongs to the text sought in the caller's table but is not part of the number
    // returned.
    if (callerTable && callerTable->Seek(text + std::string(suffix), false)) continue;
    found = true;
    break;
  }
  if (savedOrder >= 0) callerTable->SetOrder(savedOrder);
  if (!found) ShowMessage(nullptr, kMsgNoMoreNumbers);

  // D_LAST is written once, under the lock taken before it was read.
  const bool issued = found && t.SetFieldDouble(FieldNumber(D_LAST), static_cast<double>(number)) &&
                      t.Commit(true);
  if (!issued) {
    // Reading the record again drops the D_LAST that was not stored, before the lock is given up.
    t.ReadRecord(false);
    t.Unlock(true);
    return false;
  }
  if (result) result->SetText(text);
  return true;
}

bool CDocNumHandler::FindCounter(std::string_view code, std::string_view datePart,
                                 CValue* flagOut, const CValue* flagIn) {
  if (!m_pTable) return false;
  CTableUseScope scope(kBase, 1);
  if (!scope.Open(true)) return false;
  std::string codeField, key;
  if (!CounterKey(code, datePart, &codeField, &key)) return false;
  const int dateIndex = FieldNumber(D_DATE);
  // Fitted just as CounterKey fits it, so the D_DATE stored in a new row agrees with the key;
  // otherwise the next seek would miss that row.
  const std::string date = dateIndex >= 0 ? Fit(datePart, m_pTable->FieldLen(dateIndex)) : "";
  if (!FindOrAppend(key, codeField, date)) return false;
  return RestFlag(flagOut, flagIn);
}

// Acts only in a base that has D_REST and no S_REST; elsewhere it returns true and leaves flagOut
// alone. The old flag is read before the new one is written, so one call can do both.
bool CDocNumHandler::RestFlag(CValue* flagOut, const CValue* flagIn) {
  const int rest = FieldNumber(D_REST);
  if (!m_pTable || FieldNumber(S_REST) >= 0 || rest < 0) return true;
  if (flagOut) m_pTable->GetField(rest, flagOut);
  if (flagIn) {
    m_pTable->SetFieldValue(rest, flagIn);
    m_pTable->Commit();
  }
  return true;
}
