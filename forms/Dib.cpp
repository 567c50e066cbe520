/*
 * Reads a BMP file into one memory block, answers questions about it from the header bytes in that
 * block, and draws it. Load checks the header fields and sizes, builds the block in a local vector
 * and installs it after the last read has succeeded, so a non-empty block is a complete picture.
 * Draw turns the block into an image on first use through DibToImage and keeps the result. Free
 * empties the block and the kept image together, which the other methods rely on.
 */
#include "forms/Dib.h"

#include <fstream>
#include <limits>
#include <string>
#include <utility>

#include "forms/DibImage.h"
#include "platform/Path.h"

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::uint32_t kMaxHeader = 124;  // the largest header version written
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3;

std::uint32_t Le32(const std::uint8_t* p) { return DibLe32(p); }
std::uint16_t Le16(const std::uint8_t* p) { return DibLe16(p); }
// Writes the lowest byte first: 40 is stored as 28 00 00 00 in hex.
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// Header field offsets inside the information header.
constexpr std::size_t kWidth = 4, kHeight = 8, kBitCount = 14, kCompression = 16,
                      kSizeImage = 20, kClrUsed = 32;

}  // namespace

// Built byte by byte, so the address needs no alignment and the machine's byte order doesn't
// matter. The casts come before the shifts because shifting a byte of 128 or more by 24 would
// overflow a signed int.
std::uint32_t DibLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t DibLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

CDib::CDib(const CDib& other)
    : m_block(other.m_block),
      m_bitsOffset(other.m_bitsOffset),
      m_image(other.m_image),
      m_imageMade(other.m_imageMade) {}

CDib& CDib::operator=(const CDib& other) {
  if (this != &other) {
    m_block = other.m_block;
    m_bitsOffset = other.m_bitsOffset;
    m_image = other.m_image;
    m_imageMade = other.m_imageMade;
  }
  return *this;
}

CDib::CDib(CDib&& other) noexcept
    : m_block(std::move(other.m_block)),
      m_bitsOffset(std::exchange(other.m_bitsOffset, 0)),
      m_image(std::move(other.m_image)),
      m_imageMade(std::exchange(other.m_imageMade, false)) {
  // Leaves the source plainly unloaded, with an empty block, offset 0 and no kept image, so it can
  // be loaded again.
  other.Free();
}

CDib& CDib::operator=(CDib&& other) noexcept {
  // Without this test a self-move would end in Free and lose the picture.
  if (this != &other) {
    m_block = std::move(other.m_block);
    m_bitsOffset = std::exchange(other.m_bitsOffset, 0);
    m_image = std::move(other.m_image);
    m_imageMade = std::exchange(other.m_imageMade, false);
    other.Free();
  }
  return *this;
}

void CDib::Free() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity. The kept
  // image goes too, or Draw would show the old picture after the next Load.
  std::vector<std::uint8_t>().swap(m_block);
  m_bitsOffset = 0;
  m_image = plat::Image{};
  m_imageMade = false;
}

bool CDib::Draw(plat::ISurface& dc, const plat::Rect& r) const {
  if (!IsLoaded()) return false;
  if (!m_imageMade) {
    m_image = DibToImage(*this);
    // Set even when the conversion gave an empty image, so a picture that can't be converted is
    // tried once and then refused quickly at the pixel test below.
    m_imageMade = true;
  }
  if (m_image.pixels.empty()) return false;
  dc.DrawImage(m_image, r);
  return true;
}

