/*
 * Parses numbers out of texts and turns calendar dates into day counts and back. A date passes
 * ValidDate, becomes a plain number in DaysOf, is moved by ordinary addition and returns through
 * DateOfDays as eight characters. DaysOf and DateChars do not check their arguments, so validation
 * has to come first; DateOfDays checks its own range. Input that cannot be used gives a fallback
 * such as 0, the nearest int or no result, not an error.
 */
#include "core/ValueDetail.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>

namespace valuedetail {

bool IsWhite(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's characters, so these must outlive it. A text of white
// space alone gives an empty view.
std::string_view TrimWhite(std::string_view s) noexcept {
  std::size_t b = 0, e = s.size();
  while (b < e && IsWhite(s[b])) ++b;
  while (e > b && IsWhite(s[e - 1])) --e;
  return s.substr(b, e - b);
}

namespace {
// The number parsers also skip vertical tab and form feed, which TrimWhite leaves in place.
bool IsCSpace(char c) noexcept { return IsWhite(c) || c == '\v' || c == '\f'; }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
}  // namespace

int ParseInt(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size() && IsCSpace(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    v = v * 10 + (s[i] - '0');
    // Held at 2147483648, one above INT_MAX, so long digit runs cannot overflow while -2147483648
    // can still be reached.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (neg) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double ParseDouble(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size() && IsCSpace(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  // from_chars alone would also read "inf" and "nan".
  if (i >= s.size() || !(IsDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))))
    return 0.0;
  double v = 0.0;
  // The sign was taken off by hand since from_chars accepts no plus. Reading stops at the first
  // character that does not fit, so 12abc gives 12, while 1e999 is out of range and gives 0.
  auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return neg ? -v : v;
}

bool ValidDate(int year, int month, int day) noexcept {
  // The ranges are tested before the chrono types are built, as their month and day hold only
  // small values; ok() then rejects days such as 30 February.
  if (year < kMinYear || year > kMaxYear) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  std::chrono::year_month_day d{std::chrono::year{year},
                                std::chrono::month{static_cast<unsigned>(month)},
                                std::chrono::day{static_cast<unsigned>(day)}};
  return d.ok();
}

std::string DateChars(int year, int month, int day) {
  std::string s(8, '0');
  // Fills the year from its last digit backwards, so 987 becomes 0987.
  for (int i = 3; i >= 0; --i, year /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + year % 10);
  s[4] = static_cast<char>('0' + month / 10);
  s[5] = static_cast<char>('0' + month % 10);
  s[6] = static_cast<char>('0' + day / 10);
  s[7] = static_cast<char>('0' + day % 10);
  return s;
}

long long DaysOf(int year, int month, int day) noexcept {
  std::chrono::year_month_day d{std::chrono::year{year},
                                std::chrono::month{static_cast<unsigned>(month)},
                                std::chrono::day{static_cast<unsigned>(day)}};
  return std::chrono::sys_days{d}.time_since_epoch().count();
}

std::optional<std::string> DateOfDays(long long days) {
  static const long long lo = DaysOf(kMinYear, 1, 1);
  static const long long hi = DaysOf(kMaxYear, 12, 31);
  // Inside these limits the cast to int below loses nothing.
  if (days < lo || days > hi) return std::nullopt;
  std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::days{static_cast<int>(days)}}};
  return DateChars(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                   static_cast<int>(static_cast<unsigned>(d.day())));
}

int SaturateInt(double d) noexcept {
  // NaN is tested first because it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT_MAX;
  if (d <= -2147483648.0) return INT_MIN;
  return static_cast<int>(d);
}

}  // namespace valuedetail
