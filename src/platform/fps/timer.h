#pragma once
// Timers: call something after a delay, once or repeatedly, on game time (stretched by the time
// scale, stopped by a pause) or on real time. A timer tied to an owner component is dropped,
// uncalled, once the owner is gone or inactive when it comes due. Due timers run after the
// frame's routines, in the order they fall due.

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

#include <functional>
#include <memory>
#include <vector>

namespace sr::fps {

class TimerHandle {
 public:
  TimerHandle() = default;
  void Cancel() {
    if (auto s = state_.lock()) *s = false;
  }
  bool Active() const {
    auto s = state_.lock();
    return s && *s;
  }

 private:
  friend class Timers;
  explicit TimerHandle(std::weak_ptr<bool> state) : state_(std::move(state)) {}
  std::weak_ptr<bool> state_;
};

class Timers final : public EngineSystem {
 public:
  enum class Clock { Game, Real };

  // The timers of `engine`, added on first use.
  static Timers& Of(Engine& engine);

  // Calls `callback` after `delay` seconds, then `repeats - 1` more times every `interval`
  // seconds (repeats < 1: until cancelled).
  TimerHandle In(float delay, std::function<void()> callback, Ref<Component> owner = {}, Clock clock = Clock::Game,
                 int repeats = 1, float interval = 0);
  int PendingCount() const;

  void Animate(Engine& engine, float) override;

 private:
  struct Entry {
    float due;
    float interval;
    int remaining;  ///< < 1: forever.
    Clock clock;
    bool owned;
    Ref<Component> owner;
    std::function<void()> callback;
    std::shared_ptr<bool> live;
  };
  std::vector<Entry> entries_;
  Engine* engine_ = nullptr;
};

}  // namespace sr::fps
