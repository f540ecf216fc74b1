#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed once a frame, after the
// Update pass, while their wait is over. A routine ends when it returns, when it is stopped by
// name, or when its object is deactivated or destroyed; disabling only its component does not
// stop it.
//
//   Routine Blink() {
//     while (true) {
//       light->enabled = !light->enabled;
//       co_await Seconds{0.5f};        // game time: stretches with the time scale
//     }
//   }
//   StartRoutine("Blink", Blink());

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace sr {

struct Time;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait { None, Frame, GameTime, RealTime, Condition, Child };

  struct promise_type {
    Wait wait = Wait::None;
    double wakeAt = 0;                ///< Seconds on the clock the wait uses.
    std::function<bool()> condition;  ///< For Wait::Condition.
    Handle child;                     ///< A nested routine this one waits for.
    int frame = 0;                    ///< Frame count when a frame wait began.

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Runs the routine up to its next wait whose time has come. Returns false once it has ended.
  bool Step(const Time& time);

  // Awaiting a routine runs it as a child: the parent goes on when the child has ended.
  bool await_ready() const noexcept { return done(); }
  void await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().wait = Wait::Child;
    parent.promise().child = std::exchange(handle_, {});
  }
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) DestroyChain(handle_);
    handle_ = {};
  }
  static void DestroyChain(Handle handle);

  Handle handle_;
};

// Points the awaiters at the engine's clocks; the engine calls it before it steps routines.
void SetRoutineClock(const Time* time);

// Wait until the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Wait for seconds of game time (stretches with the time scale; stands still at scale 0).
struct Seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Wait for seconds of real time, whatever the time scale.
struct RealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Wait until a condition holds, checked once a frame.
struct Until {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace sr
