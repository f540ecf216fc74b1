/*
 * Advances one engine's animators each frame and delivers clip events to the components beside
 * them. Animate passes this system to each animator's Advance; Deliver takes an event, turns its
 * function id into a name id of this system, finds the operation of that name on each component's
 * type and calls it with a fitting argument. Name tables are kept per animator and lookups per
 * type, so repeated events skip the string searches.
 */
#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

#include <any>
#include <functional>
#include <string>
#include <variant>

namespace sr {
namespace {

// An event without an argument gives an empty any, which Deliver takes as the sign to use a
// default.
std::any ArgumentOf(const ClipEvent& event) {
  return std::visit(
      [](const auto& value) -> std::any {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return {};
        } else {
          return value;
        }
      },
      event.argument);
}

// What an operation taking an argument receives from an event that carries none.
std::any DefaultOf(std::type_index type) {
  // The any must hold exactly the operation's type, hence 0.0f for float and a std::string rather
  // than a literal. Other types give an empty any, which Deliver reports as an error.
  if (type == typeid(float)) return 0.0f;
  if (type == typeid(int)) return 0;
  if (type == typeid(bool)) return false;
  if (type == typeid(std::string)) return std::string();
  return {};
}

}  // namespace

std::size_t AnimationSystem::TypeAndNameHash::operator()(const TypeAndName& key) const noexcept {
  // Name ids are small and consecutive; the multiplication spreads them over the whole word before
  // they are combined with the pointer's hash.
  return std::hash<const void*>()(key.type) ^ (static_cast<std::size_t>(key.name) * 0x9E3779B97F4A7C15ull);
}

AnimationSystem::AnimationSystem() = default;

void AnimationSystem::Animate(Engine& engine, float dt) {
  // Event handlers may enable, disable or create animators: walk a snapshot, and re-check each
  // one before it runs. Nothing is freed before the frame ends, so the pointers hold.
  std::vector<Animator*> animators;
  animators.swap(snapshot_);  // keeps the capacity from frame to frame
  animators.clear();
  for (Animator* animator : Animator::Live()) {
    // The live list is not tied to one engine, so animators of another are left out.
    if (&animator->engine() == &engine) animators.push_back(animator);
  }
  for (Animator* animator : animators) {
    if (!animator->isActiveAndEnabled() || animator->gameObject().destroyQueued()) continue;
    animator->Advance(dt, *this);
  }
  snapshot_.swap(animators);
}

int AnimationSystem::NameId(const std::string& name) {
  // The new id is the size before the push, so it is also the index in names_: with three names
  // stored, a fourth gets id 3.
  auto [it, added] = nameIds_.try_emplace(name, static_cast<int>(names_.size()));
  if (added) names_.push_back(name);
  return it->second;
}

AnimationSystem::Resolved& AnimationSystem::Resolve(const ComponentType& type, int name) {
  // An entry is stored even when the type has no such operation, so a failed search is not
  // repeated either.
  auto [it, added] = operations_.try_emplace(TypeAndName{&type, name});
  if (added) it->second.operation = type.FindOperation(names_[static_cast<std::size_t>(name)]);
  return it->second;
}

void AnimationSystem::Deliver(Animator& animator, const AnimatorController& controller, const ClipEvent& event) {
  // An event's functionId indexes its controller's own function list, so the table is rebuilt when
  // the controller changes. If that list is "Step", "Fire" with name ids 7 and 2, functionId 1
  // gives name id 2.
  if (animator.eventNamesFor_ != &controller) {
    animator.eventNames_.clear();
    for (const std::string& function : controller.eventFunctions()) animator.eventNames_.push_back(NameId(function));
    animator.eventNamesFor_ = &controller;
  }
  if (event.functionId < 0 || static_cast<std::size_t>(event.functionId) >= animator.eventNames_.size()) return;
  const int name = animator.eventNames_[static_cast<std::size_t>(event.functionId)];

  GameObject& object = animator.gameObject();
  const std::any argument = ArgumentOf(event);
  bool received = false;
  // An operation may add components to the object; those take events from the next one.
  for (Component* component : object.GetComponents<Component>()) {
    if (!component->type()) continue;
    Resolved& resolved = Resolve(*component->type(), name);
    if (!resolved.operation) continue;
    const OperationInfo& operation = *resolved.operation;
    // Set before the argument is checked, so a component that cannot take the argument is not also
    // reported as a missing receiver.
    received = true;
    if (operation.argument == typeid(void)) {
      operation.call(*component, {});
      continue;
    }
    std::any converted =
        argument.has_value() ? ConvertArgument(argument, operation.argument) : DefaultOf(operation.argument);
    if (!converted.has_value()) {
      // The flag sits in the cached entry, so a mismatch is logged once per component type and
      // name, not per object.
      if (!resolved.argumentReported) {
        resolved.argumentReported = true;
        log::Error("Animation event '{}' of controller '{}' on '{}': {}.{} cannot take its argument", event.function,
                   controller.name(), object.name(), component->type()->name, event.function);
      }
      continue;
    }
    operation.call(*component, converted);
  }
  // The insert succeeds only for a name not yet in the set, which keeps a looping clip from
  // logging the same error on each pass.
  if (!received && unreceivedReported_.insert(name).second) {
    log::Error("Animation event '{}' of controller '{}' on '{}' has no receiver", event.function, controller.name(),
               object.name());
  }
}

}  // namespace sr
