#pragma once
// Numbers, texts, months and quarters shared by the value type, the table
// fields and the grid. The number rules live in platform/Text.h so that the
// table engine's keys give the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

// Half away from zero for decimals -6..6; other decimals: the value unchanged.
inline double RoundTo(double value, int decimals) { return plat::RoundTo(value, decimals); }

// "%*.*f" of the value nudged 2^-23 away from zero (width < 1 means 19); too
// wide gives width '*'. tiny: whether the value is below one last decimal.
inline std::string FormatNumber(double value, int width, int decimals, bool* tiny = nullptr) {
  return plat::FormatNumber(value, width, decimals, tiny);
}

// "%0*u" with the leading zeros (all of them) replaced by fill.
inline std::string FormatZeroPadded(std::uint32_t value, int width, char fill) {
  return plat::FormatZeroPadded(value, width, fill);
}

// Months 1..12 give quarters 1..4 (month 0 gives 0).
int QuarterOfMonth(int month);

// The pieces of text between the occurrences of separator (null: ","), the
// rest after the last one included: n occurrences give n + 1 pieces.
// pieces is emptied first. An empty separator never matches.
void SplitText(std::string_view text, const char* separator, std::vector<std::string>& pieces);

// The bytes of first, then those of second (zero bytes when second is null).
std::string ConcatBuffers(const char* first, std::size_t firstLength, const char* second,
                          std::size_t secondLength);

// Little-endian numbers at any byte address.
std::uint16_t ReadWord(const void* address);
std::uint32_t ReadDword(const void* address);

// String 500 + month for months 1..12, blank-filled to 8 characters when padded;
// "" for any other month.
std::string MonthName(int month, bool padded = false);
// String 512 + quarter for quarters 1..4; "" otherwise.
std::string QuarterName(int quarter);

// A literal of the language that reads back to text: between apostrophes,
// or double quotes when the text holds an apostrophe, or ampersands when it
// holds both; a text holding all three is a sum of such pieces. A text
// pasted this way into an expression is compared as text and never runs.
std::string TextLiteral(std::string_view text);
