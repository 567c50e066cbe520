#include "platform/SysColors.h"

#include <array>

namespace plat {
namespace {

constexpr std::array<std::uint32_t, kSysColorCount> kClassic = {
    0xC8D0D4,  // 0 scroll bar
    0xA56E3A,  // 1 desktop
    0x6A240A,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xC0C0C0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x800000,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x000000,  // 21 3D dark shadow
    0xDFDFDF,  // 22 3D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background
    0xB5B5B5,  // 25 unused
    0x800000,  // 26 hot light
    0xF0CAA6,  // 27 active caption gradient
    0xC0C0C0,  // 28 inactive caption gradient
    0x800000,  // 29 menu highlight
    0xC0C0C0,  // 30 menu bar
};

std::array<std::uint32_t, kSysColorCount>& Table() {
  static std::array<std::uint32_t, kSysColorCount> table = kClassic;
  return table;
}

bool InTable(int index) { return index >= 0 && index < kSysColorCount; }

}  // namespace

std::uint32_t SysColor(int index) {
  return InTable(index) ? Table()[static_cast<std::size_t>(index)] : 0;
}

void SetSysColor(int index, std::uint32_t rgb) {
  if (InTable(index)) Table()[static_cast<std::size_t>(index)] = rgb;
}

void ResetSysColors() { Table() = kClassic; }

}  // namespace plat
