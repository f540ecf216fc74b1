// What reading designer data costs: a 1,000-object scene parsed and built, a full scene load
// with a frame between loads, and nesting that stays linear in depth.

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/load_context.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>

namespace sr {
namespace {

class Dial : public Component {
 public:
  float speed = 90;  ///< Degrees per second of game time.
};

SR_COMPONENT(Dial, Component) { type.Field("speed", &Dial::speed).AtLeast(0); }

EngineOptions QuietOptions() {
  log::MuteConsole();
  EngineOptions options;
  options.persistentDir = std::filesystem::temp_directory_path() / "stormreach-bench";
  return options;
}

// 100 groups of 10 objects, each prop with a component.
std::string Scene1000() {
  std::string scene = "objects:\n";
  for (int g = 0; g < 100; ++g) {
    scene += fmt::format("  - name: Group{}\n    position: [{}, 0, 0]\n    children:\n", g, g);
    for (int i = 0; i < 9; ++i) {
      scene += fmt::format(
          "      - name: Prop{}\n        position: [0, {}, 1]\n        rotation: [0, {}, 0]\n"
          "        components:\n          - type: Dial\n            speed: {}\n",
          i, i, i * 10, i * 5);
    }
  }
  return scene;
}

// Text to objects, detached: the parser, the builder and the field readers.
void BM_BuildScene1000Objects(benchmark::State& state) {
  Engine engine(QuietOptions());
  const std::string scene = Scene1000();
  for (auto _ : state) {
    LoadContext context(&engine, "Big.yaml");
    auto roots = SceneManager::BuildObjects(engine, scene, context);
    if (!context.ok() || roots.size() != 100) state.SkipWithError("scene did not build");
    benchmark::DoNotOptimize(roots.data());
  }
}
BENCHMARK(BM_BuildScene1000Objects)->Unit(benchmark::kMillisecond);

// The whole load as the game does it, one frame run between loads (outside the measurement)
// so that each load replaces a scene that has lived.
void BM_LoadScene1000ObjectsFrameBetween(benchmark::State& state) {
  Engine engine(QuietOptions());
  engine.resources().AddDataText("build.yaml", "scenes: [Big]\n");
  engine.resources().AddDataText("scenes/Big.yaml", Scene1000());
  for (auto _ : state) {
    if (!engine.scenes().LoadSceneNow("Big")) state.SkipWithError("scene did not load");
    state.PauseTiming();
    engine.Frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene1000ObjectsFrameBetween)->Unit(benchmark::kMillisecond);

// A chain of objects nested `depth` deep: the cost grows with the depth, not its square.
void BM_BuildNestedChain(benchmark::State& state) {
  Engine engine(QuietOptions());
  const int depth = static_cast<int>(state.range(0));
  // Block style, as designers write it: each level one indentation step further in.
  std::string scene = "objects:\n";
  for (int i = 0; i < depth; ++i) {
    const std::string indent(static_cast<std::size_t>(2 + 4 * i), ' ');
    scene += fmt::format("{0}- name: Link{1}\n{0}  components: [{{type: Dial}}]\n{0}  children:\n", indent, i);
  }
  scene.resize(scene.size() - std::string_view("  children:\n").size() -
               static_cast<std::size_t>(2 + 4 * (depth - 1)));
  for (auto _ : state) {
    LoadContext context(&engine, "Chain.yaml");
    auto roots = SceneManager::BuildObjects(engine, scene, context);
    if (!context.ok()) state.SkipWithError("chain did not build");
    benchmark::DoNotOptimize(roots.data());
  }
  state.SetComplexityN(depth);
}
BENCHMARK(BM_BuildNestedChain)->RangeMultiplier(2)->Range(32, 256)->Complexity()->Unit(benchmark::kMicrosecond);

// The same chain in flow style, where the text grows only linearly with the depth.
void BM_BuildNestedChainFlow(benchmark::State& state) {
  Engine engine(QuietOptions());
  const int depth = static_cast<int>(state.range(0));
  std::string scene = "objects:\n  - ";
  for (int i = 0; i < depth; ++i) scene += fmt::format("{{name: Link{}, components: [{{type: Dial}}], children: [", i);
  for (int i = 0; i < depth; ++i) scene += "]}";
  scene += "\n";
  for (auto _ : state) {
    LoadContext context(&engine, "Chain.yaml");
    auto roots = SceneManager::BuildObjects(engine, scene, context);
    if (!context.ok()) state.SkipWithError("chain did not build");
    benchmark::DoNotOptimize(roots.data());
  }
  state.SetComplexityN(depth);
}
BENCHMARK(BM_BuildNestedChainFlow)->RangeMultiplier(2)->Range(32, 256)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
