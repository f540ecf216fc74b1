#pragma once
// A scripted sequence: tracks that move transforms along keys, and events that call
// registered operations at set times. A timeline is data (data/timelines/NAME.yaml, loaded by
// name and shared); a TimelinePlayer plays it against the objects of a scene.
//
//   duration: 8                      # seconds; default: the last key's or event's time
//   tracks:
//     - target: Body                 # a binding name of the player, or a path below the
//                                    # player's object; omitted: the player's object itself
//       space: local                 # local (default: relative to the parent) | world
//       position:                    # [time, [x, y, z]], times increasing
//         - [0, [0, 20, -50]]
//         - [6, [0, 2, 0]]
//       rotation:                    # [time, [pitch, yaw, roll]] in degrees
//         - [0, [0, 0, 0]]
//         - [6, [0, 90, 0]]
//   events:                          # fired once each time playback passes their time
//     - {time: 6, target: Gate, component: Door, call: Open}
//     - {time: 7, call: SetActive, target: Smoke, arg: false}
//     - {time: 7.5, call: Land}      # no component: the first on the target that has `Land`
//
// Between keys, positions move in straight lines and rotations turn along the shorter arc at
// an even rate; before the first key and after the last the end key holds. Every fault names
// the file, line and field, and the timeline does not load.

#include "platform/engine/load_context.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace sr {

class ComponentType;
struct OperationInfo;

struct TimelinePositionKey {
  float time = 0.0f;  ///< Seconds from the start.
  glm::vec3 value{0.0f};
};

struct TimelineRotationKey {
  float time = 0.0f;  ///< Seconds from the start.
  glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct TimelineTrack {
  std::string target;   ///< Binding name or path; empty: the player's object.
  bool worldSpace = false;
  std::vector<TimelinePositionKey> position;  ///< Times increasing; may be empty.
  std::vector<TimelineRotationKey> rotation;  ///< Times increasing; may be empty.

  glm::vec3 PositionAt(float time) const;  ///< Needs at least one position key.
  glm::quat RotationAt(float time) const;  ///< Needs at least one rotation key.
};

struct TimelineEvent {
  float time = 0.0f;       ///< Seconds from the start. [Limit: 0..duration]
  std::string target;      ///< As a track's target.
  const ComponentType* component = nullptr;  ///< Null: any component with the operation.
  std::string call;        ///< Operation name, or "SetActive".
  std::any argument;       ///< Empty, or of the operation's argument type (a bool for SetActive).
  int line = 0;            ///< Where it was written, for errors met when binding.
};

class TimelineAsset {
 public:
  // Reads a timeline from YAML text; errors go to the context and give null.
  static std::shared_ptr<const TimelineAsset> Parse(const std::string& text, std::string name, LoadContext& context);

  const std::string& name() const { return name_; }
  float duration() const { return duration_; }  ///< Seconds. [Limit: >= 0]
  const std::vector<TimelineTrack>& tracks() const { return tracks_; }
  const std::vector<TimelineEvent>& events() const { return events_; }  ///< Sorted by time.

 private:
  friend class TimelineParser;
  std::string name_;
  float duration_ = 0.0f;
  std::vector<TimelineTrack> tracks_;
  std::vector<TimelineEvent> events_;
};

}  // namespace sr
