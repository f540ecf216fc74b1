#include "platform/tween/tween.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

#include <fmt/format.h>

#include <map>
#include <utility>

namespace sr {

struct Tween::State {
  bool running = true;
  bool completed = false;
  bool cancelled = false;
  HandleTable::Id owner{};
  std::string property;
};

namespace {

using Key = std::pair<std::uint64_t, std::string>;

Key KeyOf(HandleTable::Id owner, std::string_view property) {
  return {(static_cast<std::uint64_t>(owner.slot) << 32) | owner.generation, std::string(property)};
}

// The running fade of each owner and property. Main thread only, like the routines.
std::map<Key, std::weak_ptr<Tween::State>, std::less<>>& Running() {
  static std::map<Key, std::weak_ptr<Tween::State>, std::less<>> running;
  return running;
}

void Finish(Tween::State& state) {
  state.running = false;
  auto& running = Running();
  auto it = running.find(KeyOf(state.owner, state.property));
  if (it != running.end() && it->second.lock().get() == &state) running.erase(it);
}

// Marks the fade finished however its routine ends: done, replaced, or destroyed with its owner.
struct FinishOnExit {
  std::shared_ptr<Tween::State> state;
  ~FinishOnExit() { Finish(*state); }
};

float Now(const Time& time, TweenClock clock) { return clock == TweenClock::GameTime ? time.time : time.unscaledTime; }

// Frame times summed in floats fall a hair short of whole seconds; this close counts as there.
constexpr float kArrival = 1e-4f;

Routine RunFade(std::shared_ptr<Tween::State> state, const Time& time, FloatSetter set, float from, float to,
                float duration, TweenOptions options) {
  FinishOnExit guard{state};
  const float start = Now(time, options.clock);
  while (true) {
    if (state->cancelled) co_return;
    const float elapsed = Now(time, options.clock) - start;
    const float t = elapsed + kArrival >= duration ? 1.0f : elapsed / duration;
    set(math::LerpUnclamped(from, to, ApplyEase(options.ease, t)));
    if (t >= 1.0f) break;
    co_await NextFrame{};
  }
  state->completed = true;
  Finish(*state);
  // After Finish, so a callback may start the next fade of the same property.
  if (options.onComplete) options.onComplete();
}

}  // namespace

float ApplyEase(Ease ease, float t) {
  t = math::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
  }
  return t;
}

bool Tween::active() const { return state_ && state_->running && !state_->cancelled; }
bool Tween::completed() const { return state_ && state_->completed; }

void Tween::Cancel() {
  if (!active()) return;
  state_->cancelled = true;
  Finish(*state_);
}

Tween Fade(Component& owner, std::string_view property, FloatGetter get, FloatSetter set, float to, float duration,
           TweenOptions options) {
  CancelFade(owner, property);
  auto state = std::make_shared<Tween::State>();
  state->owner = owner.handle();
  state->property = std::string(property);
  const float from = get ? get() : to;

  if (!(duration > 0.0f)) {
    set(to);
    state->completed = true;
    state->running = false;
    if (options.onComplete) options.onComplete();
    return Tween(state);
  }
  Running()[KeyOf(state->owner, property)] = state;
  static std::uint64_t serial = 0;
  // Each fade has a routine name of its own: a replaced one ends itself at its next step,
  // so no routine is ever stopped from inside another's step.
  std::string name = fmt::format("tween:{}#{}", property, ++serial);
  owner.StartRoutine(name, RunFade(state, owner.engine().time(), std::move(set), from, to, duration, std::move(options)));
  // An inactive owner refuses the routine before its body ever ran.
  if (!owner.IsRunning(name) && state->running) Finish(*state);
  return Tween(state);
}

bool IsFading(const Component& owner, std::string_view property) {
  auto& running = Running();
  auto it = running.find(KeyOf(owner.handle(), property));
  return it != running.end() && !it->second.expired();
}

void CancelFade(const Component& owner, std::string_view property) {
  auto& running = Running();
  auto it = running.find(KeyOf(owner.handle(), property));
  if (it == running.end()) return;
  if (auto state = it->second.lock()) state->cancelled = true;
  running.erase(it);
}

}  // namespace sr
