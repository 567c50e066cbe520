/*
 * Formats, parses, pads and cuts texts without keeping state between calls. FormatNumber nudges a
 * value and prints it through Fixed; Str and StrZero add the xBase rules on top, and SubStr copies
 * what SubStrView finds. The trimming functions and SubStrView return views, so the characters
 * passed in must outlive the result.
 */
#include "platform/Text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace plat {
namespace {

constexpr double kPow10[13] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1.0,
                               1e1,  1e2,  1e3,  1e4,  1e5,  1e6};

// n must lie in -6..6, as the table is indexed unchecked; both callers limit decimals first.
double Pow10(int n) { return kPow10[n + 6]; }

// Fixed notation with the given decimals; independent of the C locale, which
// the GUI library may set to one with a decimal comma.
std::string Fixed(double v, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return std::string(1, '*');
  return std::string(buf, r.ptr);
}

}  // namespace

bool NumEqual(double held, double x) { return x - kNumTolerance < held && held < x + kNumTolerance; }
bool NumGreater(double held, double x) { return !NumEqual(held, x) && held > x; }
bool NumLess(double held, double x) { return !NumEqual(held, x) && held < x; }

double RoundTo(double value, int decimals) {
  if (decimals < -6 || decimals > 6) return value;
  double step = Pow10(-decimals);
  // Works on the magnitude, so halves go away from zero; the tolerance lifts a quotient left just
  // under a half by binary division. RoundTo(1250, -2) has step 100: 12.5 becomes 13, giving 1300.
  double r = std::floor(std::fabs(value) / step + (0.5 + kNumTolerance)) * step;
  return value < 0 ? -r : r;
}

std::string FormatNumber(double value, int width, int decimals, bool* tiny) {
  if (width < 1) width = 19;
  if (decimals < 0) decimals = 2;
  if (decimals > 6) decimals = 6;
  // Pushes exact halves outward: 0.125 with 2 decimals gives 0.13, not 0.12. A negative value
  // within the tolerance of zero is nudged upward and so prints without a minus.
  double v = NumLess(value, 0.0) ? value - kNumTolerance : value + kNumTolerance;
  if (tiny) *tiny = NumLess(std::fabs(v), Pow10(-decimals));
  // Infinity and NaN get one star too many, so the width test below yields a full field of stars.
  std::string text = std::isfinite(v) ? Fixed(v, decimals) : std::string(static_cast<std::size_t>(width) + 1, '*');
  if (text.size() > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string FormatZeroPadded(std::uint32_t value, int width, char fill) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  // A value of 0 is one run of zeros and vanishes whole: with a blank fill at width 3, 7 keeps its
  // digit but 0 gives three blanks.
  if (fill != '0')
    for (char& c : digits) {
      if (c != '0') break;
      c = fill;
    }
  return digits;
}

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

std::string_view Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string PadRight(std::string_view s, long width, char fill) {
  if (width <= 0) return {};
  std::size_t w = static_cast<std::size_t>(width);
  if (s.size() >= w) return std::string(s.substr(0, w));
  return std::string(s) + std::string(w - s.size(), fill);
}

std::string PadLeft(std::string_view s, long width, char fill) {
  if (width <= 0) return {};
  std::size_t w = static_cast<std::size_t>(width);
  if (s.size() >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), fill) + std::string(s);
}

std::string PadCenter(std::string_view s, long width, char fill) {
  if (width <= 0) return {};
  std::size_t w = static_cast<std::size_t>(width);
  if (s.size() >= w) return std::string(s.substr(0, w));
  // An odd spare character goes to the right.
  std::size_t left = (w - s.size()) / 2;
  return std::string(left, fill) + std::string(s) + std::string(w - s.size() - left, fill);
}

std::string SubStr(std::string_view s, long start, long count) {
  return std::string(SubStrView(s, start, count));
}

std::string_view SubStrView(std::string_view s, long start, long count) {
  long len = static_cast<long>(s.size());
  // -1 is the last character: in a text of 5, start -2 becomes 4. One still below 1 is raised to 1
  // next.
  if (start < 0) start = len + start + 1;
  if (start < 1) start = 1;
  if (start > len || count < 0) return {};
  if (count == 0) count = kToEnd;
  // Comparing count with what is left avoids start + count, which would overflow for kToEnd.
  long avail = len - start + 1;
  long n = count < avail ? count : avail;
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n));
}

std::string Left(std::string_view s, long count) {
  if (count <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(count)));
}

std::string Right(std::string_view s, long count) {
  if (count <= 0) return {};
  std::size_t n = static_cast<std::size_t>(count);
  return n >= s.size() ? std::string(s) : std::string(s.substr(s.size() - n));
}

std::string Str(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  return FormatNumber(value, width, decimals);
}

std::string StrZero(double value, int width, int decimals) {
  std::string s = Str(value, width, decimals);
  std::size_t minus = s.find('-');
  // Blanking the sign lets the zero fill run past it: -5 at width 6 becomes 000005, then -00005. A
  // field of stars stays as it is.
  if (minus != std::string::npos) s[minus] = ' ';
  for (char& c : s) {
    if (c != ' ') break;
    c = '0';
  }
  if (minus != std::string::npos && !s.empty()) s[0] = '-';
  return s;
}

double Val(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::size_t b = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool point = false, digit = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') digit = true;
    else if (s[i] == '.' && !point) point = true;
    else break;
  }
  if (!digit) return 0.0;
  std::string_view num = s.substr(b, i - b);
  bool neg = num[0] == '-';
  // from_chars accepts no plus sign, so either sign is stripped here and a minus applied at the
  // end.
  if (num[0] == '-' || num[0] == '+') num.remove_prefix(1);
  double v = 0.0;
  auto r = std::from_chars(num.data(), num.data() + num.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0.0;
  return neg ? -v : v;
}

std::string Dtos(std::string_view date8) {
  if (date8.size() != 8) return std::string(8, ' ');
  return std::string(date8);
}

// Higher bytes sort lower afterwards, except 0: 65 becomes 191. A second pass restores the text.
std::string Descend(std::string_view s) {
  std::string out(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<char>((256 - static_cast<unsigned char>(s[i])) & 0xFF);
  return out;
}

}  // namespace plat
