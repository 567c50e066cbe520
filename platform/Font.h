#pragma once
// A font as the windows keep it: the 13 numeric fields of a logical font and
// a face name of at most 31 characters (CP1251).
#include <cstdint>
#include <string_view>

namespace plat {

struct LogFont {
  std::int32_t height = 0;  // tenths of a point when kept; negative: device units
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  char faceName[32] = {};
};

inline constexpr int kFaceNameMax = 31;

// Measures text on a device: the screen, or later a printer or drawing surface.
struct IFontMetrics {
  virtual ~IFontMetrics() = default;
  // Size in pixels of the text on one line in the font whose height is given
  // in tenths of a point; false when the font cannot be made.
  virtual bool TextExtent(const LogFont& font, std::string_view text, int& width, int& height) = 0;
  // The dialog base units of the device (average width, height of the system font).
  virtual void DialogBaseUnits(int& width, int& height) = 0;
};

}  // namespace plat
