#include "platform/desktop/texture_cache.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

TEST(MipChain, EachLevelAveragesTwoByTwoBlocks) {
  // A 3 × 2 image, one channel of interest (red), the rest zero.
  const int reds[2][3] = {{0, 100, 200}, {50, 150, 255}};
  std::vector<std::uint8_t> rgba(3 * 2 * 4, 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) rgba[(y * 3 + x) * 4] = static_cast<std::uint8_t>(reds[y][x]);
  }
  const std::vector<std::uint8_t> level1 = HalveRgba(rgba, 3, 2);
  ASSERT_EQ(level1.size(), 1u * 1u * 4u);  // 3 × 2 → 1 × 1
  EXPECT_EQ(level1[0], (0 + 100 + 50 + 150 + 2) / 4);
  EXPECT_EQ(level1[1], 0);

  // A 3 × 3 image: the odd last column and row are left out of the 1 × 1 level.
  std::vector<std::uint8_t> square(3 * 3 * 4, 0);
  square[(2 * 3 + 2) * 4 + 3] = 200;  // alpha of the bottom-right pixel
  const std::vector<std::uint8_t> halved = HalveRgba(square, 3, 3);
  ASSERT_EQ(halved.size(), 1u * 1u * 4u);
  EXPECT_EQ(halved[3], 0);  // the 1 × 1 level averages only the top-left block

  std::vector<std::uint8_t> wide(4 * 1 * 4, 0);
  for (int x = 0; x < 4; ++x) wide[x * 4 + 2] = static_cast<std::uint8_t>(x * 60);
  const std::vector<std::uint8_t> narrow = HalveRgba(wide, 4, 1);
  ASSERT_EQ(narrow.size(), 2u * 1u * 4u);  // the height stays 1
  EXPECT_EQ(narrow[2], (0 + 60 + 0 + 60 + 2) / 4);
  EXPECT_EQ(narrow[4 + 2], (120 + 180 + 120 + 180 + 2) / 4);
}

}  // namespace
}  // namespace sr
