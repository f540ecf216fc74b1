#pragma once
// The one random source of the game. Every game draw goes through Random::Global(), so a seed
// (the headless runner's --seed) replays a run exactly. The generator is PCG32 (O'Neill's
// XSH-RR 64/32) seeded through SplitMix64, and every draw is integer or IEEE arithmetic of our
// own, never std::uniform_*_distribution, whose results differ between standard libraries:
// a seed gives the same sequence on every machine and build.
//
// Not thread-safe. The global instance belongs to the main thread; a worker thread that needs
// randomness keeps its own Random.

#include <glm/glm.hpp>

#include <cstdint>

namespace sr {

class Random {
 public:
  // The generator's whole state, to put a sequence back (replays, tests).
  struct State {
    std::uint64_t state = 0;
    std::uint64_t increment = 1;
    bool operator==(const State&) const = default;
  };

  explicit Random(std::uint64_t seed = 0) { Seed(seed); }

  // The source game code draws from. Starts from seed 0 until someone seeds it.
  static Random& Global();

  // Restarts the sequence: the same seed always gives the same draws.
  void Seed(std::uint64_t seed);

  // A whole number in [min, max): max itself is never drawn. Returns min when max <= min.
  // Every value is equally likely (no modulo bias).
  int Range(int min, int max);

  // A number in [min, max], both ends included (either order of the bounds).
  float Range(float min, float max);

  // A number in [0, 1], both ends included.
  float Value();

  // A number in [0, 1): 1 is never drawn. For "draw in [0, 1) and compare below p" rules.
  float ValueBelowOne();

  // A point in the ball of radius 1 (uniform by volume).
  glm::vec3 InsideUnitSphere();
  // A direction: a point on the sphere of radius 1 (uniform by area).
  glm::vec3 OnUnitSphere();
  // A point in the disc of radius 1 (uniform by area).
  glm::vec2 InsideUnitCircle();

  // 32 raw bits: the next output of the generator.
  std::uint32_t NextBits();

  State state() const { return state_; }
  void Restore(const State& state) { state_ = state; }

  // The reference generator seeded as pcg32_srandom_r(initState, sequence) of the PCG paper's
  // code, whose published outputs the tests check; game code uses Seed.
  static Random WithPcgSeed(std::uint64_t initState, std::uint64_t sequence);

 private:
  void SeedPcg(std::uint64_t initState, std::uint64_t sequence);

  State state_;
};

}  // namespace sr
