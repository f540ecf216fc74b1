// Navigation costs: building the mesh of a 100 × 100 m level with 50 obstacles, loading it
// from the cache, 100 agents chasing one moving target, and the path queries.
//
// Goals: crowd update ≤ 1 ms a frame; build ≤ 150 ms; cache load ≤ 10 ms.

#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_cache.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <unistd.h>

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalf = 50.0f;  // the level spans [-50, 50] in x and z

// A fixed sequence, the same on every standard library (unlike the <random> distributions).
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : state_(seed) {}
  float Uniform(float lo, float hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const float unit = static_cast<float>(state_ >> 40) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * unit;
  }

 private:
  std::uint64_t state_;
};

// The benchmark level: a 100 × 100 m floor and 50 boxes of 1–6 m sides and 1–3 m heights,
// turned at random; the middle 16 m are kept clear for the chase target.
NavGeometry Level() {
  NavGeometry g;
  g.AddGround({-kHalf, -kHalf}, {kHalf, kHalf});
  Lcg random(2024);
  int placed = 0;
  while (placed < 50) {
    const glm::vec3 c{random.Uniform(-45.0f, 45.0f), 0.0f, random.Uniform(-45.0f, 45.0f)};
    const glm::vec3 half{random.Uniform(0.5f, 3.0f), random.Uniform(0.5f, 1.5f), random.Uniform(0.5f, 3.0f)};
    const float yaw = random.Uniform(0.0f, 3.14159f);
    if (std::abs(c.x) < 8.0f && std::abs(c.z) < 8.0f) continue;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), c + glm::vec3(0.0f, half.y, 0.0f));
    m = glm::rotate(m, yaw, {0.0f, 1.0f, 0.0f});
    g.AddBox(m, half);
    ++placed;
  }
  return g;
}

const NavGeometry& SharedLevel() {
  static const NavGeometry level = Level();
  return level;
}

std::shared_ptr<NavMesh> SharedMesh() {
  static std::shared_ptr<NavMesh> mesh = NavMeshBuilder().Build(SharedLevel());
  return mesh;
}

void BM_NavMeshBuild(benchmark::State& state) {
  NavMeshSettings settings;
  settings.workerThreads = static_cast<int>(state.range(0));
  const NavMeshBuilder builder(settings);
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = builder.Build(SharedLevel());
    polygons = mesh->PolygonCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
  state.SetLabel(settings.workerThreads == 0 ? "all hardware threads" : "workers");
}
// 0: every hardware thread (what the game uses); 1: one thread, for a phone's worst case.
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

struct CacheFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("stormreach-nav-bench-" + std::to_string(::getpid()));
  CacheFolder() { std::filesystem::create_directories(path); }
  ~CacheFolder() { std::filesystem::remove_all(path); }
};

// A scene load with an unchanged level: hash the geometry, read and check the file, make the mesh.
void BM_NavMeshCacheLoad(benchmark::State& state) {
  CacheFolder folder;
  const NavMeshSettings settings;
  NavMeshCache(folder.path).LoadOrBuild(SharedLevel(), settings);
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    NavMeshCache cache(folder.path);
    NavMeshLoad load = cache.LoadOrBuild(SharedLevel(), settings);
    if (load.source != NavMeshSource::Cache) state.SkipWithError("not loaded from the cache");
    bytes = std::filesystem::file_size(load.file);
    benchmark::DoNotOptimize(load);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NavMeshCacheLoad)->Unit(benchmark::kMillisecond);

void BM_NavMeshFromBytes(benchmark::State& state) {
  const std::vector<std::byte> bytes = SharedMesh()->ToBytes();
  for (auto _ : state) benchmark::DoNotOptimize(NavMesh::FromBytes(bytes));
}
BENCHMARK(BM_NavMeshFromBytes)->Unit(benchmark::kMillisecond);

// 100 agents (4 m/s) chase a target that walks a circle of 10 m radius round the level's
// middle at 3 m/s. They start scattered over the level and are given 10 s to close in before
// timing, so the measured frames are the crowded ones: every agent steering round its
// neighbours, the costliest case for avoidance.
struct Chase {
  std::shared_ptr<NavMesh> mesh = SharedMesh();
  NavCrowd crowd{mesh};
  std::vector<NavAgentId> agents;
  float angle = 0.0f;
  float sinceRetarget = 0.0f;
  float retargetEvery;  // seconds between destination updates; 0: every frame

