#pragma once
// Fonts kept as one line of text, the font and colour dialogs, and the
// average character width of a font.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Font.h"

// "h;w;esc;orient;weight;italic;underline;strike;charset;outprec;clipprec;
// quality;pitch;face": the byte fields unsigned.
std::string FontToText(const plat::LogFont& font);
void FontToText(const plat::LogFont& font, std::string& text);

// Clears font, then reads a font text. "" gives the face "System" and true;
// fewer than 14 pieces or a number that does not parse give false with font
// all zeros. A face longer than 31 characters is cut to 31.
bool TextToFont(std::string_view text, plat::LogFont& font);

// A negative height (device units) becomes tenths of a point rounded to whole
// points; 0 or more, or pixelsPerInch 0, leaves it. Returns the height.
int FontHeightToTenthPoints(plat::LogFont& font, int pixelsPerInch);

// The colour dialog from colour; on OK the chosen colour is stored, true.
bool ChooseColorDlg(std::uint32_t& colour);

// The font dialog from font (height in tenths of a point). On OK font is the
// choice with its height in tenths of a point, also stored in pointSizeOut.
bool ChooseFontDlg(plat::LogFont& font, bool showEffects, int* pointSizeOut = nullptr);

struct CCharSize {
  int cx = 0;
  int cy = 0;
};

// The average character width and the line height of font (height in tenths
// of a point) on device (nullptr: the screen), measured over a Latin and
// Cyrillic alphabet; the dialog base units when the font cannot be made.
// Returns the height.
int GetAvgCharWidth(CCharSize& size, plat::IFontMetrics* device, const plat::LogFont& font);
