#pragma once
// The player framework's global pause. Pausing stops game time (time scale 0) and remembers
// the scale it stopped; resuming puts that scale back.

#include "platform/engine/event.h"

namespace sr::fps {

class GlobalPause {
 public:
  static bool IsPaused();
  // Applies to the current engine's clock. Setting the state it already has does nothing.
  static void SetPaused(bool paused);
  // Raised with the new state after every change.
  static Event<bool>& changed();
  // Forgets the state without touching the clock (a new engine, a test).
  static void Reset();
};

}  // namespace sr::fps
