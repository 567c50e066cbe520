#pragma once
// Text measurement on the screen with Qt's font metrics.
#include <QFont>

class QWidget;

#include "platform/Font.h"

namespace gui {

// The Qt font of a kept font: a positive height is tenths of a point, a
// negative one pixels, 0 the default size.
QFont ToQFont(const plat::LogFont& font);
// The kept font of a Qt font (height in tenths of a point, Cyrillic set).
plat::LogFont FromQFont(const QFont& font);
// Dialog base units of a font: the average width of the Latin letters and
// the line height, in pixels.
void DialogBaseUnitsOf(const QFont& font, int& width, int& height);
// The width a top-level window needs for its whole caption: the caption in
// the title bar's bold font beside the bar's icon and its three buttons.
int CaptionWidth(const QWidget& window);

class CQtFontMetrics : public plat::IFontMetrics {
 public:
  bool TextExtent(const plat::LogFont& font, std::string_view text, int& width,
                  int& height) override;
  void DialogBaseUnits(int& width, int& height) override;
};

}  // namespace gui
