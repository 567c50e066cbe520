#pragma once
// Screen pixels and tenths of a millimetre. The screen resolution is 0 until
// the main window first paints; every conversion gives 0 until then.

// Pixels per inch of the screen, horizontal and vertical.
extern int g_ScreenDpiX;
extern int g_ScreenDpiY;
void SetScreenResolution(int dpiX, int dpiY);

// a * b / c rounded half away from zero, with 64-bit intermediates; 0 when c
// is 0; a result beyond int is clamped.
int MulDiv(int a, int b, int c);

int TenthMmToDeviceX(int length);
int TenthMmToDeviceY(int length);
int DeviceToTenthMmX(int length);
int DeviceToTenthMmY(int length);
