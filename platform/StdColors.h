#pragma once
// The standard colour table of the colour combos and the hatch patterns of
// the dialogs and the forms, as data. Colours are 0x00BBGGRR, as the
// registers store them.
#include <array>
#include <cstdint>

namespace plat {

constexpr std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16;
}

// Black, the six dark colours, light grey, dark grey, the six bright
// colours, white.
inline constexpr std::array<std::uint32_t, 16> kStdColors = {
    Rgb(0, 0, 0),       Rgb(0, 0, 192),     Rgb(0, 192, 0),     Rgb(0, 192, 192),
    Rgb(192, 0, 0),     Rgb(192, 0, 192),   Rgb(192, 128, 0),   Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(0, 0, 255),     Rgb(0, 255, 0),     Rgb(0, 255, 255),
    Rgb(255, 0, 0),     Rgb(255, 0, 255),   Rgb(255, 255, 0),   Rgb(255, 255, 255)};

// Pattern numbers (platform/Surface.h names them): 0 none, then horizontal,
// vertical, forward diagonal, backward diagonal, cross and diagonal cross.
// The hatch styles count the same six from 0.
inline constexpr int kPatternCount = 7;
enum HatchStyle { kHsHorizontal, kHsVertical, kHsFDiagonal, kHsBDiagonal, kHsCross,
                  kHsDiagCross };

// The hatch style of patterns 1 to 6; 0 (which is also the first style) for
// any other number, so it is asked only for a pattern that is not 0.
constexpr int HatchStyleOf(int pattern) { return pattern >= 1 && pattern <= 6 ? pattern - 1 : 0; }

}  // namespace plat
