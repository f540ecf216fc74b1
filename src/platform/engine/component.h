#pragma once
// The base of every behaviour attached to a game object. The engine calls the lifecycle hooks:
//   Awake        once, when the object is first active (after designer fields are set)
//   OnEnable     each time the component becomes active and enabled
//   Start        once, before the component's first Update or FixedUpdate
//   FixedUpdate  every physics step (0.02 s of game time)
//   Update       every frame;  LateUpdate  every frame, after animation and navigation
//   OnGUI        every frame, to paint the screen overlay
//   OnDisable    when it stops being active and enabled;  OnDestroy  before it is freed
// A component of an inactive object receives nothing until the object is activated.

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

#include <any>
#include <array>
#include <concepts>
#include <cstdint>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Collider;
class ComponentType;
class Engine;
class GameObject;
class Transform;
struct Time;

// The per-frame passes the engine dispatches. A component is listed only for the passes its
// class overrides, so a frame walks short, dense lists.
enum class Pass : std::uint8_t { FixedUpdate, Update, LateUpdate, OnGUI };
inline constexpr int kPassCount = 4;
using PassMask = std::uint8_t;
inline constexpr PassMask kAllPasses = 0xf;

class Component : public Object {
 public:
  ~Component() override;

  // Components of one size are carved one after another from shared blocks, so the
  // components a scene made together lie together and a pass walks memory in order.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* memory, std::size_t, std::align_val_t align) { ::operator delete(memory, align); }

  GameObject& gameObject() const { return *owner_; }
  const std::string& name() const;  ///< Its object's name.
  Transform& transform() const;
  Engine& engine() const { return *engine_; }
  const Time& time() const;
  const ComponentType* type() const { return type_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  // Lookups on the same object, forwarded for brevity.
  template <class T> T* GetComponent() const;

  // Routines, owned by this component and named for StopRoutine.
  void StartRoutine(std::string name, Routine routine);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRunning(std::string_view name) const;

  // Calls a registered operation of this component by name after `delay` seconds of game
  // time (and every `repeatRate` seconds after that for InvokeRepeating).
  void Invoke(std::string_view operation, float delay);
  void InvokeRepeating(std::string_view operation, float delay, float repeatRate);
  void CancelInvoke(std::string_view operation);
  void CancelInvoke();
  bool IsInvoking(std::string_view operation) const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Component() = default;
  // False for components the frame passes need not visit (transforms, colliders).
  bool ticks_ = true;

 private:
  friend class Engine;
  friend class GameObject;
  friend class ObjectBuilder;

  struct NamedRoutine {
    std::string name;
    Routine routine;
    bool stopped = false;  ///< Stopped while its component's routines were being stepped.
  };

  // Packed small: a pass reads the start of each component and its class's first fields, so
  // the less lies between them, the fewer cache lines a frame pulls in.
  GameObject* owner_ = nullptr;
  Engine* engine_ = nullptr;  ///< The owner's engine, kept here so a pass never visits the owner.
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;            ///< OnEnable delivered and not yet undone by OnDisable.
  bool destroyQueued_ = false;
  bool routinesListed_ = false;  ///< Present in the engine's list of routine owners.
  // True while the engine steps this component's routines: a routine may then stop itself or
  // its siblings (or deactivate its object), so stopping only marks them and the engine frees
  // them once the running one has suspended.
  bool steppingRoutines_ = false;
  std::array<int, kPassCount> passSlots_{-1, -1, -1, -1};  ///< Index in each pass list, or -1.
  int startSlot_ = -1;           ///< Index in the engine's queue of components to start, or -1.
  // A list, so that a routine stays in place while it starts or stops others of its component;
  // made when the first routine starts (most components never run one).
  std::unique_ptr<std::list<NamedRoutine>> routines_;
};

// The passes a component class overrides. A pass whose member is still Component's own is
// left out; an override the registry cannot see (private, or overloaded) counts as present.
template <class T>
constexpr PassMask PassesOf() {
  using Hook = void (Component::*)();
  PassMask mask = 0;
  if constexpr (!requires { requires std::same_as<decltype(&T::FixedUpdate), Hook>; }) mask |= 1u << 0;
  if constexpr (!requires { requires std::same_as<decltype(&T::Update), Hook>; }) mask |= 1u << 1;
  if constexpr (!requires { requires std::same_as<decltype(&T::LateUpdate), Hook>; }) mask |= 1u << 2;
  if constexpr (!requires { requires std::same_as<decltype(&T::OnGUI), Hook>; }) mask |= 1u << 3;
  return mask;
}

}  // namespace sr
