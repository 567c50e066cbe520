#pragma once
// Russian literals in source are UTF-8; "Текст"_w converts them to CP1251 at
// compile time and gives a std::string_view into static storage.
#include <cstddef>
#include <string_view>

namespace plat::detail {

template <std::size_t N>
struct Utf8Lit {
  char bytes[N]{};
  consteval Utf8Lit(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

consteval unsigned char UnicodeToAnsiConst(char32_t u) {
  if (u < 0x80) return static_cast<unsigned char>(u);
  if (u >= 0x410 && u <= 0x44F) return static_cast<unsigned char>(0xC0 + (u - 0x410));
  switch (u) {
    case 0x401: return 0xA8;  // Ё
    case 0x451: return 0xB8;  // ё
    case 0x2116: return 0xB9; // №
    case 0xA0: return 0xA0;
    case 0xAB: return 0xAB;
    case 0xBB: return 0xBB;
    case 0x2014: return 0x97;
    case 0x2013: return 0x96;
    case 0xB0: return 0xB0;
    case 0x404: return 0xAA;
    case 0x454: return 0xBA;
    case 0x406: return 0xB2;
    case 0x456: return 0xB3;
    case 0x407: return 0xAF;
    case 0x457: return 0xBF;
    case 0x2026: return 0x85;
    case 0xA7: return 0xA7;
    default: break;
  }
  throw "character without a CP1251 byte in a _w literal";
}

template <Utf8Lit S>
struct AnsiLit {
  static consteval std::size_t Count() {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < sizeof(S.bytes); ++n) {
      unsigned char c = static_cast<unsigned char>(S.bytes[i]);
      i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return n;
  }
  struct Buf {
    char data[Count() + 1]{};
  };
  static consteval Buf Make() {
    Buf b{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < sizeof(S.bytes);) {
      unsigned char c = static_cast<unsigned char>(S.bytes[i]);
      char32_t u;
      if (c < 0x80) { u = c; i += 1; }
      else if (c < 0xE0) { u = ((c & 0x1F) << 6) | (S.bytes[i + 1] & 0x3F); i += 2; }
      else if (c < 0xF0) {
        u = ((c & 0x0F) << 12) | ((S.bytes[i + 1] & 0x3F) << 6) | (S.bytes[i + 2] & 0x3F);
        i += 3;
      } else { u = 0x110000; i += 4; }
      b.data[o++] = static_cast<char>(UnicodeToAnsiConst(u));
    }
    return b;
  }
  static constexpr Buf value = Make();
};

}  // namespace plat::detail

namespace plat::literals {
template <plat::detail::Utf8Lit S>
constexpr std::string_view operator""_w() {
  return std::string_view(plat::detail::AnsiLit<S>::value.data,
                          plat::detail::AnsiLit<S>::Count());
}
}  // namespace plat::literals
