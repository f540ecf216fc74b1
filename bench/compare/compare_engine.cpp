// The engine side by side with what it stands on, each pair on the same data in one run:
//   - the frame's update dispatch over 100,000 components against a plain loop of virtual
//     calls over as many objects with the same Update;
//   - our crowd of 100 chasing agents against a bare dtCrowd on the same Detour mesh, agents
//     and target;
//   - loading a scene of 10,000 objects against libyaml parsing the same text alone.
//
// Each benchmark is one pair. It runs batches of calls of ours and of the bare side in turn
// (which goes first swaps every round, so that neither always meets a warm cache), takes the
// median time per call of each over the rounds and prints both and their ratio, ours over the
// bare side's: below 1 we are faster.

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh_builder.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <yaml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sr {
namespace {

// ---- Timing -------------------------------------------------------------------------------

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Interleaved rounds of `calls` calls each of `ours()` and `bare()`; medians per call.
void RunPair(benchmark::State& state, const char* what, const char* bareName, int rounds, int calls,
             const std::function<void()>& ours, const std::function<void()>& bare) {
  using Clock = std::chrono::steady_clock;
  auto batch = [calls](const std::function<void()>& f) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) f();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
  };
  std::vector<double> oursNs, bareNs;
  for (auto _ : state) {
    batch(ours);  // warm both up
    batch(bare);
    for (int round = 1; round <= rounds; ++round) {
      if (round % 2 == 0) {
        oursNs.push_back(batch(ours));
        bareNs.push_back(batch(bare));
      } else {
        bareNs.push_back(batch(bare));
        oursNs.push_back(batch(ours));
      }
    }
  }
  const double o = Median(oursNs), b = Median(bareNs);
  state.counters["ours_ns"] = o;
  state.counters["bare_ns"] = b;
  state.counters["ratio"] = o / b;
  std::printf("%-44s ours %12.1f ns   %-8s %12.1f ns   ratio %.3f\n", what, o, bareName, b, o / b);
  std::fflush(stdout);
}

EngineOptions QuietOptions() {
  log::MuteConsole();
  EngineOptions options;
  options.persistentDir = std::filesystem::temp_directory_path() / "stormreach-bench";
  return options;
}

// ---- Update dispatch ----------------------------------------------------------------------

constexpr float kFrame = 1.0f / 60.0f;

// The same behaviour on both sides: turn at a speed by the frame's game time.
class Spinner : public Component {
 public:
  float angle = 0;   ///< Degrees.
  float speed = 90;  ///< Degrees per second of game time.
  void Update() override { angle += speed * time().deltaTime; }
};
SR_COMPONENT(Spinner, Component) { type.Field("speed", &Spinner::speed); }

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainSpinner final : PlainBase {
  explicit PlainSpinner(const float* dt) : deltaTime(dt) {}
  const float* deltaTime;
  float angle = 0;
  float speed = 90;
  void Update() override { angle += speed * *deltaTime; }
};

// Ours: one whole frame of an engine whose 100,000 objects each carry a Spinner. Bare: a loop
// calling Update through the base class on 100,000 objects made one after another.
void BM_CompareUpdateDispatch100k(benchmark::State& state) {
  constexpr int kCount = 100'000;
  Engine engine(QuietOptions());
  for (int i = 0; i < kCount; ++i) engine.CreateObject("S").AddComponent<Spinner>();
  engine.Frame(kFrame);  // Start runs once, before the measurement

  const float deltaTime = kFrame;
  std::vector<std::unique_ptr<PlainBase>> plain;
  for (int i = 0; i < kCount; ++i) plain.push_back(std::make_unique<PlainSpinner>(&deltaTime));

  RunPair(
      state, "update dispatch, 100k components", "virtual", 21, 5, [&] { engine.Frame(kFrame); },
      [&] {
        for (const auto& p : plain) p->Update();
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_CompareUpdateDispatch100k)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Crowd --------------------------------------------------------------------------------

// A fixed sequence, the same on every standard library.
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

// A 100 × 100 m floor with 50 boxes turned at random; the middle is clear for the target.
std::shared_ptr<NavMesh> CrowdLevel() {
  NavGeometry g;
  g.AddGround({-50.0f, -50.0f}, {50.0f, 50.0f});
  Lcg random(2024);
  for (int placed = 0; placed < 50;) {
    const glm::vec3 c{random.Uniform(-45.0f, 45.0f), 0.0f, random.Uniform(-45.0f, 45.0f)};
    const glm::vec3 half{random.Uniform(0.5f, 3.0f), random.Uniform(0.5f, 1.5f), random.Uniform(0.5f, 3.0f)};
    const float yaw = random.Uniform(0.0f, 3.14159f);
    if (std::abs(c.x) < 8.0f && std::abs(c.z) < 8.0f) continue;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), c + glm::vec3(0.0f, half.y, 0.0f));
    g.AddBox(glm::rotate(m, yaw, {0.0f, 1.0f, 0.0f}), half);
    ++placed;
  }
  return NavMeshBuilder().Build(g);
}

// The agents' start points and the target's walk, shared by both sides.
struct ChaseScript {
  std::vector<glm::vec3> starts;
  float angle = 0;
  int frame = 0;
  static constexpr int kRetargetFrames = 15;  // every 250 ms, an enemy's chase interval

