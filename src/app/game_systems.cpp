#include "app/game_systems.h"

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/nav/navigation_settings.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace sr::app {

GameSystems InstallSystems(Engine& engine, SystemBackends backends) {
  // A broken input map is reported (file, line, field) and the rest of it still applies.
  input::InputMapLoad map = input::LoadInputMap(engine.options().gameDataDir / "input.yaml");
  auto& inputs = engine.AddSystem<input::InputSystem>(std::move(map.map));
  auto& ui = engine.AddSystem<ui::UiSystem>(engine, &inputs.input());
  // Physics before navigation: the mesh is built from the colliders at each scene load.
  engine.AddSystem<PhysicsSystem>();
  NavCrowd::Settings crowd;
  crowd.maxAgents = LoadNavigationSettings(engine.options().gameDataDir).maxAgents;
  // A player's game builds navigation meshes behind the loading screen; a headless run builds
  // them in the frame that activates their scene, so that its frames repeat exactly.
  engine.AddSystem<NavMeshSystem>(NavMeshSettings{}, crowd).SetBuildsAhead(!engine.options().headless);
  engine.AddSystem<AnimationSystem>();
  engine.AddSystem<AudioSystem>(std::move(backends.audio));
  engine.AddSystem<RenderSystem>(std::move(backends.render));
  return {inputs.input(), ui};
}

}  // namespace sr::app
