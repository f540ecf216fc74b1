#pragma once
// Fades of a value to a target over a duration: a sound's volume, an image's alpha, any float
// reached through a getter and a setter.
//
//   Fade(source, "volume", [&] { return source.volume(); }, [&](float v) { source.SetVolume(v); },
//        0.0f, 5.0f);                                   // to silence over 5 s of game time
//
// A fade belongs to an owner component and a property name. Starting another fade of the same
// owner and property replaces the running one, which stops where it is; Cancel() stops one
// without finishing it. A fade runs as a routine of its owner: it stops, unfinished, when the
// owner's object is deactivated or destroyed, so the getter and setter may safely refer to the
// owner. Starting a fade on an inactive object does nothing (and logs a warning).
//
// Timing: the value starts from what the getter reads when the fade starts, is written once at
// the start and then once a frame in the routine pass, and reaches the target exactly on the
// first frame at or after `duration` seconds of the chosen clock (game time by default, which
// stands still while the game is paused). The completion callback runs right after the last
// write, never for a replaced or cancelled fade. A duration of 0 or less sets the target at once.

#include "platform/engine/component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sr {

enum class TweenClock { GameTime, RealTime };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

float ApplyEase(Ease ease, float t);  ///< t in 0..1 to eased 0..1.

struct TweenOptions {
  TweenClock clock = TweenClock::GameTime;
  Ease ease = Ease::Linear;
  std::function<void()> onComplete;
};

// A handle to one fade. Copies name the same fade; a default handle names none.
class Tween {
 public:
  struct State;

  Tween() = default;
  explicit Tween(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool active() const;     ///< Still fading: not finished, replaced, cancelled or stopped with its owner.
  bool completed() const;  ///< Reached its target.
  void Cancel();           ///< Stops it where it is; nothing happens for a fade no longer active.

 private:
  std::shared_ptr<State> state_;
};

using FloatGetter = std::function<float()>;
using FloatSetter = std::function<void(float)>;

Tween Fade(Component& owner, std::string_view property, FloatGetter get, FloatSetter set, float to, float duration,
           TweenOptions options = {});

// The fade of that owner and property that is running, if any.
bool IsFading(const Component& owner, std::string_view property);
void CancelFade(const Component& owner, std::string_view property);

}  // namespace sr
