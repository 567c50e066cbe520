// Pictures drawn through the Qt surface: each one twice as large, every
// pixel of the result its source pixel (no smoothing). The drawing is saved
// as dib_pictures.png.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>

#include "forms/DibImage.h"
#include "gui/QtSurface.h"
#include "tests/forms/dib_bmp.h"
#include "tests/gui/gui_app.h"

using namespace dibtest;

namespace {

// At 8 and 24 bits a row takes 48 or 144 bytes, already a multiple of four, so those pictures need
// no row padding.
constexpr int kSide = 48;

// A row is (48 + 31) / 32 * 4 = 8 bytes, six of pixels and two of padding. 0x0F gives four black
// then four white pixels and 0xF0 the reverse, so swapping them every four rows makes a
// checkerboard.
Pic OneBit() {
  Pic p{40, kSide, kSide, 1, 0, {0x000000, 0xFFFFFF}, {}, {}};
  for (int y = 0; y < kSide; ++y)
    for (int b = 0; b < (kSide + 31) / 32 * 4; ++b) p.pixels.push_back(((y / 4) % 2) ? 0xF0 : 0x0F);
  return p;
}

// The largest index is (47 + 47) * 2 = 188, so nothing wraps; its table entry is 0xBC0043.
Pic EightBit() {
  std::vector<std::uint32_t> table;
  for (int i = 0; i < 256; ++i) table.push_back(std::uint32_t(i) << 16 | std::uint32_t(255 - i));
  Pic p{40, kSide, kSide, 8, 0, table, {}, {}};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) p.pixels.push_back(std::uint8_t((x + y) * 2));
  return p;
}

// Bytes go in BMP order, blue, green, red. The largest value is 47 * 5 = 235, which still fits a
// byte.
Pic TwentyFour() {
  Pic p{40, kSide, kSide, 24, 0, {}, {}, {}};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      p.pixels.push_back(std::uint8_t(x * 5));
      p.pixels.push_back(std::uint8_t(y * 5));
      p.pixels.push_back(std::uint8_t(128));
    }
  return p;
}

// Bands of runs, one colour a row, with an absolute run at each row's start.
Pic Rle8() {
  std::vector<std::uint32_t> table = {0xFFFFFF, 0xC00000, 0x00A000, 0x0000C0, 0xE0E000};
  table.resize(256, 0);
  Pic p{40, kSide, kSide, 8, 1, table, {}, {}};
  for (int y = 0; y < kSide; ++y) {
    // 0, 4 starts an absolute run of four literal indexes, an even count that needs no pad byte. A
    // run of 44 pixels then fills the row, and 0, 0 ends the line.
    p.pixels.insert(p.pixels.end(), {0, 4, 1, 2, 3, 4});
    p.pixels.push_back(std::uint8_t(kSide - 4));
    p.pixels.push_back(std::uint8_t(1 + (y / 12) % 4));
    p.pixels.insert(p.pixels.end(), {0, 0});
  }
  // 0, 1 is the end-of-bitmap mark.
  p.pixels.insert(p.pixels.end(), {0, 1});
  return p;
}

}  // namespace

TEST(GuiDib, PicturesDrawTwiceAsLargeWithoutSmoothing) {
  guitest::App();
  const Pic pics[] = {OneBit(), EightBit(), TwentyFour(), Rle8()};
  constexpr int kGap = 8;
  QImage canvas(4 * (2 * kSide + kGap) + kGap, 2 * kSide + 2 * kGap, QImage::Format_RGB32);
  canvas.fill(Qt::lightGray);
  std::vector<plat::Image> sources;
  {
    // The painter must be gone before the canvas is saved and read, hence the inner block.
    QPainter painter(&canvas);
    gui::QtSurface dc(painter, false);
    int left = kGap;
    for (int i = 0; i < 4; ++i) {
      const std::string path = WriteFile("gui_pic" + std::to_string(i) + ".bmp", FileOf(pics[i]));
      CDib dib;
      ASSERT_TRUE(dib.Load(path)) << i;
      std::filesystem::remove(path);
      // The decoded picture is kept for the comparison, since the dib itself ends with this pass.
      sources.push_back(DibToImage(dib));
      EXPECT_TRUE(dib.Draw(dc, {left, kGap, left + 2 * kSide, kGap + 2 * kSide}));
      left += 2 * kSide + kGap;
    }
  }
  EXPECT_TRUE(canvas.save(QStringLiteral(TESK_BUILD_DIR "/dib_pictures.png")));
  for (int i = 0; i < 4; ++i) {
    const plat::Image& src = sources[std::size_t(i)];
    const int left = kGap + i * (2 * kSide + kGap);
    // Wrong pixels are counted, so a bad picture gives one failure instead of up to 9216.
    int wrong = 0;
    for (int y = 0; y < 2 * kSide; ++y)
      for (int x = 0; x < 2 * kSide; ++x) {
        // Each source pixel covers a 2 by 2 square: x = 5, y = 3 reads row 1, column 2, which is
        // index 50.
        const std::uint32_t want = src.pixels[std::size_t(y / 2) * kSide + std::size_t(x / 2)];
        // The mask drops the alpha byte, which the source pixels are compared without.
        const QRgb got = canvas.pixel(left + x, kGap + y) & 0xFFFFFF;
        if (got != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "picture " << i;
  }
}
