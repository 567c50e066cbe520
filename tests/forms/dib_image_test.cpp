// Pictures converted into the image the drawing surfaces take: every depth,
// the bit-field masks, the packed pictures, damaged packed streams, and the
// drawing with its kept image.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "forms/DibImage.h"
#include "platform/RecordingSurface.h"
#include "tests/forms/dib_bmp.h"

using namespace dibtest;

namespace {

using Pixels = std::vector<std::uint32_t>;

struct Case {
  const char* name;
  Pic pic;
  Pixels expected;  // top row first
};

Pixels Convert(const Pic& pic, const char* name) {
  const std::string path = WriteFile(std::string(name) + ".bmp", FileOf(pic));
  CDib dib;
  const bool loaded = dib.Load(path);
  std::filesystem::remove(path);
  EXPECT_TRUE(loaded) << name;
  const plat::Image image = DibToImage(dib);
  EXPECT_EQ(image.width, pic.width) << name;
  EXPECT_EQ(image.height, pic.height) << name;
  return image.pixels;
}

const std::vector<std::uint32_t> kTable16 = Table(16, 0x010203);
const std::vector<std::uint32_t> kTable256 = Table(256, 0x010101);

}  // namespace

TEST(DibImage, EveryDepthConvertsPixelByPixel) {
  const std::vector<Case> cases = {
      {"one_bit", {40, 2, 2, 1, 0, {0x000000, 0xFFFFFF}, {}, {0x80, 0, 0, 0, 0x40, 0, 0, 0}},
       {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}},
      {"four_bit", {40, 3, 1, 4, 0, kTable16, {}, {0x1F, 0x20, 0, 0}},
       {kTable16[1], kTable16[15], kTable16[2]}},
      {"eight_bit", {40, 2, 1, 8, 0, kTable256, {}, {3, 200, 0, 0}},
       {kTable256[3], kTable256[200]}},
      {"sixteen_555", {40, 2, 1, 16, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00}}, {0xFF0000, 0x0000FF}},
      {"sixteen_565",
       {40, 2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0x00, 0xF8}},
       {0x00FF00, 0xFF0000}},
      {"twenty_four",
       {40, 3, 2, 24, 0, {}, {},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}},
       {0x0C0B0A, 0x0F0E0D, 0x121110, 0x030201, 0x060504, 0x090807}},
      {"thirty_two", {40, 1, 1, 32, 0, {}, {}, {0x10, 0x20, 0x30, 0xFF}}, {0x302010}},
      {"thirty_two_masks",
       {40, 1, 1, 32, 3, {}, {0x0000FF00, 0x00FF0000, 0xFF000000}, {0x00, 0xCC, 0xBB, 0xAA}},
       {0xCCBBAA}},
      {"thirty_two_v4",
       {108, 1, 1, 32, 3, {}, {0x0000FF00, 0x00FF0000, 0xFF000000}, {0x00, 0xCC, 0xBB, 0xAA}},
       {0xCCBBAA}},
      // A run, an absolute run (padded to a word), an end of line, a delta
      // over a whole row, a run and the end.
      {"rle8",
       {40, 4, 3, 8, 1, kTable256, {},
        {1, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 1, 2, 5, 0, 1}},
       {0, kTable256[5], kTable256[5], 0, 0, 0, 0, 0, kTable256[1], kTable256[2], kTable256[3],
        kTable256[4]}},
      {"rle4", {40, 5, 1, 4, 2, kTable16, {}, {4, 0x12, 0, 3, 0x34, 0x50, 0, 1}},
       {kTable16[1], kTable16[2], kTable16[1], kTable16[2], kTable16[3]}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.pic, c.name), c.expected) << c.name;
}

TEST(DibImage, DamagedPackedStreamsStopWhereTheyLeaveThePicture) {
  const std::uint32_t c1 = kTable256[1], c2 = kTable256[2], c3 = kTable256[3];
  const std::vector<Case> cases = {
      // A run of 5 in a row of 2: the row is filled, the rest not read.
      {"run_past_row", {40, 2, 1, 8, 1, kTable256, {}, {5, 1, 1, 2, 0, 1}}, {c1, c1}},
      // A delta that jumps to x 6 of a picture 2 wide.
      {"delta_outside", {40, 2, 2, 8, 1, kTable256, {}, {1, 1, 0, 2, 5, 0, 1, 2, 0, 1}},
       {0, 0, c1, 0}},
      // An absolute run of 6 pixels with 2 bytes left.
      {"cut_short", {40, 4, 1, 8, 1, kTable256, {}, {1, 3, 0, 6, 1, 2}}, {c3, 0, 0, 0}},
      // A run into a row past the top: nothing beyond the picture.
      {"rows_past_top", {40, 1, 1, 8, 1, kTable256, {}, {1, 2, 0, 0, 1, 1, 0, 0, 4, 3}}, {c2}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.pic, c.name), c.expected) << c.name;
}

TEST(DibImage, ColourIndexesPastTheTableAreBlack) {
  // A 4-bit picture that claims 2 colours.
  Pic pic{40, 2, 1, 4, 0, {0x112233, 0x445566}, {}, {0x1E, 0, 0, 0}};
  Bytes file = FileOf(pic);
  Put32(file, 46, 2);
  const std::string path = WriteFile("short_table.bmp", file);
  CDib dib;
  ASSERT_TRUE(dib.Load(path));
  std::filesystem::remove(path);
  EXPECT_EQ(DibToImage(dib).pixels, (Pixels{0x445566, 0}));
}

TEST(DibImage, DrawingStretchesTheKeptImage) {
  plat::RecordingSurface dc;
  CDib dib;
  EXPECT_FALSE(dib.Draw(dc, {0, 0, 10, 10}));
  EXPECT_TRUE(dc.calls.empty());

  const Pic pic{40, 3, 2, 24, 0, {}, {}, Bytes(24, 0x40)};
  const std::string path = WriteFile("draw.bmp", FileOf(pic));
  ASSERT_TRUE(dib.Load(path));
  EXPECT_TRUE(dib.Draw(dc, {10, 20, 70, 60}));
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"image 3x2 10 20 70 60"}));

  const CDib copy(dib);
  CDib assigned;
  assigned = copy;
  for (const CDib* d : {&copy, static_cast<const CDib*>(&assigned)}) {
    plat::RecordingSurface other;
    EXPECT_TRUE(d->Draw(other, {0, 0, 3, 2}));
    EXPECT_EQ(other.calls, (std::vector<std::string>{"image 3x2 0 0 3 2"}));
  }

  // Free and a second load drop the kept image.
  dib.Free();
  EXPECT_FALSE(dib.Draw(dc, {0, 0, 1, 1}));
  const Pic wide{40, 5, 1, 24, 0, {}, {}, Bytes(16, 0x80)};
  const std::string second = WriteFile("draw2.bmp", FileOf(wide));
  ASSERT_TRUE(dib.Load(path));
  EXPECT_TRUE(dib.Draw(dc, {0, 0, 3, 2}));
  ASSERT_TRUE(dib.Load(second));
  plat::RecordingSurface last;
  EXPECT_TRUE(dib.Draw(last, {0, 0, 5, 1}));
  EXPECT_EQ(last.calls, (std::vector<std::string>{"image 5x1 0 0 5 1"}));
  std::filesystem::remove(path);
  std::filesystem::remove(second);

  // A moved picture goes whole; the source is empty.
  CDib moved(std::move(dib));
  EXPECT_TRUE(moved.IsLoaded());
  EXPECT_FALSE(dib.IsLoaded());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
}
