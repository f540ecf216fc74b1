/*
 * Casts a ray from the camera each frame and lets what it hits decide the crosshair's colour, the
 * autofire attack and the aim assist. Start finds the camera and hooks the local player's zoom to
 * OnZoom and OnNormal, which hide and show the image. Update does nothing without a camera.
 */
#include "player/crosshair_custom.h"

#include "core/game_layers.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/image.h"
#include "player/enemy_tracking.h"
#include "player/look_steering.h"
#include "player/player_options.h"

namespace sr::player {

void CrosshairCustom::Start() {
  fpCam = Ref<fps::PlayerCamera>(gameObject().GetComponentInChildren<fps::PlayerCamera>());
  if (fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) {
    Ref<CrosshairCustom> self(this);
    // The callback holds a Ref and tests it, as the player's events may outlive this component.
    player->Zoom.AddStartCallback(this, [self] {
      if (self) self->OnZoom();
    });
    player->Zoom.AddStopCallback(this, [self] {
      if (self) self->OnNormal();
    });
  }
}

void CrosshairCustom::OnZoom() {
  if (crosshairUI) crosshairUI->set_enabled(false);
}

void CrosshairCustom::OnNormal() {
  if (crosshairUI) crosshairUI->set_enabled(true);
}

void CrosshairCustom::Update() {
  if (!fpCam) return;
  fps::PlayerEventHub* player = fps::PlayerEventHub::Local();
  const bool autofire = Options().autofire;
  const Transform& eye = fpCam->transform();
  if (auto hit = Physics::Raycast(eye.position(), eye.forward(), Physics::kInfinity, mask)) {
    if (hit->collider->layer() == game::layer::kEnemy) {
      if (crosshairUI) crosshairUI->color = {1, 0, 0, 1};
      if (autofire) {
        if (player) player->Attack.TryStart();
      } else {
        AimAssist(*hit->collider);
      }
      // Leaving here keeps a frame on an enemy away from the TryStop at the end, which both a miss
      // and any other hit reach.
      return;
    }
    if (crosshairUI) crosshairUI->color = {1, 1, 1, 1};
  }
  if (autofire && player) player->Attack.TryStop();
}

void CrosshairCustom::AimAssist(Collider& col) {
  if (LookSteering::SmoothedMoving() || !fpCam) return;
  fps::PlayerEventHub* player = fps::PlayerEventHub::Local();
  if (!player) return;
  // The step scales with frame time: at 60 frames a second it is 3 / 60 = 0.05, so each frame
  // covers 5% of the angle still left.
  TurnViewToward(*player, fpCam->transform(), col.bounds().center, kTurnRate * time().deltaTime);
}

SR_COMPONENT(CrosshairCustom, Component) {
  type.Field("crosshairUI", &CrosshairCustom::crosshairUI);
  type.Field("mask", &CrosshairCustom::mask);
  type.Operation("OnZoom", &CrosshairCustom::OnZoom);
  type.Operation("OnNormal", &CrosshairCustom::OnNormal);
}

}  // namespace sr::player
