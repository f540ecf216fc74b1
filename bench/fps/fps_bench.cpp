// The player's share of a frame in the shooting range: the input pass, the controller's move,
// the camera, the shooter (holding fire) and the interaction ray, with the player walking and
// turning. Each iteration runs those components' passes once, as the frame would.
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/first_person_controller.h"
#include "platform/fps/interaction_system.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_input.h"
#include "platform/fps/shooter.h"
#include "platform/fps/weapon_handler.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/physics_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace sr;

void BM_PlayerFrameInTheRange(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
  Engine engine(EngineOptions{data});
  auto& inputs = engine.AddSystem<input::InputSystem>(input::LoadInputMap(data / "input.yaml").map);
  input::ScriptedInputSource script;
  inputs.input().AddSource(script);
  engine.AddSystem<PhysicsSystem>();
  if (!engine.scenes().LoadSceneNow("Range")) {
    state.SkipWithError("the range did not load");
    return;
  }
  GameObject* player = engine.FindWithTag("Player");
  auto* hub = player->GetComponent<fps::PlayerEventHub>();
  auto* input = player->GetComponent<fps::PlayerInput>();
  auto* controller = player->GetComponent<fps::FirstPersonController>();
  auto* camera = player->GetComponentInChildren<fps::PlayerCamera>();
  auto* shooter = player->GetComponent<fps::Shooter>();
  auto* interaction = player->GetComponent<fps::InteractionSystem>();
  auto* inventory = player->GetComponent<fps::PlayerInventory>();
  engine.RunFrames(30);
  // Walk in a slow circle, firing all the while (spares topped up so the weapon never runs dry).
  script.Next().SetAxis("Vertical", 1).SetAxis("Mouse X", 0.3f).ButtonDown("Fire1");
  engine.RunFrames(2);
  inventory->GiveUnits("PistolRound", 1000000);
  Time& clock = engine.time();
  for (auto _ : state) {
    // Game time moves on as in a 60 Hz frame, so the rate of fire lets shots through.
    clock.deltaTime = clock.unscaledDeltaTime = 1.0f / 60.0f;
    clock.time += clock.deltaTime;
    inputs.BeginFrame(engine);
    input->Update();
    hub->Update();
    controller->Update();
    shooter->Update();
    camera->LateUpdate();
    interaction->LateUpdate();
  }
  state.counters["shots"] = shooter->shotsFired();
}
BENCHMARK(BM_PlayerFrameInTheRange)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the range with the same player, for scale.
void BM_WholeRangeFrame(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
  Engine engine(EngineOptions{data});
  auto& inputs = engine.AddSystem<input::InputSystem>(input::LoadInputMap(data / "input.yaml").map);
  input::ScriptedInputSource script;
  inputs.input().AddSource(script);
  engine.AddSystem<PhysicsSystem>();
  if (!engine.scenes().LoadSceneNow("Range")) {
    state.SkipWithError("the range did not load");
    return;
  }
  engine.RunFrames(30);
  script.Next().SetAxis("Vertical", 1).SetAxis("Mouse X", 0.3f).ButtonDown("Fire1");
  engine.RunFrames(2);
  engine.FindWithTag("Player")->GetComponent<fps::PlayerInventory>()->GiveUnits("PistolRound", 1000000);
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_WholeRangeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
