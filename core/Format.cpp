/*
 * Holds small helpers without shared state for splitting and joining text, reading little-endian
 * numbers, naming months and quarters, and quoting text as a literal.
 */
#include "core/Format.h"

#include <cstring>

#include "platform/StringTable.h"

// Rounds the division up: month 4 gives 1 + 1 = 2, and month 12 gives 4 + 0.
int QuarterOfMonth(int month) { return month / 3 + (month % 3 != 0 ? 1 : 0); }

void SplitText(std::string_view text, const char* separator, std::vector<std::string>& pieces) {
  pieces.clear();
  // A null separator means a comma, while an empty one returns the text whole.
  std::string_view sep = separator ? std::string_view(separator) : std::string_view(",");
  if (sep.empty()) {
    pieces.emplace_back(text);
    return;
  }
  std::size_t start = 0;
  // Empty pieces are kept: "a,,b," gives "a", "", "b" and "". Empty text gives one empty piece.
  for (std::size_t p = text.find(sep); p != std::string_view::npos; p = text.find(sep, start)) {
    pieces.emplace_back(text.substr(start, p - start));
    start = p + sep.size();
  }
  pieces.emplace_back(text.substr(start));
}

std::string ConcatBuffers(const char* first, std::size_t firstLength, const char* second,
                          std::size_t secondLength) {
  std::string out;
  out.reserve(firstLength + secondLength);
  // A null buffer contributes its length in zero bytes, so the result still has the full size.
  if (first) out.append(first, firstLength);
  else out.append(firstLength, '\0');
  if (second) out.append(second, secondLength);
  else out.append(secondLength, '\0');
  return out;
}

std::uint16_t ReadWord(const void* address) {
  unsigned char b[2];
  // Copying bytes allows any alignment, and the shifts make the result independent of the host's
  // byte order: 34 12 in hex reads as 0x1234.
  std::memcpy(b, address, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t ReadDword(const void* address) {
  unsigned char b[4];
  std::memcpy(b, address, 4);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::string MonthName(int month, bool padded) {
  if (month < 1 || month > 12) return {};
  std::string name = plat::LoadString(500 + month);
  // Bytes of CP1251 are characters, so padding by size pads by characters.
  if (padded && name.size() < 8) name.append(8 - name.size(), ' ');
  return name;
}

std::string QuarterName(int quarter) {
  if (quarter < 1 || quarter > 4) return {};
  // Quarters 1 to 4 are strings 513 to 516, directly after the months at 501 to 512.
  return plat::LoadString(512 + quarter);
}

namespace {

// One quoted piece: between the first of ', ", & that it does not hold.
bool QuotePiece(std::string_view text, std::string& out) {
  for (char q : {'\'', '"', '&'})
    if (text.find(q) == std::string_view::npos) {
      out += q;
      out += text;
      out += q;
      return true;
    }
  return false;
}

}  // namespace

// Text holding all three quote characters becomes several literals joined by '+': '"& comes out as
// &'"&+'&'. Empty text gives a pair of single quotes.
std::string TextLiteral(std::string_view text) {
  std::string out;
  if (QuotePiece(text, out)) return out;
  // Each piece is cut where the next character would make it hold all three.
  std::string piece;
  auto flush = [&] {
    if (!out.empty()) out += '+';
    QuotePiece(piece, out);
    piece.clear();
  };
  for (char c : text) {
    std::string next = piece + c;
    std::string probe;
    // The probe asks whether the piece could still be quoted with this character added; if not,
    // the piece is written out first and the character starts a new one.
    if (!QuotePiece(next, probe)) flush();
    piece += c;
  }
  flush();
  return out;
}
