/*
 * Keeps delayed calls in one list and runs those that have come due once per Animate. In adds an
 * entry and returns a handle sharing its live flag; cancelling clears the flag, and Animate skips
 * and then erases such entries. Timers must come from Of, which sets the engine pointer that In
 * reads the clock through.
 */
#include "platform/fps/timer.h"

#include <algorithm>

namespace sr::fps {

Timers& Timers::Of(Engine& engine) {
  if (Timers* timers = engine.GetSystem<Timers>()) return *timers;
  Timers& timers = engine.AddSystem<Timers>();
  timers.engine_ = &engine;
  return timers;
}

TimerHandle Timers::In(float delay, std::function<void()> callback, Ref<Component> owner, Clock clock, int repeats,
                       float interval) {
  const Time& t = engine_->time();
  const float now = clock == Clock::Game ? t.time : t.unscaledTime;
  auto live = std::make_shared<bool>(true);
  // Remembered apart from the reference, so an owner that has since gone can be told from a timer
  // that never had one.
  const bool owned = static_cast<bool>(owner);
  entries_.push_back({now + std::max(0.0f, delay), std::max(0.0f, interval), repeats, clock, owned, owner,
                      std::move(callback), live});
  return TimerHandle(live);
}

int Timers::PendingCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return *e.live; }));
}

void Timers::Animate(Engine& engine, float) {
  const Time& t = engine.time();
  // Callbacks may add timers: run over the entries present now, by index.
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (*e.live && e.due <= (e.clock == Clock::Game ? t.time : t.unscaledTime)) due.push_back(i);
  }
  std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) { return entries_[a].due < entries_[b].due; });
  for (std::size_t i : due) {
    if (!*entries_[i].live) continue;
    if (entries_[i].owned) {
      Component* owner = entries_[i].owner.get();
      if (!owner || !owner->isActiveAndEnabled()) {
        *entries_[i].live = false;
        continue;
      }
    }
    std::function<void()> callback = entries_[i].callback;  // the vector may grow while it runs
    Entry& e = entries_[i];
    // Rescheduled before the call, so the callback can cancel its own repeats.
    if (e.remaining == 1) {
      *e.live = false;
    } else {
      if (e.remaining > 1) --e.remaining;
      // Counted from the due time, not from now, so lateness does not add up: due 2.0, interval
      // 0.5, run at 2.03, next 2.5.
      e.due += std::max(e.interval, 1e-4f);
    }
    callback();
  }
  std::erase_if(entries_, [](const Entry& e) { return !*e.live; });
}

}  // namespace sr::fps
