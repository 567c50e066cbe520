#pragma once
// A rectangle of a window, a frame, a grid or a drawing: left and top are
// inside, right and bottom one past the last column and row. The unit is the
// caller's (tenths of a millimetre in the registers, pixels on screen).
namespace plat {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

}  // namespace plat
