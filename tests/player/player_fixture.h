#pragma once
// A headless engine with input, UI, a game manager on the shipped options and a player whose
// input pass is the game's, for the touch and HUD tests.

#include "core/game_manager.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/scripted_input_source.h"
#include "platform/touch/touch_control.h"
#include "player/fp_input.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace sr::testing {

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest();
  ~PlayerTest() override;

  // A root canvas "HUD" (1280 × 720, scale 1) for on-screen controls.
  GameObject& Hud();
  // A control of `kind` centred at `center` (screen pixels from the bottom-left), `size` wide.
  touch::TouchControl* AddControl(const std::string& name, touch::ControlKind kind, glm::vec2 center, glm::vec2 size);
  player::FPInput* AddPlayer();

  input::ScriptedInputSource script;
  TestEngine test;
  input::Input* input = nullptr;
  GameManager* gm = nullptr;
  GameObject* hud = nullptr;
  GameObject* playerObject = nullptr;
  fps::PlayerEventHub* hub = nullptr;
};

}  // namespace sr::testing
