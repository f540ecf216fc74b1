/*
 * Looks for something to interact with each frame and lets the hub's interact activity act on it.
 * LateUpdate casts the ray and keeps the result in found_; Use runs later, from the activity's
 * start callback, and works on that kept result without casting again. The hub's Interactable
 * value ties the two together: Use fills it, LateUpdate stops searching while it is filled, and
 * Finish empties it.
 */
#include "platform/fps/interaction_system.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/fps/framework_hooks.h"
#include "platform/fps/interactable.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/ray_query.h"
#include "platform/physics/collider.h"

#include <algorithm>

namespace sr::fps {
namespace {

// Objects further than this are never offered, whatever their InteractDistance says.
constexpr float kLongestReach = 50.0f;

}  // namespace

void InteractionSystem::ShowPrompt(Interactable& offered) {
  if (auto& show = FrameworkHooks::Of(engine()).showPrompt) show(offered);
}

void InteractionSystem::HidePrompt() {
  if (auto& hide = FrameworkHooks::Of(engine()).hidePrompt) hide();
}

// Without a camera below this object, Cast looks from this object's own transform instead.
void InteractionSystem::Start() { camera_ = Ref<PlayerCamera>(gameObject().GetComponentInChildren<PlayerCamera>()); }

void InteractionSystem::BindToHub(PlayerEventHub& hub) {
  hub.Interact.AddStartCallback(this, [this] { Use(); });
  hub.Interact.AddStopCallback(this, [this] { Finish(); });
}

Interactable* InteractionSystem::Cast() const {
  const Transform& eye = camera_ ? camera_->transform() : transform();
  RayRequest ray;
  ray.origin = eye.position();
  ray.direction = eye.forward();
  ray.mask = rayMask;
  ray.hitTriggers = true;  // a Trigger-type object's volume still stops the view
  ray.ignore = GetComponent<Collider>();
  // Objects may reach further than the player does, so look far; what the view meets first
  // is the same either way, and its own reach is checked below.
  ray.maxDistance = std::max(reach, kLongestReach);
  auto hit = CastRay(engine(), ray);
  // Only the first hit counts: a wall, or an Interactable that is switched off, ends the search
  // instead of being looked past.
  if (!hit) return nullptr;
  Interactable* found = hit->object().GetComponentInParent<Interactable>();
  if (!found || !found->isActiveAndEnabled()) return nullptr;
  // With reach 2.5, an object whose InteractDistance is 4 is still found at 3.5 units; one with 0
  // uses reach and is not.
  const float allowed = found->InteractDistance > 0 ? found->InteractDistance : reach;
  return hit->distance <= allowed ? found : nullptr;
}

void InteractionSystem::LateUpdate() {
  PlayerEventHub* h = hub();
  if (!h || h->Interactable.Get()) return;
  Interactable* found = Cast();
  found_ = Ref<Interactable>(found);
  if (!found) {
    resting_.reset();
    HidePrompt();
    return;
  }
  // Only a change of object restarts the clock. Looking away empties resting_, so coming back to
  // the same object waits the full delay again.
  if (resting_.get() != found) {
    resting_ = found_;
    restingSince_ = time().time;
  }
  if (found->interactType == InteractType::Trigger || found->EnemyAlived()) return;
  // The small margin keeps float rounding in the subtraction from costing an extra frame.
  if (time().time - restingSince_ + 1e-4f < found->DelayShowingText) return;
  ShowPrompt(*found);
}

bool InteractionSystem::Use() {
  PlayerEventHub* h = hub();
  Interactable* target = found_.get();
  if (!h || !target || target->interactType != InteractType::Normal || h->Interactable.Get()) return false;
  if (!target->Use(*h)) return false;
  HidePrompt();
  h->Interactable.Set(Ref<Component>(target));
  return true;
}

void InteractionSystem::Finish() {
  PlayerEventHub* h = hub();
  if (!h) return;
  Ref<Component> current = h->Interactable.Get();
  // Emptied before FinishInteraction runs, so code called from there already sees the player as
  // free.
  h->Interactable.Set(Ref<Component>());
  if (auto* interactable = dynamic_cast<Interactable*>(current.get())) interactable->FinishInteraction();
}

SR_COMPONENT(InteractionSystem, PlayerComponent) {
  type.Field("reach", &InteractionSystem::reach).AtLeast(0)
      .Field("rayMask", &InteractionSystem::rayMask)
      .Operation("Use", &InteractionSystem::Use)
      .Operation("Finish", &InteractionSystem::Finish);
}

}  // namespace sr::fps
