/*
 * Reads and writes register fields with fallbacks for missing ones, and brings numbers into the
 * ranges their users can hold. CurBaseScope switches the global g_CurBase and puts the earlier
 * value back when it ends, so nested scopes unwind in order.
 */
#include "wnd/RegFields.h"

#include <charconv>

#include "core/DbInterface.h"
#include "core/Format.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace wreg {

std::string Text(CDbTable& table, int field) {
  // The field number is checked first because it indexes the field array below.
  if (field < 0 || field >= table.GetFieldCount()) return {};
  if (table.GetFields()[static_cast<std::size_t>(field)].type == 'M') {
    std::string memo;
    table.ReadMemo(field, &memo);
    return std::string(plat::TrimRight(memo));
  }
  return table.GetFieldString(field);
}

int Number(CDbTable& table, int field) { return field < 0 ? 0 : table.GetFieldInt(field); }

bool Logical(CDbTable& table, int field) { return field >= 0 && table.GetLogical(field); }

void PutLogical(CDbTable& table, int field, bool value) {
  table.SetFieldText(field, value ? "T" : "F");
}

int ClampLength(int length) { return length < 0 ? 0 : length > 255 ? 255 : length; }

void ClampSizes(int* length, int* decimals) {
  if (length) *length = ClampLength(*length);
  if (!decimals) return;
  if (*decimals < 0) *decimals = 0;
  // Length 5 with decimals 7 gives 4 decimals, and length 0 gives 0. The length is already clamped
  // by now, so the decimals cannot exceed 254.
  if (length && *decimals > 0 && *decimals >= *length) *decimals = *length > 0 ? *length - 1 : 0;
}

std::int16_t ToShort(int n) {
  return static_cast<std::int16_t>(n < -32768 ? -32768 : n > 32767 ? 32767 : n);
}

std::uint8_t ToByte(int n) { return static_cast<std::uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n); }

bool ParseInt(std::string_view text, int* out) {
  text = plat::Trim(text);
  // std::from_chars accepts a minus but not a plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Text such as 12a stops before the end and is refused, as is a number too large for int; out is
  // then left unchanged.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *out = n;
  return true;
}

std::string WindowKey(int number) {
  // 6 gives "06", 123 stays "123", and a negative number is keyed as "00".
  return FormatZeroPadded(static_cast<std::uint32_t>(number < 0 ? 0 : number), 2, '0');
}

CurBaseScope::CurBaseScope(CDbTable* base) : saved_(g_CurBase), set_(base != nullptr) {
  if (set_) g_CurBase = base->GetTableNumber();
}

CurBaseScope::~CurBaseScope() {
  if (set_) g_CurBase = saved_;
}

}  // namespace wreg
