// PNG files: what we write reads back exactly, and damaged or hostile files are refused with a
// reason instead of crashing or allocating what their header claims.

#include "platform/desktop/png_image.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace sr {
namespace {

PngImage Gradient(int width, int height) {
  PngImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.rgba.insert(image.rgba.end(), {std::uint8_t(x * 7), std::uint8_t(y * 13), std::uint8_t(x ^ y), std::uint8_t(255 - x)});
    }
  }
  return image;
}

// Recomputes the checksum of the chunk starting at `at` after a test changed its bytes.
void FixCrc(std::vector<std::uint8_t>& bytes, std::size_t at) {
  const std::uint32_t length = (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
  const uLong crc = crc32(0L, bytes.data() + at + 4, length + 4);
  for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = std::uint8_t(crc >> (24 - 8 * i));
}

TEST(PngImage, WrittenImagesReadBackExactly) {
  const PngImage image = Gradient(37, 19);
  const PngRead read = DecodePng(EncodePng(image));
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.image.width, 37);
  EXPECT_EQ(read.image.height, 19);
  EXPECT_EQ(read.image.rgba, image.rgba);
}

TEST(PngImage, ShippedTexturesDecode) {
  for (const char* name : {"Ground", "Crate", "Concrete", "Metal"}) {
    const PngRead read = ReadPng(testing::SourceDir() / "assets/textures" / (std::string(name) + ".png"));
    ASSERT_TRUE(read) << read.error;
    EXPECT_GT(read.image.width, 0) << name;
  }
}

TEST(PngImage, DamagedFilesAreRefusedWithAReason) {
  const std::vector<std::uint8_t> good = EncodePng(Gradient(8, 8));
  constexpr std::size_t kIhdr = 8;  // the IHDR chunk follows the signature
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "signature"});
  cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "damaged PNG"});
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 20] ^= 0xff;  // a pixel-format byte, checksum left stale
    cases.push_back({"bad checksum", b, "CRC"});
  }
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 8] = 0x7f;  // width 0x7f000008: far beyond the limit
    FixCrc(b, kIhdr);
    cases.push_back({"huge width", b, "damaged PNG"});
  }
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 10] = 0x40;  // width 16392: a valid PNG, larger than we take
    FixCrc(b, kIhdr);
    cases.push_back({"wider than we take", b, "out of range"});
  }
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 15] = 64;  // height 64 where the data holds 8 rows
    FixCrc(b, kIhdr);
    cases.push_back({"short data", b, "damaged PNG"});
  }
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 3] = 0xf0;  // a chunk length past the end
    cases.push_back({"long chunk", b, "damaged PNG"});
  }
  for (const Case& c : cases) {
    const PngRead read = DecodePng(c.bytes);
    EXPECT_FALSE(read) << c.name;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.name << ": " << read.error;
  }
}

// What editors write besides 8-bit RGBA: 16 bits a channel, palette colour, Adam7 interlacing
// (png/make_fixtures.sh). Each holds four quadrants: red, green / blue, yellow.
TEST(PngImage, SixteenBitPaletteAndInterlacedFilesRead) {
  const std::uint8_t quadrants[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 0}}};
  for (const char* name : {"rgb16", "rgba16", "palette", "interlaced"}) {
    SCOPED_TRACE(name);
    const PngRead read = ReadPng(testing::SourceDir() / "tests/platform/desktop/png" / (std::string(name) + ".png"));
    ASSERT_TRUE(read) << read.error;
    ASSERT_EQ(read.image.width, 8);
    ASSERT_EQ(read.image.height, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const std::uint8_t* p = read.image.rgba.data() + (y * 8 + x) * 4;
        const std::uint8_t* want = quadrants[y / 4][x / 4];
        ASSERT_EQ(std::vector<int>({p[0], p[1], p[2], p[3]}), std::vector<int>({want[0], want[1], want[2], 255}))
            << "pixel " << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace sr
