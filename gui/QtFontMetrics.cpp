/*
 * Kept fonts are turned into Qt fonts and back, and text is measured with Qt's metrics of the
 * converted font. Whatever a kept font leaves unset comes from the application font, which also
 * gives the dialog units, so the QApplication must exist first.
 */
#include "gui/QtFontMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "gui/QtText.h"

namespace gui {

namespace {
// The icon and the minimise, maximise and close buttons of a title bar.
constexpr int kTitleBarButtons = 4;
// The least a desktop's title bar button takes, and the bar's margins.
constexpr int kLeastButtonWidth = 24;
constexpr int kTitleMargins = 24;
// Beyond this a size is not a font any screen can show.
constexpr int kMaxPixels = 16384;
constexpr std::uint8_t kRussianCharset = 204;
}  // namespace

QFont ToQFont(const plat::LogFont& f) {
  QFont font = QApplication::font();
  // The length is bounded by the array, so a name without a terminator is not read past its end.
  // An empty one keeps the application font's family.
  const std::size_t len = strnlen(f.faceName, sizeof f.faceName);
  if (len > 0) font.setFamily(ToQt(std::string_view(f.faceName, len)));
  if (f.height > 0) {
    // A height of 105 is 10.5 points, while -16 below is 16 pixels.
    font.setPointSizeF(f.height / 10.0);
  } else if (f.height < 0) {
    font.setPixelSize(-f.height);
  }
  if (f.weight > 0) font.setWeight(static_cast<QFont::Weight>(f.weight > 1000 ? 1000 : f.weight));
  font.setItalic(f.italic != 0);
  font.setUnderline(f.underline != 0);
  font.setStrikeOut(f.strikeOut != 0);
  return font;
}

plat::LogFont FromQFont(const QFont& font) {
  plat::LogFont f;
  // A font sized in pixels reports -1 points and is kept as 0. The 0.5 rounds to the nearest
  // tenth.
  f.height = font.pointSizeF() > 0 ? static_cast<std::int32_t>(font.pointSizeF() * 10.0 + 0.5) : 0;
  f.weight = static_cast<std::int32_t>(font.weight());
  f.italic = font.italic() ? 1 : 0;
  f.underline = font.underline() ? 1 : 0;
  f.strikeOut = font.strikeOut() ? 1 : 0;
  f.charSet = kRussianCharset;
  const std::string face = FromQt(font.family());
  const std::size_t n = face.size() < static_cast<std::size_t>(plat::kFaceNameMax)
                            ? face.size()
                            : static_cast<std::size_t>(plat::kFaceNameMax);
  std::memcpy(f.faceName, face.data(), n);
  f.faceName[n] = '\0';
  return f;
}

bool CQtFontMetrics::TextExtent(const plat::LogFont& font, std::string_view text, int& width,
                                int& height) {
  width = height = 0;
  // The positive limit is ten times larger because it counts tenths of a point. A refused size
  // leaves both results 0.
  if (font.height > kMaxPixels * 10 || font.height < -kMaxPixels) return false;
  const QFontMetrics fm(ToQFont(font));
  width = fm.horizontalAdvance(ToQt(text));
  height = fm.height();
  return true;
}

void DialogBaseUnitsOf(const QFont& font, int& width, int& height) {
  const QFontMetrics fm(font);
  static const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Adding 26, half of the 52 letters, rounds the average to the nearest pixel: a total of 390
  // gives 8, 389 gives 7.
  width = (fm.horizontalAdvance(letters) + 26) / 52;
  height = fm.height();
}

void CQtFontMetrics::DialogBaseUnits(int& width, int& height) {
  DialogBaseUnitsOf(QApplication::font(), width, height);
}

int CaptionWidth(const QWidget& window) {
  // The desktop draws the title bar with its own font, mostly the bold
  // dialog font.
  QFont bold = window.font();
  bold.setBold(true);
  const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  // Each button is taken to be as wide as the bar is high, but at least 24: a bar of 20 adds 4 *
  // 24 + 24 = 120 pixels to the text.
  const int button = std::max(bar, kLeastButtonWidth);
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kTitleBarButtons * button +
         kTitleMargins;
}

}  // namespace gui
