/*
 * Assembles the engine that the player tests run in. InputSystem comes first because UiSystem
 * takes its Input, and the script is added as a source so that scripted frames reach both. The HUD
 * canvas is made on first use and becomes the parent of every touch control. TouchpadSimulation
 * holds static state, so it is frozen before and after each test.
 */
#include "player_fixture.h"

#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_system.h"
#include "player/touchpad_simulation.h"

namespace sr::testing {

PlayerTest::PlayerTest() {
  auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
  input = &inputs.input();
  input->AddSource(script);
  test->AddSystem<ui::UiSystem>(test.engine(), input);
  Resources& resources = test->resources();
  gm = test->CreateObject("GameManager").AddComponent<GameManager>([&](GameManager& m) {
    // A copy, so tests can switch options without changing the loaded resource; the other assets
    // are used as loaded.
    m.gss = std::make_shared<GlobalGameSetting>(*resources.Load<GlobalGameSetting>("Options"));
    m.levelDataAsset = resources.Load<LevelDataAsset>("LevelData");
    m.mainWeapons = resources.Load<WeaponsInventory>("MainWeapons");
    m.sideWeapons = resources.Load<WeaponsInventory>("SideWeapons");
  });
  player::TouchpadSimulation::Freeze();
}

PlayerTest::~PlayerTest() { player::TouchpadSimulation::Freeze(); }

GameObject& PlayerTest::Hud() {
  if (!hud) {
    hud = &test->CreateObject("HUD");
    hud->AddComponent<ui::Canvas>();
  }
  return *hud;
}

touch::TouchControl* PlayerTest::AddControl(const std::string& name, touch::ControlKind kind, glm::vec2 center,
                                           glm::vec2 size) {
  GameObject& object = test->CreateObject(name, &Hud().transform());
  object.AddComponent<ui::RectLayout>([&](ui::RectLayout& r) {
    // Anchoring both corners at the bottom-left makes anchoredPosition a plain pixel position on
    // the canvas.
    r.anchorMin = r.anchorMax = glm::vec2(0.0f);
    r.anchoredPosition = center;
    r.sizeDelta = size;
  });
  return object.AddComponent<touch::TouchControl>([&](touch::TouchControl& c) {
    c.controlName = name;
    c.kind = kind;
  });
}

player::FPInput* PlayerTest::AddPlayer() {
  playerObject = &test->CreateObject("Player");
  hub = playerObject->AddComponent<fps::PlayerEventHub>();
  auto* in = playerObject->AddComponent<player::FPInput>([](player::FPInput& p) {
    // One smoothing step and unit sensitivity pass mouse movement on without averaging or scaling.
    p.mouseLookSmoothSteps = 1;
    p.mouseLookSensitivity = {1, 1};
  });
  test.Step();
  return in;
}

}  // namespace sr::testing
