/*
 * Drives a timeline asset against scene objects. Play binds the asset's target names to objects
 * and operations, then sets the pose; each Update while playing moves the time on through Advance,
 * which poses the targets and fires the events it passed. An event's call can change or destroy
 * the player in the middle of this, so FireEvents reports whether the caller may continue. The
 * bound lists run parallel to the asset's lists and are matched by index.
 */
#include "platform/render/timeline_player.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

#include <algorithm>

namespace sr {

// The numbers equal the enumerators' values in the header; keep both in step.
SR_ENUM(TimelineWrapMode, {"None", 0}, {"Loop", 1}, {"Hold", 2});
SR_ENUM(TimelineClock, {"GameTime", 0}, {"UnscaledGameTime", 1});

SR_RECORD(TimelineBinding) { type.Field("name", &TimelineBinding::name).Field("object", &TimelineBinding::object); }

// Operations are found by name, so an event of one timeline can play, pause or stop another
// player.
SR_COMPONENT(TimelinePlayer, Component) {
  type.Field("timeline", &TimelinePlayer::timeline)
      .Field("wrapMode", &TimelinePlayer::wrapMode)
      .Field("playOnAwake", &TimelinePlayer::playOnAwake)
      .Field("timeUpdateMode", &TimelinePlayer::timeUpdateMode)
      .Field("bindings", &TimelinePlayer::bindings)
      .Operation("Play", &TimelinePlayer::Play)
      .Operation("Pause", &TimelinePlayer::Pause)
      .Operation("Stop", &TimelinePlayer::Stop);
}

namespace {
// A long frame in a short loop could cross very many passes; past this many the rest of the
// frame's passes are skipped (their events would fire in a burst no one could see anyway).
constexpr int kMaxPassesPerUpdate = 64;
}  // namespace

void TimelinePlayer::Awake() {
  if (playOnAwake) Play();
}

void TimelinePlayer::SetTimeline(std::shared_ptr<const TimelineAsset> asset) {
  timeline = std::move(asset);
  bound_ = nullptr;
  // duration() already reads the new asset: a time of 7 s becomes 5 in a 5 s timeline, and 0
  // without one.
  time_ = std::min(time_, duration());
}

void TimelinePlayer::Play() {
  if (!timeline) {
    log::Warning("TimelinePlayer on {}: no timeline to play", gameObject().name());
    return;
  }
  if (state_ == State::Playing) return;
  // Only a fresh start includes events at the current time; resuming from a pause keeps the flag,
  // so events already fired there do not repeat.
  if (state_ == State::Stopped) {
    ++generation_;
    inclusiveStart_ = true;
  }
  state_ = State::Playing;
  if (bound_ != timeline.get()) Bind();
  // Poses the targets at once; events wait for the next Update.
  Evaluate();
}

void TimelinePlayer::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void TimelinePlayer::Stop() {
  state_ = State::Stopped;
  time_ = 0.0f;
  // Tells a FireEvents loop further up the call stack that its run is over, even if Play follows
  // at once.
  ++generation_;
}

// Events exactly at the new time will fire. The targets do not move until Evaluate or the next
// playing update.
void TimelinePlayer::set_playbackTime(float seconds) {
  time_ = std::clamp(seconds, 0.0f, duration());
  inclusiveStart_ = true;
}

// Bindings come before paths. A binding whose name matches but whose object is empty gives null;
// the path is not tried then.
GameObject* TimelinePlayer::ResolveTarget(const std::string& target) const {
  if (target.empty()) return &gameObject();
  for (const auto& binding : bindings) {
    if (binding && binding->name == target) return binding->object.get();
  }
  Transform* found = transform().Find(target);
  return found ? &found->gameObject() : nullptr;
}

void TimelinePlayer::Bind() {
  bound_ = timeline.get();
  trackTargets_.clear();
  events_.clear();
  const std::string& name = timeline->name();
  for (const TimelineTrack& track : timeline->tracks()) {
    GameObject* object = ResolveTarget(track.target);
    if (!object) log::Error("Timeline {} on {}: no track target '{}'", name, gameObject().name(), track.target);
    // An unresolved target still gets an entry, because Evaluate pairs tracks and targets by
    // index.
    trackTargets_.emplace_back(object ? &object->transform() : nullptr);
  }
  for (const TimelineEvent& event : timeline->events()) {
    BoundEvent bound;
    GameObject* object = ResolveTarget(event.target);
    bound.object = object;
    if (!object) {
      log::Error("Timeline {} (line {}) on {}: no event target '{}'", name, event.line, gameObject().name(), event.target);
    } else if (event.call != "SetActive") {
      for (const auto& component : object->components()) {
        const ComponentType* type = component->type();
        // A named component type also matches types derived from it; the first match that has the
        // operation wins.
        if (!type || (event.component && !type->IsA(*event.component))) continue;
        if (const OperationInfo* operation = type->FindOperation(event.call)) {
          bound.component = component.get();
          bound.operation = operation;
          break;
        }
      }
      if (!bound.operation) {
        log::Error("Timeline {} (line {}) on {}: {} has no component with operation '{}'", name, event.line,
                   gameObject().name(), object->name(), event.call);
      }
    }
    events_.push_back(std::move(bound));
  }
}

void TimelinePlayer::Evaluate() {
  // With another asset bound, the indices into trackTargets_ would not fit its tracks.
  if (!timeline || bound_ != timeline.get()) return;
  const auto& tracks = timeline->tracks();
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    Transform* target = trackTargets_[i].get();
    if (!target) continue;
    const TimelineTrack& track = tracks[i];
    if (!track.position.empty()) {
      const glm::vec3 position = track.PositionAt(time_);
      track.worldSpace ? target->set_position(position) : target->set_localPosition(position);
    }
    if (!track.rotation.empty()) {
      const glm::quat rotation = track.RotationAt(time_);
      track.worldSpace ? target->set_rotation(rotation) : target->set_localRotation(rotation);
    }
  }
}