bool CDib::Load(std::string_view path) {
  Free();
  std::ifstream in(plat::DiskPath(path), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (end < 0) return false;
  const std::uint64_t fileSize = std::uint64_t(end);
  in.seekg(0);

  std::uint8_t fh[kFileHeader];
  // The file must start with the letters BM, bytes 42 4D in hex, which read as 0x4D42 in
  // little-endian order.
  if (!in.read(reinterpret_cast<char*>(fh), kFileHeader) || Le16(fh) != 0x4D42) return false;
  const std::uint32_t offBits = Le32(fh + 10);

  std::uint8_t sizeField[4];
  if (!in.read(reinterpret_cast<char*>(sizeField), 4)) return false;
  const std::uint32_t headerSize = Le32(sizeField);
  // The 12-byte core header and anything shorter than the 40-byte one are refused.
  if (headerSize < kInfoHeader || headerSize > kMaxHeader) return false;
  std::vector<std::uint8_t> header(headerSize);
  // The size field was read separately to learn the header's length, so it is put back to keep the
  // header whole.
  Put32(header.data(), headerSize);
  if (!in.read(reinterpret_cast<char*>(header.data() + 4), headerSize - 4)) return false;

  const std::int32_t width = std::int32_t(Le32(&header[kWidth]));
  const std::int32_t height = std::int32_t(Le32(&header[kHeight]));
  const int bitCount = Le16(&header[kBitCount]);
  const std::uint32_t compression = Le32(&header[kCompression]);
  std::uint32_t sizeImage = Le32(&header[kSizeImage]);
  std::uint32_t clrUsed = Le32(&header[kClrUsed]);
  // A negative height marks a picture stored top row first; those are refused, so the decoder can
  // count rows from the bottom.
  if (width <= 0 || height <= 0) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32)
    return false;
  const bool bitFields = compression == kBiBitFields;
  if (bitFields ? (bitCount != 16 && bitCount != 32)
                : (compression != kBiRgb && !(compression == kBiRle8 && bitCount == 8) &&
                   !(compression == kBiRle4 && bitCount == 4)))
    return false;
  // Packed images have no size of their own to compute.
  if (compression != kBiRgb && !bitFields && sizeImage == 0) return false;

  // 4 bits give at most 16 colours. Deeper pictures don't need a table but may carry one of up to
  // 256 entries, which is kept so that the offsets stay right.
  const std::uint64_t maxColors = bitCount <= 8 ? (std::uint64_t(1) << bitCount) : 256;
  if (clrUsed == 0) clrUsed = bitCount <= 8 ? std::uint32_t(maxColors) : 0;
  if (clrUsed > maxColors) return false;
  // A 40-byte header of a bit-field file is followed by its three masks.
  const std::uint64_t tableBytes =
      std::uint64_t(clrUsed) * 4 + (bitFields && headerSize == kInfoHeader ? 12 : 0);

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16 bytes,
  // 15 of them used. The 64-bit product with the height can't overflow, as both sides are below
  // 2^31 and a pixel takes at most 4 bytes.
  const std::uint64_t rowBytes = (std::uint64_t(bitCount) * std::uint64_t(width) + 31) / 32 * 4;
  const std::uint64_t computed = rowBytes * std::uint64_t(height);
  const std::uint64_t imageSize = sizeImage != 0 ? sizeImage : computed;
  if (imageSize > std::numeric_limits<std::uint32_t>::max()) return false;

  const std::uint64_t tableStart = kFileHeader + headerSize;
  const std::uint64_t bitsStart = offBits != 0 ? offBits : tableStart + tableBytes;
  // bitsStart is compared with the file size before the subtraction, which would otherwise wrap
  // round in unsigned arithmetic.
  if (tableStart + tableBytes > fileSize || bitsStart > fileSize ||
      imageSize > fileSize - bitsStart)
    return false;

  // Later readers depend on the completed fields: the decoder takes its table length and the end
  // of a packed stream from them.
  Put32(&header[kClrUsed], clrUsed);
  Put32(&header[kSizeImage], std::uint32_t(imageSize));

  std::vector<std::uint8_t> block(std::size_t(headerSize + tableBytes + imageSize));
  std::copy(header.begin(), header.end(), block.begin());
  if (!in.read(reinterpret_cast<char*>(block.data() + headerSize), std::streamsize(tableBytes)))
    return false;
  // The rows follow the table directly in the block, so a gap in the file is dropped. An 8-bit
  // picture with a 40-byte header and 256 colours has its rows at 40 + 1024 = 1064, whatever
  // offset the file gives.
  const std::size_t bitsOffset = std::size_t(headerSize + tableBytes);
  in.seekg(std::streamoff(bitsStart));
  if (!in.read(reinterpret_cast<char*>(block.data() + bitsOffset), std::streamsize(imageSize)))
    return false;
  m_block = std::move(block);
  m_bitsOffset = bitsOffset;
  return true;
}

// The field accessors read the block directly; a loaded block holds at least the 40 header bytes,
// and without a picture they give 0.
std::int32_t CDib::Width() const { return IsLoaded() ? std::int32_t(Le32(&m_block[kWidth])) : 0; }
std::int32_t CDib::Height() const {
  return IsLoaded() ? std::int32_t(Le32(&m_block[kHeight])) : 0;
}
int CDib::BitCount() const { return IsLoaded() ? Le16(&m_block[kBitCount]) : 0; }
std::uint32_t CDib::ColorsUsed() const { return IsLoaded() ? Le32(&m_block[kClrUsed]) : 0; }
std::uint32_t CDib::HeaderSize() const { return IsLoaded() ? Le32(&m_block[0]) : 0; }
std::uint32_t CDib::Compression() const {
  return IsLoaded() ? Le32(&m_block[kCompression]) : 0;
}
