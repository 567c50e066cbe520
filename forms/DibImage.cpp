/*
 * Converts a loaded BMP block into an image of one 32-bit value per pixel, red in the third byte,
 * green in the second and blue in the lowest, top row first. DibToImage checks the dimensions,
 * sizes the image and fills it with zeros, then runs a Decoder over it. The decoder goes through
 * either the plain rows or the packed stream, and both store pixels through Put, which turns the
 * picture the right way up. Data that ends early stops the decoding and leaves the remaining
 * pixels black.
 */
#include "forms/DibImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3;
constexpr std::size_t kInfoHeader = 40;

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Finds where the mask's lowest run of ones starts and how long it is: 0x7C00 gives shift 10 and
  // 5 bits. An empty mask leaves at once, since the first loop would find no bit to stop at; its
  // channel is 0.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (!((mask >> shift) & 1u)) ++shift;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u)) ++bits;
  }
  std::uint32_t Of(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    // Shifting a 32-bit value by 32 is undefined, so a full mask gets its own case.
    const std::uint32_t top = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    // Drops bits of a mask with gaps that lie above the first run, so the value never exceeds top.
    const std::uint32_t fit = v & top;
    // Wide channels keep their highest 8 bits. Narrow ones are stretched so that the largest value
    // reaches 255: with 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
    if (bits >= 8) return fit >> (bits - 8);
    return fit * 255u / top;
  }
};

class Decoder {
 public:
  // Keeps references to the block and the image, so both must outlive the decoder, and the image
  // must already have its full size.
  Decoder(const CDib& dib, plat::Image& image)
      : block_(dib.Block()),
        image_(image),
        w_(dib.Width()),
        h_(dib.Height()),
        bits_(dib.BitCount()),
        compression_(dib.Compression()),
        headerSize_(dib.HeaderSize()),
        bitsAt_(dib.BitsOffset()) {
    // The colour table follows the header (and the masks of a 40-byte
    // bit-field header, which the palette-less depths never have).
    if (bits_ <= 8) {
      tableAt_ = headerSize_;
      tableCount_ = dib.ColorsUsed();
      // A table that would run past the block counts as empty, which makes every indexed pixel
      // black.
      if (tableAt_ + std::size_t(tableCount_) * 4 > block_.size()) tableCount_ = 0;
    }
  }

  void Run() {
    if (compression_ == kBiRle8 || compression_ == kBiRle4)
      Rle(compression_ == kBiRle4);
    else
      Rows();
  }

 private:
  std::uint32_t Color(std::uint32_t index) const {
    // Pixel data can name an index beyond a short table, such as 12 with 10 colours; it becomes
    // black.
    if (index >= tableCount_) return 0;
    const std::uint8_t* p = &block_[tableAt_ + std::size_t(index) * 4];
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
  }
  // (x, y) counted from the bottom row, as the file stores them.
  void Put(int x, int y, std::uint32_t rgb) {
    // With 3 rows, file row 0 goes to image row 2. There is no range test here, so callers must
    // keep x below the width and y below the height.
    image_.pixels[std::size_t(h_ - 1 - y) * std::size_t(w_) + std::size_t(x)] = rgb;
  }

  void Masks(std::uint32_t& r, std::uint32_t& g, std::uint32_t& b) const {
    if (bits_ == 16) {
      // The defaults for files without masks: 5 bits per channel at 16 bits, 8 per channel at 32.
      r = 0x7C00, g = 0x03E0, b = 0x001F;
    } else {
      r = 0xFF0000, g = 0x00FF00, b = 0x0000FF;
    }
    if (compression_ != kBiBitFields) return;
    // Behind a 40-byte header or inside a larger one: at byte 40 either way.
    constexpr std::size_t at = kInfoHeader;
    // A header longer than 40 bytes but shorter than 52 has no room for three masks, so the
    // defaults stay.
    if (headerSize_ != kInfoHeader && headerSize_ < at + 12) return;
    if (block_.size() < at + 12) return;
    r = DibLe32(&block_[at]);
    g = DibLe32(&block_[at + 4]);
    b = DibLe32(&block_[at + 8]);
  }

