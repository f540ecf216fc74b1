// The touch controls and the HUD's share of a frame in Level1, played by touch: three fingers
// down (the stick, the fire button and a look drag on the right half), moving every frame.
// Each iteration starts an input frame and runs the passes of the on-screen controls, the drag
// look, the game's input pass and the HUD once, as the frame would.
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/physics_system.h"
#include "platform/touch/touch_control.h"
#include "player/fp_input.h"
#include "player/in_game_menu.h"
#include "player/touchpad_simulation.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace sr;

struct Level {
  std::filesystem::path data = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
  Engine engine{EngineOptions{data}};
  input::InputSystem& inputs = engine.AddSystem<input::InputSystem>(input::LoadInputMap(data / "input.yaml").map);
  input::ScriptedInputSource script;
  std::vector<Component*> passes;

  bool Load() {
    inputs.input().AddSource(script);
    inputs.input().SetTouchMode(true);
    engine.AddSystem<PhysicsSystem>();
    if (!engine.scenes().LoadSceneNow("Level1")) return false;
    engine.RunFrames(10, 1.0f / 60);
    for (auto* c : engine.FindObjectsOfType<touch::TouchControl>()) passes.push_back(c);
    for (auto* c : engine.FindObjectsOfType<player::TouchpadSimulation>()) passes.push_back(c);
    for (auto* c : engine.FindObjectsOfType<player::FPInput>()) passes.push_back(c);
    for (auto* c : engine.FindObjectsOfType<player::InGameMenu>()) passes.push_back(c);
    return passes.size() >= 4;
  }
};

void BM_TouchAndHudFrame(benchmark::State& state) {
  log::Capture quiet;
  Level level;
  if (!level.Load()) {
    state.SkipWithError("Level1 did not load with its touch controls and HUD");
    return;
  }
  input::Input& in = level.inputs.input();
  level.script.Next().TouchBegin(1, {190, 190}).TouchBegin(2, {1150, 200}).TouchBegin(3, {900, 500});
  in.BeginFrame(1.0f / 60);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    const float wobble = static_cast<float>(frame % 20);
    level.script.Next().TouchMove(1, {200 + wobble, 220}).TouchMove(2, {1150, 200 + wobble * 0.1f}).TouchMove(
        3, {900 + wobble, 500});
    in.BeginFrame(1.0f / 60);
    for (Component* c : level.passes) c->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TouchAndHudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
