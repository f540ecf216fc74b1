// What a frame of the engine core costs: dispatch, routines, scene loading.

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <vector>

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

// One frame dispatching Update to 10,000 and 100,000 components (one per object).
void BM_UpdateDispatch(benchmark::State& state) {
  Engine engine(QuietOptions());
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine.CreateObject("S").AddComponent<Spinner>();
  engine.Frame(1.0f / 60.0f);  // Start runs once, outside the measurement
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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

// Loading a scene of 1,000 objects (100 groups of 10, each with a component) from YAML text,
// with one frame between loads as in a game (the components of each load start and the
// previous scene's leave), so every load finds the engine as the one before did.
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
    state.PauseTiming();
    engine.Frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
  int objects = 0;
  engine.ForEachObject([&](GameObject&) { ++objects; });
  state.counters["objects"] = objects;
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);
// The same at a fixed count of loads, far apart: the figure must not depend on the count.
BENCHMARK(BM_LoadScene1000Objects)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene1000Objects)->Iterations(200)->Unit(benchmark::kMillisecond);

// N objects whose components never reached their first frame are destroyed: linear in N.
void BM_DestroyBeforeFirstFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>(QuietOptions());
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(&engine->CreateObject("S"));
    for (GameObject* o : objects) o->AddComponent<Spinner>();
    state.ResumeTiming();
    for (GameObject* o : objects) engine->Destroy(o);
    engine->Frame(1.0f / 60.0f);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_DestroyBeforeFirstFrame)->RangeMultiplier(4)->Range(625, 40000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Quitting a scene whose N objects are all roots, each with a component: linear in N.
void BM_QuitSceneOfRoots(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>(QuietOptions());
    engine->resources().AddDataText("build.yaml", "scenes: [Empty]\n");
    engine->resources().AddDataText("scenes/Empty.yaml", "objects: []\n");
    for (int i = 0; i < count; ++i) engine->CreateObject("R").AddComponent<Spinner>();
    engine->Frame(1.0f / 60.0f);
    state.ResumeTiming();
    if (!engine->scenes().LoadSceneNow("Empty")) state.SkipWithError("scene did not load");
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_QuitSceneOfRoots)->RangeMultiplier(4)->Range(18750, 300000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
