#pragma once
// Tiny BMP files written byte by byte for the picture tests.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dibtest {

using Bytes = std::vector<std::uint8_t>;

// A picture as the file gives it: the colour table as 0x00RRGGBB words
// (written blue, green, red, 0), the three masks (behind a 40-byte header
// or inside a larger one), and the pixel bytes as stored (bottom row first).
struct Pic {
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  int bits = 24;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> colors;
  std::vector<std::uint32_t> masks;
  Bytes pixels;
};

inline void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

inline Bytes FileOf(const Pic& p) {
  const bool masksBehind = !p.masks.empty() && p.headerSize == 40;
  const std::size_t table = 14 + p.headerSize + (masksBehind ? 12 : 0);
  const std::size_t bitsAt = table + p.colors.size() * 4;
  Bytes b(bitsAt + p.pixels.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, std::uint32_t(b.size()));
  Put32(b, 10, std::uint32_t(bitsAt));
  Put32(b, 14, p.headerSize);
  Put32(b, 18, std::uint32_t(p.width));
  Put32(b, 22, std::uint32_t(p.height));
  Put16(b, 26, 1);
  Put16(b, 28, std::uint32_t(p.bits));
  Put32(b, 30, p.compression);
  // Packed pictures must give their size; the others leave it to the reader.
  Put32(b, 34, p.compression == 1 || p.compression == 2 ? std::uint32_t(p.pixels.size()) : 0);
  Put32(b, 46, 0);  // biClrUsed 0: the whole table for the depth
  for (std::size_t i = 0; i < p.masks.size(); ++i) Put32(b, 14 + 40 + i * 4, p.masks[i]);
  for (std::size_t i = 0; i < p.colors.size(); ++i) {
    b[table + i * 4] = std::uint8_t(p.colors[i]);
    b[table + i * 4 + 1] = std::uint8_t(p.colors[i] >> 8);
    b[table + i * 4 + 2] = std::uint8_t(p.colors[i] >> 16);
  }
  std::copy(p.pixels.begin(), p.pixels.end(), b.begin() + std::ptrdiff_t(bitsAt));
  return b;
}

// A table of n colours, entry i being i * step (wrapped to 24 bits).
inline std::vector<std::uint32_t> Table(int n, std::uint32_t step) {
  std::vector<std::uint32_t> t;
  for (int i = 0; i < n; ++i) t.push_back((std::uint32_t(i) * step) & 0xFFFFFFu);
  return t;
}

inline std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

}  // namespace dibtest
