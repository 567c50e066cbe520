#pragma once
// The system colours by their classic index numbers, as 0x00BBGGRR values
// (the byte order the registers store). Without a display the table holds
// fixed classic values; the frames fill it from the palette of the desktop.
#include <cstdint>

namespace plat {

inline constexpr int kColorWindow = 5;
inline constexpr int kColorWindowText = 8;
inline constexpr int kColorHighlight = 13;
inline constexpr int kColorHighlightText = 14;
inline constexpr int kColorBtnFace = 15;
inline constexpr int kColorBtnShadow = 16;
inline constexpr int kColorGrayText = 17;
inline constexpr int kColorBtnText = 18;
inline constexpr int kColorBtnHighlight = 20;

inline constexpr int kSysColorCount = 31;

// The colour of an index; 0 (black) for an index outside the table.
std::uint32_t SysColor(int index);
// Replaces one entry (an index outside the table is ignored).
void SetSysColor(int index, std::uint32_t rgb);
// Puts the fixed classic values back.
void ResetSysColors();

}  // namespace plat
