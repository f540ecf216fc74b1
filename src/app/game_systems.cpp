#include "app/game_systems.h"

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace sr::app {

void InstallSystems(Engine& engine) {
  // A broken input map is reported (file, line, field) and the rest of it still applies.
  input::InputMapLoad map = input::LoadInputMap(engine.options().dataDir / "input.yaml");
  auto& inputs = engine.AddSystem<input::InputSystem>(std::move(map.map));
  engine.AddSystem<ui::UiSystem>(engine, &inputs.input());
  engine.AddSystem<AnimationSystem>();
  engine.AddSystem<AudioSystem>();
  engine.AddSystem<RenderSystem>();
}

}  // namespace sr::app
