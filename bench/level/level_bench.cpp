// Level1, the first chapter's map, as the game runs it headless (every system the runners
// install, the null sound and picture back ends):
//   - a background load from the weapon shop's screen until Level1 is the active scene, with the
//     navigation mesh read from the data folder's cache, or built (on a worker, as the windowed
//     game builds it) because the cache is empty; frames run back to back, so the counters give
//     the longest frame (and f1-f3 the first three) rather than a count at 60 a second;
//   - one frame of Level1 with the player walking (and turning, so that it walks in circles
//     rather than into a wall).
// Goals: load ≤ 150 ms cached, ≤ 400 ms built; no frame of the load over 16 ms; a walking
// frame ≤ 0.3 ms.
#include "app/game_systems.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/data_node.h"
#include "platform/engine/load_context.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/nav/nav_mesh_system.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace sr;
using Clock = std::chrono::steady_clock;

struct DataFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("stormreach-level-bench-" + std::to_string(::getpid()));
  DataFolder() { std::filesystem::create_directories(path); }
  ~DataFolder() { std::filesystem::remove_all(path); }
};

struct Game {
  DataFolder folder;
  log::Capture quiet;
  std::unique_ptr<Engine> engine;
  input::ScriptedInputSource script;

  Game() {
    EngineOptions options;
    options.gameDataDir = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
    options.persistentDir = folder.path;
    options.headless = true;
    engine = std::make_unique<Engine>(options);
    app::GameSystems systems = app::InstallSystems(*engine);
    systems.input.AddSource(script);
    // As the windowed game does: meshes that must be built are built behind the loading screen.
    NavMeshSystem::Of(*engine)->SetBuildsAhead(true);
  }
  double Frame() {
    const Clock::time_point start = Clock::now();
    engine->Frame(1.0f / 60.0f);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
};

// Arg 1: the navigation mesh is in the cache; arg 0: it is built on every load.
void BM_Level1BackgroundLoad(benchmark::State& state) {
  const bool cached = state.range(0) == 1;
  Game game;
  Engine& engine = *game.engine;
  if (!engine.scenes().LoadSceneNow("Level1")) {  // fills the cache
    state.SkipWithError("Level1 did not load");
    return;
  }
  int frames = 0;
  double worst = 0.0;
  double each[3] = {0, 0, 0};
  for (auto _ : state) {
    state.PauseTiming();
    engine.scenes().LoadSceneNow("WeaponSelect");
    game.Frame();
    if (!cached) std::filesystem::remove_all(game.folder.path / "navcache");
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    const auto load = engine.scenes().LoadSceneAsync("Level1");
    frames = 0;
    worst = 0.0;
    while (engine.scenes().activeSceneName() != "Level1" && frames < 100000) {
      const double ms = game.Frame();
      worst = std::max(worst, ms);
      if (frames < 3) each[frames] += ms / 20;
      ++frames;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (load->failed() || frames >= 100000) state.SkipWithError("Level1 did not become active");
  }
  const NavMeshSystem* nav = NavMeshSystem::Of(engine);
  const bool fromCache = nav && nav->lastSource() && *nav->lastSource() == NavMeshSource::Cache;
  if (fromCache != cached) state.SkipWithError(cached ? "the mesh was not read from the cache" : "the mesh was not built");
  state.counters["frames"] = frames;
  state.counters["worst_frame_ms"] = worst;
  state.counters["f1"] = each[0];
  state.counters["f2"] = each[1];
  state.counters["f3"] = each[2];
  state.SetLabel(cached ? "navigation mesh cached" : "navigation mesh built");
}
BENCHMARK(BM_Level1BackgroundLoad)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Level1Parse(benchmark::State& state) {
  Game game;
  std::string text;
  game.engine->resources().ReadDataText("scenes/Level1.yaml", text);
  for (auto _ : state) {
    LoadContext context(game.engine.get(), "Level1.yaml");
    auto root = ParseYaml(text, context);
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_Level1Parse)->Unit(benchmark::kMillisecond);

void BM_Level1BuildObjects(benchmark::State& state) {
  Game game;
  std::string text;
  game.engine->resources().ReadDataText("scenes/Level1.yaml", text);
  for (auto _ : state) {
    LoadContext context(game.engine.get(), "Level1.yaml");
    auto roots = SceneManager::BuildObjects(*game.engine, text, context);
    benchmark::DoNotOptimize(roots);
  }
}
BENCHMARK(BM_Level1BuildObjects)->Unit(benchmark::kMillisecond);

void BM_Level1FrameWalking(benchmark::State& state) {
  Game game;
  Engine& engine = *game.engine;
  if (!engine.scenes().LoadSceneNow("Level1")) {
    state.SkipWithError("Level1 did not load");
    return;
  }
  for (int i = 0; i < 30; ++i) game.Frame();  // the level starts, the player lands
  game.script.Next().SetAxis("Vertical", 1).SetAxis("Mouse X", 0.4f);
  for (int i = 0; i < 10; ++i) game.Frame();
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_Level1FrameWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
