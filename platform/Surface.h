#pragma once
// plat::ISurface: everything that draws for printing (paper, the preview, a
// PDF file) goes through this one interface, in the device units of the
// device it draws on. Colours are 0x00BBGGRR, texts CP1251, rectangles
// plat::Rect, text flags those of platform/DrawFlags.h.
//
// What a surface keeps true:
// - One pen, one font and one text colour are current at a time; SelectPen
//   hands back the previous pen so that a caller can put it back.
// - Coordinates are relative to the origin (SetOrigin); the clip box is in
//   the same coordinates.
// - Text is always drawn transparently; "measure only" draws nothing.
// - A recording surface (RecordingSurface.h) keeps every call as a readable
//   line for tests; the Qt surface of gui/ draws with a painter.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Font.h"
#include "platform/Rect.h"

namespace plat {

enum class PenStyle { kSolid, kDotted, kNone };

struct Pen {
  std::uint32_t color = 0;
  int width = 0;  // 0: the thinnest line the device has
  PenStyle style = PenStyle::kSolid;
  bool operator==(const Pen&) const = default;
};

// The hatch patterns as the registers store them.
inline constexpr int kHatchHorizontal = 1;
inline constexpr int kHatchVertical = 2;
inline constexpr int kHatchForward = 3;   // falls from left to right: "\"
inline constexpr int kHatchBackward = 4;  // rises from left to right: "/"
inline constexpr int kHatchCross = 5;
inline constexpr int kHatchDiagCross = 6;

// A picture: width x height pixels, top row first, each 0x00RRGGBB (the
// byte order of a 32-bit BMP pixel read as a little-endian word).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

class ISurface {
 public:
  virtual ~ISurface() = default;

  // ---- the device --------------------------------------------------------------
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  // Paper or a file (true), or a screen.
  virtual bool IsPrinting() const = 0;
  virtual Rect ClipBox() const = 0;
  // Moves the origin of the coordinates to (x, y) of the device.
  virtual void SetOrigin(int x, int y) = 0;
  // Ends the page and begins the next; false where the device has no pages
  // or cannot go on.
  virtual bool NewPage() = 0;

  // ---- lines -----------------------------------------------------------------------
  virtual Pen SelectPen(const Pen& pen) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;

  // ---- rectangles ------------------------------------------------------------------
  virtual void FillRect(const Rect& r, std::uint32_t color) = 0;
  // pattern: one of the kHatch numbers; others draw nothing.
  virtual void HatchRect(const Rect& r, std::uint32_t color, int pattern) = 0;
  // Frames r with the current pen.
  virtual void FrameRect(const Rect& r) = 0;
  // Screens only; a printing surface does nothing.
  virtual void InvertRect(const Rect& r) = 0;

  // ---- text --------------------------------------------------------------------------
  // A positive height is tenths of a point, a negative one device units; the
  // escapement (tenths of a degree, counter-clockwise) turns the text.
  virtual void SetFont(const LogFont& font) = 0;
  virtual void SetTextColor(std::uint32_t color) = 0;
  // Draws text into r with the draw flags; returns the height of the text
  // (what "measure only" asks for). With "measure only", width (when given)
  // gets the width of the widest line; a text that wraps is as wide as its
  // widest line.
  virtual int DrawText(std::string_view text, const Rect& r, int flags,
                       int* width = nullptr) = 0;
  // Draws text with its top left corner at (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // The device's metrics, so that GetAvgCharWidth measures on it.
  virtual IFontMetrics& Metrics() = 0;

  // ---- pictures -------------------------------------------------------------------
  // Draws the whole image stretched into r.
  virtual void DrawImage(const Image& image, const Rect& r) = 0;
};

}  // namespace plat
