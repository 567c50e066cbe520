#pragma once
// The picture of a CDib as an image of the drawing surfaces: top row first,
// each pixel 0x00RRGGBB. Every picture the program shows, on forms and
// behind the main frame, goes through this one decoder.
//
// What it keeps true, whatever the block holds:
// - Colour indexes past the colour table give black.
// - Packed (RLE) pictures are unpacked inside the picture and inside the
//   block: a stream that runs past a row, jumps outside the picture or ends
//   early stops there; what it did not reach stays black. Rows shorter in
//   the block than the header says stay black too.
// - A picture beyond kMaxDibPixels gives an empty image (draws nothing), so
//   that a small hostile file cannot claim an enormous image.
#include <cstddef>

#include "forms/Dib.h"
#include "platform/Surface.h"

inline constexpr std::size_t kMaxDibPixels = std::size_t(1) << 26;

// The empty image when no picture is loaded.
plat::Image DibToImage(const CDib& dib);
