/*
 * Converts and folds text byte by byte through 256-entry tables that are built together on first
 * use and then only read. The code page tables are filled first, since OEM folding is derived from
 * them and from the ANSI case tables. UTF-8 goes through Unicode code points instead, using the
 * CP1251 high-half table directly. The two comparisons look bytes up as they go and build no
 * strings.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/AnsiTable.h"

namespace plat {
namespace {


constexpr char16_t kOemHigh[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Lower -> upper pairs of CP1251 beyond the two contiguous alphabets that
// CP866 has too (Ё, Є, Ї, Ў): only these fold.
constexpr std::pair<unsigned char, unsigned char> kAnsiCasePairs[] = {
    {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xA2, 0xA1},
};
// Letters of CP1251 alone. They keep their case: their CP866 partners are
// box-drawing bytes, which folding must leave alone in keys.
constexpr std::pair<unsigned char, unsigned char> kAnsiOnlyLetters[] = {
    {0xB3, 0xB2}, {0xB4, 0xA5}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0x9A, 0x8A}, {0x9C, 0x8C},
    {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0x90, 0x80}, {0x83, 0x81},
};

struct Tables {
  std::array<unsigned char, 256> a2o{}, o2a{};
  std::array<unsigned char, 256> upA{}, loA{}, upO{}, loO{};
  std::array<bool, 256> alphaA{}, upperA{}, lowerA{};

  Tables() {
    // Bytes below 0x80 keep this identity mapping; the high half is overwritten pair by pair
    // below.
    for (int i = 0; i < 256; ++i) a2o[i] = o2a[i] = static_cast<unsigned char>(i);
    // Same character -> same pair; the rest paired in ascending order, the
    // bullets first, so the mapping is one to one.
    std::array<bool, 128> usedA{}, usedO{};
    // Takes offsets from 0x80, not bytes. Both must still be unused, or two bytes would share a
    // partner and the round trip would lose one.
    auto pair = [&](int o, int a) {
      a2o[0x80 + a] = static_cast<unsigned char>(0x80 + o);
      o2a[0x80 + o] = static_cast<unsigned char>(0x80 + a);
      usedA[a] = usedO[o] = true;
    };
    for (int o = 0; o < 128; ++o)
      for (int a = 0; a < 128; ++a)
        if (!usedA[a] && kOemHigh[o] == detail::kAnsiHigh[a]) { pair(o, a); break; }
    // Their code points differ (U+2219 and U+2022), so the pass above left both free; the loop
    // below could hand them to other partners.
    pair(0xF9 - 0x80, 0x95 - 0x80);  // bullet operator <-> bullet
    int a = 0;
    // Every pair uses up one entry on each side, so equal numbers remain and the search for a free
    // a stays below 128.
    for (int o = 0; o < 128; ++o) {
      if (usedO[o]) continue;
      while (usedA[a]) ++a;
      pair(o, a);
    }

    // Identity first, so a byte with no case partner folds to itself.
    for (int i = 0; i < 256; ++i) upA[i] = loA[i] = static_cast<unsigned char>(i);
    auto casePair = [&](int lo, int up) {
      upA[lo] = static_cast<unsigned char>(up);
      loA[up] = static_cast<unsigned char>(lo);
      alphaA[lo] = alphaA[up] = true;
      lowerA[lo] = upperA[up] = true;
    };
    for (int c = 'a'; c <= 'z'; ++c) casePair(c, c - 32);
    for (int c = 0xE0; c <= 0xFF; ++c) casePair(c, c - 32);
    for (auto [lo, up] : kAnsiCasePairs) casePair(lo, up);
    // Only the classes are set: 0xB3 counts as a lower-case letter, yet UpperAnsiChar returns it
    // unchanged.
    for (auto [lo, up] : kAnsiOnlyLetters) {
      alphaA[lo] = alphaA[up] = true;
      lowerA[lo] = upperA[up] = true;
    }
    // OEM folding is the ANSI folding carried through the tables.
    for (int i = 0; i < 256; ++i) {
      // Needs the finished pair and case tables. OEM 0xA0 becomes ANSI 0xE0, upper case 0xC0, then
      // OEM 0x80.
      upO[i] = a2o[upA[o2a[i]]];
      loO[i] = a2o[loA[o2a[i]]];
    }
  }
};

// A function-local static is initialised once even when threads race to it, and is ready for
// callers that run during static initialisation.
const Tables& T() {
  static const Tables t;
  return t;
}

// The cast to unsigned char matters: where plain char is signed, a Cyrillic byte would be a
// negative index. The length never changes, and zero bytes are mapped like the others.
template <class Table>
std::string MapBytes(std::string_view s, const Table& tab) {
  std::string out(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<char>(tab[static_cast<unsigned char>(s[i])]);
  return out;
}

template <class Table>
void MapInPlace(char* p, std::size_t n, const Table& tab) {
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<char>(tab[static_cast<unsigned char>(p[i])]);
}

// Has no four-byte form, so u must be below 0x10000. U+0410 gives 0xD0 0x90.
void PutUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace

unsigned char AnsiToOemChar(unsigned char c) { return T().a2o[c]; }
unsigned char OemToAnsiChar(unsigned char c) { return T().o2a[c]; }
std::string AnsiToOem(std::string_view s) { return MapBytes(s, T().a2o); }
std::string OemToAnsi(std::string_view s) { return MapBytes(s, T().o2a); }
void AnsiToOemInPlace(char* p, std::size_t n) { MapInPlace(p, n, T().a2o); }
void OemToAnsiInPlace(char* p, std::size_t n) { MapInPlace(p, n, T().o2a); }

char32_t AnsiToUnicode(unsigned char c) { return c < 0x80 ? c : detail::kAnsiHigh[c - 0x80]; }

std::string AnsiToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char ch : s) PutUtf8(out, AnsiToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

// A malformed or cut-off sequence yields '?' for its first byte and decoding resumes at the next
// byte, while a well-formed character without a CP1251 byte yields one '?' in total.
std::string Utf8ToAnsi(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t u = 0;
    // The length comes from the lead byte's top bits; 0 marks a stray continuation byte or an
    // impossible lead.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len != 0 && i + len <= s.size();
    if (ok) {
      // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
      // bytes. 0xD0 0x90 gives 0x10, then 0x410.
      u = len == 1 ? c : c & (0x7F >> len);
      for (std::size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) { ok = false; break; }
        u = (u << 6) | (cc & 0x3F);
      }
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    i += len;
    char mapped = '?';
    if (u < 0x80) {
      mapped = static_cast<char>(u);
    } else {
      for (int k = 0; k < 128; ++k)
        if (detail::kAnsiHigh[k] == u) { mapped = static_cast<char>(0x80 + k); break; }
    }
    out += mapped;
  }
  return out;
}

unsigned char UpperAnsiChar(unsigned char c) { return T().upA[c]; }
unsigned char LowerAnsiChar(unsigned char c) { return T().loA[c]; }
unsigned char UpperOemChar(unsigned char c) { return T().upO[c]; }
unsigned char LowerOemChar(unsigned char c) { return T().loO[c]; }
std::string UpperAnsi(std::string_view s) { return MapBytes(s, T().upA); }
std::string LowerAnsi(std::string_view s) { return MapBytes(s, T().loA); }
void UpperAnsiInPlace(char* p, std::size_t n) { MapInPlace(p, n, T().upA); }
void LowerAnsiInPlace(char* p, std::size_t n) { MapInPlace(p, n, T().loA); }
bool IsAlphaAnsi(unsigned char c) { return T().alphaA[c]; }
bool IsUpperAnsi(unsigned char c) { return T().upperA[c]; }
bool IsLowerAnsi(unsigned char c) { return T().lowerA[c]; }
bool IsDigitChar(unsigned char c) { return c >= '0' && c <= '9'; }

bool EqualNoCaseAnsi(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto& up = T().upA;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (up[static_cast<unsigned char>(a[i])] != up[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

// Compares the mapped bytes as unsigned, so case counts and a text sorts after its own prefix.
// CP1251 0xB8 maps to 0xF1 and so follows 0xFF, which maps to 0xEF, though its own byte is
// smaller.
int CompareOem(std::string_view a, std::string_view b) {
  const auto& m = T().a2o;
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = m[static_cast<unsigned char>(a[i])], y = m[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace plat
