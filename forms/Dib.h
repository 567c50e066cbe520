#pragma once
// CDib: one BMP picture held as a single block: the information header as
// the file gives it (biClrUsed and biSizeImage completed when the file leaves
// them 0), the colour table (blue, green, red, reserved; the three masks of a
// bit-field file), then the pixel rows. The file is outside input: every
// size is checked against the file's own length before anything is
// allocated, so a damaged or hostile file loads nothing. The block is empty
// whenever no picture is loaded.
//
// Drawing converts the block once into an image (DibImage.h) and keeps it
// until the picture is freed or another is loaded; a copy takes the block
// and the kept image with it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Rect.h"
#include "platform/Surface.h"

// The little-endian words of the file and the block.
std::uint32_t DibLe32(const std::uint8_t* p);
std::uint16_t DibLe16(const std::uint8_t* p);

class CDib {
 public:
  CDib() = default;
  ~CDib() { Free(); }
  CDib(const CDib& other);
  CDib& operator=(const CDib& other);
  CDib(CDib&& other) noexcept;
  CDib& operator=(CDib&& other) noexcept;

  // Frees the previous picture, then reads path (program form). False when
  // the file is missing, not a BMP this class reads, or shorter than its
  // headers claim; the block is empty then.
  bool Load(std::string_view path);
  void Free();
  // Draws the whole picture stretched into r; false without a picture.
  bool Draw(plat::ISurface& dc, const plat::Rect& r) const;

  bool IsLoaded() const { return !m_block.empty(); }
  const std::vector<std::uint8_t>& Block() const { return m_block; }
  // Offset of the pixel rows in the block.
  std::size_t BitsOffset() const { return m_bitsOffset; }
  std::int32_t Width() const;
  std::int32_t Height() const;
  int BitCount() const;
  std::uint32_t ColorsUsed() const;
  std::uint32_t HeaderSize() const;
  std::uint32_t Compression() const;

 private:
  std::vector<std::uint8_t> m_block;
  std::size_t m_bitsOffset = 0;
  // The picture as drawn, made on first drawing.
  mutable plat::Image m_image;
  mutable bool m_imageMade = false;
};
