#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

#include <algorithm>

namespace sr {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const Time& Component::time() const { return engine_->time(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  owner_->RefreshActivity();
}

void Component::StartRoutine(std::string name, Routine routine) {
  if (!owner_->activeInHierarchy() || !owner_->live_) {
    log::Warning("Routine {} not started: {} is inactive", name, owner_->name());
    return;
  }
  Engine& e = engine();
  SetRoutineClock(&e.time());
  // A routine runs up to its first wait at once, as if it had been resumed this frame.
  if (!routine.Step(e.time())) return;
  routines_.push_back({std::move(name), std::move(routine)});
  e.ListRoutineOwner(*this);
}

void Component::StopRoutine(std::string_view name) {
  if (steppingRoutines_) {
    for (NamedRoutine& r : routines_) r.stopped = r.stopped || r.name == name;
    return;
  }
  std::erase_if(routines_, [&](const NamedRoutine& r) { return r.name == name; });
}

void Component::StopAllRoutines() {
  if (steppingRoutines_) {
    for (NamedRoutine& r : routines_) r.stopped = true;
    return;
  }
  routines_.clear();
}

bool Component::IsRunning(std::string_view name) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const NamedRoutine& r) { return r.name == name && !r.stopped; });
}

void Component::Invoke(std::string_view operation, float delay) { InvokeRepeating(operation, delay, -1.0f); }

void Component::InvokeRepeating(std::string_view operation, float delay, float repeatRate) {
  const OperationInfo* info = type_ ? type_->FindOperation(operation) : nullptr;
  if (!info) {
    log::Error("Invoke: {} has no operation {}", type_ ? type_->name : "component", operation);
    return;
  }
  Engine& e = engine();
  e.invokes_.push_back({Ref<Component>(this), info, e.time().timeAsDouble + std::max(0.0f, delay), repeatRate});
}

void Component::CancelInvoke(std::string_view operation) {
  auto& invokes = engine().invokes_;
  for (auto& invoke : invokes) {
    if (invoke.target == this && invoke.operation->name == operation) invoke.target.reset();
  }
}

void Component::CancelInvoke() {
  for (auto& invoke : engine().invokes_) {
    if (invoke.target == this) invoke.target.reset();
  }
}

bool Component::IsInvoking(std::string_view operation) const {
  const auto& invokes = owner_->engine().invokes_;
  return std::any_of(invokes.begin(), invokes.end(), [&](const auto& invoke) {
    return invoke.target == this && invoke.operation->name == operation;
  });
}

}  // namespace sr
