/*
 * Plays an animator controller for one object, turning elapsed time and parameter values into
 * state changes, event calls and curve values. Update runs the layers in order: each takes the
 * transitions that are due, steps its clip time from stop to stop and queues the events it passes.
 * Consumed triggers are cleared and curves written only after the last layer, so all layers decide
 * on the same parameter values. Queued events are then sorted by their moment in the frame and
 * handed to the handler. Clip times are kept unwrapped, so they count whole passes of a looping
 * clip.
 */
#include "platform/anim/animator_playback.h"

#include "platform/engine/log.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <optional>

namespace sr {
namespace {

// A layer stops at most this many times in one update (exit-time points, fade ends); only a
// controller of near-zero-length clips chained by exit times would reach it.
constexpr int kMaxStopsPerLayer = 64;
// Bounds the work a single absurdly long frame can cause over a short looping clip.
constexpr size_t kMaxEventsPerUpdate = 10000;

// The clip time of exit-time point k of a transition: one expression, so that the point a layer
// stops at compares equal when the transition is checked there.
double ExitPoint(float exitTime, float length, double pass) {
  // With exit time 0.9 and a 2 s clip, pass 0 gives 1.8 s and pass 1 gives 3.8 s.
  return (pass + static_cast<double>(exitTime)) * static_cast<double>(length);
}

double EventPoint(float time, float length, double pass) {
  return static_cast<double>(time) + pass * static_cast<double>(length);
}

// Folds unwrapped run time into the clip for curve lookup: 2.5 s in a 1.2 s clip reads at 0.1 s
// when looping and holds at 1.2 s otherwise.
float WrappedClipTime(const AnimationClip& clip, double time) {
  if (clip.loop) return static_cast<float>(std::fmod(time, static_cast<double>(clip.length)));
  return static_cast<float>(std::min(time, static_cast<double>(clip.length)));
}

// On a looping clip, an exit time of 1 or more is a single threshold in total play time: 2.5 means
// two and a half passes after the clip's start.
bool RepeatsEachPass(const AnimationClip& clip, float exitTime) { return clip.loop && exitTime < 1.0f; }

// The next exit-time point at or after the run's time (at it only if events there have not been
// passed yet), or none when the point lies behind a non-repeating transition.
std::optional<double> NextExitPoint(const AnimationClip& clip, float exitTime, double time, bool inclusive) {
  if (RepeatsEachPass(clip, exitTime)) {
    // Starts at the last pass whose point is not after the time, then steps forward. For a 2 s
    // clip, exit time 0.5 and time 3.2, pass 1 gives 3.0, which is behind, so pass 2 gives 5.0.
    double pass = std::max(0.0, std::floor(time / clip.length - exitTime));
    double point = ExitPoint(exitTime, clip.length, pass);
    while (point < time || (point == time && !inclusive)) {
      pass += 1.0;
      point = ExitPoint(exitTime, clip.length, pass);
    }
    return point;
  }
  const double point = ExitPoint(exitTime, clip.length, 0.0);
  if (point > time || (point == time && inclusive)) return point;
  return std::nullopt;
}

// The name getters return references, so their empty result needs storage that outlives the call.
const std::string kEmpty;

}  // namespace

// Requires a non-null controller. The value and trigger lists get one entry per parameter here and
// keep that size, so a parameter id indexes them directly.
AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  assert(controller_);
  for (const AnimatorParameter& parameter : controller_->parameters()) {
    Value value;
    value.f = parameter.defaultFloat;
    value.i = parameter.defaultInt;
    value.b = parameter.type == AnimatorParameterType::Bool && parameter.defaultBool;
    values_.push_back(value);
  }
  consumedInLayer_.assign(values_.size(), false);
  consumed_.assign(values_.size(), false);
  for (const AnimatorLayer& layer : controller_->layers()) {
    LayerRun run;
    run.current.state = layer.defaultState;
    run.weight = layer.weight;
    layers_.push_back(run);
  }
}

