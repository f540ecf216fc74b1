#pragma once
// What the aim assist reads to leave the view alone while the player steers it by touch. The
// touch look writes these every frame; a value other than exactly 0 means the player is steering.
//   touchpad   the "Mouse X" / "Mouse Y" axes of the "Touchpad0" touch pad this frame;
//   smoothed   the smoothed touch-look deltas of this frame.

#include <glm/glm.hpp>

namespace sr::player {

struct LookSteering {
  static inline glm::vec2 touchpad{0.0f};
  static inline glm::vec2 smoothed{0.0f};

  static bool TouchpadMoving() { return touchpad.x != 0.0f || touchpad.y != 0.0f; }
  static bool SmoothedMoving() { return smoothed.x != 0.0f || smoothed.y != 0.0f; }
  static void Reset() { touchpad = smoothed = glm::vec2(0.0f); }
};

}  // namespace sr::player
