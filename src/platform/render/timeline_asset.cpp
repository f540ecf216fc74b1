/*
 * Reads timelines from YAML and samples their tracks at a given time. The registered loader
 * fetches a file's text and hands it to TimelineAsset::Parse, which runs a TimelineParser over
 * duration, tracks and events. Faults are reported to the load context while reading goes on, so
 * one load can report several, and the asset is given up only at the end. The sampling methods
 * rely on what the parser enforces: key times that strictly increase.
 */
#include "platform/render/timeline_asset.h"

#include "platform/engine/designer_call.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr {
namespace {

// A missing node, a non-scalar and a non-finite number all fail. Callers depend on the last: NaN
// would slip through their `time < 0` tests, as any comparison with it is false.
bool ReadFloat(const DataNode& node, float& value) {
  return node && node.IsScalar() && node.As(value) && std::isfinite(value);
}

// On failure `value` may already hold the first components, so callers must not use it then.
bool ReadVec3(const DataNode& node, glm::vec3& value) {
  if (!node.IsSequence() || node.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!ReadFloat(node[i], value[i])) return false;
  }
  return true;
}

// Reports each unknown key and carries on; a misspelt optional key would otherwise be ignored
// without notice.
void CheckKeys(const DataNode& map, std::initializer_list<const char*> known, LoadContext& context) {
  for (const auto& entry : map) {
    const std::string key = entry.first.Scalar();
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
      context.Error(entry.first, fmt::format("unknown key '{}'", key));
    }
  }
}

// Resources are read by their path relative to the data directory, and the file name without its
// extension becomes the timeline's name. Without an engine there is nothing to read through, which
// is reported like an unreadable file.
std::shared_ptr<void> LoadTimelineFile(const std::filesystem::path& file, LoadContext& context) {
  std::string text;
  Engine* engine = context.engine();
  const bool read = engine && engine->resources().ReadDataText(
                                  file.lexically_relative(engine->resources().dataDir()).generic_string(), text);
  if (!read) {
    context.Error(0, 0, "cannot read the timeline file");
    return nullptr;
  }
  // A pointer to const does not convert to shared_ptr<void>, hence the cast; the parser creates
  // the object non-const, and a null result stays null.
  return std::const_pointer_cast<TimelineAsset>(TimelineAsset::Parse(text, file.stem().string(), context));
}

// Initialising this constant registers the loader as a side effect, so no other code has to call
// it.
[[maybe_unused]] const bool registered = [] {
  Resources::RegisterLoader(typeid(TimelineAsset), "timelines", ".yaml", &LoadTimelineFile);
  return true;
}();

// Needs keys sorted by time. With keys at 0, 2 and 6, time 3 gives 1, time 2 also gives 1, and
// time 9 gives 2. An empty list gives 0, which is not a valid index.
template <class Key>
std::size_t SegmentOf(const std::vector<Key>& keys, float time) {
  // The last key at or before `time` (0 before the first).
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin() - 1);
}

}  // namespace

