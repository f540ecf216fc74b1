/*
 * Gives components their storage and implements the parts of Component that reach into the owner,
 * the engine and the registry. Components of up to 1 KiB come from a pool shared by the process,
 * unless the build turns it off. A component owns its routines, but the engine steps them, so each
 * component with a stored routine is handed to ListRoutineOwner. Delayed calls live in the
 * engine's invokes_ list instead, and a component finds its own there by comparing targets.
 * Stopping during a step and cancelling a delayed call both leave the entry in place and only mark
 * or empty it.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SR_COMPONENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature. The test sits in its own #if because a
// preprocessor without __has_feature cannot parse the call.
#define SR_COMPONENT_POOL 0
#endif
#endif
#ifndef SR_COMPONENT_POOL
#define SR_COMPONENT_POOL 1
#endif

namespace sr {
namespace {

// Size classes of 16 bytes up to 1 KiB; larger components come from the general heap. Freed
// places go to a list of their class and are handed out again first. Blocks are kept for the
// life of the process. Under AddressSanitizer every component comes from the general heap, so
// a use after free is still caught.
class ComponentPool {
 public:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kLargest = 1024;
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  static ComponentPool& Get() {
    // Never destroyed: components of static engines may be freed after this would be.
    static ComponentPool* pool = new ComponentPool;
    return *pool;
  }

  // Reuses the place freed last, else carves the next one from the class's current block. A class
  // that has no block yet has both pointers null, so the room left is 0 and the first request
  // makes a block. A tail too short for another place is left unused: 48-byte places fill 65,520
  // of 65,536 bytes.
  void* Allocate(std::size_t size) {
    SizeClass& c = ClassOf(size);
    std::lock_guard lock(mutex_);
    if (c.free) {
      FreePlace* place = c.free;
      c.free = place->next;
      return place;
    }
    const std::size_t bytes = RoundUp(size);
    if (static_cast<std::size_t>(c.end - c.next) < bytes) {
      blocks_.push_back(std::make_unique<std::byte[]>(kBlockBytes));
      c.next = blocks_.back().get();
      c.end = c.next + kBlockBytes;
    }
    void* place = c.next;
    c.next += bytes;
    return place;
  }

  // The size must fall in the class the memory was allocated from, since nothing stored with the
  // place tells which list it belongs to.
  void Free(void* memory, std::size_t size) {
    SizeClass& c = ClassOf(size);
    std::lock_guard lock(mutex_);
    auto* place = static_cast<FreePlace*>(memory);
    place->next = c.free;
    c.free = place;
  }

 private:
  // The link is written over the freed component's own bytes, so the free list needs no storage of
  // its own.
  struct FreePlace {
    FreePlace* next;
  };
  struct SizeClass {
    FreePlace* free = nullptr;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
  };

  static std::size_t RoundUp(std::size_t size) { return (size + kGranule - 1) / kGranule * kGranule; }
  // Sizes 1 to 16 give index 0, 40 rounds up to 48 and gives 2, and 1024 gives 63, the last. Size
  // 0 would wrap below zero, so callers must keep it out.
  SizeClass& ClassOf(std::size_t size) { return classes_[RoundUp(size) / kGranule - 1]; }

  std::mutex mutex_;
  std::array<SizeClass, kLargest / kGranule> classes_{};
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

}  // namespace

// The test here and the one in operator delete must stay identical, or memory from one allocator
// would be returned to the other.
void* Component::operator new(std::size_t size) {
  if (!SR_COMPONENT_POOL || size == 0 || size > ComponentPool::kLargest) return ::operator new(size);
  return ComponentPool::Get().Allocate(size);
}

void Component::operator delete(void* memory, std::size_t size) {
  if (!memory) return;
  if (!SR_COMPONENT_POOL || size == 0 || size > ComponentPool::kLargest) {
    ::operator delete(memory);  // unsized: not every compiler declares the sized form
    return;
  }
  ComponentPool::Get().Free(memory, size);
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const Time& Component::time() const { return engine_->time(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  owner_->RefreshActivity();
}

// A routine that finishes in its first step is never stored. During that step it is not yet in
// routines_, so IsRunning does not report it. Names need not be unique: StopRoutine stops every
// stored routine with the name.
void Component::StartRoutine(std::string name, Routine routine) {
  if (!owner_->activeInHierarchy() || !owner_->live_) {
    log::Warning("Routine {} not started: {} is inactive", name, owner_->name());
    return;
  }
  Engine& e = engine();
  SetRoutineClock(&e.time());
  // A routine runs up to its first wait at once, as if it had been resumed this frame.
  if (!routine.Step(e.time())) return;
  if (!routines_) routines_ = std::make_unique<std::list<NamedRoutine>>();
  routines_->push_back({std::move(name), std::move(routine)});
  e.ListRoutineOwner(*this);
}

void Component::StopRoutine(std::string_view name) {
  if (!routines_) return;
  if (steppingRoutines_) {
    // Keeps a mark that is already set, so stopping one name does not revive a sibling stopped
    // earlier in the same step.
    for (NamedRoutine& r : *routines_) r.stopped = r.stopped || r.name == name;
    return;
  }
  std::erase_if(*routines_, [&](const NamedRoutine& r) { return r.name == name; });
}

void Component::StopAllRoutines() {
  if (!routines_) return;
  if (steppingRoutines_) {
    for (NamedRoutine& r : *routines_) r.stopped = true;
    return;
  }
  routines_->clear();
}

bool Component::IsRunning(std::string_view name) const {
  return routines_ && std::any_of(routines_->begin(), routines_->end(),
                     [&](const NamedRoutine& r) { return r.name == name && !r.stopped; });
}

void Component::Invoke(std::string_view operation, float delay) { InvokeRepeating(operation, delay, -1.0f); }

// The operation is looked up now, so an unknown name is logged here and not when the call falls
// due. Invoke passes a repeat rate of -1 for a single call.
void Component::InvokeRepeating(std::string_view operation, float delay, float repeatRate) {
  const OperationInfo* info = type_ ? type_->FindOperation(operation) : nullptr;
  if (!info) {
    log::Error("Invoke: {} has no operation {}", type_ ? type_->name : "component", operation);
    return;
  }
  Engine& e = engine();
  // A negative delay counts as 0: at time 12.5 a delay of 2 is due at 14.5, and a delay of -3 at
  // 12.5.
  e.invokes_.push_back({Ref<Component>(this), info, e.time().timeAsDouble + std::max(0.0f, delay), repeatRate});
}

void Component::CancelInvoke(std::string_view operation) {
  auto& invokes = engine().invokes_;
  for (auto& invoke : invokes) {
    // Emptying the target keeps the other entries where they are, and IsInvoking no longer matches
    // this one.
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
