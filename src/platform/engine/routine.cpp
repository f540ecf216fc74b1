#include "platform/engine/routine.h"

#include "platform/engine/time.h"

#include <vector>

namespace sr {
namespace {

// The clocks the awaiters read when they suspend. The engine points this at its Time before
// it steps routines or starts one.
const Time* current_time = nullptr;

const Time& Clock() {
  static const Time zero{};
  return current_time ? *current_time : zero;
}

bool Ready(Routine::promise_type& p, const Time& time) {
  switch (p.wait) {
    case Routine::Wait::None: return true;
    case Routine::Wait::Frame: return time.frameCount > p.frame;
    case Routine::Wait::GameTime: return time.timeAsDouble >= p.wakeAt;
    case Routine::Wait::RealTime: return time.unscaledTimeAsDouble >= p.wakeAt;
    case Routine::Wait::Condition: return p.condition();
    case Routine::Wait::Child: return false;
  }
  return true;
}

}  // namespace

void SetRoutineClock(const Time* time) { current_time = time; }

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::Wait::Frame;
  h.promise().frame = Clock().frameCount;
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::Wait::GameTime;
  h.promise().wakeAt = Clock().timeAsDouble + seconds;
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::Wait::RealTime;
  h.promise().wakeAt = Clock().unscaledTimeAsDouble + seconds;
}

void Until::await_suspend(Routine::Handle h) noexcept {
  h.promise().wait = Routine::Wait::Condition;
  h.promise().condition = std::move(condition);
}

void Routine::DestroyChain(Handle handle) {
  while (handle) {
    Handle child = std::exchange(handle.promise().child, {});
    handle.destroy();
    handle = child;
  }
}

bool Routine::Step(const Time& time) {
  if (!handle_) return false;
  auto& top = handle_.promise();
  if (top.wait != Wait::Child) {
    // The common case: no nested routine.
    if (!Ready(top, time)) return true;
    top.wait = Wait::None;
    top.condition = nullptr;
    handle_.resume();
    if (handle_.done()) return false;
    if (top.wait != Wait::Child) return true;
  }
  // A parent waits on its innermost child; when a child ends the parent resumes at once.
  std::vector<Handle> chain{handle_};
  while (chain.back().promise().wait == Wait::Child && chain.back().promise().child) {
    chain.push_back(chain.back().promise().child);
  }
  while (!chain.empty()) {
    Handle current = chain.back();
    auto& promise = current.promise();
    if (!Ready(promise, time)) return true;
    promise.wait = Wait::None;
    promise.condition = nullptr;
    current.resume();
    if (!current.done()) {
      // It may have started waiting on a new child, which runs now up to its first wait.
      if (promise.wait == Wait::Child && promise.child) {
        chain.push_back(promise.child);
        continue;
      }
      return true;
    }
    chain.pop_back();
    if (chain.empty()) return false;
    Handle parent = chain.back();
    parent.promise().child.destroy();
    parent.promise().child = {};
    parent.promise().wait = Wait::None;
  }
  return false;
}

}  // namespace sr
