#include "platform/fps/global_pause.h"

#include "platform/engine/engine.h"

namespace sr::fps {
namespace {

struct PauseState {
  bool paused = false;
  float scaleBefore = 1;  ///< The time scale when the pause began.
  Event<bool> changed;
};

PauseState& State() {
  static PauseState state;
  return state;
}

}  // namespace

bool GlobalPause::IsPaused() { return State().paused; }

void GlobalPause::SetPaused(bool paused) {
  PauseState& state = State();
  if (state.paused == paused) return;
  state.paused = paused;
  if (Engine::HasCurrent()) {
    Time& time = Engine::Current().time();
    if (paused) {
      state.scaleBefore = time.timeScale;
      time.timeScale = 0;
    } else {
      time.timeScale = state.scaleBefore > 0 ? state.scaleBefore : 1;
    }
  }
  state.changed.Raise(paused);
}

Event<bool>& GlobalPause::changed() { return State().changed; }

void GlobalPause::Reset() {
  State().paused = false;
  State().scaleBefore = 1;
}

}  // namespace sr::fps
