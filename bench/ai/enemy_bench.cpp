// What a frame costs with a crowd of awake enemies: a scene loaded headless with the game's own
// systems (input, physics, navigation, animation, sound, picture with the null back ends), N
// enemies of the three kinds spread round the player and woken, all chasing the player, who
// turns slowly and holds fire (the shots reach the enemies' hurt boxes; the enemies are made
// too tough to die, so N stays N). Two scenes: the enemy arena, and Level1 playing Harbor (the
// quay, with the other three areas switched off as the level does). Each iteration is one whole
// 1/60 s frame; the median and the 99th percentile of the frames are reported as counters, in
// wall time (median_ms, p99_ms) and in the time the thread ran on a core (cpu_median_ms,
// cpu_p99_ms): on a shared machine with more runnable threads than cores, the wall time of a
// frame also holds the waits for a core.
#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "ai/wake_zone.h"
#include "app/game_systems.h"
#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template.h"
#include "platform/fps/ammo.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/fps/weapon_handler.h"
#include "platform/nav/navigation.h"
#include "platform/engine/random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using namespace sr;

// Where the crowd stands: `count` points on the navigation mesh round `centre`.
std::vector<glm::vec3> CrowdAround(glm::vec3 centre, glm::vec2 halfSize, int count) {
  std::vector<glm::vec3> points;
  Random random(11);
  for (int tries = 0; tries < count * 50 && static_cast<int>(points.size()) < count; ++tries) {
    const glm::vec3 at = centre + glm::vec3(random.Range(-halfSize.x, halfSize.x), 0, random.Range(-halfSize.y, halfSize.y));
    if (glm::distance(at, centre) < 5) continue;
    const auto on = Navigation::SamplePosition(at, 0.6f);
    if (!on) continue;
    const NavPath path = Navigation::CalculatePath(on->position, centre);
    if (path.status == NavPathStatus::Complete) points.push_back(on->position);
  }
  return points;
}

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// Out of reach of a whole run's hits and strikes, and small enough that each one still shows.
constexpr float kHealth = 1e6f;

struct Fight {
  std::filesystem::path data = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
  Engine engine{EngineOptions{data}};
  input::ScriptedInputSource script;
  GameObject* player = nullptr;

  // `halfSize`: the rectangle round the player the crowd is drawn from, world units.
  bool Load(const char* scene, int enemies, glm::vec2 halfSize) {
    log::MuteConsole();
    app::GameSystems systems = app::InstallSystems(engine);
    systems.input.AddSource(script);
    if (!engine.scenes().LoadSceneNow(scene)) return false;
    // A returning player: no tutorial pauses Harbor a second after it starts.
    if (GameManager* gm = GameManager::Instance()) gm->tutFinished = true;
    engine.RunFrames(30);
    player = engine.FindWithTag("Player");
    if (!player) return false;
    const int present = static_cast<int>(engine.FindObjectsOfType<NPCController>().size());
    const char* kinds[] = {"Walker", "Walker", "Runner", "Brute"};
    const auto points = CrowdAround(player->transform().position(), halfSize, enemies - present);
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto source = engine.resources().LoadTemplate(kinds[i % 4]);
      if (!source) return false;
      engine.Instantiate(*source, points[i], math::QuatFromEuler(0, static_cast<float>(i) * 37.0f, 0));
    }
    engine.RunFrames(2);
    for (NPCController* npc : engine.FindObjectsOfType<NPCController>()) {
      if (HealthScript* health = npc->GetComponent<HealthScript>()) health->health = kHealth;
      WakeEnemy(*npc);
    }
    // The crowd's strikes land and take health, but never all of it: a dead player would end
    // the fight and leave the frames of a paused game to be measured.
    auto* damage = player->GetComponent<fps::DamageHandler>();
    if (!damage) return false;
    damage->MaxHealth = damage->CurrentHealth = kHealth;
    // A loaded pistol with rounds to spare for the whole run.
    auto* inventory = player->GetComponent<fps::PlayerInventory>();
    const fps::WeaponSetup* pistol = player->GetComponent<fps::WeaponHandler>()->CurrentWeapon();
    if (!inventory || !pistol || !pistol->ammoBank) return false;
    inventory->GiveBank(*pistol->ammoBank, true);
    inventory->GiveUnits(pistol->ammoBank->unitType, 1000000);
    script.Next().SetAxis("Mouse X", 0.15f).ButtonDown("Fire1");
    engine.RunFrames(60);  // the crowd gets under way
    return true;
  }
};

void RunFrames(benchmark::State& state, const char* scene, glm::vec2 halfSize) {
  const int count = static_cast<int>(state.range(0));
  Fight fight;
  if (!fight.Load(scene, count, halfSize)) {
    state.SkipWithError("the scene did not load");
    return;
  }
  int awake = 0;
  for (NPCController* npc : fight.engine.FindObjectsOfType<NPCController>()) awake += npc->aiActive;
  std::vector<double> frames, cpuFrames;
  frames.reserve(4096);
  cpuFrames.reserve(4096);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadMilliseconds();
    fight.engine.Frame(1.0f / 60.0f);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    cpuFrames.push_back(ThreadMilliseconds() - cpuStart);
  }
  // Every frame measured must have been a frame of the fight, not of a game over.
  int stillAwake = 0;
  for (NPCController* npc : fight.engine.FindObjectsOfType<NPCController>()) stillAwake += npc->aiActive;
  if (fight.player->GetComponent<fps::DamageHandler>()->IsDead() || fps::GlobalPause::IsPaused() ||
      stillAwake != awake) {
    state.SkipWithError("the fight stopped before the frames were measured");
    return;
  }
  // Both sides fought: the player's shots hit enemies and their strikes hurt the player.
  int hit = 0;
  for (HealthScript* health : fight.engine.FindObjectsOfType<HealthScript>()) hit += health->health < kHealth;
  if (hit == 0) {
    state.SkipWithError("the player's shots hit no enemy");
    return;
  }
  state.counters["enemies_hit"] = hit;
  state.counters["player_health_lost"] = kHealth - fight.player->GetComponent<fps::DamageHandler>()->CurrentHealth;
  auto percentile = [](std::vector<double>& values, std::size_t percent) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * percent / 100)];
  };
  state.counters["enemies"] = awake;
  state.counters["median_ms"] = percentile(frames, 50);
  state.counters["p99_ms"] = percentile(frames, 99);
  state.counters["cpu_median_ms"] = percentile(cpuFrames, 50);
  state.counters["cpu_p99_ms"] = percentile(cpuFrames, 99);
}

void BM_ArenaFrameWithAwakeEnemies(benchmark::State& state) { RunFrames(state, "EnemyArena", {17, 15}); }
void BM_Level1FrameWithAwakeEnemies(benchmark::State& state) { RunFrames(state, "Level1", {12, 30}); }

BENCHMARK(BM_ArenaFrameWithAwakeEnemies)
    ->Arg(25)->Arg(50)->Arg(100)->Arg(200)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Level1FrameWithAwakeEnemies)
    ->Arg(25)->Arg(50)->Arg(100)->Arg(200)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