// Scales the dt of later updates. Negative speeds become 0, which holds the clips still, and
// non-finite ones leave the old speed in place.
void AnimatorPlayback::SetSpeed(float speed) {
  if (std::isfinite(speed)) speed_ = std::max(0.0f, speed);
}

// --- parameters -----------------------------------------------------------------------------

int AnimatorPlayback::Resolve(std::string_view name) const {
  const int id = controller_->FindParameter(name);
  // The insert succeeds only the first time a name is seen, so a lookup repeated every frame logs
  // one warning.
  if (id < 0 && warned_.insert("missing:" + std::string(name)).second) {
    log::Warning("Animator '{}': no parameter named '{}'", controller_->name(), name);
  }
  return id;
}

// Gives the parameter if the caller's kind of access fits its type, otherwise null after one
// warning per parameter and wanted type. Numeric access accepts float and int alike. Bool access
// also accepts triggers, but trigger access rejects plain bools.
const AnimatorParameter* AnimatorPlayback::Checked(int id, AnimatorParameterType wanted, bool numeric) const {
  if (id < 0) return nullptr;  // already reported by Resolve
  assert(static_cast<size_t>(id) < values_.size());
  const AnimatorParameter& parameter = controller_->parameters()[id];
  const bool isNumeric = parameter.type == AnimatorParameterType::Float || parameter.type == AnimatorParameterType::Int;
  const bool isBoolish = parameter.type == AnimatorParameterType::Bool || parameter.type == AnimatorParameterType::Trigger;
  bool ok = false;
  if (numeric) {
    ok = isNumeric;
  } else if (wanted == AnimatorParameterType::Trigger) {
    ok = parameter.type == AnimatorParameterType::Trigger;
  } else {
    ok = isBoolish;
  }
  if (!ok) {
    if (warned_.insert("type:" + parameter.name + ":" + std::string(ToString(wanted))).second) {
      log::Warning("Animator '{}': parameter '{}' is a {}, not a {}", controller_->name(), parameter.name,
                   ToString(parameter.type), ToString(wanted));
    }
    return nullptr;
  }
  return &parameter;
}

namespace {
int RoundToInt(float value) {
  if (!std::isfinite(value)) return 0;
  // INT_MAX rounds up to 2^31 as a float, which an int cannot hold; 128 less is the nearest float
  // below it. Without this the conversion could overflow.
  const float clamped = std::clamp(value, static_cast<float>(INT_MIN), static_cast<float>(INT_MAX) - 128.0f);
  return static_cast<int>(std::lround(clamped));
}
}  // namespace

// An int parameter takes the value rounded, halves away from zero: 2.5 is stored as 3. A parameter
// written by a clip curve is overwritten by the next update.
void AnimatorPlayback::SetFloat(int id, float value) {
  const AnimatorParameter* parameter = Checked(id, AnimatorParameterType::Float, true);
  if (!parameter) return;
  if (parameter->type == AnimatorParameterType::Float) {
    values_[id].f = value;
  } else {
    values_[id].i = RoundToInt(value);
  }
}

float AnimatorPlayback::GetFloat(int id) const {
  const AnimatorParameter* parameter = Checked(id, AnimatorParameterType::Float, true);
  if (!parameter) return 0.0f;
  return parameter->type == AnimatorParameterType::Float ? values_[id].f : static_cast<float>(values_[id].i);
}

void AnimatorPlayback::SetInteger(int id, int value) {
  const AnimatorParameter* parameter = Checked(id, AnimatorParameterType::Int, true);
  if (!parameter) return;
  if (parameter->type == AnimatorParameterType::Int) {
    values_[id].i = value;
  } else {
    values_[id].f = static_cast<float>(value);
  }
}

int AnimatorPlayback::GetInteger(int id) const {
  const AnimatorParameter* parameter = Checked(id, AnimatorParameterType::Int, true);
  if (!parameter) return 0;
  return parameter->type == AnimatorParameterType::Int ? values_[id].i : RoundToInt(values_[id].f);
}

