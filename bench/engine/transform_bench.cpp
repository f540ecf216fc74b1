// What still and moving objects cost the physics hand-over: each fixed step the physics system
// pushes the poses of colliders whose transforms moved. 1,000 colliders sit at the bottom of
// hierarchies eight deep, as props on nested level groups do.

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace sr {
namespace {

constexpr int kColliders = 1000;
constexpr int kDepth = 8;

struct Level {
  Engine engine;
  PhysicsSystem& physics;
  std::vector<Transform*> roots;

  Level() : engine(Options()), physics(engine.AddSystem<PhysicsSystem>()) {
    for (int i = 0; i < kColliders; ++i) {
      Transform* parent = nullptr;
      for (int d = 0; d < kDepth; ++d) {
        GameObject& node = engine.CreateObject("N", parent);
        node.transform().set_localPosition({d == 0 ? static_cast<float>(i % 40) * 3.0f : 0.1f, 0.5f,
                                            d == 0 ? static_cast<float>(i / 40) * 3.0f : 0.0f});
        node.transform().set_localEulerAngles({0, 5.0f * static_cast<float>(d), 0});
        if (d == 0) roots.push_back(&node.transform());
        parent = &node.transform();
      }
      parent->gameObject().AddComponent<BoxCollider>();
    }
    engine.Frame(1.0f / 60.0f);
    physics.SyncTransforms();
  }

  static EngineOptions Options() {
    log::MuteConsole();
    EngineOptions options;
    options.persistentDir = std::filesystem::temp_directory_path() / "stormreach-bench";
    return options;
  }
};

// One fixed step's hand-over when nothing moved.
void BM_SyncStillColliders(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.physics.SyncTransforms();
  state.counters["colliders"] = static_cast<double>(level.physics.colliders().size());
}
BENCHMARK(BM_SyncStillColliders)->Unit(benchmark::kMicrosecond);

// The same when a tenth of the hierarchies moved at their root since the last step.
void BM_SyncTenthMoved(benchmark::State& state) {
  Level level;
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    for (std::size_t i = 0; i < level.roots.size(); i += 10) {
      level.roots[i]->set_localPosition({static_cast<float>(i % 40) * 3.0f + x, 0.5f, 0.0f});
    }
    level.physics.SyncTransforms();
  }
}
BENCHMARK(BM_SyncTenthMoved)->Unit(benchmark::kMicrosecond);

// Reading the world pose of a still object eight deep, as renderers and queries do.
void BM_ReadStillPoseAtDepth8(benchmark::State& state) {
  Level level;
  const Transform& leaf = level.physics.colliders().front()->transform();
  for (auto _ : state) {
    benchmark::DoNotOptimize(leaf.position());
    benchmark::DoNotOptimize(leaf.rotation());
  }
}
BENCHMARK(BM_ReadStillPoseAtDepth8);

}  // namespace
}  // namespace sr
