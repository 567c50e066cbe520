#pragma once
// CDib: one BMP picture held as a single block: the information header as
// the file gives it (biClrUsed and biSizeImage completed when the file leaves
// them 0), the colour table (blue, green, red, reserved; the three masks of a
// bit-field file), then the pixel rows. The file is outside input: every
// size is checked against the file's own length before anything is
// allocated, so a damaged or hostile file loads nothing. The block is empty
// whenever no picture is loaded.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CDib {
 public:
  CDib() = default;
  ~CDib() { Free(); }
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  // Frees the previous picture, then reads path (program form). False when
  // the file is missing, not a BMP this class reads, or shorter than its
  // headers claim; the block is empty then.
  bool Load(std::string_view path);
  void Free();

  bool IsLoaded() const { return !m_block.empty(); }
  const std::vector<std::uint8_t>& Block() const { return m_block; }
  // Offset of the pixel rows in the block.
  std::size_t BitsOffset() const { return m_bitsOffset; }
  std::int32_t Width() const;
  std::int32_t Height() const;
  int BitCount() const;
  std::uint32_t ColorsUsed() const;

 private:
  std::vector<std::uint8_t> m_block;
  std::size_t m_bitsOffset = 0;
};
