/*
 * These routines build and read the digit keys that order documents by period, and pick a default
 * date from the working period. FormatPeriodKey does the assembling; the value and code variants
 * check or unpack a date and hand its month and day to it. MakeDateFromDayMonth goes the other way
 * and needs a year from outside, since a key holds none. The global working period fills in what
 * the caller leaves at 0.
 */
#include "acct/DocKeys.h"

#include <chrono>

#include "app/Period.h"
#include "builtins/Args.h"
#include "core/Format.h"
#include "platform/Text.h"

namespace {

std::string TwoDigits(int n) { return FormatZeroPadded(static_cast<std::uint32_t>(n), 2, '0'); }

// Gives -1 at the first character that is not a digit, which fails the range test of the caller;
// an empty text gives 0.
int Digits(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool IsDate(const CValue& date) { return date.Type() == VT_DATE && date.GetDate().has_value(); }

}  // namespace

std::string FormatPeriodKey(int quarter, int month, int day) {
  if (quarter < 0 || month < 0 || day < 0 || quarter > 4 || month > 12 || day > 31) return {};
  if (quarter == 0 && month == 0 && g_pPeriod) {
    quarter = g_pPeriod->m_quarter;
    month = g_pPeriod->m_month;
  }
  // The month overrides a quarter passed with it: (1, 5, 0) gives "205". A day without a month is
  // dropped, so (2, 0, 9) gives "2".
  if (month) quarter = QuarterOfMonth(month);
  if (!quarter) return {};
  std::string key = std::to_string(quarter);
  if (!month) return key;
  key += TwoDigits(month);
  if (day) key += TwoDigits(day);
  return key;
}

std::string FormatValueKey(const CValue& date) {
  const CValue& d = date.Deref();
  if (!IsDate(d)) return FormatPeriodKey(0, 0, 0);
  return FormatPeriodKey(0, d.GetMonth(), d.GetDay());
}

bool MakeCodeKey(CValue* out, const CValue& date, const CValue* code) {
  if (out) *out = CValue(std::string_view());
  const CValue& d = date.Deref();
  if (!IsDate(d)) return false;
  std::string number;
  if (code) {
    const CValue& c = code->Deref();
    if (c.IsText() || c.IsNumber()) number = std::string(plat::Trim(bi::ValueText(c)));
  }
  // This must come before the padding: 4 minus a longer size would wrap round to a huge unsigned
  // count.
  if (number.size() > 4) return false;
  // For 7 March and the code 12 this joins "10307", "00" and "12" into "103070012".
  const std::string key =
      FormatPeriodKey(0, d.GetMonth(), d.GetDay()) + std::string(4 - number.size(), '0') + number;
  if (out) *out = CValue(key);
  return true;
}

bool MakeDateFromDayMonth(CValue* out, std::string_view key, int year) {
  CValue date;
  date.SetBlankDate();
  if (out) *out = date;
  if (year == 0 && g_pPeriod) year = g_pPeriod->m_year;
  if (key.size() < 5 || year <= 0) return false;
  const int month = Digits(key.substr(1, 2));
  const int day = Digits(key.substr(3, 2));
  const std::chrono::year_month_day ymd{std::chrono::year(year),
                                        std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  if (month < 1 || day < 1 || !ymd.ok()) return false;
  date.SetDate(year, month, day);
  if (out) *out = date;
  return true;
}

void SetPeriodBound(CValue* out) {
  if (!out || !g_pPeriod) return;
  CPeriod& p = *g_pPeriod;
  *out = p.IsInPeriod(&p.m_today, false, false) ? p.m_today : p.m_start;
}
