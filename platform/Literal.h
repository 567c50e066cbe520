#pragma once
// Russian literals in source are UTF-8; "Текст"_w converts them to CP1251 at
// compile time and gives a std::string_view into static storage.
#include <cstddef>
#include <string_view>

#include "platform/AnsiTable.h"

namespace plat::detail {

template <std::size_t N>
struct Utf8Lit {
  char bytes[N]{};
  consteval Utf8Lit(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

constexpr unsigned char UnicodeToAnsiConst(char32_t u) {
  if (u < 0x80) return static_cast<unsigned char>(u);
  for (int k = 0; k < 128; ++k)
    if (kAnsiHigh[k] == u) return static_cast<unsigned char>(0x80 + k);
  throw "character without a CP1251 byte in a _w literal";
}

template <Utf8Lit S>
struct AnsiLit {
  static constexpr std::size_t Count() {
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
  static constexpr Buf Make() {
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
