#pragma once
// The event hub of a player: the one place where the player's components meet. It holds
//   activities  (attack, zoom, run, ...) that components ask to start and stop; each applies
//               the conditions its components added and calls their start and stop callbacks;
//   values      (health, ammunition, look rotation, ...) that one component provides and any
//               other reads or writes;
//   messages    (HUD text, damage, pushes, camera shake, ...) sent to whoever listens.
// Components register with the hub when they are activated and unregister when deactivated;
// everything a component added is tagged with it, so unregistering removes all of it.
// PlayerComponent does this for components on the player; other components (interactables,
// HUD widgets) call Register and Unregister themselves.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/fps/callback_list.h"
#include "platform/fps/damage_info.h"

#include <glm/glm.hpp>

#include <any>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sr::fps {

class PlayerEventHub;

enum class ActivityId { Attack, Zoom, Run, Crouch, Jump, Reload, Interact, Dead, Climb, SwitchWeapon };
inline constexpr int kActivityCount = 10;
std::string_view ActivityName(ActivityId id);

class Activity {
 public:
  using Condition = std::function<bool()>;
  using Callback = std::function<void()>;

  Activity(PlayerEventHub& hub, ActivityId id) : hub_(&hub), id_(id) {}
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  ActivityId id() const { return id_; }
  bool Active() const { return active_; }
  // What the last start was asked with (the weapon to switch to, say); empty when none.
  const std::any& Argument() const { return argument_; }

  // A start request: refused while active, within `minPause` of the last stop, or when a
  // start condition answers false. Answers whether the activity started.
  bool TryStart(std::any argument = {});
  // A stop request: refused while inactive, before `minDuration` has passed, or when a stop
  // condition answers false. Answers whether the activity stopped.
  bool TryStop();
  // Starts or stops without asking the conditions (a revive stops "dead" this way too).
  void Start(std::any argument = {});
  void Stop();
  // Stops by itself `seconds` of game time from now (a reload's length); a start callback may
  // call it. 0 or less cancels a pending stop.
  void StopAfter(float seconds);

  // Seconds of game time.
  float minDuration = 0;   ///< Earliest stop request granted after a start.
  float minPause = 0;      ///< Earliest start request granted after a stop.
  float autoDuration = 0;  ///< When > 0, each start stops by itself after this long.

  void AddStartCondition(const void* owner, Condition condition) { startConditions_.Add(owner, std::move(condition)); }
  void AddStopCondition(const void* owner, Condition condition) { stopConditions_.Add(owner, std::move(condition)); }
  void AddStartCallback(const void* owner, Callback callback) { startCallbacks_.Add(owner, std::move(callback)); }
  void AddStopCallback(const void* owner, Callback callback) { stopCallbacks_.Add(owner, std::move(callback)); }
  // Makes `callback` the only start callback, replacing every one added before.
  void SetStartCallback(const void* owner, Callback callback) { startCallbacks_.Set(owner, std::move(callback)); }
  void SetStopCallback(const void* owner, Callback callback) { stopCallbacks_.Set(owner, std::move(callback)); }
  void RemoveOwner(const void* owner);

  // Runs a pending automatic stop when its time has come (the hub calls it every frame).
  void Tick(float now);

 private:
  float Now() const;

  PlayerEventHub* hub_;
  ActivityId id_;
  bool active_ = false;
  std::any argument_;
  float startedAt_ = -1e9f;
  float stoppedAt_ = -1e9f;
  float stopAt_ = -1;  ///< Game time of a pending automatic stop; < 0 for none.
  CallbackList<bool()> startConditions_;
  CallbackList<bool()> stopConditions_;
  CallbackList<void()> startCallbacks_;
  CallbackList<void()> stopCallbacks_;
};

// A value one component provides and others read and write. The latest provider still
// registered answers; with none, the hub keeps the value itself.
template <class T>
class HubValue {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  explicit HubValue(T initial = T{}) : stored_(std::move(initial)) {}

  T Get() const {
    if (!providers_.empty() && providers_.back().get) return providers_.back().get();
    return stored_;
  }
  // A provider without a setter makes the value read-only: the write is dropped.
  void Set(const T& value) {
    if (providers_.empty()) {
      stored_ = value;
    } else if (providers_.back().set) {
      providers_.back().set(value);
    }
  }
  void Provide(const void* owner, Getter get, Setter set = {}) { providers_.push_back({owner, std::move(get), std::move(set)}); }
  void Withdraw(const void* owner) {
    std::erase_if(providers_, [owner](const Provider& p) { return p.owner == owner; });
  }
  bool Provided() const { return !providers_.empty(); }

 private:
  struct Provider {
    const void* owner;
    Getter get;
    Setter set;
  };
  T stored_;
  std::vector<Provider> providers_;
};

