// What a frame costs with a crowd of awake enemies: the enemy arena loaded headless with the
// game's own systems (input, physics, navigation, animation, sound, picture with the null back
// ends), N enemies of the three kinds spread round the yard and woken, all chasing the player,
// who turns slowly and holds fire (the shots reach the enemies' hurt boxes; the enemies are
// made too tough to die, so N stays N). Each iteration is one whole 1/60 s frame; the median
// and the 99th percentile of the frames are reported as counters.
#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "ai/wake_zone.h"
#include "app/game_systems.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template.h"
#include "platform/fps/ammo.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using namespace sr;

struct Arena {
  std::filesystem::path data = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
  Engine engine{EngineOptions{data}};
  input::ScriptedInputSource script;
  GameObject* player = nullptr;

  bool Load(int enemies) {
    log::MuteConsole();
    app::GameSystems systems = app::InstallSystems(engine);
    systems.input.AddSource(script);
    if (!engine.scenes().LoadSceneNow("EnemyArena")) return false;
    player = engine.FindWithTag("Player");
    if (!player) return false;
    // The shipped pack stays where it is; the crowd joins it.
    const char* kinds[] = {"Walker", "Walker", "Runner", "Brute"};
    for (int i = 0; i < enemies - 4; ++i) {
      auto source = engine.resources().LoadTemplate(kinds[i % 4]);
      if (!source) return false;
      // Rings round the yard's middle, clear of the walls and the cover.
      const float ring = 9.0f + 3.0f * static_cast<float>((i / 24) % 3);
      const float angle = static_cast<float>(i) * 2.39996f;
      const glm::vec3 at(std::sin(angle) * ring, 0, 4 + std::cos(angle) * ring * 0.8f);
      engine.Instantiate(*source, glm::clamp(at, glm::vec3(-18, 0, -18), glm::vec3(18, 0, 18)),
                         math::QuatFromEuler(0, 180, 0));
    }
    engine.RunFrames(2);
    for (NPCController* npc : engine.FindObjectsOfType<NPCController>()) {
      if (HealthScript* health = npc->GetComponent<HealthScript>()) health->health = 1e9f;
      WakeEnemy(*npc);
    }
    player->GetComponent<fps::PlayerInventory>()->GiveUnits("PistolRound", 1000000);
    script.Next().SetAxis("Mouse X", 0.15f).ButtonDown("Fire1");
    engine.RunFrames(60);  // the crowd gets under way
    return true;
  }
};

void BM_ArenaFrameWithAwakeEnemies(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Arena arena;
  if (!arena.Load(count)) {
    state.SkipWithError("the arena did not load");
    return;
  }
  const int awake = static_cast<int>(arena.engine.FindObjectsOfType<NPCController>().size());
  std::vector<double> frames;
  frames.reserve(4096);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    arena.engine.Frame(1.0f / 60.0f);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(frames.begin(), frames.end());
  state.counters["enemies"] = awake;
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}
BENCHMARK(BM_ArenaFrameWithAwakeEnemies)
    ->Arg(25)->Arg(50)->Arg(100)->Arg(200)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