void AnimatorPlayback::SetBool(int id, bool value) {
  if (Checked(id, AnimatorParameterType::Bool, false)) values_[id].b = value;
}

bool AnimatorPlayback::GetBool(int id) const {
  return Checked(id, AnimatorParameterType::Bool, false) && values_[id].b;
}

void AnimatorPlayback::SetTrigger(int id) {
  if (Checked(id, AnimatorParameterType::Trigger, false)) values_[id].b = true;
}

void AnimatorPlayback::ResetTrigger(int id) {
  if (Checked(id, AnimatorParameterType::Trigger, false)) values_[id].b = false;
}

// --- layers and states ----------------------------------------------------------------------

float AnimatorPlayback::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0.0f;
  return layer == 0 ? 1.0f : layers_[layer].weight;
}

// The base layer's weight is fixed, so setting it does nothing, as does a non-finite weight. A
// layer number out of range is reported once.
void AnimatorPlayback::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= LayerCount()) {
    if (warned_.insert("layer:" + std::to_string(layer)).second) {
      log::Warning("Animator '{}': no layer {} (it has {})", controller_->name(), layer, LayerCount());
    }
    return;
  }
  if (layer == 0 || !std::isfinite(weight)) return;
  layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// The layer and the run's state must be valid indices; the public getters check the layer before
// coming here.
const AnimationClip& AnimatorPlayback::ClipOf(int layer, const StateRun& run) const {
  const AnimatorState& state = controller_->layers()[layer].states[run.state];
  return controller_->clips()[state.clip];
}

double AnimatorPlayback::RateOf(int layer, const StateRun& run) const {
  return controller_->layers()[layer].states[run.state].speed;
}

const std::string& AnimatorPlayback::CurrentStateName(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return kEmpty;
  return controller_->layers()[layer].states[layers_[layer].current.state].name;
}

const std::string& AnimatorPlayback::FadingStateName(int layer) const {
  if (layer < 0 || layer >= LayerCount() || !layers_[layer].isFading) return kEmpty;
  return controller_->layers()[layer].states[layers_[layer].fading.state].name;
}

// Not wrapped: two and a half passes of a looping clip give 2.5, and a clip that does not loop
// also goes past 1. During a cross-fade this is the destination state's time.
float AnimatorPlayback::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0.0f;
  const StateRun& run = layers_[layer].current;
  return static_cast<float>(run.time / ClipOf(layer, run).length);
}

float AnimatorPlayback::ClipTime(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0.0f;
  const StateRun& run = layers_[layer].current;
  return WrappedClipTime(ClipOf(layer, run), run.time);
}

bool AnimatorPlayback::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[layer].isFading;
}

// Jumps to a state at once, dropping any cross-fade. Layer -1 searches the layers in order and
// uses the first that has the state; an unknown state or layer logs a warning and changes nothing.
void AnimatorPlayback::Play(std::string_view stateName, int layer, float normalizedTime) {
  int state = -1;
  if (layer == -1) {
    for (int i = 0; i < LayerCount() && state < 0; ++i) {
      state = controller_->layers()[i].FindState(stateName);
      if (state >= 0) layer = i;
    }
  } else if (layer >= 0 && layer < LayerCount()) {
    state = controller_->layers()[layer].FindState(stateName);
  }
  if (state < 0) {
    log::Warning("Animator '{}': no state named '{}' to play", controller_->name(), stateName);
    return;
  }
  LayerRun& run = layers_[layer];
  run.isFading = false;
  run.current.state = state;
  const float start = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
  run.current.time = static_cast<double>(start) * ClipOf(layer, run.current).length;
  // Lets an event lying exactly on the start time fire in the next update; otherwise an event at 0
  // would be skipped on the first pass.
  run.current.inclusiveStart = true;
}

// --- update ---------------------------------------------------------------------------------

