/*
 * Draws the crosshair and lets it act on what the view points at. Update casts a ray each frame
 * and starts or stops the attack; FixedUpdate looks for an enemy to follow and may turn the view
 * toward it; OnGUI draws from the flags these leave behind. `firing_` marks an attack begun here
 * as opposed to the player's own, and `onEnemy` chooses the image. The option flags are copies,
 * refreshed by UpdateTargetAssist and UpdateAutofire.
 */
#include "player/simple_crosshair.h"

#include "core/game_layers.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/screen.h"
#include "platform/ui/overlay.h"
#include "player/look_steering.h"
#include "player/player_options.h"

namespace sr::player {

void SimpleCrosshair::Awake() {
  if (!m_Player) m_Player = Ref<fps::PlayerEventHub>(engine().FindObjectOfType<fps::PlayerEventHub>());
  m_Camera = Ref<fps::PlayerCamera>(gameObject().GetComponentInChildren<fps::PlayerCamera>());
  // The designer's mask and radii are handed to the tracker here, so they must be set before
  // Awake.
  tracking_.enemyMask = EnemyMask;
  tracking_.radius = AssistedTargetingRadius;
  tracking_.trackingRadius = AssistedTargetingTrackingRadius;
  UpdateTargetAssist();
  UpdateAutofire();
}

void SimpleCrosshair::OnEnable() {
  if (!m_Player) return;
  // Both callbacks hold `this`, so the registration must not outlast the component; OnDisable
  // takes it back under the same key.
  m_Player->Register(this, [this](fps::PlayerEventHub& hub) {
    hub.CrosshairImage.Provide(
        this, [this] { return m_ImageCrosshair; }, [this](const std::string& image) { m_ImageCrosshair = image; });
  });
}

void SimpleCrosshair::OnDisable() {
  if (m_Player) m_Player->Unregister(this);
  // An attack begun by the ray would otherwise run on, since a disabled component gets no Update
  // to stop it.
  if (firing_ && m_Player) m_Player->Attack.TryStop();
  firing_ = false;
}

void SimpleCrosshair::UpdateTargetAssist() { AssistedTargeting = Options().aimassist; }
void SimpleCrosshair::UpdateAutofire() { autofire = Options().autofire; }

Transform* SimpleCrosshair::cameraTransform() const { return m_Camera ? &m_Camera->transform() : nullptr; }
// A missing player counts as dead, so code past this test may use m_Player without another check.
bool SimpleCrosshair::PlayerDead() const { return !m_Player || m_Player->Dead.Active(); }

void SimpleCrosshair::Update() {
  Transform* eye = cameraTransform();
  if (!eye || !m_Player) return;
  // Trigger volumes (wake zones, attack volumes, pickups) are passed through, as shots pass them.
  auto hit = Physics::Raycast(eye->position(), eye->forward(), autofireDistance, kDefaultRaycastLayers,
                              QueryTriggers::Ignore);
  if (hit && hit->collider->layer() == game::layer::kEnemy) {
    onEnemy = true;
    // An attack already running is not claimed, so one the player began stays unmarked. A refused
    // start keeps the earlier mark and is tried again next frame.
    if (!m_Player->Attack.Active()) firing_ = m_Player->Attack.TryStart() || firing_;
    return;
  }
  onEnemy = false;
  // Only the fire this ray started is stopped: the player's own trigger finger stays theirs.
  if (firing_) {
    // The mark goes when the attack has ended by itself or agrees to stop; if the stop is refused
    // it stays, and the next frame off an enemy tries again.
    if (!m_Player->Attack.Active() || m_Player->Attack.TryStop()) firing_ = false;
  }
}

void SimpleCrosshair::FixedUpdate() {
  if (autofire) {
    // Switched to autofire while following one: the follow ends, and with it the tint.
    if (m_CurrentTrackedEnemy() || m_Tracking()) StopTracking();
    return;
  }
  // The check comes first because it picks the candidate that TrackEnemy then follows.
  EnemyCheck();
  TrackEnemy();
}

void SimpleCrosshair::EnemyCheck() {
  Transform* eye = cameraTransform();
  if (!eye || PlayerDead()) return;
  // This can only clear the flag; Update is what sets it.
  if (!tracking_.Check(eye->position(), eye->forward(), true)) onEnemy = false;
}

void SimpleCrosshair::TrackEnemy() {
  Transform* eye = cameraTransform();
  if (!eye || PlayerDead()) {
    tracking_.Track({}, {}, {});  // clears the flag; without a candidate nothing is probed
    return;
  }
  // The turn allowed in one physics step, so the turning speed does not depend on the step length.
  const float step = kTurnRate * time().fixedDeltaTime;
  tracking_.Track(eye->position(), eye->forward(), [&](const glm::vec3& centre) {
    // With aim assist off, or while the touchpad is moving the view, tracking and its tint go on
    // and only the turning is left out. The callback holds locals by reference and is good for
    // this call only.
    if (AssistedTargeting && !LookSteering::TouchpadMoving()) TurnViewToward(*m_Player, *eye, centre, step);
  });
}

void SimpleCrosshair::OnGUI() {
  // An empty normal image hides the enemy image as well.
  if (m_ImageCrosshair.empty() || Hide || !m_Player) return;
  if (HideOnFirstPersonZoom && m_Player->Zoom.Active() && m_Player->IsFirstPerson.Get()) return;
  if (HideOnDeath && m_Player->Dead.Active()) return;
  glm::vec4 tint;
  const std::string* image;
  if (onEnemy) {
    tint = onEnemycolor;
    image = &onEnemyCrosshair;
  } else {
    if (Options().autofire && firing_) {
      if (m_Player->Attack.TryStop()) firing_ = false;
    }
    tint = m_Tracking() ? onEnemycolor : glm::vec4(1.0f);
    image = &m_ImageCrosshair;
  }
  // The one size serves both images, centred on the screen: at a width of 1920 a 64-wide image
  // starts at 960 - 32 = 928.
  const float w = onEnemyCrosshairSize.x;
  const float h = onEnemyCrosshairSize.y;
  ui::Overlay::DrawTexture({static_cast<float>(Screen::width()) / 2.0f - w / 2.0f,
                            static_cast<float>(Screen::height()) / 2.0f - h / 2.0f, w, h},
                           *image, tint);
}

SR_COMPONENT(SimpleCrosshair, Component) {
  type.Field("EnemyMask", &SimpleCrosshair::EnemyMask);
  type.Field("onEnemyCrosshair", &SimpleCrosshair::onEnemyCrosshair).NamesTexture();
  type.Field("onEnemyCrosshairSize", &SimpleCrosshair::onEnemyCrosshairSize);
  type.Field("m_ImageCrosshair", &SimpleCrosshair::m_ImageCrosshair).NamesTexture();
  type.Field("Hide", &SimpleCrosshair::Hide);
  type.Field("HideOnFirstPersonZoom", &SimpleCrosshair::HideOnFirstPersonZoom);
  type.Field("HideOnDeath", &SimpleCrosshair::HideOnDeath);
  type.Field("onEnemycolor", &SimpleCrosshair::onEnemycolor);
  type.Field("AssistedTargetingRadius", &SimpleCrosshair::AssistedTargetingRadius);
  type.Field("AssistedTargetingTrackingRadius", &SimpleCrosshair::AssistedTargetingTrackingRadius);
  type.Field("m_Player", &SimpleCrosshair::m_Player);
  type.Field("autofireDistance", &SimpleCrosshair::autofireDistance);
  type.Operation("UpdateTargetAssist", &SimpleCrosshair::UpdateTargetAssist);
  type.Operation("UpdateAutofire", &SimpleCrosshair::UpdateAutofire);
  type.Operation("StopTracking", &SimpleCrosshair::StopTracking);
}

}  // namespace sr::player
