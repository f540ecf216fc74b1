#pragma once
// The player framework's global pause. Pausing stops game time (time scale 0) and remembers
// the scale it stopped; resuming puts that scale back. The state belongs to an engine: the
// static calls act on the current engine, and a new engine starts unpaused.

#include "platform/engine/event.h"

namespace sr {
class Engine;
}

namespace sr::fps {

class GlobalPause {
 public:
  static GlobalPause& Of(Engine& engine);

  bool paused() const { return paused_; }
  // Setting the state it already has does nothing.
  void Set(bool paused);
  // While paused: the time scale the resume puts back (a slow motion that ends during a pause
  // asks for 1). Not paused: sets the time scale itself.
  void SetScaleAfterPause(float scale);
  // The engine frame (Time::frameCount) of the last resume; -1 before any.
  int resumedAt() const { return resumedAt_; }
  // Raised with the new state after every change.
  Event<bool>& onChanged() { return changed_; }

  // The current engine's pause (not paused when there is no engine).
  static bool IsPaused();
  static void SetPaused(bool paused);
  static Event<bool>& changed();

 private:
  Engine* engine_ = nullptr;
  bool paused_ = false;
  float scaleBefore_ = 1;  ///< The time scale when the pause began.
  int resumedAt_ = -1;
  Event<bool> changed_;
};

}  // namespace sr::fps