void AnimatorPlayback::Update(float dt) {
  // The flag blocks nested updates while layers run. It is lowered before dispatch, so a handler
  // may call Update itself.
  if (!enabled_ || updating_) return;
  updating_ = true;
  // A zero, negative or non-finite dt still runs the layers with a frame of 0, so transitions are
  // checked and events on a fresh start time fire.
  const double frame = (dt > 0.0f && std::isfinite(dt)) ? static_cast<double>(dt) * speed_ : 0.0;
  pending_.clear();
  std::fill(consumed_.begin(), consumed_.end(), false);
  for (int layer = 0; layer < LayerCount(); ++layer) RunLayer(layer, frame);
  // Cleared only now, so that one trigger can drive a transition in each layer during the same
  // update.
  for (size_t p = 0; p < consumed_.size(); ++p) {
    if (consumed_[p]) values_[p].b = false;
  }
  // Runs after the transitions, so conditions on a curve parameter see the value from before this
  // update.
  WriteCurves();
  updating_ = false;

  if (!handler_ || pending_.empty()) return;
  // Events are queued layer by layer and clip event by clip event, so they are not in time order
  // yet. The stable sort keeps that queue order for equal moments.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const PendingEvent& a, const PendingEvent& b) { return a.at < b.at; });
  // The handler may change this playback (or, through its owner, the handler itself); keep what
  // the dispatch reads alive and separate from the next update's list.
  const auto controller = controller_;
  const auto handler = handler_;
  const auto events = std::move(pending_);
  pending_ = {};
  for (const PendingEvent& pending : events) handler(*pending.event);
}

// Splits the frame at exit points and fade ends, so that leftover time goes to the new state. With
// a 0.5 s frame and an exit point 0.2 s away, the old state gets 0.2 s and the destination 0.3 s.
// Time still left after the last allowed stop is dropped.
void AnimatorPlayback::RunLayer(int layer, double frame) {
  LayerRun& run = layers_[layer];
  std::fill(consumedInLayer_.begin(), consumedInLayer_.end(), false);
  TryTransition(layer, -1);
  double remaining = frame;
  double at = 0.0;
  for (int stop = 0; stop < kMaxStopsPerLayer; ++stop) {
    double step = remaining;
    int crossing = -1;
    double crossingEnd = 0.0;
    if (run.isFading) {
      // No transition is taken during a fade, so the only stop to look for is its end.
      step = std::min(step, std::max(0.0, run.fadeDuration - run.fadeElapsed));
    } else {
      const AnimatorState& state = controller_->layers()[layer].states[run.current.state];
      const AnimationClip& clip = controller_->clips()[state.clip];
      // A state at speed 0 reaches no exit point, and the speed is the divisor below.
      for (size_t i = 0; i < state.transitions.size() && state.speed > 0.0f; ++i) {
        const AnimatorTransition& transition = state.transitions[i];
        if (!transition.exitTime || !ConditionsHold(transition)) continue;
        const auto point = NextExitPoint(clip, *transition.exitTime, run.current.time, run.current.inclusiveStart);
        if (!point) continue;
        const double need = std::max(0.0, (*point - run.current.time) / state.speed);
        // Ties go to the transition listed first.
        if (crossing < 0 ? need <= step : need < step) {
          step = need;
          crossing = static_cast<int>(i);
          crossingEnd = *point;
        }
      }
    }
    if (run.isFading) {
      Advance(layer, run.fading, step, at, nullptr);
      run.fadeElapsed += step;
    }
    // Hands over the exact exit point, because adding step times rate could round to just short of
    // it and the exit check would then fail.
    Advance(layer, run.current, step, at, crossing >= 0 ? &crossingEnd : nullptr);
    at += step;
    remaining -= step;
    if (crossing >= 0) {
      TryTransition(layer, crossing);
    } else if (run.isFading && run.fadeElapsed >= run.fadeDuration) {
      run.isFading = false;
      // Transitions were held back during the fade, so those whose conditions already hold are
      // tried before more time passes.
      TryTransition(layer, -1);
    }
    if (remaining <= 0.0) break;
  }
}

