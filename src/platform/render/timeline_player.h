#pragma once
// Plays a timeline against the scene: moves the transforms its tracks name and fires its
// events, on game time (or real time with `timeUpdateMode: UnscaledGameTime`).
//
//   - type: TimelinePlayer
//     timeline: HelicopterArrival     # data/timelines/HelicopterArrival.yaml
//     wrapMode: None                  # None | Loop | Hold
//     playOnAwake: false
//     bindings:                       # optional: track and event targets by name
//       - {name: Heli, object: Vehicles/Helicopter}
//
// Playback. Play() starts from the current time (0 unless set), resumes a paused player and
// leaves a playing one alone. At the end, None stops (the targets stay at the end pose and the
// time goes back to 0), Loop starts the next pass, Hold stays at the end, still playing. Stop()
// stops and rewinds to 0, leaving the targets where they are.
//
// Events. Each event fires once on every pass through its time, however long the frame: one
// frame may cross several (and in Loop several passes). Events at the start time fire in the
// first update after Play. A call may stop, restart or destroy the player; the remaining
// events of that update are then not fired. Targets and operations are resolved at the first
// Play after the timeline is set; one that cannot be resolved is logged once and skipped.

#include "platform/engine/component.h"
#include "platform/render/timeline_asset.h"

#include <memory>
#include <string>
#include <vector>

namespace sr {

enum class TimelineWrapMode { None, Loop, Hold };
enum class TimelineClock { GameTime, UnscaledGameTime };

// A name a timeline's tracks and events may use for an object of the scene.
struct TimelineBinding {
  std::string name;
  Ref<GameObject> object;
};

class TimelinePlayer final : public Component {
 public:
  // ---- Designer fields ----
  std::shared_ptr<const TimelineAsset> timeline;
  TimelineWrapMode wrapMode = TimelineWrapMode::None;
  bool playOnAwake = true;
  TimelineClock timeUpdateMode = TimelineClock::GameTime;
  std::vector<std::shared_ptr<TimelineBinding>> bindings;

  void Play();
  void Pause();
  void Stop();
  // Moves the targets to the pose at the current time, without firing events.
  void Evaluate();

  bool playing() const { return state_ == State::Playing; }
  bool paused() const { return state_ == State::Paused; }
  float playbackTime() const { return time_; }  ///< Seconds into the timeline.
  // Jumps to a time (clamped to 0..duration) without firing the events in between.
  void set_playbackTime(float seconds);
  float duration() const { return timeline ? timeline->duration() : 0.0f; }
  // Replaces the timeline; it is bound at the next Play.
  void SetTimeline(std::shared_ptr<const TimelineAsset> asset);

  void Awake() override;
  void Update() override;

 private:
  enum class State { Stopped, Playing, Paused };
  struct BoundEvent {
    Ref<GameObject> object;
    Ref<Component> component;
    const OperationInfo* operation = nullptr;
  };

  void Bind();
  GameObject* ResolveTarget(const std::string& target) const;
  void Advance(float seconds);
  // Fires events with times in (from, to], or [from, to] when `inclusive`; false when a call
  // stopped or restarted this player (or destroyed it).
  bool FireEvents(float from, float to, bool inclusive);

  State state_ = State::Stopped;
  float time_ = 0.0f;
  bool inclusiveStart_ = true;
  int generation_ = 0;  ///< Changes on Play from stopped and on Stop.
  const TimelineAsset* bound_ = nullptr;
  std::vector<Ref<Transform>> trackTargets_;
  std::vector<BoundEvent> events_;
};

}  // namespace sr
