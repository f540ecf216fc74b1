// How the clear screen writes its accuracy and time.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "level/level_formats.h"

namespace sr {
namespace {

TEST(LevelFormats, Accuracy) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<float, std::string>> cases = {
      {1.0f / 3.0f * 100.0f, "33 %"}, {0.0f, "00 %"},  {100.0f, "100 %"}, {7.2f, "07 %"},
      {2.5f, "03 %"},                 {99.6f, "100 %"}, {std::nanf(""), "00 %"},  // no kills: 0 / 0
      {inf, "00 %"},                                                           // headshots, no kills
  };
  for (const auto& [percent, shown] : cases) EXPECT_EQ(FormatAccuracy(percent), shown) << percent;
}

TEST(LevelFormats, ClearTime) {
  const std::vector<std::pair<float, std::string>> cases = {
      {75.5f, "01:15.500"}, {83.25f, "01:23.250"}, {3725.0f, "02:05.000"},  // the hour is not shown
      {0.0f, "00:00.000"},  {59.9996f, "01:00.000"}, {3599.999f, "59:59.999"}, {-1.0f, "00:00.000"},
  };
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(FormatClearTime(seconds), shown) << seconds;
}

}  // namespace
}  // namespace sr