// Takes the first transition that passes, any-state ones before the state's own. `crossing` is the
// index of the transition whose exit point was just reached, or -1 at other checks.
bool AnimatorPlayback::TryTransition(int layer, int crossing) {
  LayerRun& run = layers_[layer];
  if (run.isFading) return false;
  const AnimatorLayer& definition = controller_->layers()[layer];
  for (const AnimatorTransition& transition : definition.anyState) {
    if (transition.destination == run.current.state && !transition.toSelf) continue;
    if (ConditionsHold(transition)) {
      Take(layer, transition);
      return true;
    }
  }
  const AnimatorState& state = definition.states[run.current.state];
  const AnimationClip& clip = controller_->clips()[state.clip];
  for (size_t i = 0; i < state.transitions.size(); ++i) {
    const AnimatorTransition& transition = state.transitions[i];
    if (transition.exitTime) {
      // A repeating exit time counts only at the stop itself: with 0.9, a condition that turns
      // true at 0.95 waits until 1.9. A non-repeating one stays met once passed.
      const bool met = RepeatsEachPass(clip, *transition.exitTime)
                           ? static_cast<int>(i) == crossing
                           : run.current.time >= ExitPoint(*transition.exitTime, clip.length, 0.0);
      if (!met) continue;
    }
    if (ConditionsHold(transition)) {
      Take(layer, transition);
      return true;
    }
  }
  return false;
}

// An empty condition list holds, so such a transition depends on its exit time alone, or passes at
// once without one.
bool AnimatorPlayback::ConditionsHold(const AnimatorTransition& transition) const {
  for (const TransitionCondition& condition : transition.conditions) {
    const Value& value = values_[condition.parameter];
    const AnimatorParameterType type = controller_->parameters()[condition.parameter].type;
    const float number = type == AnimatorParameterType::Float ? value.f : static_cast<float>(value.i);
    bool holds = false;
    switch (condition.mode) {
      case ConditionMode::Greater: holds = number > condition.threshold; break;
      case ConditionMode::Less: holds = number < condition.threshold; break;
      case ConditionMode::Equals: holds = number == condition.threshold; break;
      case ConditionMode::NotEqual: holds = number != condition.threshold; break;
      case ConditionMode::If:
        // A trigger already used by this layer no longer counts, which keeps one trigger from
        // driving two transitions in a row. Its value stays set for the layers still to run.
        holds = value.b && !(type == AnimatorParameterType::Trigger && consumedInLayer_[condition.parameter]);
        break;
      case ConditionMode::IfNot: holds = !value.b; break;
    }
    if (!holds) return false;
  }
  return true;
}

void AnimatorPlayback::Take(int layer, const AnimatorTransition& transition) {
  for (const TransitionCondition& condition : transition.conditions) {
    if (controller_->parameters()[condition.parameter].type == AnimatorParameterType::Trigger) {
      consumedInLayer_[condition.parameter] = true;
      consumed_[condition.parameter] = true;
    }
  }
  LayerRun& run = layers_[layer];
  if (transition.duration > 0.0f) {
    // Must be copied before the current state is overwritten. The source keeps its time and goes
    // on playing and firing events until the fade ends.
    run.fading = run.current;
    run.isFading = true;
    run.fadeElapsed = 0.0;
    run.fadeDuration = transition.duration;
  }
  run.current.state = transition.destination;
  // The offset is a fraction of the destination's clip, so the state has to be set first: 0.5 of a
  // 1.2 s clip starts at 0.6 s.
  run.current.time = static_cast<double>(transition.offset) * ClipOf(layer, run.current).length;
  run.current.inclusiveStart = true;
}

