/*
 * Colours are taken apart into red, green and blue bytes for Qt and packed back the same way. The
 * palette code uses that packing for each role it copies into the system colour table.
 */
#include "gui/QtColor.h"

namespace gui {

QColor ToQColor(std::uint32_t rgb) {
  // Red is the lowest byte: 0x0080FF gives red 255, green 128, blue 0. Bits above the low 24 are
  // ignored.
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace gui

#include <QPalette>

#include "platform/SysColors.h"

namespace gui {

void InstallPaletteColors(const QPalette& p) {
  // Reset before the test, so that the early return leaves the default colours and nothing of an
  // earlier palette.
  plat::ResetSysColors();
  if (p.color(QPalette::Base).lightness() < p.color(QPalette::Text).lightness()) return;
  const struct {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
  } map[] = {
      {plat::kColorWindow, QPalette::Active, QPalette::Base},
      {plat::kColorWindowText, QPalette::Active, QPalette::Text},
      {plat::kColorHighlight, QPalette::Active, QPalette::Highlight},
      {plat::kColorHighlightText, QPalette::Active, QPalette::HighlightedText},
      {plat::kColorBtnFace, QPalette::Active, QPalette::Button},
      {plat::kColorBtnShadow, QPalette::Active, QPalette::Dark},
      {plat::kColorGrayText, QPalette::Disabled, QPalette::Text},
      {plat::kColorBtnText, QPalette::Active, QPalette::ButtonText},
      {plat::kColorBtnHighlight, QPalette::Active, QPalette::Light},
  };
  for (const auto& m : map) plat::SetSysColor(m.index, FromQColor(p.color(m.group, m.role)));
}

}  // namespace gui
