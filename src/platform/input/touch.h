#pragma once
// One finger on the screen, as a phone's touch API reports it.

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>

namespace sr::input {

// Began: first frame of the finger. Moved / Stationary: later frames, with or without a change
// of position since the last frame. Ended / Canceled: the frame the finger left (or the system
// took it); the touch is gone from the next frame on. A finger that goes down and up within one
// frame shows Began in that frame and Ended in the next, so neither edge is lost.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

std::string_view TouchPhaseName(TouchPhase phase);

struct Touch {
  // Small and reused, as phones number fingers: the lowest id that no other current touch has
  // (the first finger down is 0, a second one 1; once 0 lifts, the next finger is 0 again).
  int fingerId = 0;
  glm::vec2 position{0.0f};       ///< Screen pixels, origin bottom-left, y up.
  glm::vec2 deltaPosition{0.0f};  ///< Pixels moved since the last frame; 0 in the Began frame.
  TouchPhase phase = TouchPhase::Began;

  bool Active() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

}  // namespace sr::input