  void Rows() {
    const std::size_t rowBytes = (std::size_t(bits_) * std::size_t(w_) + 31) / 32 * 4;
    std::uint32_t rm = 0, gm = 0, bm = 0;
    if (bits_ == 16 || bits_ == 32) Masks(rm, gm, bm);
    const Channel red(rm), green(gm), blue(bm);
    // Without masks a 32-bit pixel already has the image's layout; dropping its top byte is
    // enough.
    const bool plain32 = bits_ == 32 && compression_ != kBiBitFields;
    for (int y = 0; y < h_; ++y) {
      const std::size_t at = bitsAt_ + std::size_t(y) * rowBytes;
      // The offset is tested first so that the subtraction can't wrap. A declared image size
      // smaller than the rows need ends the picture here.
      if (at > block_.size() || block_.size() - at < rowBytes) return;
      const std::uint8_t* row = &block_[at];
      for (int x = 0; x < w_; ++x) {
        std::uint32_t rgb = 0;
        switch (bits_) {
          // The leftmost pixel is the highest bit: x = 9 is in byte 1, shifted right by 6. With 4
          // bits, even x takes the upper half of the byte.
          case 1: rgb = Color((row[x >> 3] >> (7 - (x & 7))) & 1u); break;
          case 4: rgb = Color((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu); break;
          case 8: rgb = Color(row[x]); break;
          case 24: {
            const std::uint8_t* p = row + std::size_t(x) * 3;
            rgb = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            break;
          }
          case 16:
          case 32: {
            const std::uint32_t v = bits_ == 16 ? DibLe16(row + std::size_t(x) * 2)
                                                : DibLe32(row + std::size_t(x) * 4);
            rgb = plain32 ? (v & 0xFFFFFFu)
                          : red.Of(v) << 16 | green.Of(v) << 8 | blue.Of(v);
            break;
          }
          default: break;
        }
        Put(x, y, rgb);
      }
    }
  }

  // Unpacks an RLE8 or RLE4 stream; returns at the first step that would
  // leave the picture or the block.
  void Rle(bool four) {
    // Byte 20 of the header is the image size, which Load has filled in; the stream ends there or
    // at the end of the block, whichever comes first.
    const std::size_t end = std::min(block_.size(), bitsAt_ + std::size_t(DibLe32(&block_[20])));
    std::size_t p = bitsAt_;
    int x = 0, y = 0;
    // For 4 bits the halves of a byte alternate, upper first: a run of 5 with the byte 0x12 gives
    // 1, 2, 1, 2, 1.
    const auto index = [four](std::uint8_t byte, int i) -> std::uint32_t {
      if (!four) return byte;
      return (i & 1) ? (byte & 0xFu) : (byte >> 4);
    };
    while (p + 2 <= end) {
      const int count = block_[p];
      const std::uint8_t value = block_[p + 1];
      p += 2;
      if (count > 0) {
        // An end-of-line mark may have moved y past the top row, so the row is tested before a
        // pixel is written.
        if (y >= h_) return;
        for (int i = 0; i < count; ++i) {
          if (x >= w_) return;
          Put(x++, y, Color(index(value, i)));
        }
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x = 0;
          ++y;
          break;
        case 1:  // end of picture
          return;
        case 2: {  // delta
          if (p + 2 > end) return;
          x += block_[p];
          y += block_[p + 1];
          p += 2;
          // x may equal the width, as a line end can still follow; a pixel there is refused by the
          // tests in the runs.
          if (x > w_ || y >= h_) return;
          break;
        }
        default: {  // an absolute run of value pixels, padded to a word
          const int n = value;
          // Five 4-bit pixels take 3 bytes and one byte of padding, so p moves on by 4.
          const std::size_t bytes = four ? (std::size_t(n) + 1) / 2 : std::size_t(n);
          // The run's bytes are tested as a whole before the loop reads them. The padding byte
          // isn't included, and if it is absent the outer loop simply ends.
          if (p + bytes > end || y >= h_) return;
          for (int i = 0; i < n; ++i) {
            if (x >= w_) return;
            const std::uint8_t byte = block_[p + (four ? std::size_t(i) / 2 : std::size_t(i))];
            Put(x++, y, Color(index(byte, i)));
          }
          p += bytes + (bytes & 1);
          break;
        }
      }
    }
  }

  const std::vector<std::uint8_t>& block_;
  plat::Image& image_;
  int w_, h_, bits_;
  std::uint32_t compression_;
  std::size_t headerSize_;
  std::size_t bitsAt_;
  std::size_t tableAt_ = 0;
  std::uint32_t tableCount_ = 0;
};

}  // namespace

plat::Image DibToImage(const CDib& dib) {
  plat::Image image;
  if (!dib.IsLoaded() || dib.Width() <= 0 || dib.Height() <= 0) return image;
  const std::size_t pixels = std::size_t(dib.Width()) * std::size_t(dib.Height());
  // Bounds the memory used, since a small packed file can declare huge dimensions. The empty image
  // makes CDib::Draw return false.
  if (pixels > kMaxDibPixels) return image;
  image.width = dib.Width();
  image.height = dib.Height();
  // Zeros matter because packed streams can skip pixels with delta and end-of-line codes; the
  // skipped ones stay black.
  image.pixels.assign(pixels, 0);
  Decoder(dib, image).Run();
  return image;
}
