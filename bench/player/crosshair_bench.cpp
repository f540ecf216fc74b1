// The crosshair's probes in Level1's Harbor with 30 awake enemies closing in on the player, who
// looks into the crowd (so every physics step picks and follows one). Each iteration is what
// one physics step and one frame of the player's crosshair cost: the frame's autofire ray, then
// the step's picking sphere, line test and collecting sphere. With `turns` the aim assist is on
// and the follow's view turns are timed with the probes; without, the same probes run and the
// view is left alone. Only those calls are timed; a whole engine frame runs between iterations,
// so the crowd moves and the probes meet it where it is. Counters: the mean of each part (the
// ray, the pick with its line test, the follow), the median iteration, the share of steps that
// followed an enemy.
#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "ai/wake_zone.h"
#include "app/game_systems.h"
#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/nav/navigation.h"
#include "player/simple_crosshair.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

using namespace sr;

constexpr int kEnemies = 30;

// `count` points on the navigation mesh ahead of `foot` (toward +z), each with a way to it.
std::vector<glm::vec3> CrowdAhead(glm::vec3 foot, int count) {
  std::vector<glm::vec3> points;
  Random random(5);
  for (int tries = 0; tries < count * 50 && static_cast<int>(points.size()) < count; ++tries) {
    const glm::vec3 at = foot + glm::vec3(random.Range(-9.0f, 9.0f), 0, random.Range(6.0f, 30.0f));
    const auto on = Navigation::SamplePosition(at, 0.6f);
    if (!on) continue;
    if (Navigation::CalculatePath(on->position, foot).status == NavPathStatus::Complete) points.push_back(on->position);
  }
  return points;
}

struct Harbor {
  std::filesystem::path data = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
  Engine engine{EngineOptions{data}};
  input::ScriptedInputSource script;
  fps::PlayerEventHub* hub = nullptr;
  fps::DamageHandler* health = nullptr;
  player::SimpleCrosshair* crosshair = nullptr;
  int awake = 0;

  bool Load(bool assist) {
    log::MuteConsole();
    app::GameSystems systems = app::InstallSystems(engine);
    systems.input.AddSource(script);
    if (!engine.scenes().LoadSceneNow("Level1")) return false;
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->gss) return false;
    gm->tutFinished = true;  // a returning player: no tutorial pauses Harbor
    engine.RunFrames(30);
    GameObject* player = engine.FindWithTag("Player");
    if (!player) return false;
    hub = player->GetComponent<fps::PlayerEventHub>();
    health = player->GetComponent<fps::DamageHandler>();
    crosshair = player->GetComponent<player::SimpleCrosshair>();
    if (!hub || !health || !crosshair) return false;
    // The crowd's blows would end the run.
    health->MaxHealth = health->CurrentHealth = 1e9f;
    gm->gss->autofire = false;
    gm->gss->aimassist = assist;
    crosshair->UpdateAutofire();
    crosshair->UpdateTargetAssist();
    // Up the quay from the start, on open ground, facing the gate.
    hub->Position.Set({1.5f, 0.02f, -24.0f});
    engine.RunFrames(2);
    const int present = static_cast<int>(engine.FindObjectsOfType<NPCController>().size());
    const char* kinds[] = {"Walker", "Walker", "Runner", "Brute"};
    const auto points = CrowdAhead(player->transform().position(), kEnemies - present);
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto source = engine.resources().LoadTemplate(kinds[i % 4]);
      if (!source) return false;
      engine.Instantiate(*source, points[i], math::QuatFromEuler(0, 180.0f + static_cast<float>(i) * 7.0f, 0));
    }
    engine.RunFrames(2);
    for (NPCController* npc : engine.FindObjectsOfType<NPCController>()) {
      if (HealthScript* enemy = npc->GetComponent<HealthScript>()) enemy->health = 1e9f;
      WakeEnemy(*npc);
      awake += npc->aiActive;
    }
    engine.RunFrames(30);  // the crowd gets under way
    return true;
  }
};

void BM_CrosshairProbesWith30AwakeEnemies(benchmark::State& state) {
  Harbor harbor;
  if (!harbor.Load(state.range(0) != 0)) {
    state.SkipWithError("Level1 did not load with the player's crosshair");
    return;
  }
  double parts[3] = {};
  std::vector<double> steps;  // each iteration's probes, for the median
  steps.reserve(static_cast<std::size_t>(state.max_iterations));
  int tracked = 0;
  int dead = 0;
  int frames = 0;
  for (auto _ : state) {
    // Looking up the quay into the crowd again every two seconds.
    if (frames % 120 == 0) harbor.hub->Rotation.Set({4.0f, 0.0f});
    harbor.engine.Frame(1.0f / 60.0f);
    const auto start = std::chrono::steady_clock::now();
    harbor.crosshair->Update();
    const auto t1 = std::chrono::steady_clock::now();
    harbor.crosshair->EnemyCheck();
    const auto t2 = std::chrono::steady_clock::now();
    harbor.crosshair->TrackEnemy();
    const auto end = std::chrono::steady_clock::now();
    parts[0] += std::chrono::duration<double, std::micro>(t1 - start).count();
    parts[1] += std::chrono::duration<double, std::micro>(t2 - t1).count();
    parts[2] += std::chrono::duration<double, std::micro>(end - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    steps.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    tracked += harbor.crosshair->m_Tracking();
    dead += harbor.health->IsDead();
    ++frames;
  }
  if (dead > 0) state.SkipWithError("the player died: the probes stopped");
  state.counters["ray_us"] = parts[0] / std::max(frames, 1);
  state.counters["pick_us"] = parts[1] / std::max(frames, 1);
  state.counters["track_us"] = parts[2] / std::max(frames, 1);
  // A shared machine stalls the odd iteration for far longer than the probes take; the median
  // step is what a typical physics step pays.
  if (!steps.empty()) {
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), steps.end());
    state.counters["median_us"] = steps[steps.size() / 2];
  }
  state.counters["enemies"] = harbor.awake;
  state.counters["steps_following"] = static_cast<double>(tracked) / std::max(frames, 1);
  state.counters["colliders_known"] = static_cast<double>(harbor.crosshair->tracking().known());
}
BENCHMARK(BM_CrosshairProbesWith30AwakeEnemies)
    ->ArgName("turns")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
