// What the physics queries cost in a level of 2,000 colliders: rays and sphere casts as the
// crosshairs, shooters and interaction ray make them, line tests, the blast overlap, a fixed
// step and a character motor tick.
//
// The "…Median" benchmarks time each call on its own (steady_clock, its own overhead taken
// off) and report the median and 90th percentile per call as counters; the others report the
// mean over many different rays.

#include "bench_level.h"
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

// The shared level (bench_level.h) in one world.
struct Level {
  PhysicsWorld world;
  std::vector<glm::vec3> eyes;
  std::vector<glm::vec3> directions;

  Level() {
    bench::LevelData data = bench::MakeLevel();
    for (const ColliderDesc& desc : data.colliders) world.AddCollider(desc);
    world.Step(0.0f);
    eyes = std::move(data.eyes);
    directions = std::move(data.directions);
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

// A ten-bone ragdoll (boxes and capsules on cone-twist, hinge and point joints), standing at
// `base` and released to fall.
std::vector<BodyId> AddRagdoll(PhysicsWorld& world, glm::vec3 base) {
  std::vector<BodyId> bones;
  auto bone = [&](const Shape& shape, glm::vec3 at, glm::quat turn = {1, 0, 0, 0}) {
    ColliderDesc desc;
    desc.shape = shape;
    desc.pose.position = base + at;
    desc.pose.rotation = turn;
    desc.layer = layer::kDeadEnemy;
    bones.push_back(world.AddBody(world.AddCollider(desc), {.mass = 5.0f}));
    return bones.back();
  };
  const glm::quat sideways = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
  const BodyId pelvis = bone(Shape::Box({0.3f, 0.2f, 0.2f}), {0, 1.0f, 0});
  const BodyId chest = bone(Shape::Box({0.35f, 0.5f, 0.22f}), {0, 1.37f, 0});
  const BodyId head = bone(Shape::Sphere(0.12f), {0, 1.77f, 0});
  const BodyId upperLegL = bone(Shape::Capsule(0.08f, 0.45f), {-0.1f, 0.67f, 0});
  const BodyId upperLegR = bone(Shape::Capsule(0.08f, 0.45f), {0.1f, 0.67f, 0});
  const BodyId lowerLegL = bone(Shape::Capsule(0.07f, 0.45f), {-0.1f, 0.22f, 0});
  const BodyId lowerLegR = bone(Shape::Capsule(0.07f, 0.45f), {0.1f, 0.22f, 0});
  const BodyId upperArmL = bone(Shape::Capsule(0.06f, 0.3f), {-0.35f, 1.5f, 0}, sideways);
  const BodyId upperArmR = bone(Shape::Capsule(0.06f, 0.3f), {0.35f, 1.5f, 0}, sideways);
  const BodyId lowerArmL = bone(Shape::Capsule(0.05f, 0.3f), {-0.65f, 1.5f, 0}, sideways);
  auto joint = [&](JointType type, BodyId a, BodyId b, glm::vec3 anchor, glm::vec3 axis) {
    JointDesc desc;
    desc.type = type;
    desc.bodyA = a;
    desc.bodyB = b;
    desc.anchor = base + anchor;
    desc.axis = axis;
    desc.swingAxis = {0, 0, 1};
    desc.lowLimit = type == JointType::Hinge ? -120.0f : -20.0f;
    desc.highLimit = type == JointType::Hinge ? 0.0f : 40.0f;
    world.AddJoint(desc);
  };
  const glm::vec3 down(0, -1, 0), up(0, 1, 0), left(-1, 0, 0), right(1, 0, 0);
  joint(JointType::ConeTwist, pelvis, chest, {0, 1.1f, 0}, up);
  joint(JointType::Point, chest, head, {0, 1.64f, 0}, up);
  joint(JointType::ConeTwist, pelvis, upperLegL, {-0.1f, 0.9f, 0}, down);
  joint(JointType::ConeTwist, pelvis, upperLegR, {0.1f, 0.9f, 0}, down);
  joint(JointType::Hinge, upperLegL, lowerLegL, {-0.1f, 0.445f, 0}, right);
  joint(JointType::Hinge, upperLegR, lowerLegR, {0.1f, 0.445f, 0}, right);
  joint(JointType::ConeTwist, chest, upperArmL, {-0.2f, 1.5f, 0}, left);
  joint(JointType::ConeTwist, chest, upperArmR, {0.2f, 1.5f, 0}, right);
  joint(JointType::Hinge, upperArmL, lowerArmL, {-0.5f, 1.5f, 0}, {0, 0, 1});
  world.AddForce(chest, {0, 0, 2}, ForceMode::VelocityChange);  // so that it topples
  return bones;
}

// A fixed step of the level with a ragdoll lying at rest: Arg 0 without the ragdoll, 1 with it
// asleep, 2 with it held awake (what every step cost before bodies slept). The ragdoll's cost
// per step is the difference from Arg 0.
void BM_StepRestingRagdoll(benchmark::State& state) {
  static Level level;  // a level of its own: the ragdoll stays out of the other benchmarks
  PhysicsWorld& world = level.world;
  std::vector<BodyId> bones;
  if (state.range(0) > 0) {
    bones = AddRagdoll(world, {1.5f, 0.05f, 1.5f});
    for (int i = 0; i < 3000 && !world.IsSleeping(bones[0]); ++i) world.Step(0.02f);
    if (!world.IsSleeping(bones[0])) state.SkipWithError("the ragdoll never came to rest");
  }
  const bool holdAwake = state.range(0) == 2;
  for (auto _ : state) {
    if (holdAwake) {
      for (BodyId b : bones) world.WakeUp(b);
    }
    world.Step(0.02f);
  }
  int sleeping = 0;
  for (BodyId b : bones) sleeping += world.IsSleeping(b);
  state.counters["bones"] = double(bones.size());
  state.counters["bones_asleep"] = sleeping;
  for (BodyId b : bones) world.RemoveCollider(world.ColliderOf(b));
}
BENCHMARK(BM_StepRestingRagdoll)->Arg(0)->Arg(1)->Arg(2);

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