template <class... Args>
class HubMessage {
 public:
  using Handler = std::function<void(Args...)>;
  void Listen(const void* owner, Handler handler) { handlers_.Add(owner, std::move(handler)); }
  void Send(Args... args) { handlers_.Call(args...); }
  void Withdraw(const void* owner) { handlers_.Remove(owner); }
  bool HasListeners() const { return !handlers_.empty(); }

 private:
  CallbackList<void(Args...)> handlers_;
};

class PlayerEventHub : public Component {
 public:
  PlayerEventHub();
  ~PlayerEventHub() override;

  // The local player's hub: the first live hub marked local, or none.
  static PlayerEventHub* Local();
  // The hub on `object` or its nearest ancestor (the player a collider belongs to).
  static PlayerEventHub* Of(const GameObject& object);

  bool isLocalPlayer = true;  ///< Designer field: this hub is the one the game steers.

  // ---- Activities ----
  Activity Attack{*this, ActivityId::Attack};
  Activity Zoom{*this, ActivityId::Zoom};
  Activity Run{*this, ActivityId::Run};
  Activity Crouch{*this, ActivityId::Crouch};
  Activity Jump{*this, ActivityId::Jump};
  Activity Reload{*this, ActivityId::Reload};
  Activity Interact{*this, ActivityId::Interact};
  Activity Dead{*this, ActivityId::Dead};
  Activity Climb{*this, ActivityId::Climb};
  Activity SwitchWeapon{*this, ActivityId::SwitchWeapon};  ///< Argument: int weapon index.
  Activity& activity(ActivityId id);

  // ---- Values ----
  HubValue<glm::vec3> Position;        ///< The foot, world units.
  HubValue<glm::vec2> Rotation;        ///< Look rotation (pitch, yaw), degrees.
  HubValue<float> Health;              ///< Health points.
  HubValue<float> MaxHealth;           ///< Health points.
  HubValue<int> CurrentWeaponAmmo;     ///< Rounds loaded in the wielded weapon.
  HubValue<int> CurrentWeaponSpareAmmo;  ///< Spare rounds for it in the inventory.
  HubValue<int> CurrentWeaponIndex{-1};  ///< Index in the weapon handler's list; -1 unarmed.
  HubValue<bool> InputAllowed{true};   ///< Gameplay input is acted upon.
  HubValue<bool> Pause;                ///< This player's own pause.
  HubValue<Ref<Component>> Interactable;  ///< What the player is interacting with, or none.
  HubValue<bool> InteractableIsGrab;   ///< The current interactable is of the grab kind.
  HubValue<std::string> CrosshairImage;  ///< Texture resource name.
  HubValue<bool> IsFirstPerson{true};
  // Written by the input pass every frame, read by the controller and the camera.
  HubValue<glm::vec2> InputMoveVector;  ///< (right, forward), each -1..1.
  HubValue<glm::vec2> InputSmoothLook;  ///< Smoothed look delta this frame, degrees.
  HubValue<glm::vec2> InputRawLook;     ///< Unsmoothed look delta this frame.
  HubValue<float> InputClimbVector;     ///< Up/down wish on a ladder, -1..1.

  // ---- Messages ----
  HubMessage<const std::string&> HudText;
  HubMessage<float> Damage;
  HubMessage<const DamageInfo&> DamageRecord;
  HubMessage<glm::vec3> ForceImpact;   ///< A push, world units per second.
  HubMessage<float> CameraShake;       ///< Strength.
  HubMessage<> ToggleThirdPerson;
  HubMessage<float, float> RecoilKick;  ///< (horizontal, vertical) strengths of one shot.

  // Gameplay input off, and the held activities it drove stopped.
  void DisableGameplayInput();

  // ---- Registration ----
  // Calls `bind` (which adds the owner's conditions, callbacks, providers and listeners) and
  // remembers the owner. Registering an owner twice binds it once.
  void Register(const void* owner, const std::function<void(PlayerEventHub&)>& bind);
  void Unregister(const void* owner);
  bool IsRegistered(const void* owner) const;

  // Message handlers reached through SendMessage on the player's object.
  void OnForceImpactMessage(const glm::vec3& force) { ForceImpact.Send(force); }
  void OnCameraShakeMessage(float strength) { CameraShake.Send(strength); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::array<Activity*, kActivityCount> activities_{};
  std::vector<const void*> registered_;
};

// A component of the player that binds itself to the hub on its object (or above) while it is
// active. Derived classes add their hub bindings in BindToHub and call the base OnEnable and
// OnDisable when they override them.
class PlayerComponent : public Component {
 public:
  PlayerEventHub* hub() const { return hub_.get(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void BindToHub(PlayerEventHub& hub) = 0;

 private:
  Ref<PlayerEventHub> hub_;
};

}  // namespace sr::fps