  explicit ChaseScript(const NavMesh& mesh) {
    Lcg random(99);
    while (starts.size() < 100) {
      const glm::vec3 p{random.Uniform(-45.0f, 45.0f), 0.0f, random.Uniform(-45.0f, 45.0f)};
      if (mesh.IsOnMesh(p)) starts.push_back(p);
    }
  }
  // Moves the target on; true on the frames the agents are told where it is.
  bool Next() {
    angle += 3.0f / 10.0f * kFrame;
    return frame++ % kRetargetFrames == 0;
  }
  glm::vec3 Target() const { return {10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle)}; }
};

struct OurChase {
  ChaseScript script;
  NavCrowd crowd;
  std::vector<NavAgentId> agents;

  explicit OurChase(const std::shared_ptr<NavMesh>& mesh) : script(*mesh), crowd(mesh) {
    NavAgentParams params;
    params.speed = 4.0f;
    params.stoppingDistance = 1.5f;
    for (const glm::vec3& p : script.starts) agents.push_back(crowd.Add(p, params));
  }
  void Step() {
    if (script.Next()) {
      for (NavAgentId id : agents) crowd.SetDestination(id, script.Target());
    }
    crowd.Update(kFrame);
  }
};

// Bare dtCrowd as its demo sets it up: its own default avoidance settings, the same agents
// (size, speed, acceleration, steering flags), a new move target on the same frames.
struct BareChase {
  ChaseScript script;
  dtCrowd* crowd = dtAllocCrowd();
  std::vector<int> agents;
  const float extents[3] = {2.0f, 4.0f, 2.0f};

  explicit BareChase(const std::shared_ptr<NavMesh>& mesh) : script(*mesh) {
    crowd->init(256, 1.0f, const_cast<dtNavMesh*>(&mesh->detourMesh()));
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 4.0f;
    params.collisionQueryRange = params.radius * 6.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 2;
    for (const glm::vec3& p : script.starts) agents.push_back(crowd->addAgent(&p.x, &params));
  }
  ~BareChase() { dtFreeCrowd(crowd); }
  BareChase(const BareChase&) = delete;
  BareChase& operator=(const BareChase&) = delete;

  void Step() {
    if (script.Next()) {
      const glm::vec3 target = script.Target();
      dtPolyRef ref = 0;
      float nearest[3];
      crowd->getNavMeshQuery()->findNearestPoly(&target.x, extents, crowd->getFilter(0), &ref, nearest);
      for (int index : agents) {
        if (index >= 0 && ref) crowd->requestMoveTarget(index, ref, nearest);
      }
    }
    crowd->update(kFrame, nullptr);
  }
};

// 100 agents chase a target walking a circle of 10 m round the middle; both sides first get
// 10 s to close in, so the timed frames are the crowded ones.
void BM_CompareCrowd100(benchmark::State& state) {
  const std::shared_ptr<NavMesh> mesh = CrowdLevel();
  OurChase ours(mesh);
  BareChase bare(mesh);
  for (int i = 0; i < 600; ++i) {
    ours.Step();
    bare.Step();
  }
  RunPair(state, "crowd of 100 agents, one frame", "dtCrowd", 41, 30, [&] { ours.Step(); }, [&] { bare.Step(); });
}
BENCHMARK(BM_CompareCrowd100)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Scene load ---------------------------------------------------------------------------

// 1,000 groups of ten objects, nine of them with a component of one field.
std::string SceneOf10kObjects() {
  std::string scene = "objects:\n";
  for (int g = 0; g < 1000; ++g) {
    scene += fmt::format("  - name: Group{}\n    position: [{}, 0, 0]\n    children:\n", g, g);
    for (int i = 0; i < 9; ++i) {
      scene += fmt::format(
          "      - name: Prop{}\n        position: [0, {}, 1]\n        rotation: [0, {}, 0]\n"
          "        components:\n          - type: Spinner\n            speed: {}\n",
          i, i, i * 10, i * 5);
    }
  }
  return scene;
}

// Every event of the text, as a reader on libyaml would take them; false on a parse error.
bool ParseEvents(const std::string& text) {
  yaml_parser_t parser;
  if (!yaml_parser_initialize(&parser)) return false;
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  bool ok = true;
  for (bool done = false; !done;) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      ok = false;
      break;
    }
    done = event.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
  }
  yaml_parser_delete(&parser);
  return ok;
}

// Ours: the scene loaded (read, built, the previous one torn down, the new one awake), then
// its first frame, in which its components start. Bare: libyaml parsing the same text.
void BM_CompareSceneLoad10k(benchmark::State& state) {
  const std::string text = SceneOf10kObjects();
  Engine engine(QuietOptions());
  engine.resources().AddDataText("build.yaml", "scenes: [Big]\n");
  engine.resources().AddDataText("scenes/Big.yaml", text);
  bool loaded = true, parsed = true;
  RunPair(
      state, "scene load, 10k objects", "libyaml", 11, 2,
      [&] {
        loaded = engine.scenes().LoadSceneNow("Big") && loaded;
        engine.Frame(kFrame);
      },
      [&] { parsed = ParseEvents(text) && parsed; });
  if (!loaded || !parsed) state.SkipWithError("the scene did not load or parse");
}
BENCHMARK(BM_CompareSceneLoad10k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
