#pragma once
// Where `Input` gets its events from. `Input::BeginFrame` polls each attached source once, in
// the order they were attached, and applies their events in the order each source reports them.

#include "platform/input/input_event.h"

#include <glm/vec2.hpp>

#include <vector>

namespace sr::input {

struct PollContext {
  int frame = 0;               ///< The frame about to start: 0 for the first `BeginFrame`.
  glm::ivec2 screenSize{0};    ///< Window size in pixels, for sources that work in pixels.
};

class InputSource {
 public:
  virtual ~InputSource() = default;

  // Appends every event since the previous poll to `out`, oldest first. The SDL source drains
  // SDL_PollEvent here (the application handles quit and window events before or after).
  virtual void Poll(const PollContext& context, std::vector<InputEvent>& out) = 0;
};

}  // namespace sr::input
