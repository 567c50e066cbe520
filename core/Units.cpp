#include "core/Units.h"

#include <climits>
#include <cstdint>

int g_ScreenDpiX = 0;
int g_ScreenDpiY = 0;

void SetScreenResolution(int dpiX, int dpiY) {
  g_ScreenDpiX = dpiX;
  g_ScreenDpiY = dpiY;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  std::int64_t p = static_cast<std::int64_t>(a) * b;
  std::int64_t half = (c < 0 ? -static_cast<std::int64_t>(c) : c) / 2;
  // Away from zero: move the product half a divisor further from zero, then
  // let the division truncate toward zero.
  p += p < 0 ? -half : half;
  std::int64_t r = p / c;
  if (r > INT_MAX) return INT_MAX;
  if (r < INT_MIN) return INT_MIN;
  return static_cast<int>(r);
}

int TenthMmToDeviceX(int length) { return g_ScreenDpiX ? MulDiv(length, g_ScreenDpiX, 254) : 0; }
int TenthMmToDeviceY(int length) { return g_ScreenDpiY ? MulDiv(length, g_ScreenDpiY, 254) : 0; }
int DeviceToTenthMmX(int length) { return MulDiv(length, 254, g_ScreenDpiX); }
int DeviceToTenthMmY(int length) { return MulDiv(length, 254, g_ScreenDpiY); }