  explicit Chase(float retargetSeconds, NavAvoidance avoidance = NavAvoidance::Good)
      : retargetEvery(retargetSeconds) {
    Lcg random(99);
    NavAgentParams params;
    params.avoidance = avoidance;
    params.stoppingDistance = 1.5f;
    params.speed = 4.0f;
    while (agents.size() < 100) {
      const glm::vec3 p{random.Uniform(-45.0f, 45.0f), 0.0f, random.Uniform(-45.0f, 45.0f)};
      if (!mesh->IsOnMesh(p)) continue;
      agents.push_back(crowd.Add(p, params));
    }
    for (int i = 0; i < 600; ++i) Step();
  }

  glm::vec3 Target() const { return {10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle)}; }

  // Game code's share of the frame: move the target and tell the agents.
  void Retarget() {
    angle += 3.0f / 10.0f * kFrame;
    sinceRetarget += kFrame;
    if (sinceRetarget < retargetEvery) return;
    sinceRetarget = 0.0f;
    const glm::vec3 target = Target();
    for (NavAgentId id : agents) crowd.SetDestination(id, target);
  }

  void Step() {
    Retarget();
    crowd.Update(kFrame);
  }

  void Report(benchmark::State& state) {
    int pending = 0;
    int far = 0;
    float distance = 0.0f;
    for (NavAgentId id : agents) {
      if (crowd.PathPending(id)) ++pending;
      const float d = glm::distance(crowd.Position(id), Target());
      distance += d;
      if (d > 15.0f) ++far;
    }
    state.counters["agents_over_15m"] = far;
    state.counters["pending_agents"] = pending;
    state.counters["mean_distance_m"] = distance / static_cast<float>(agents.size());
  }
};

// The crowd update alone (what the frame's navigation phase costs).
void BM_Crowd100Chasing_Update(benchmark::State& state) {
  Chase chase(static_cast<float>(state.range(0)) / 1000.0f, static_cast<NavAvoidance>(state.range(1)));
  std::vector<double> frames;
  for (auto _ : state) {
    chase.Retarget();
    const auto start = std::chrono::steady_clock::now();
    chase.crowd.Update(kFrame);
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    frames.push_back(seconds);
  }
  chase.Report(state);
  // The slowest frames matter as much as the mean for a frame budget.
  std::sort(frames.begin(), frames.end());
  state.counters["p99_us"] = frames[frames.size() * 99 / 100] * 1e6;
  state.counters["max_us"] = frames.back() * 1e6;
}
// Destinations set every frame (0 ms) and every 250 ms (an enemy's chase interval), with the
// default avoidance (Good, 3) and the others for comparison.
BENCHMARK(BM_Crowd100Chasing_Update)
    ->ArgNames({"retarget_ms", "avoidance"})
    ->Args({0, 3})
    ->Args({250, 3})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The whole frame: setting 100 destinations and the update.
void BM_Crowd100Chasing_Frame(benchmark::State& state) {
  Chase chase(static_cast<float>(state.range(0)) / 1000.0f);
  for (auto _ : state) chase.Step();
  chase.Report(state);
}
BENCHMARK(BM_Crowd100Chasing_Frame)->Arg(0)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_FindPathAcrossTheLevel(benchmark::State& state) {
  const auto mesh = SharedMesh();
  std::size_t corners = 0;
  for (auto _ : state) {
    const NavPath path = mesh->FindPath({-48.0f, 0.0f, -48.0f}, {48.0f, 0.0f, 48.0f});
    corners = path.corners.size();
    benchmark::DoNotOptimize(path);
  }
  state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindPathAcrossTheLevel)->Unit(benchmark::kMicrosecond);

void BM_NearestPoint(benchmark::State& state) {
  const auto mesh = SharedMesh();
  Lcg random(5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mesh->NearestPoint({random.Uniform(-45.0f, 45.0f), 1.0f, random.Uniform(-45.0f, 45.0f)}));
  }
}
BENCHMARK(BM_NearestPoint);

void BM_RaycastAlongTheMesh(benchmark::State& state) {
  const auto mesh = SharedMesh();
  Lcg random(6);
  for (auto _ : state) {
    const glm::vec3 from{random.Uniform(-45.0f, 45.0f), 0.0f, random.Uniform(-45.0f, 45.0f)};
    benchmark::DoNotOptimize(mesh->Raycast(from, from + glm::vec3(20.0f, 0.0f, 5.0f)));
  }
}
BENCHMARK(BM_RaycastAlongTheMesh);

}  // namespace
}  // namespace sr
