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
  cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "truncated"});
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 20] ^= 0xff;  // a pixel-format byte, checksum left stale
    cases.push_back({"bad checksum", b, "checksum"});
  }
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 8] = 0x7f;  // width 0x7f000008: far beyond the limit
    FixCrc(b, kIhdr);
    cases.push_back({"huge width", b, "out of range"});
  }
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 16] = 16;  // 16 bits a channel
    FixCrc(b, kIhdr);
    cases.push_back({"16-bit", b, "8 bits"});
  }
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 11] = 64;  // height 64 where the data holds 8 rows
    FixCrc(b, kIhdr);
    cases.push_back({"short data", b, "too short"});
  }
  {
    std::vector<std::uint8_t> b = good;
    b[kIhdr + 3] = 0xf0;  // a chunk length past the end
    cases.push_back({"long chunk", b, "past the end"});
  }
  for (const Case& c : cases) {
    const PngRead read = DecodePng(c.bytes);
    EXPECT_FALSE(read) << c.name;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.name << ": " << read.error;
  }
}

}  // namespace
}  // namespace sr
