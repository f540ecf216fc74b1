/*
 * Pins down the random source at three levels: the raw 32-bit outputs, the sequences that follow
 * from a seed, and the ranges and shapes built on them. Exact values are compared where replay
 * depends on them, and wide statistical bounds are used for distributions. Since a state can be
 * saved and restored, the tests can put the generator just before a chosen output and check the
 * end points, which ordinary draws would hardly ever hit. Seeds are fixed, so even the statistical
 * checks give the same result on each run.
 */
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace sr {
namespace {

// A generator state whose next output is 0xffffffa3: its top 24 bits, which Value uses, are all
// ones, so the next Value() is exactly 1. (Found by stepping a PCG32 stream offline.)
constexpr Random::State kNextIsTop{0x4fffe9c001cd2e73ull, 1};
// State 0 outputs 0 next.
constexpr Random::State kNextIsZero{0, 1};

TEST(Random, MatchesThePublishedPcg32Outputs) {
  // pcg32-demo of the PCG paper's code, seeded with pcg32_srandom_r(42, 54).
  Random random = Random::WithPcgSeed(42, 54);
  const std::array<std::uint32_t, 6> expected{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (const std::uint32_t value : expected) EXPECT_EQ(random.NextBits(), value);
}

// These pin the sequence of a seed. If they change, every recorded run and determinism hash
// changes with them: do it on purpose or not at all.
TEST(Random, ASeedGivesTheSameSequenceOnEveryBuild) {
  Random zero(0);
  for (const std::uint32_t value : {2422489633u, 1176037471u, 2405161421u, 2938897158u}) EXPECT_EQ(zero.NextBits(), value);

  Random random(12345);
  for (const std::uint32_t value : {1825437329u, 1832904605u, 993331261u, 1740132745u}) EXPECT_EQ(random.NextBits(), value);

  // Seeding again must drop the four draws above and start the sequence afresh.
  random.Seed(12345);
  std::vector<int> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(random.Range(-20, 20));
  EXPECT_EQ(draws, (std::vector<int>{-3, -3, -11, -4, 10, 16, -7, -11, 15, 3}));
}

TEST(Random, ReseedingAndRestoringReplay) {
  Random a(99), b(99), c(100);
  std::vector<float> first, second, other;
  for (int i = 0; i < 50; ++i) {
    first.push_back(a.Value());
    second.push_back(b.Value());
    other.push_back(c.Value());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);

  const Random::State saved = a.state();
  const int next = a.Range(0, 1000);
  // Moves the generator one draw further, so Restore has to go back over more than one step.
  a.Range(0, 1000);
  a.Restore(saved);
  EXPECT_EQ(a.Range(0, 1000), next);

  a.Seed(99);
  EXPECT_EQ(a.Value(), first[0]);
}

TEST(Random, IntegerRangesExcludeTheMaximum) {
  Random random(1);
  std::array<int, 3> counts{};
  for (int i = 0; i < 30000; ++i) {
    const int value = random.Range(0, 3);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 3);
    ++counts[static_cast<size_t>(value)];
  }
  // Each value is expected 30000 / 3 = 10000 times with a standard deviation of about 82, so 500
  // allows some six deviations.
  for (const int count : counts) EXPECT_NEAR(count, 10000, 500);

  for (int i = 0; i < 1000; ++i) {
    const int value = random.Range(-20, 20);
    ASSERT_GE(value, -20);
    ASSERT_LT(value, 20);
  }
  EXPECT_EQ(random.Range(7, 8), 7);
}

TEST(Random, AnEmptyIntegerRangeReturnsTheMinimumWithoutDrawing) {
  Random random(5);
  const Random::State before = random.state();
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  // Callers rely on the unchanged state for replay: a draw spent on an empty range would shift
  // each later number.
  EXPECT_EQ(random.state(), before);
}

TEST(Random, TheWidestIntegerRangeWorks) {
  Random random(11);
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    // The width, 2^32 - 1, does not fit in an int, so max - min in signed arithmetic would
    // overflow.
    const int value = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
    negative |= value < 0;
    positive |= value > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatRangesIncludeBothEnds) {
  Random random;
  random.Restore(kNextIsTop);
  EXPECT_EQ(random.Value(), 1.0f);
  // The draw above used up the chosen output, so the state is put back before each check.
  random.Restore(kNextIsTop);
  EXPECT_EQ(random.Range(2.0f, 5.0f), 5.0f);
  random.Restore(kNextIsTop);
  EXPECT_EQ(random.Range(0.1f, 0.3f), 0.3f);  // never a rounding step past the bound
  random.Restore(kNextIsTop);
  EXPECT_EQ(random.Range(5.0f, 2.0f), 2.0f);  // bounds in either order
  random.Restore(kNextIsTop);
  // The same output that makes Value exactly 1 must stay below 1 here.
  EXPECT_LT(random.ValueBelowOne(), 1.0f);

  random.Restore(kNextIsZero);
  EXPECT_EQ(random.Value(), 0.0f);
  random.Restore(kNextIsZero);
  EXPECT_EQ(random.Range(2.0f, 5.0f), 2.0f);
  random.Restore(kNextIsZero);
  EXPECT_EQ(random.ValueBelowOne(), 0.0f);

  EXPECT_EQ(random.Range(3.5f, 3.5f), 3.5f);
  random.Seed(2);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float value = random.Range(-1.0f, 3.0f);
    ASSERT_GE(value, -1.0f);
    ASSERT_LE(value, 3.0f);
    sum += value;
  }
  // The middle of -1 and 3 is 1. The mean of 20000 draws strays by about 0.008, so 0.05 is a wide
  // margin.
  EXPECT_NEAR(sum / 20000, 1.0, 0.05);
}

TEST(Random, PointsLieInsideOrOnTheirShapes) {
  Random random(8);
  glm::vec3 inside(0), on(0);
  glm::vec2 disc(0);
  for (int i = 0; i < 5000; ++i) {
    const glm::vec3 a = random.InsideUnitSphere();
    const glm::vec3 b = random.OnUnitSphere();
    const glm::vec2 c = random.InsideUnitCircle();
    ASSERT_LE(glm::length(a), 1.0f + 1e-6f);
    ASSERT_NEAR(glm::length(b), 1.0f, 1e-5f);
    ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
    inside += a;
    on += b;
    disc += c;
  }
  // Points spread evenly about the centre cancel out, so a mean far from zero would show a lean to
  // one side.
  EXPECT_LT(glm::length(inside / 5000.0f), 0.05f);
  EXPECT_LT(glm::length(on / 5000.0f), 0.05f);
  EXPECT_LT(glm::length(disc / 5000.0f), 0.05f);
}

TEST(Random, TheGlobalSourceIsOneInstanceThatSeedsLikeAnyOther) {
  EXPECT_EQ(&Random::Global(), &Random::Global());
  // The global source is shared with the rest of the program, so its state is saved here and put
  // back at the end; otherwise this test would change the numbers others draw.
  const Random::State saved = Random::Global().state();
  Random::Global().Seed(42);
  Random local(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Global().Range(0, 100), local.Range(0, 100));
  Random::Global().Restore(saved);
}

}  // namespace
}  // namespace sr
