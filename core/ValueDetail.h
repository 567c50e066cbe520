#pragma once
// Small helpers shared by the CValue implementation files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace valuedetail {

// Dates are kept as eight characters; the years a date may hold.
inline constexpr int kMinYear = 100;
inline constexpr int kMaxYear = 9999;

bool IsWhite(char c) noexcept;              // blank, tab, CR, LF
std::string_view TrimWhite(std::string_view s) noexcept;

// C atoi: leading white space, a sign, digits; saturates to the int range.
int ParseInt(std::string_view s) noexcept;
// C strtod within the bytes given: leading white space, a sign, digits with
// one point and an exponent; anything else (or a non-finite value) gives 0.
double ParseDouble(std::string_view s) noexcept;

bool ValidDate(int year, int month, int day) noexcept;
// Eight characters YYYYMMDD of a valid date.
std::string DateChars(int year, int month, int day);
// Days since 1970-01-01 of a valid date, and back (none outside the years).
long long DaysOf(int year, int month, int day) noexcept;
std::optional<std::string> DateOfDays(long long days);

// Truncation toward zero to int, saturating; NaN gives 0.
int SaturateInt(double d) noexcept;

}  // namespace valuedetail
