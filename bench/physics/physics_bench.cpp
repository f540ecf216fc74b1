// What the physics queries cost in a level of 2,000 colliders: rays and sphere casts as the
// crosshairs, shooters and interaction ray make them, line tests, the blast overlap, a fixed
// step and a character motor tick.
//
// The "…Median" benchmarks time each call on its own (steady_clock, its own overhead taken
// off) and report the median and 90th percentile per call as counters; the others report the
// mean over many different rays.

#include "platform/physics/character_motor.h"
#include "platform/physics/physics_world.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace sr::physics {
namespace {

constexpr int kColliders = 2000;
constexpr float kLevelHalfSize = 75.0f;  // a 150 × 150 m level

// A level: a floor, then boxes (walls, crates), capsules (enemies, hurt boxes) and spheres on
// the layers the game uses, scattered and turned at random; a few are triggers.
struct Level {
  PhysicsWorld world;
  std::vector<glm::vec3> eyes;
  std::vector<glm::vec3> directions;

  Level() {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> across(-kLevelHalfSize, kLevelHalfSize);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    ColliderDesc floor;
    floor.shape = Shape::Box({2 * kLevelHalfSize, 1, 2 * kLevelHalfSize});
    floor.pose.position = {0, -0.5f, 0};
    world.AddCollider(floor);
    const int layers[] = {layer::kDefault, layer::kDefault, layer::kDefault, layer::kEnemy,
                          layer::kDeadEnemy, layer::kIgnoreRaycast};
    for (int i = 1; i < kColliders; ++i) {
      ColliderDesc desc;
      const float kind = unit(random);
      if (kind < 0.6f) {
        desc.shape = Shape::Box({0.5f + 3.5f * unit(random), 0.5f + 4.5f * unit(random),
                                 0.5f + 3.5f * unit(random)});
      } else if (kind < 0.85f) {
        desc.shape = Shape::Capsule(0.2f + 0.3f * unit(random), 1.0f + 1.0f * unit(random));
      } else {
        desc.shape = Shape::Sphere(0.2f + 0.8f * unit(random));
      }
      desc.pose.position = {across(random), 3.0f * unit(random), across(random)};
      desc.pose.rotation = glm::angleAxis(glm::two_pi<float>() * unit(random), glm::vec3(0, 1, 0));
      desc.layer = layers[i % 6];
      desc.isTrigger = i % 25 == 0;
      if (desc.isTrigger) desc.layer = layer::kTriggerVolume;
      world.AddCollider(desc);
    }
    world.Step(0.0f);
    for (int i = 0; i < 4096; ++i) {
      eyes.push_back({across(random), 1.6f, across(random)});
      const float yaw = glm::two_pi<float>() * unit(random);
      const float pitch = glm::radians(-20.0f + 30.0f * unit(random));
      directions.push_back({std::cos(pitch) * std::cos(yaw), std::sin(pitch),
                            std::cos(pitch) * std::sin(yaw)});
    }
  }
};

Level& TheLevel() {
  static Level level;
  return level;
}

// Times each call of `query(i)` alone and reports the median and 90th percentile.
template <class Query>
void PerCall(benchmark::State& state, Query query) {
  using Clock = std::chrono::steady_clock;
  constexpr int kCalls = 20000;
  std::vector<double> overhead(kCalls), times(kCalls);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      const auto a = Clock::now();
      const auto b = Clock::now();
      overhead[i] = std::chrono::duration<double, std::nano>(b - a).count();
    }
    for (int i = 0; i < kCalls; ++i) {
      const auto a = Clock::now();
      query(i);
      const auto b = Clock::now();
      times[i] = std::chrono::duration<double, std::nano>(b - a).count();
    }
  }
  auto percentile = [](std::vector<double> v, double p) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(p * double(v.size())), v.end());
    return v[std::size_t(p * double(v.size()))];
  };
  const double clock = percentile(overhead, 0.5);
  state.counters["median_ns"] = percentile(times, 0.5) - clock;
  state.counters["p90_ns"] = percentile(times, 0.9) - clock;
  state.counters["clock_ns"] = clock;
}

void BM_Raycast(benchmark::State& state) {
  Level& level = TheLevel();
  std::size_t i = 0;
  int hits = 0, calls = 0;
  for (auto _ : state) {
    const auto hit = level.world.Raycast(level.eyes[i], level.directions[i]);
    benchmark::DoNotOptimize(hit);
    hits += hit.has_value();
    ++calls;
    i = (i + 1) % level.eyes.size();
  }
  state.counters["hit_rate"] = double(hits) / calls;
}
BENCHMARK(BM_Raycast);

void BM_RaycastMedian(benchmark::State& state) {
  Level& level = TheLevel();
  PerCall(state, [&](int i) {
    const std::size_t k = std::size_t(i) % level.eyes.size();
    benchmark::DoNotOptimize(level.world.Raycast(level.eyes[k], level.directions[k]));
  });
}
BENCHMARK(BM_RaycastMedian)->Iterations(1);

