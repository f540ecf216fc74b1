/*
 * Runs the player's activities and tracks which components are bound to the hub. A granted
 * TryStart or TryStop ends in Start or Stop, which update the state first and then run the
 * callbacks; the hub's Update ticks the activities for timed stops. A PlayerComponent registers
 * when enabled, which calls its BindToHub, and unregisters when disabled, its address being the
 * tag that finds its bindings again. Enabled hubs also share one list, which Local searches.
 */
#include "platform/fps/player_event_hub.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/fps/framework_hooks.h"

#include <algorithm>

namespace sr::fps {
namespace {

// Live hubs in the order they were enabled, for Local().
std::vector<Ref<PlayerEventHub>>& LiveHubs() {
  static std::vector<Ref<PlayerEventHub>> hubs;
  return hubs;
}

}  // namespace

std::string_view ActivityName(ActivityId id) {
  // Indexed by the enum's value, as activities_ is. A new activity needs its place in the enum,
  // the count, this list and the constructor's list, in the same order; a name left out here would
  // silently read as empty.
  static constexpr std::array<std::string_view, kActivityCount> names = {
      "Attack", "Zoom", "Run", "Crouch", "Jump", "Reload", "Interact", "Dead", "Climb", "SwitchWeapon"};
  return names[static_cast<int>(id)];
}

// ---- Activity ---------------------------------------------------------------------------------

float Activity::Now() const { return hub_->time().time; }

bool Activity::TryStart(std::any argument) {
  if (active_) return false;
  // After a stop at 10.0 with minPause 0.5, a request at 10.3 is refused and one at 10.6 goes on
  // to the conditions. stoppedAt_ begins far in the past, so the first start is not held back.
  if (minPause > 0 && Now() - stoppedAt_ < minPause) return false;
  if (!startConditions_.All()) return false;
  Start(std::move(argument));
  return true;
}

bool Activity::TryStop() {
  if (!active_) return false;
  // Holds back requests only; Stop and the timed stop in Tick ignore minDuration and the stop
  // conditions.
  if (minDuration > 0 && Now() - startedAt_ < minDuration) return false;
  if (!stopConditions_.All()) return false;
  Stop();
  return true;
}

// Does not check active_: starting a running activity resets its times and runs the start
// callbacks again, with no stop in between.
void Activity::Start(std::any argument) {
  argument_ = std::move(argument);
  active_ = true;
  startedAt_ = Now();
  // Set before the callbacks so that one of them can replace it: autoDuration 2 at time 10 gives
  // 12, and StopAfter(3) in a callback makes it 13.
  stopAt_ = autoDuration > 0 ? startedAt_ + autoDuration : -1;
  startCallbacks_.Call();
}

void Activity::Stop() {
  // Stop callbacks run once per active spell, even if one of them calls Stop again.
  if (!active_) return;
  active_ = false;
  stoppedAt_ = Now();
  stopAt_ = -1;
  stopCallbacks_.Call();
}

// On an inactive activity this has no effect, as Tick skips it and the next Start overwrites the
// time.
void Activity::StopAfter(float seconds) { stopAt_ = seconds > 0 ? Now() + seconds : -1; }

void Activity::Tick(float now) {
  if (active_ && stopAt_ >= 0 && now >= stopAt_) Stop();
}

void Activity::RemoveOwner(const void* owner) {
  startConditions_.Remove(owner);
  stopConditions_.Remove(owner);
  startCallbacks_.Remove(owner);
  stopCallbacks_.Remove(owner);
}

// ---- PlayerEventHub ---------------------------------------------------------------------------

PlayerEventHub::PlayerEventHub()
    : activities_{&Attack, &Zoom, &Run, &Crouch, &Jump, &Reload, &Interact, &Dead, &Climb, &SwitchWeapon} {}

PlayerEventHub::~PlayerEventHub() = default;

PlayerEventHub* PlayerEventHub::Local() {
  for (const Ref<PlayerEventHub>& hub : LiveHubs()) {
    if (hub && hub->isLocalPlayer) return hub.get();
  }
  return nullptr;
}

PlayerEventHub* PlayerEventHub::Of(const GameObject& object) { return object.GetComponentInParent<PlayerEventHub>(); }

Activity& PlayerEventHub::activity(ActivityId id) { return *activities_[static_cast<int>(id)]; }

void PlayerEventHub::DisableGameplayInput() {
  InputAllowed.Set(false);
  // Stop, not TryStop, so that no condition or minDuration can keep these going.
  Attack.Stop();
  Zoom.Stop();
  Run.Stop();
  InputMoveVector.Set(glm::vec2(0.0f));
}

void PlayerEventHub::Register(const void* owner, const std::function<void(PlayerEventHub&)>& bind) {
  if (IsRegistered(owner)) return;
  // Recorded before binding, so a nested Register of the same owner inside `bind` returns at once.
  registered_.push_back(owner);
  if (bind) bind(*this);
}

// Each value and message of the hub has to be listed here. One left out would keep calling the
// owner's functions after the owner has gone.
void PlayerEventHub::Unregister(const void* owner) {
  std::erase(registered_, owner);
  for (Activity* a : activities_) a->RemoveOwner(owner);
  Position.Withdraw(owner);
  Rotation.Withdraw(owner);
  Health.Withdraw(owner);
  MaxHealth.Withdraw(owner);
  CurrentWeaponAmmo.Withdraw(owner);
  CurrentWeaponSpareAmmo.Withdraw(owner);
  CurrentWeaponIndex.Withdraw(owner);
  InputAllowed.Withdraw(owner);
  Pause.Withdraw(owner);
  Interactable.Withdraw(owner);
  InteractableIsGrab.Withdraw(owner);
  CrosshairImage.Withdraw(owner);
  IsFirstPerson.Withdraw(owner);
  InputMoveVector.Withdraw(owner);
  InputSmoothLook.Withdraw(owner);
  InputRawLook.Withdraw(owner);
  InputClimbVector.Withdraw(owner);
  HudText.Withdraw(owner);
  Damage.Withdraw(owner);
  DamageRecord.Withdraw(owner);
  ForceImpact.Withdraw(owner);
  CameraShake.Withdraw(owner);
  ToggleThirdPerson.Withdraw(owner);
  RecoilKick.Withdraw(owner);
}

bool PlayerEventHub::IsRegistered(const void* owner) const {
  return std::find(registered_.begin(), registered_.end(), owner) != registered_.end();
}

void PlayerEventHub::OnEnable() {
  auto& hubs = LiveHubs();
  std::erase_if(hubs, [](const Ref<PlayerEventHub>& h) { return !h; });
  hubs.push_back(Ref<PlayerEventHub>(this));
  // HUD text from any part of the player reaches whatever the game shows it on.
  HudText.Listen(this, [this](const std::string& text) {
    // The hook is looked up for each message, so one set after the hub was enabled still gets the
    // text.
    if (auto& show = FrameworkHooks::Of(engine()).hudText) show(text);
  });
}

void PlayerEventHub::OnDisable() {
  // This listener was added outside Register, so it is withdrawn by hand.
  HudText.Withdraw(this);
  std::erase_if(LiveHubs(), [this](const Ref<PlayerEventHub>& h) { return !h || h.get() == this; });
}

void PlayerEventHub::Update() {
  const float now = time().time;
  for (Activity* a : activities_) a->Tick(now);
}

// ---- PlayerComponent --------------------------------------------------------------------------

void PlayerComponent::OnEnable() {
  PlayerEventHub* found = PlayerEventHub::Of(gameObject());
  // Stored before Register, so BindToHub can already use hub(). With no hub above, nothing is
  // bound and hub() answers null, which callers must check.
  hub_ = Ref<PlayerEventHub>(found);
  if (found) found->Register(this, [this](PlayerEventHub& h) { BindToHub(h); });
}

void PlayerComponent::OnDisable() {
  // Uses the hub it joined instead of searching again, so moving the object under another parent
  // still unbinds the right one.
  if (PlayerEventHub* h = hub_.get()) h->Unregister(this);
}

SR_COMPONENT(PlayerEventHub, Component) {
  type.Field("isLocalPlayer", &PlayerEventHub::isLocalPlayer)
      .Message("ForceImpact", &PlayerEventHub::OnForceImpactMessage)
      .Message("CameraBombShake", &PlayerEventHub::OnCameraShakeMessage);
}

}  // namespace sr::fps

namespace sr::fps {
SR_COMPONENT(PlayerComponent, Component) {}
}  // namespace sr::fps
