#pragma once
// Alignment and text flags of cells and drawing, with the classic values so
// that the numbers kept in the registers and the drawing code agree.
namespace plat {

inline constexpr int kDrawLeft = 0x00;
inline constexpr int kDrawCenter = 0x01;
inline constexpr int kDrawRight = 0x02;
inline constexpr int kDrawWordBreak = 0x10;

}  // namespace plat
