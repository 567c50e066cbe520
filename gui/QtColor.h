#pragma once
// Colours between the program's 0x00BBGGRR values and Qt's.
#include <QColor>
#include <cstdint>

namespace gui {

QColor ToQColor(std::uint32_t rgb);
std::uint32_t FromQColor(const QColor& color);

}  // namespace gui

class QPalette;

namespace gui {

// Fills the system colour table from a palette. A dark palette (its base
// darker than its text) keeps the classic light values, as the stored text
// colours are mostly black.
void InstallPaletteColors(const QPalette& palette);

}  // namespace gui
