/*
 * Reports touch steering by testing two motion sources per question for a nonzero component;
 * motion added from outside counts until it is zeroed again.
 */
#include "player/look_steering.h"

#include "platform/touch/touch_control.h"
#include "player/touchpad_simulation.h"

namespace sr::player {
namespace {

bool Moving(glm::vec2 v) { return v.x != 0.0f || v.y != 0.0f; }

}  // namespace

bool LookSteering::TouchpadMoving() {
  // Static, so both axis reads and later calls share one reference.
  static Ref<touch::TouchControl> pad;
  const glm::vec2 axes{touch::TouchControls::Axis(pad, "Touchpad0", "Mouse X"),
                       touch::TouchControls::Axis(pad, "Touchpad0", "Mouse Y")};
  return Moving(touchpad) || Moving(axes);
}

bool LookSteering::SmoothedMoving() {
  return Moving(smoothed) || Moving({TouchpadSimulation::MouseX, TouchpadSimulation::MouseY});
}

}  // namespace sr::player
