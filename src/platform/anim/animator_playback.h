#pragma once
// The runtime state of one object's animation controller: parameter values, layer weights and,
// per layer, the playing state and the one fading out. Update(dt) advances the clips, takes
// transitions, writes curve-driven parameters and reports each clip event crossed.
//
// Time. A state's time is in seconds of its clip, unwrapped: it keeps counting past the clip's
// end (a looping clip's n-th pass starts at n × length), so normalized time 2.25 means a
// quarter into the third pass. A clip event at time e fires for every pass whose e falls in
// (previous time, new time] — or [entry time, new time] in the first update after a state is
// entered — so it fires exactly once per pass, however long the frame, and several times when
// one frame spans several passes.
//
// Transitions. Checked in the order: any-state list, then the current state's list; the first
// whose conditions all hold (and whose exit time is met) is taken. Checks happen at the start of
// each update, at each exit-time point the layer crosses during it, and when a cross-fade ends;
// a long frame can therefore walk through several states, each at the exact time it is due.
// While a cross-fade runs no transition is taken. An exit time below 1 on a looping state is met
// at that point of every pass (only at the moment it is crossed); any other exit time is met
// once the state's normalized time has reached it. A trigger is consumed by the transition that
// uses it: it stays visible to the other layers in the same update and is reset at its end.
//
// Curves. After the layers advance, each curve-driven float parameter is rebuilt from the
// parameter's default, overridden layer by layer (base first) by the curve value of the layer's
// clips, weighted by the layer weight; during a cross-fade the two clips blend, and a clip
// without that curve contributes the default. A parameter no playing clip animates goes back to
// its default. Values set by game code on such a parameter last until the next update.
//
// Events from a layer of weight 0 do not fire. A layer's fading-out state keeps firing its events
// until the fade ends. Events are reported after the update has finished, in time order, so a
// handler may set parameters or call Play; its changes apply from the next update.

#include "platform/anim/animator_controller.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace sr {

class AnimatorPlayback {
 public:
  using EventHandler = std::function<void(const ClipEvent& event)>;

  explicit AnimatorPlayback(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& controller() const { return *controller_; }

  // A disabled playback does not advance, fire events or write curves; its parameters can still
  // be read and written, and it resumes where it stopped.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Multiplier of every state's rate. [Limit: >= 0]
  float speed() const { return speed_; }
  void SetSpeed(float speed);

  void SetEventHandler(EventHandler handler) { handler_ = std::move(handler); }

  // --- parameters ----------------------------------------------------------------------------
  // By name (a missing name logs one warning per name and reads as 0 / false) or by the index
  // from ParameterId, resolved once. Float and int parameters accept either setter and getter
  // (an int written as a float is rounded to the nearest whole number); bool getters and setters
  // also address triggers. Any other type mismatch logs a warning and changes nothing.
  int ParameterId(std::string_view name) const { return controller_->FindParameter(name); }

  void SetFloat(std::string_view name, float value) { SetFloat(Resolve(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(Resolve(name)); }
  float GetFloat(int id) const;

  void SetInteger(std::string_view name, int value) { SetInteger(Resolve(name), value); }
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const { return GetInteger(Resolve(name)); }
  int GetInteger(int id) const;

  void SetBool(std::string_view name, bool value) { SetBool(Resolve(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(Resolve(name)); }
  bool GetBool(int id) const;

  void SetTrigger(std::string_view name) { SetTrigger(Resolve(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(Resolve(name)); }
  void ResetTrigger(int id);

  // --- layers and states ---------------------------------------------------------------------
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  // The base layer always weighs 1; other weights are clamped to 0..1.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // The state the layer plays (during a cross-fade: the one it is fading into).
  const std::string& CurrentStateName(int layer) const;
  // The current state's time in passes of its clip (see Time above).
  float NormalizedTime(int layer) const;
  // Seconds into the current state's clip, wrapped for a looping clip, held at the end otherwise.
  float ClipTime(int layer) const;
  bool IsInTransition(int layer) const;
  // The state fading out during a cross-fade; empty otherwise.
  const std::string& FadingStateName(int layer) const;

  // Jumps the layer to a state at once, without a fade, at a normalized time; its events at that
  // time fire in the next update. layer -1: the first layer that has a state of that name.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);

  // Advances by dt seconds of game time (negative counts as 0).
  void Update(float dt);

 private:
  struct StateRun {
    int state = 0;
    double time = 0.0;           ///< Seconds of clip time, unwrapped.
    bool inclusiveStart = true;  ///< Events at `time` itself fire in the next advance.
  };
  struct LayerRun {
    StateRun current;
    StateRun fading;
    bool isFading = false;
    double fadeElapsed = 0.0;   ///< Seconds.
    double fadeDuration = 0.0;  ///< Seconds.
    float weight = 1.0f;
  };
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct PendingEvent {
    const ClipEvent* event;
    double at;  ///< Seconds into this update, for ordering.
  };

  int Resolve(std::string_view name) const;
  const AnimatorParameter* Checked(int id, AnimatorParameterType wanted, bool numeric) const;
  const AnimationClip& ClipOf(int layer, const StateRun& run) const;
  double RateOf(int layer, const StateRun& run) const;

  void RunLayer(int layer, double frame);
  bool TryTransition(int layer, int crossing);
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void Take(int layer, const AnimatorTransition& transition);
  // Moves a run forward by `step` seconds of frame time, or to `exactEnd` clip time when given.
  void Advance(int layer, StateRun& run, double step, double frameTime, const double* exactEnd);
  void WriteCurves();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  std::vector<LayerRun> layers_;
  std::vector<bool> consumedInLayer_;  ///< Triggers used by the layer being updated.
  std::vector<bool> consumed_;         ///< Triggers used this update, reset at its end.
  std::vector<PendingEvent> pending_;
  EventHandler handler_;
  bool enabled_ = true;
  float speed_ = 1.0f;
  bool updating_ = false;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace sr
