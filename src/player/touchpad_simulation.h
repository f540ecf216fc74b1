#pragma once
// TouchpadSimulation: finger drags on the right half of the screen become look deltas.
//
// Every frame the stored deltas ease toward the latest right-half finger motion and are damped
// by 0.25 × the touch sensitivity; then the touches of the frame pick the motion used next
// frame: a moving finger on the right half gives its motion, a resting one gives none, and the
// same finger crossing into the left half (or any left-half finger with the id last seen on the
// right, id 0 when none was) stops the look at once. Nothing happens while the game manager's
// freezeInput is set (a cleared level).

#include "platform/engine/component.h"
#include "platform/engine/object.h"

#include <glm/glm.hpp>

namespace sr::player {

class TouchpadSimulation final : public Component {
 public:
  static inline float MouseX = 0;
  static inline float MouseY = 0;
  static TouchpadSimulation* instance() { return instance_.get(); }

  glm::vec2 touchPos{0.0f};

  // Zeroes the look deltas (the level clear, with GameManager::freezeInput).
  static void Freeze();

  void Start() override;
  void Update() override;

 private:
  static inline Ref<TouchpadSimulation> instance_;
};

}  // namespace sr::player
