#pragma once
// Russian literals in source are UTF-8; "Текст"_w converts them to CP1251 at
// compile time and gives a std::string_view into static storage. The literal
// operator takes the characters as a pack (the GNU form, which g++ and clang
// both accept): the class-type form crashes clang 14, which builds the fuzz
// targets.
#include <cstddef>
#include <string_view>

#include "platform/AnsiTable.h"

namespace plat::detail {

constexpr unsigned char UnicodeToAnsiConst(char32_t u) {
  if (u < 0x80) return static_cast<unsigned char>(u);
  for (int k = 0; k < 128; ++k)
    if (kAnsiHigh[k] == u) return static_cast<unsigned char>(0x80 + k);
  throw "character without a CP1251 byte in a _w literal";
}

template <char... C>
struct AnsiLit {
  static constexpr char in[sizeof...(C) + 1] = {C..., 0};
  static constexpr std::size_t Count() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < sizeof...(C); ++n) {
      unsigned char c = static_cast<unsigned char>(in[i]);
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
    for (std::size_t i = 0; i < sizeof...(C);) {
      unsigned char c = static_cast<unsigned char>(in[i]);
      char32_t u;
      if (c < 0x80) {
        u = c;
        i += 1;
      } else if (c < 0xE0) {
        u = ((c & 0x1F) << 6) | (in[i + 1] & 0x3F);
        i += 2;
      } else if (c < 0xF0) {
        u = ((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
        i += 3;
      } else {
        u = 0x110000;  // beyond CP1251: refused at compile time
        i += 4;
      }
      b.data[o++] = static_cast<char>(UnicodeToAnsiConst(u));
    }
    return b;
  }
  static constexpr Buf value = Make();
};

}  // namespace plat::detail

namespace plat::literals {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#ifdef __clang__
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <class T, T... C>
constexpr std::string_view operator""_w() {
  return std::string_view(plat::detail::AnsiLit<C...>::value.data, plat::detail::AnsiLit<C...>::Count());
}
#pragma GCC diagnostic pop
}  // namespace plat::literals
