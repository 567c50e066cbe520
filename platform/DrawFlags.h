#pragma once
// Alignment and text flags of cells and drawing, with the classic values so
// that the numbers kept in the registers and the drawing code agree.
namespace plat {

inline constexpr int kDrawLeft = 0x00;
inline constexpr int kDrawCenter = 0x01;
inline constexpr int kDrawRight = 0x02;
inline constexpr int kDrawVCenter = 0x04;
inline constexpr int kDrawWordBreak = 0x10;
inline constexpr int kDrawSingleLine = 0x20;
inline constexpr int kDrawExpandTabs = 0x40;
// Gives the height the text needs in the rectangle's width; draws nothing.
inline constexpr int kDrawMeasureOnly = 0x400;

}  // namespace plat
