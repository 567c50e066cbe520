/*
 * Converts fonts to and from one line of text, and font heights between device units and tenths of
 * a point. FontToText and TextToFont must agree on the order of the thirteen numbers before the
 * face name. Negative heights are device units; the dialog gets them in that form and its answer
 * is stored as tenths of a point.
 */
#include "core/Fonts.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/Format.h"
#include "core/Units.h"
#include "platform/Literal.h"
#include "platform/Ui.h"

using namespace plat::literals;

std::string FontToText(const plat::LogFont& f) {
  std::string t;
  FontToText(f, t);
  return t;
}

void FontToText(const plat::LogFont& f, std::string& text) {
  const long long numbers[13] = {f.height,     f.width,         f.escapement,    f.orientation,
                                 f.weight,     f.italic,        f.underline,     f.strikeOut,
                                 f.charSet,    f.outPrecision,  f.clipPrecision, f.quality,
                                 f.pitchAndFamily};
  text.clear();
  // Every number is followed by a semicolon, so the face becomes the fourteenth piece when the
  // text is split.
  for (long long n : numbers) {
    text += std::to_string(n);
    text.push_back(';');
  }
  // The length is bounded by the array, because a face that fills it may have no terminating zero.
  text.append(f.faceName, strnlen(f.faceName, sizeof f.faceName));
}

namespace {

// A decimal number with an optional sign and surrounding blanks.
bool ReadNumber(std::string_view s, long long& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // from_chars accepts a minus but not a plus, so the plus is taken off here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up, so "12a" is refused instead of being read as 12.
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool TextToFont(std::string_view text, plat::LogFont& font) {
  font = plat::LogFont{};
  if (text.empty()) {
    std::strcpy(font.faceName, "System");
    return true;
  }
  std::vector<std::string> pieces;
  SplitText(text, ";", pieces);
  // Pieces after the fourteenth are ignored, so a face name holding a semicolon is cut there.
  if (pieces.size() < 14) return false;
  long long n[13];
  for (int i = 0; i < 13; ++i) {
    if (!ReadNumber(pieces[i], n[i])) return false;
  }
  plat::LogFont f;
  std::int32_t* words[5] = {&f.height, &f.width, &f.escapement, &f.orientation, &f.weight};
  for (int i = 0; i < 5; ++i) *words[i] = static_cast<std::int32_t>(n[i]);
  std::uint8_t* bytes[8] = {&f.italic,       &f.underline,     &f.strikeOut, &f.charSet,
                            &f.outPrecision, &f.clipPrecision, &f.quality,   &f.pitchAndFamily};
  // Values outside a byte wrap round: 256 becomes 0 and -1 becomes 255.
  for (int i = 0; i < 8; ++i) *bytes[i] = static_cast<std::uint8_t>(n[5 + i]);
  const std::string& face = pieces[13];
  std::memcpy(f.faceName, face.data(), std::min<std::size_t>(face.size(), plat::kFaceNameMax));
  font = f;
  return true;
}

int FontHeightToTenthPoints(plat::LogFont& font, int pixelsPerInch) {
  if (font.height < 0 && pixelsPerInch != 0) {
    // At 96 pixels per inch a height of -16 gives 16 * 720 / 96 = 120, which is 12 points.
    double tenths = -(static_cast<double>(font.height) * 720.0 / pixelsPerInch);
    font.height = static_cast<std::int32_t>(RoundTo(tenths, -1));
  }
  return font.height;
}

bool ChooseColorDlg(std::uint32_t& colour) { return plat::Ui().ChooseColor(colour); }

bool ChooseFontDlg(plat::LogFont& font, bool showEffects, int* pointSizeOut) {
  plat::LogFont copy = font;
  // The reverse conversion: 120 tenths at 96 dots per inch become -16. It is done on a copy, so
  // cancelling leaves the caller's font unchanged.
  if (copy.height > 0) copy.height = -MulDiv(copy.height, g_ScreenDpiY, 720);
  int pointSize = 0;
  if (!plat::Ui().ChooseFont(copy, showEffects, pointSize)) return false;
  font = copy;
  font.height = pointSize;
  if (pointSizeOut) *pointSizeOut = pointSize;
  return true;
}

int GetAvgCharWidth(CCharSize& size, plat::IFontMetrics* device, const plat::LogFont& font) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
      "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_w;
  // Checks that each letter takes one byte, 52 Latin and 66 Cyrillic, since the width is divided
  // by this count.
  static_assert(kAlphabet.size() == 118);
  plat::IFontMetrics& dc = device ? *device : plat::Ui().ScreenMetrics();
  int w = 0;
  int h = 0;
  if (dc.TextExtent(font, kAlphabet, w, h)) {
    // Adding half the divisor rounds to the nearest pixel: a width of 1010 gives 9, where plain
    // division would give 8.
    size.cx = (w + 59) / 118;
    size.cy = h;
  } else {
    dc.DialogBaseUnits(size.cx, size.cy);
  }
  return size.cy;
}
