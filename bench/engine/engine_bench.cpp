// What a frame of the engine core costs: dispatch, routines, scene loading.

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>

namespace sr {
namespace {

class Spinner : public Component {
 public:
  float angle = 0;       ///< Degrees.
  float speed = 90;      ///< Degrees per second of game time.
  void Update() override { angle += speed * time().deltaTime; }
  Routine Sleep(float seconds) { co_await Seconds{seconds}; }
};

SR_COMPONENT(Spinner, Component) { type.Field("speed", &Spinner::speed); }

EngineOptions QuietOptions() {
  log::MuteConsole();
  EngineOptions options;
  options.persistentDir = std::filesystem::temp_directory_path() / "stormreach-bench";
  return options;
}

// One frame dispatching Update to 10,000 components (one per object).
void BM_UpdateDispatch(benchmark::State& state) {
  Engine engine(QuietOptions());
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine.CreateObject("S").AddComponent<Spinner>();
  engine.Frame(1.0f / 60.0f);  // Start runs once, outside the measurement
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 routines waiting on game time that all come due in the same frame.
void BM_RoutinesResumedInOneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine(QuietOptions());
    Spinner* owner = engine.CreateObject("S").AddComponent<Spinner>();
    for (int i = 0; i < count; ++i) owner->StartRoutine("sleep", owner->Sleep(0.001f));
    state.ResumeTiming();
    engine.Frame(1.0f / 60.0f);  // every wait is over: all resume and end
    state.PauseTiming();
    if (owner->IsRunning("sleep")) state.SkipWithError("routines did not all resume");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RoutinesResumedInOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Loading a scene of 1,000 objects (100 groups of 10, each with a component) from YAML text.
void BM_LoadScene1000Objects(benchmark::State& state) {
  std::string scene = "objects:\n";
  for (int g = 0; g < 100; ++g) {
    scene += fmt::format("  - name: Group{}\n    position: [{}, 0, 0]\n    children:\n", g, g);
    for (int i = 0; i < 9; ++i) {
      scene += fmt::format(
          "      - name: Prop{}\n        position: [0, {}, 1]\n        rotation: [0, {}, 0]\n"
          "        components:\n          - type: Spinner\n            speed: {}\n",
          i, i, i * 10, i * 5);
    }
  }
  Engine engine(QuietOptions());
  engine.resources().AddDataText("build.yaml", "scenes: [Big]\n");
  engine.resources().AddDataText("scenes/Big.yaml", scene);
  for (auto _ : state) {
    if (!engine.scenes().LoadSceneNow("Big")) state.SkipWithError("scene did not load");
  }
  int objects = 0;
  engine.ForEachObject([&](GameObject&) { ++objects; });
  state.counters["objects"] = objects;
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
