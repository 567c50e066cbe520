/*
 * Builds small BMP files byte by byte, loads them through CDib and checks the colour count, the
 * offset of the pixels and the bytes of the block the picture keeps. Make turns a Bmp description
 * into a whole file, the fixture writes it under one fixed name in the test's own folder, and a
 * test either varies the description or spoils the finished bytes. Offsets into the file count
 * from its start, offsets into the block from the info header, 14 bytes later.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/Dib.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Low byte first, as BMP fields are stored. The vector must already reach past the field, since
// nothing here grows it.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// The defaults give a valid picture. colors is what gets written and clrUsed what the header
// declares, so the two can differ: by default 0 is declared with 256 entries present.
struct Bmp {
  std::uint32_t headerSize = 40;
  std::int32_t width = 3, height = 2;
  int bits = 8;
  std::uint32_t compression = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t colors = 256;  // colour entries written
  std::uint32_t masks = 0;     // mask bytes written after a 40-byte header
};

// A BMP whose pixels are 0x11, 0x22, ... so the bits can be checked.
Bytes Make(const Bmp& m, std::size_t* imageBytes = nullptr) {
  // Rows are padded to 4 bytes: 3 pixels of 8 bits give (24 + 31) / 32 * 4 = 4, so the default
  // picture has 8 bytes of pixels.
  const std::size_t row = (std::size_t(m.bits) * std::size_t(m.width) + 31) / 32 * 4;
  const std::size_t image = row * std::size_t(m.height);
  const std::size_t bitsAt = 14 + m.headerSize + m.colors * 4 + m.masks;
  Bytes b(bitsAt + image, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, std::uint32_t(b.size()));
  Put32(b, 10, std::uint32_t(bitsAt));
  Put32(b, 14, m.headerSize);
  if (m.headerSize >= 40) {
    Put32(b, 18, std::uint32_t(m.width));
    Put32(b, 22, std::uint32_t(m.height));
    Put16(b, 26, 1);
    Put16(b, 28, std::uint32_t(m.bits));
    Put32(b, 30, m.compression);
    Put32(b, 34, m.sizeImage);
    Put32(b, 46, m.clrUsed);
  }
  // An entry is 4 bytes with blue first, so + 2 is its red. Each entry carries its own index
  // there, which shows whether a table was found at the right place.
  for (std::uint32_t i = 0; i < m.colors; ++i) b[14 + m.headerSize + i * 4 + 2] = std::uint8_t(i);
  for (std::size_t i = 0; i < image; ++i) b[bitsAt + i] = std::uint8_t(0x11 * (i % 15 + 1));
  if (imageBytes) *imageBytes = image;
  return b;
}

class DibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tesk_dib_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream closes at the end of its statement, so the file is complete before the
  // path is returned. A second call overwrites the first file.
  std::string Write(const Bytes& b) {
    const fs::path p = dir_ / "pic.bmp";
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                             std::streamsize(b.size()));
    return p.string();
  }
  fs::path dir_;
};

TEST_F(DibTest, LoadsAPaletteFileAndCompletesTheHeader) {
  Bmp m;
  std::size_t image = 0;
  const Bytes file = Make(m, &image);
  CDib dib;
  ASSERT_TRUE(dib.Load(Write(file)));
  EXPECT_EQ(dib.ColorsUsed(), 256u);
  EXPECT_EQ(dib.BitsOffset(), 40u + 256 * 4);
  const Bytes& block = dib.Block();
  ASSERT_EQ(block.size(), 40 + 256 * 4 + image);
  // Offset 20 of the block is 34 of the file. Make wrote 0 there, so the 8 can only come from
  // Load.
  EXPECT_EQ(block[20] | block[21] << 8, int(image));  // biSizeImage completed
  EXPECT_EQ(block[40 + 7 * 4 + 2], 7);  // red of colour 7
  EXPECT_EQ(block[dib.BitsOffset()], 0x11);
  EXPECT_EQ(block.back(), file.back());
  dib.Free();
  EXPECT_FALSE(dib.IsLoaded());
  dib.Free();  // safe on an empty picture
}

// The table begins after the header's real size: the red of colour 5 is at 124 + 5 * 4 + 2 = 146.
TEST_F(DibTest, ReadsTheColourTableBehindALargerHeader) {
  Bmp m;
  m.headerSize = 124;
  m.bits = 4;
  m.colors = 16;
  CDib dib;
  ASSERT_TRUE(dib.Load(Write(Make(m))));
  EXPECT_EQ(dib.ColorsUsed(), 16u);
  EXPECT_EQ(dib.Block()[124 + 5 * 4 + 2], 5);
  EXPECT_EQ(dib.Block()[dib.BitsOffset()], 0x11);
}

TEST_F(DibTest, FilesWithoutAColourCountLoadWithoutATable) {
  struct Case {
    int bits;
    // Three masks of 4 bytes lie between header and pixels: they move the pixels to 52 but do not
    // count as colours.
    std::uint32_t compression, masks;
  } cases[] = {{24, 0, 0}, {16, 0, 0}, {32, 0, 0}, {32, 3, 12}};
  for (const Case& c : cases) {
    Bmp m;
    m.bits = c.bits;
    m.compression = c.compression;
    m.colors = 0;
    m.masks = c.masks;
    CDib dib;
    ASSERT_TRUE(dib.Load(Write(Make(m)))) << c.bits;
    EXPECT_EQ(dib.ColorsUsed(), 0u) << c.bits;
    EXPECT_EQ(dib.BitsOffset(), 40u + c.masks) << c.bits;
  }
}

TEST_F(DibTest, RefusesBadFilesAndKeepsNothing) {
  // Each case spoils a good 8-bit file (info header at 14, colours at 54).
  struct Case {
    const char* what;
    void (*spoil)(Bytes&);
  } cases[] = {
      {"not a BMP", [](Bytes& b) { b[0] = 'X'; }},
      {"core header", [](Bytes& b) { Put32(b, 14, 12); }},
      {"truncated bits", [](Bytes& b) { b.pop_back(); }},
      {"truncated header", [](Bytes& b) { b.resize(40); }},
      {"huge colour count", [](Bytes& b) { Put32(b, 46, 0x40000000); }},
      {"more colours than the bit count allows",
       [](Bytes& b) {
         // 4 bits allow 16 colours, so 17 is one too many, although the file does hold that many
         // entries.
         Put16(b, 28, 4);
         Put32(b, 46, 17);
       }},
      {"size that lies", [](Bytes& b) { Put32(b, 34, 0xFFFFFF00u); }},
      {"huge width", [](Bytes& b) { Put32(b, 18, 0x7FFFFFFF); }},
      {"huge width and height", [](Bytes& b) {
         // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits and would then look like a size
         // that fits.
         Put32(b, 18, 0x10000);
         Put32(b, 22, 0x10000);
       }},
      {"negative height", [](Bytes& b) { Put32(b, 22, std::uint32_t(-2)); }},
      {"zero width", [](Bytes& b) { Put32(b, 18, 0); }},
      {"odd bit count", [](Bytes& b) { Put16(b, 28, 7); }},
      {"bits offset past the end", [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }},
  };
  for (const Case& c : cases) {
    Bytes b = Make(Bmp{});
    c.spoil(b);
    CDib dib;
    ASSERT_TRUE(dib.Load(Write(Make(Bmp{}))));  // a previous picture goes
    EXPECT_FALSE(dib.Load(Write(b))) << c.what;
    EXPECT_FALSE(dib.IsLoaded()) << c.what;
  }
  CDib dib;
  EXPECT_FALSE(dib.Load((dir_ / "missing.bmp").string()));
}

}  // namespace
