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

// The range loaded headless with scripted input, the player walking in a slow circle and
// firing (spares topped up so the weapon never runs dry) after 32 settling frames.
struct Range {
  std::filesystem::path data = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
  Engine engine{EngineOptions{data}};
  input::InputSystem& inputs = engine.AddSystem<input::InputSystem>(input::LoadInputMap(data / "input.yaml").map);
  input::ScriptedInputSource script;
  GameObject* player = nullptr;

  bool Load() {
    inputs.input().AddSource(script);
    engine.AddSystem<PhysicsSystem>();
    if (!engine.scenes().LoadSceneNow("Range")) return false;
    player = engine.FindWithTag("Player");
    engine.RunFrames(30);
    script.Next().SetAxis("Vertical", 1).SetAxis("Mouse X", 0.3f).ButtonDown("Fire1");
    engine.RunFrames(2);
    player->GetComponent<fps::PlayerInventory>()->GiveUnits("PistolRound", 1000000);
    return true;
  }
};

void BM_PlayerFrameInTheRange(benchmark::State& state) {
  Range range;
  if (!range.Load()) {
    state.SkipWithError("the range did not load");
    return;
  }
  Engine& engine = range.engine;
  GameObject* player = range.player;
  auto* hub = player->GetComponent<fps::PlayerEventHub>();
  auto* input = player->GetComponent<fps::PlayerInput>();
  auto* controller = player->GetComponent<fps::FirstPersonController>();
  auto* camera = player->GetComponentInChildren<fps::PlayerCamera>();
  auto* shooter = player->GetComponent<fps::Shooter>();
  auto* interaction = player->GetComponent<fps::InteractionSystem>();
  Time& clock = engine.time();
  for (auto _ : state) {
    // Game time moves on as in a 60 Hz frame, so the rate of fire lets shots through.
    clock.deltaTime = clock.unscaledDeltaTime = 1.0f / 60.0f;
    clock.time += clock.deltaTime;
    range.inputs.BeginFrame(engine);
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
  Range range;
  if (!range.Load()) {
    state.SkipWithError("the range did not load");
    return;
  }
  for (auto _ : state) range.engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_WholeRangeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
