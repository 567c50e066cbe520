#pragma once
// Pure text and number helpers shared by the table engine's key expressions
// and the expression language, so that both produce the same bytes.
// All texts are CP1251 bytes.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Absolute tolerance of every number comparison: 2^-23.
inline constexpr double kNumTolerance = 1.0 / 8388608.0;

bool NumEqual(double held, double x);         // x - tol < held < x + tol
bool NumGreater(double held, double x);       // !equal && held > x
bool NumLess(double held, double x);          // !equal && held < x

// Rounds half away from zero to decimals -6..6; other decimals: unchanged.
double RoundTo(double value, int decimals);

// "%*.*f" of the value nudged 2^-23 away from zero; width < 1 means 19,
// decimals < 0 mean 2 and > 6 mean 6; too wide gives width '*'. tiny (when
// given) tells whether |nudged| < 10^-decimals beyond the tolerance.
std::string FormatNumber(double value, int width, int decimals, bool* tiny = nullptr);

// "%0*u", then the leading run of '0' replaced by fill when fill != '0'.
std::string FormatZeroPadded(std::uint32_t value, int width, char fill);

// Blanks only (space); xBase TRIM/LTRIM/ALLTRIM.
std::string_view TrimRight(std::string_view s);
std::string_view TrimLeft(std::string_view s);
std::string_view Trim(std::string_view s);

// Cut to width or fill to width (PADR / PADL / PADC).
std::string PadRight(std::string_view s, long width, char fill = ' ');
std::string PadLeft(std::string_view s, long width, char fill = ' ');
std::string PadCenter(std::string_view s, long width, char fill = ' ');

// SUBSTR of index keys and of the language alike: start is 1-based (0
// counts as 1, negative counts from the end); a count of 0 (or none) means
// to the end, a longer one is cut there, a negative count gives "", and a
// start beyond the text gives "". Never reads outside the text.
inline constexpr long kToEnd = LONG_MAX;
std::string SubStr(std::string_view s, long start, long count = kToEnd);
// The same part as a view into s.
std::string_view SubStrView(std::string_view s, long start, long count = kToEnd);
std::string Left(std::string_view s, long count);
std::string Right(std::string_view s, long count);

// xBase STR(value, width, decimals): FormatNumber with width default 10.
std::string Str(double value, int width = 10, int decimals = 0);
// STRZERO: STR with the leading blanks made zeros (a sign goes first).
std::string StrZero(double value, int width = 10, int decimals = 0);
// VAL: leading blanks, an optional sign, digits and one point; else 0.
double Val(std::string_view s);

// Dates are held as eight characters "YYYYMMDD"; the blank date is eight
// blanks. DTOS gives those eight characters (blanks for anything else).
std::string Dtos(std::string_view date8);

// The DESCEND of a key text: every byte complemented (256 - b, 0 stays 0).
std::string Descend(std::string_view s);

}  // namespace plat