// Moves one run forward by `step` frame seconds and queues the events it passes. `frameTime` is
// where the step begins within the frame.
void AnimatorPlayback::Advance(int layer, StateRun& run, double step, double frameTime, const double* exactEnd) {
  const AnimationClip& clip = ClipOf(layer, run);
  const double rate = RateOf(layer, run);
  const double t0 = run.time;
  const double t1 = std::max(t0, exactEnd ? *exactEnd : t0 + step * rate);
  const bool inclusive = run.inclusiveStart;
  run.time = t1;
  run.inclusiveStart = false;
  // Time has already moved on, so a layer of zero weight keeps playing silently and stays in step
  // for when its weight is raised.
  if (clip.events.empty() || (layer > 0 && layers_[layer].weight <= 0.0f)) return;

  auto add = [&](const ClipEvent& event, double point) {
    if (pending_.size() >= kMaxEventsPerUpdate) {
      if (warned_.insert("events").second) {
        log::Warning("Animator '{}': more than {} events in one update; the rest are dropped", controller_->name(),
                     kMaxEventsPerUpdate);
      }
      return false;
    }
    // Converts clip time back to frame time so that layers of different speeds sort together. A
    // step starting at 0.1 with clip time 1.0 and rate 2 puts an event at 1.4 at 0.3.
    pending_.push_back({&event, frameTime + (rate > 0.0 ? (point - t0) / rate : 0.0)});
    return true;
  };
  // A step covers the times after t0 up to and including t1, so an event on the border of two
  // steps fires once. Only a fresh start includes t0.
  auto after = [&](double point) { return inclusive ? point >= t0 : point > t0; };
  for (const ClipEvent& event : clip.events) {
    if (!clip.loop) {
      const double point = event.time;
      if (after(point) && point <= t1 && !add(event, point)) return;
      continue;
    }
    // Begins at the last pass not after t0. For a 1.2 s clip, an event at 0.35 and t0 of 2.5, pass
    // 1 gives 1.55, so the loop below moves on to 2.75.
    double pass = std::max(0.0, std::floor((t0 - event.time) / clip.length));
    double point = EventPoint(event.time, clip.length, pass);
    while (!after(point)) {
      pass += 1.0;
      point = EventPoint(event.time, clip.length, pass);
    }
    // A long step can cover several passes, and the event is queued for each.
    while (point <= t1) {
      if (!add(event, point)) return;
      pass += 1.0;
      point = EventPoint(event.time, clip.length, pass);
    }
  }
}

// Builds each curve parameter from its default upwards through the layers, replacing whatever was
// set before, even when no playing clip has a curve for it.
void AnimatorPlayback::WriteCurves() {
  for (int parameter : controller_->curveParameters()) {
    const float fallback = controller_->parameters()[parameter].defaultFloat;
    float value = fallback;
    for (int layer = 0; layer < LayerCount(); ++layer) {
      const LayerRun& run = layers_[layer];
      const float weight = layer == 0 ? 1.0f : run.weight;
      if (weight <= 0.0f) continue;
      const AnimationClip& currentClip = ClipOf(layer, run.current);
      const ClipCurve* current = currentClip.CurveFor(parameter);
      const ClipCurve* fading = nullptr;
      const AnimationClip* fadingClip = nullptr;
      if (run.isFading) {
        fadingClip = &ClipOf(layer, run.fading);
        fading = fadingClip->CurveFor(parameter);
      }
      // A layer without a curve for this parameter leaves the result of the layers below
      // untouched.
      if (!current && !fading) continue;
      float layerValue = current ? current->Evaluate(WrappedClipTime(currentClip, run.current.time)) : fallback;
      if (run.isFading) {
        const float from = fading ? fading->Evaluate(WrappedClipTime(*fadingClip, run.fading.time)) : fallback;
        const float blend =
            run.fadeDuration > 0.0 ? static_cast<float>(std::clamp(run.fadeElapsed / run.fadeDuration, 0.0, 1.0)) : 1.0f;
        // A side without a curve counts as the default. Fading from 1 to 3, 0.1 s into 0.4 s, the
        // blend is 0.25 and the value 1.5.
        layerValue = from + (layerValue - from) * blend;
      }
      // Weight 1 replaces the value from below; a layer value of 4 at weight 0.5 over 2 gives 3.
      value += (layerValue - value) * weight;
    }
    values_[parameter].f = value;
  }
}

}  // namespace sr
