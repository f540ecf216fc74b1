/*
 * Each unfrozen frame turns the stored finger motion into a damped look delta and publishes it
 * through the static MouseX, MouseY and LookSteering::smoothed. Touches are read last, so a drag
 * reaches those values one frame later.
 */
#include "player/touchpad_simulation.h"

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/input/input_system.h"
#include "player/look_steering.h"

#include <algorithm>

namespace sr::player {

// touchPos keeps its value, so freezeInput must be set as well or the next Update eases back
// toward the old motion.
void TouchpadSimulation::Freeze() {
  MouseX = 0;
  MouseY = 0;
  LookSteering::smoothed = glm::vec2(0.0f);
}

void TouchpadSimulation::Start() {
  touchPos = glm::vec2(0.0f);
  if (GameManager* gm = GameManager::Instance()) gm->freezeInput = false;
  instance_ = this;
}

void TouchpadSimulation::Update() {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->freezeInput) return;
  const float sensitivity = gm && gm->gss ? gm->gss->sensitivity : 0.0f;
  // A 0.05 s frame gives k = 0.4. From 0.125 s up the clamp holds k at 1, which prevents
  // overshoot.
  const float k = std::clamp(time().deltaTime * 8.0f, 0.0f, 1.0f);
  MouseX = (MouseX + (touchPos.x - MouseX) * k) * 0.25f * sensitivity;
  MouseY = (MouseY + (touchPos.y - MouseY) * k) * 0.25f * sensitivity;
  LookSteering::smoothed = {MouseX, MouseY};

  const input::Input* in = input::InputSystem::Of(engine());
  if (!in) return;
  const float half = static_cast<float>(in->ScreenSize().x / 2);
  int f = 0;
  for (const input::Touch& touch : in->Touches()) {
    if (touch.position.x > half) {
      f = touch.fingerId;
      touchPos = touch.phase == input::TouchPhase::Moved ? touch.deltaPosition : glm::vec2(0.0f);
    } else if (touch.fingerId == f) {
      touchPos = glm::vec2(0.0f);
    }
  }
}

SR_COMPONENT(TouchpadSimulation, Component) {
  type.Field("touchPos", &TouchpadSimulation::touchPos);
}

}  // namespace sr::player