void TimelinePlayer::Update() {
  if (state_ != State::Playing) return;
  Advance(timeUpdateMode == TimelineClock::GameTime ? time().deltaTime : time().unscaledDeltaTime);
}

bool TimelinePlayer::FireEvents(float from, float to, bool inclusive) {
  const Ref<TimelinePlayer> self(this);
  const int generation = generation_;
  const auto& events = timeline->events();
  // The asset outlives the loop even if a call replaces this player's timeline.
  const std::shared_ptr<const TimelineAsset> keep = timeline;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const float at = events[i].time;
    if (at > to) break;
    // Leaving out the start keeps an event on a frame boundary from firing twice: with frames 0.9
    // to 1.0 and 1.0 to 1.1, an event at 1.0 fires in the first only.
    if (at < from || (at == from && !inclusive)) continue;
    const BoundEvent& bound = events_[i];
    if (bound.operation) {
      Component* target = bound.component.get();
      if (!target) continue;
      const std::any argument = ConvertArgument(events[i].argument, bound.operation->argument);
      // An operation that takes an argument is skipped when conversion yields none.
      if (bound.operation->argument != typeid(void) && !argument.has_value()) continue;
      bound.operation->call(*target, argument);
    } else if (GameObject* object = bound.object.get(); object && events[i].call == "SetActive") {
      object->SetActive(std::any_cast<bool>(events[i].argument));
    }
    // `self` is tested first, since the members must not be read once the player is destroyed. The
    // generation catches a call that stops and replays: the state is Playing again, but the count
    // has moved on.
    if (!self || generation_ != generation || state_ != State::Playing || bound_ != keep.get()) return false;
  }
  return true;
}

void TimelinePlayer::Advance(float seconds) {
  const float length = duration();
  const float from = time_;
  float to = time_ + std::max(seconds, 0.0f);
  const Ref<TimelinePlayer> self(this);

  // A length of 0 must not enter the loop, as subtracting it would never bring `to` down.
  if (wrapMode == TimelineWrapMode::Loop && length > 0.0f) {
    // Each pass crossed fires its events, then the next pass begins at 0.
    float start = from;
    bool inclusive = inclusiveStart_;
    int passes = 0;
    // From 1.5 s in a 2 s timeline, a 5 s step gives `to` = 6.5. The passes fire (1.5, 2], [0, 2]
    // and [0, 2], leaving 0.5, and the last call fires [0, 0.5].
    while (to >= length && passes++ < kMaxPassesPerUpdate) {
      time_ = length;
      if (!FireEvents(start, length, inclusive)) return;
      to -= length;
      start = 0.0f;
      inclusive = true;
    }
    // Reached with passes left over only at the limit; the remainder puts the time where it would
    // have ended anyway.
    if (to >= length) to = std::fmod(to, length);
    time_ = to;
    // Cleared before events fire, so a call that jumps to a new time can set it again.
    inclusiveStart_ = false;
    Evaluate();
    FireEvents(start, to, inclusive);
    return;
  }

  const bool ends = to >= length;
  time_ = std::min(to, length);
  const bool inclusive = inclusiveStart_;
  inclusiveStart_ = false;
  // The pose comes first, so calls find the targets where this frame puts them.
  Evaluate();
  if (!FireEvents(from, time_, inclusive) || !self) return;
  // Under Hold the player stays at the end; later updates cover an empty range and fire nothing.
  if (ends && wrapMode != TimelineWrapMode::Hold) {
    state_ = State::Stopped;
    time_ = 0.0f;
    ++generation_;
  }
}

}  // namespace sr
