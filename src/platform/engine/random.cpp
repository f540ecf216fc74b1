#include "platform/engine/random.h"

#include <cmath>

namespace sr {
namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random& Random::Global() {
  static Random global;
  return global;
}

void Random::Seed(std::uint64_t seed) {
  // SplitMix64 spreads nearby seeds (0, 1, 2 ...) over unrelated states and streams.
  const std::uint64_t initState = SplitMix64(seed);
  const std::uint64_t sequence = SplitMix64(seed);
  SeedPcg(initState, sequence);
}

void Random::SeedPcg(std::uint64_t initState, std::uint64_t sequence) {
  state_.state = 0;
  state_.increment = (sequence << 1u) | 1u;
  NextBits();
  state_.state += initState;
  NextBits();
}

Random Random::WithPcgSeed(std::uint64_t initState, std::uint64_t sequence) {
  Random random;
  random.SeedPcg(initState, sequence);
  return random;
}

std::uint32_t Random::NextBits() {
  const std::uint64_t old = state_.state;
  state_.state = old * 6364136223846793005ull + state_.increment;
  const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  return (shifted >> rotation) | (shifted << ((0u - rotation) & 31u));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);  // 1 .. 2^32 - 1
  // Lemire's multiply-and-reject: the high word of bits * span is uniform in [0, span) once the
  // few low words below 2^32 mod span are thrown away.
  std::uint64_t product = static_cast<std::uint64_t>(NextBits()) * span;
  auto low = static_cast<std::uint32_t>(product);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextBits()) * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

float Random::Range(float min, float max) {
  const float value = min + (max - min) * Value();
  // Rounding can step one ulp past a bound; the bounds are promised.
  const float low = min < max ? min : max;
  const float high = min < max ? max : min;
  return value < low ? low : (value > high ? high : value);
}

float Random::Value() {
  // 24 bits, the precision of a float, over 2^24 - 1 steps: 0 and 1 are both reachable.
  return static_cast<float>(NextBits() >> 8) / 16777215.0f;
}

float Random::ValueBelowOne() { return static_cast<float>(NextBits() >> 8) * 0x1p-24f; }

// Rejection sampling keeps the draws to arithmetic and square roots, which IEEE makes exact on
// every machine (library sin and cos are not).
glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  for (;;) {
    const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    const float squared = glm::dot(p, p);
    if (squared <= 1.0f && squared > 1e-4f) return p / std::sqrt(squared);
  }
}

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    const glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace sr
