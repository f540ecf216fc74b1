#pragma once
// Whether the player is steering the view by touch, which keeps the aim assist from turning it.
// A value other than exactly 0 means steering:
//   TouchpadMoving  the "Mouse X" / "Mouse Y" axes of the "Touchpad0" touch pad this frame;
//   SmoothedMoving  the smoothed touch-look deltas of this frame (TouchpadSimulation).
// `touchpad` and `smoothed` add motion from outside the touch package (a scripted rig, the bot).

#include <glm/glm.hpp>

namespace sr::player {

struct LookSteering {
  static inline glm::vec2 touchpad{0.0f};
  static inline glm::vec2 smoothed{0.0f};

  static bool TouchpadMoving();
  static bool SmoothedMoving();
  static void Reset() { touchpad = smoothed = glm::vec2(0.0f); }
};

}  // namespace sr::player