void BM_SphereCast(benchmark::State& state) {
  Level& level = TheLevel();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(level.world.SphereCast(level.eyes[i], 0.5f, level.directions[i]));
    i = (i + 1) % level.eyes.size();
  }
}
BENCHMARK(BM_SphereCast);

// The aim-assist tracking probe: radius 2, every hit along the view. Arg: reach in metres
// (0 for unlimited).
void BM_SphereCastAll(benchmark::State& state) {
  Level& level = TheLevel();
  const float reach = state.range(0) > 0 ? float(state.range(0)) : kInfinity;
  std::vector<RaycastHit> hits;
  std::size_t i = 0;
  std::int64_t found = 0, calls = 0;
  for (auto _ : state) {
    hits.clear();
    found += level.world.SphereCastAll(level.eyes[i], 2.0f, level.directions[i], reach, {}, hits);
    ++calls;
    i = (i + 1) % level.eyes.size();
  }
  state.counters["hits_per_cast"] = double(found) / double(calls);
}
BENCHMARK(BM_SphereCastAll)->Arg(20)->Arg(50)->Arg(0);

void BM_SphereCastAllMedian(benchmark::State& state) {
  Level& level = TheLevel();
  const float reach = state.range(0) > 0 ? float(state.range(0)) : kInfinity;
  std::vector<RaycastHit> hits;
  PerCall(state, [&](int i) {
    const std::size_t k = std::size_t(i) % level.eyes.size();
    hits.clear();
    benchmark::DoNotOptimize(
        level.world.SphereCastAll(level.eyes[k], 2.0f, level.directions[k], reach, {}, hits));
  });
}
BENCHMARK(BM_SphereCastAllMedian)->Arg(20)->Arg(50)->Arg(0)->Iterations(1);

void BM_Linecast(benchmark::State& state) {
  Level& level = TheLevel();
  std::size_t i = 0;
  for (auto _ : state) {
    const glm::vec3 end = level.eyes[i] + level.directions[i] * 30.0f;
    benchmark::DoNotOptimize(level.world.Linecast(level.eyes[i], end));
    i = (i + 1) % level.eyes.size();
  }
}
BENCHMARK(BM_Linecast);

// The revive blast: every collider in a 10 m cube.
void BM_OverlapBox(benchmark::State& state) {
  Level& level = TheLevel();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(level.world.OverlapBox(level.eyes[i], glm::vec3(5.0f)));
    i = (i + 1) % level.eyes.size();
  }
}
BENCHMARK(BM_OverlapBox);

// A collider joining in a new slot (a spawned enemy's hurt box, say) makes the query tree
// rebuild before the next query: this is that rebuild and one ray. A collider that leaves, or
// joins again in a slot that had a leaf, only refits.
void BM_JoinThenRaycast(benchmark::State& state) {
  Level& level = TheLevel();
  ColliderDesc desc;
  desc.shape = Shape::Sphere(0.3f);
  std::vector<ColliderId> joined;
  std::size_t i = 0;
  for (auto _ : state) {
    desc.pose.position = level.eyes[i];
    joined.push_back(level.world.AddCollider(desc));
    benchmark::DoNotOptimize(level.world.Raycast(level.eyes[i], level.directions[i]));
    i = (i + 1) % level.eyes.size();
  }
  for (ColliderId id : joined) level.world.RemoveCollider(id);
}
BENCHMARK(BM_JoinThenRaycast)->Iterations(200);

// A fixed step of the level with a character walking and `range(0)` ragdoll-sized boxes
// falling about.
void BM_Step(benchmark::State& state) {
  Level& level = TheLevel();
  PhysicsWorld& world = level.world;
  std::vector<BodyId> bodies;
  for (int i = 0; i < state.range(0); ++i) {
    ColliderDesc desc;
    desc.shape = Shape::Box({0.3f, 0.6f, 0.3f});
    desc.pose.position = level.eyes[std::size_t(i)] + glm::vec3(0, 3, 0);
    desc.layer = layer::kDeadEnemy;
    bodies.push_back(world.AddBody(world.AddCollider(desc), {.mass = 5.0f}));
  }
  CharacterMotor motor(world, {.position = {0, 0, 0}});
  for (auto _ : state) {
    motor.Update({.velocity = {3, 0, 1}}, 0.02f);
    world.Step(0.02f);
  }
  for (BodyId b : bodies) world.RemoveCollider(world.ColliderOf(b));
}
BENCHMARK(BM_Step)->Arg(0)->Arg(20);

void BM_MotorUpdate(benchmark::State& state) {
  Level& level = TheLevel();
  CharacterMotor motor(level.world, {.position = {0, 0, 0}});
  int tick = 0;
  for (auto _ : state) {
    const float angle = 0.01f * float(tick++);
    motor.Update({.velocity = {4 * std::cos(angle), 0, 4 * std::sin(angle)}}, 0.02f);
  }
}
BENCHMARK(BM_MotorUpdate);

}  // namespace
}  // namespace sr::physics
