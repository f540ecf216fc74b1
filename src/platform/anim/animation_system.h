#pragma once
// Advances the animators of its engine in the frame's animation phase and delivers their clip
// events. An event calls the registered operation of its name on every component of the
// animator's object that has one, with the event's argument (none, a float, an int or a text,
// converted to what the operation takes; an operation that takes an argument the event does not
// give receives 0, false or ""). Operations are resolved once per component type and event
// name; an event that no component of its object receives logs one error per event name.
//
//   engine.AddSystem<AnimationSystem>();

#include "platform/engine/engine.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sr {

class Animator;
class AnimatorController;
class ComponentType;
struct ClipEvent;
struct OperationInfo;

class AnimationSystem final : public EngineSystem {
 public:
  AnimationSystem();

  void Animate(Engine& engine, float dt) override;

 private:
  friend class Animator;

  struct TypeAndName {
    const ComponentType* type;
    int name;
    friend bool operator==(const TypeAndName&, const TypeAndName&) = default;
  };
  struct TypeAndNameHash {
    std::size_t operator()(const TypeAndName& key) const noexcept;
  };
  struct Resolved {
    const OperationInfo* operation = nullptr;  ///< Null: this type has none of that name.
    bool argumentReported = false;             ///< An unconvertible argument was logged.
  };

  int NameId(const std::string& name);
  Resolved& Resolve(const ComponentType& type, int name);
  // `controller` is the one the event belongs to: a handler may have replaced the animator's.
  void Deliver(Animator& animator, const AnimatorController& controller, const ClipEvent& event);

  std::unordered_map<std::string, int> nameIds_;
  std::vector<std::string> names_;  ///< By name id.
  std::unordered_map<TypeAndName, Resolved, TypeAndNameHash> operations_;
  std::unordered_set<int> unreceivedReported_;  ///< Name ids.
  std::vector<Animator*> snapshot_;  ///< Reused each frame.
};

}  // namespace sr
