/*
 * Freezes an engine's time scale while paused and restores it on resume, then tells the listeners.
 * The static calls forward to the current engine's instance.
 */
#include "platform/fps/global_pause.h"

#include "platform/engine/engine.h"

namespace sr::fps {

GlobalPause& GlobalPause::Of(Engine& engine) {
  GlobalPause& pause = engine.Service<GlobalPause>();
  // Set on every access, because Set needs the engine to reach its time.
  pause.engine_ = &engine;
  return pause;
}

void GlobalPause::Set(bool paused) {
  // A repeated pause would otherwise store the stopped scale 0 as the one to restore.
  if (paused_ == paused) return;
  paused_ = paused;
  if (engine_) {
    Time& time = engine_->time();
    if (paused) {
      scaleBefore_ = time.timeScale;
      time.timeScale = 0;
    } else {
      time.timeScale = scaleBefore_ > 0 ? scaleBefore_ : 1;
      resumedAt_ = time.frameCount;
    }
  }
  changed_.Raise(paused);
}

void GlobalPause::SetScaleAfterPause(float scale) {
  if (paused_) {
    scaleBefore_ = scale;
  } else if (engine_) {
    engine_->time().timeScale = scale;
  }
}

bool GlobalPause::IsPaused() { return Engine::HasCurrent() && Of(Engine::Current()).paused(); }

void GlobalPause::SetPaused(bool paused) {
  if (Engine::HasCurrent()) Of(Engine::Current()).Set(paused);
}

Event<bool>& GlobalPause::changed() {
  static Event<bool> none;  // no engine: nothing is ever raised on it
  return Engine::HasCurrent() ? Of(Engine::Current()).onChanged() : none;
}

}  // namespace sr::fps
