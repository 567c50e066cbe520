#pragma once
// A drawing surface for tests: it draws nothing and keeps every call, in
// order, as a readable line ("line 0 0 10 0", "fill 0 0 10 10 DEDEDE", ...;
// colours as six hex digits of 0x00BBGGRR, flags in hex, texts quoted).
// Its metrics are fixed: every character charWidth x charHeight device units.
#include <string>
#include <vector>

#include "platform/Surface.h"

namespace plat {

class RecordingSurface : public ISurface, public IFontMetrics {
 public:
  RecordingSurface(int dpiX = 600, int dpiY = 600, bool printing = true)
      : dpiX_(dpiX), dpiY_(dpiY), printing_(printing) {}

  int DpiX() const override { return dpiX_; }
  int DpiY() const override { return dpiY_; }
  bool IsPrinting() const override { return printing_; }
  Rect ClipBox() const override { return clip; }
  void SetOrigin(int x, int y) override;
  bool NewPage() override;
  Pen SelectPen(const Pen& pen) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void FillRect(const Rect& r, std::uint32_t color) override;
  void HatchRect(const Rect& r, std::uint32_t color, int pattern) override;
  void FrameRect(const Rect& r) override;
  void InvertRect(const Rect& r) override;
  void SetFont(const LogFont& font) override;
  void SetTextColor(std::uint32_t color) override;
  int DrawText(std::string_view text, const Rect& r, int flags, int* width = nullptr) override;
  void TextOut(int x, int y, std::string_view text) override;
  IFontMetrics& Metrics() override { return *this; }
  void DrawImage(const Image& image, const Rect& r) override;

  bool TextExtent(const LogFont& font, std::string_view text, int& width, int& height) override;
  void DialogBaseUnits(int& width, int& height) override;

  // The lines that begin with prefix, in order.
  std::vector<std::string> Lines(std::string_view prefix) const;

  std::vector<std::string> calls;
  Rect clip{0, 0, 10000, 10000};
  Pen pen;
  int charWidth = 7;
  int charHeight = 16;
  bool hasPages = true;

 private:
  int dpiX_;
  int dpiY_;
  bool printing_;
};

}  // namespace plat