// Outside the keys the end value is returned as it is. In between, the share of the segment
// covered is the blend factor: keys [0, 20, -50] at 0 s and [0, 2, 0] at 6 s give [0, 11, -25] at
// 3 s. The divisor is above 0 because key times strictly increase.
glm::vec3 TimelineTrack::PositionAt(float time) const {
  const std::size_t i = SegmentOf(position, time);
  if (i + 1 >= position.size() || time <= position[i].time) return position[i].value;
  const auto& a = position[i];
  const auto& b = position[i + 1];
  return math::Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// Works on segments as PositionAt does, but blends on the arc between the two rotations.
glm::quat TimelineTrack::RotationAt(float time) const {
  const std::size_t i = SegmentOf(rotation, time);
  if (i + 1 >= rotation.size() || time <= rotation[i].time) return rotation[i].value;
  const auto& a = rotation[i];
  const auto& b = rotation[i + 1];
  return math::Slerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// Holds the context for one parse and fills the asset's private members as its friend. A faulty
// key, track or event is reported and left out, and reading continues with the next.
class TimelineParser {
 public:
  TimelineParser(LoadContext& context) : context_(context) {}

  std::shared_ptr<const TimelineAsset> Parse(const std::string& text, std::string name) {
    std::optional<DataNode> root = ParseYaml(text, context_);
    if (!root) return nullptr;
    auto asset = std::make_shared<TimelineAsset>();
    asset->name_ = std::move(name);
    if (!root->IsMap()) {
      context_.Error(*root, "expected a timeline: a map with tracks and events");
      return nullptr;
    }
    CheckKeys(*root, {"duration", "tracks", "events"}, context_);
    // Latest time of any accepted key or event. The readers below raise it, so `duration` can be
    // checked only after both lists are read.
    float last = 0.0f;
    if (const DataNode tracks = (*root)["tracks"]) {
      LoadContext::FieldScope scope(context_, "tracks");
      if (!tracks.IsSequence()) {
        context_.Error(tracks, "expected a list of tracks");
      } else {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
          LoadContext::FieldScope item(context_, fmt::format("[{}]", i));
          ReadTrack(tracks[i], *asset, last);
        }
      }
    }
    if (const DataNode events = (*root)["events"]) {
      LoadContext::FieldScope scope(context_, "events");
      if (!events.IsSequence()) {
        context_.Error(events, "expected a list of events");
      } else {
        for (std::size_t i = 0; i < events.size(); ++i) {
          LoadContext::FieldScope item(context_, fmt::format("[{}]", i));
          ReadEvent(events[i], *asset, last);
        }
      }
    }
    asset->duration_ = last;
    if (const DataNode duration = (*root)["duration"]) {
      LoadContext::FieldScope scope(context_, "duration");
      float value = 0;
      if (!ReadFloat(duration, value) || value < 0) {
        // A duration equal to the last time is accepted. With a last event at 7.5 s, 8 is taken
        // and 7 is an error, since playback would end before that event.
        context_.Error(duration, "expected a number of seconds, 0 or more");
      } else if (value < last) {
        context_.Error(duration, fmt::format("shorter than the last key or event ({} s)", last));
      } else {
        asset->duration_ = value;
      }
    }
    // The player stops scanning at the first event that is too late, so order matters. Events with
    // equal times keep their order in the file.
    std::stable_sort(asset->events_.begin(), asset->events_.end(),
                     [](const TimelineEvent& a, const TimelineEvent& b) { return a.time < b.time; });
    // Faults noted anywhere above end here, so a partly read timeline is never returned.
    if (!context_.ok()) return nullptr;
    return asset;
  }

 private:
  // Reads [time, [x, y, z]] pairs with increasing times.
  template <class Key, class Convert>
  void ReadKeys(const DataNode& node, std::vector<Key>& keys, float& last, Convert convert) {
    if (!node.IsSequence()) {
      context_.Error(node, "expected a list of [time, [x, y, z]] keys");
      return;
    }
    for (std::size_t i = 0; i < node.size(); ++i) {
      const DataNode key = node[i];
      LoadContext::FieldScope scope(context_, fmt::format("[{}]", i));
      float time = 0;
      glm::vec3 value(0.0f);
      if (!key.IsSequence() || key.size() != 2 || !ReadFloat(key[0], time) || !ReadVec3(key[1], value)) {
        context_.Error(key, "expected a key: [time, [x, y, z]]");
        continue;
      }
      // Times are compared with the last accepted key: in 0, 5, 3, 6 only the 3 is refused. Equal
      // times are refused too, as they would make a segment of length 0.
      if (time < 0 || (!keys.empty() && time <= keys.back().time)) {
        context_.Error(key[0], "key times must be 0 or more and increase");
        continue;
      }
      keys.push_back({time, convert(value)});
      last = std::max(last, time);
    }
  }

  void ReadTrack(const DataNode& node, TimelineAsset& asset, float& last) {
    if (!node.IsMap()) {
      context_.Error(node, "expected a track: {target, space, position, rotation}");
      return;
    }
    CheckKeys(node, {"target", "space", "position", "rotation"}, context_);
    TimelineTrack track;
    if (const DataNode target = node["target"]) {
      // A target written without a value counts as left out and stays empty, which means the
      // player's own object.
      if (!target.IsScalar() && !target.IsNull()) context_.Error(target, "expected an object name or path");
      if (target.IsScalar()) track.target = target.Scalar();
    }
    if (const DataNode space = node["space"]) {
      if (space.IsScalar() && (space.Scalar() == "local" || space.Scalar() == "world")) {
        track.worldSpace = space.Scalar() == "world";
      } else {
        context_.Error(space, "expected local or world");
      }
    }
    if (const DataNode position = node["position"]) {
      LoadContext::FieldScope scope(context_, "position");
      ReadKeys(position, track.position, last, [](const glm::vec3& v) { return v; });
    }
    if (const DataNode rotation = node["rotation"]) {
      LoadContext::FieldScope scope(context_, "rotation");
      // Angles become quaternions once, at load. As blending takes the shorter arc, a yaw from 0
      // to 270 turns 90 degrees the other way; a longer turn needs keys in between.
      ReadKeys(rotation, track.rotation, last, [](const glm::vec3& v) { return math::QuatFromEuler(v); });
    }
    // Also reached when keys were written but all of them refused, so this error can follow others
    // about the same track.
    if (track.position.empty() && track.rotation.empty()) {
      context_.Error(node, "a track needs position or rotation keys");
      return;
    }
    asset.tracks_.push_back(std::move(track));
  }

  void ReadEvent(const DataNode& node, TimelineAsset& asset, float& last) {
    if (!node.IsMap()) {
      context_.Error(node, "expected an event: {time, target, component, call, arg}");
      return;
    }
    TimelineEvent event;
    event.line = node.GetMark().line + 1;
    if (!ReadFloat(node["time"], event.time) || event.time < 0) {
      // Without a `time` there is no node to point at, so the error falls on the event itself.
      context_.Error(node["time"] ? node["time"] : node, "an event needs a time: seconds, 0 or more");
      return;
    }
    // Targets are named when the timeline plays; without a component, whichever has the call.
    DesignerCallForm form;
    form.objectKey = "target";
    form.ownKeys = {"time"};
    form.anyComponent = true;
    DesignerCallSpec spec;
    if (!ReadDesignerCall(node, form, context_, spec)) return;
    if (spec.object) event.target = spec.object.Scalar();
    event.call = spec.operation;
    event.component = spec.component;
    event.argument = spec.argument;
    // Raised only once the whole event is accepted, so a refused event does not lengthen the
    // timeline.
    last = std::max(last, event.time);
    asset.events_.push_back(std::move(event));
  }

  LoadContext& context_;
};

std::shared_ptr<const TimelineAsset> TimelineAsset::Parse(const std::string& text, std::string name, LoadContext& context) {
  return TimelineParser(context).Parse(text, std::move(name));
}

}  // namespace sr
