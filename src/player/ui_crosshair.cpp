/*
 * Drives the HUD crosshair from the player's view. Awake copies the targeting settings and finds
 * the renderer and camera, and OnEnable connects the global events and the player hub until
 * OnDisable withdraws both. Each Update then looks for an enemy, colours the mesh and follows the
 * target. Zoom, climb, the display event and image writes all share one flag, m_ShowCrosshair,
 * which HandleCrosshairColor turns into alpha.
 */
#include "player/ui_crosshair.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/fps/global_events.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

#include <algorithm>

namespace sr::player {

// The tracker gets its mask and radii here only, so later changes to those three fields do not
// reach it. Without a textured renderer the default colour stays white.
void UICrosshair::Awake() {
  tracking_.enemyMask = EnemyMask;
  tracking_.radius = AssistedTargetingRadius;
  tracking_.trackingRadius = AssistedTargetingTrackingRadius;
  m_Renderer = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
  if (m_Renderer && !m_Renderer->drawnMaterial().texture.empty()) m_DefaultColor = m_Renderer->drawnMaterial().color;
  if (player) {
    if (auto* framework = player->gameObject().GetComponentInChildren<fps::PlayerCamera>()) {
      m_PlayerCamera = Ref<Camera>(framework->camera());
    }
  }
}

void UICrosshair::OnEnable() {
  fps::GlobalEvents::Answer("Tracking Enemy", this, [this] { return std::any(TrackingEnemy()); });
  fps::GlobalEvents::Listen("Display Crosshair", this, [this](const std::any& show) {
    // The pointer form of any_cast yields null for a payload that is not a bool, so such an event
    // is ignored instead of throwing.
    if (const bool* value = std::any_cast<bool>(&show)) DisplayCrosshair(*value);
  });
  if (!player) return;
  player->Register(this, [this](fps::PlayerEventHub& hub) {
    hub.Climb.AddStartCallback(this, [this] { DisplayCrosshair(false); });
    hub.Climb.AddStopCallback(this, [this] { DisplayCrosshair(true); });
    hub.Zoom.AddStartCallback(this, [this] { DisplayCrosshair(false); });
    hub.Zoom.AddStopCallback(this, [this] { DisplayCrosshair(true); });
    hub.CrosshairImage.Provide(
        this, [this] { return CrosshairImage(); }, [this](const std::string& image) { SetCrosshairImage(image); });
  });
}

void UICrosshair::OnDisable() {
  fps::GlobalEvents::Withdraw(this);
  if (player) player->Unregister(this);
}

std::string UICrosshair::CrosshairImage() const { return m_Renderer ? m_Renderer->drawnMaterial().texture : std::string(); }

// While an enemy is followed and EnemyCrosshair is set, the requested image is dropped and the
// visibility flag stays as it was.
void UICrosshair::SetCrosshairImage(const std::string& image) {
  if (m_Tracking() && !EnemyCrosshair.empty()) {
    if (m_Renderer) m_Renderer->material().texture = EnemyCrosshair;
    return;
  }
  if (image.empty()) {
    m_ShowCrosshair = false;
    return;
  }
  // A new image brings a hidden crosshair back, except during a zoom, when only the texture
  // changes.
  if (!player || !player->Zoom.Active()) m_ShowCrosshair = true;
  if (m_Renderer) m_Renderer->material().texture = image;
}

Transform* UICrosshair::eye() const { return m_PlayerCamera ? &m_PlayerCamera->transform() : nullptr; }
bool UICrosshair::PlayerDead() const { return !player || player->Dead.Active(); }

void UICrosshair::Update() {
  if (!player) return;
  // This must be set before EnemyCheck and TrackEnemy, since both return early on it.
  m_Interacting = player->Interactable.Get() && player->InteractableIsGrab.Get() ? true : player->Climb.Active();
  EnemyCheck();
  HandleCrosshairColor();
  Transform& self = transform();
  // At speed 20 a 0.02 s frame covers 0.4 of the remaining way to the origin. From 0.05 s up the
  // clamp lands exactly on it instead of overshooting.
  const float t = std::clamp(time().deltaTime * AssistedTargetingSpeed, 0.0f, 1.0f);
  self.set_position(self.position() + (glm::vec3(0.0f) - self.position()) * t);
  TrackEnemy();
  if (m_Tracking() && !EnemyCrosshair.empty()) player->CrosshairImage.Set(EnemyCrosshair);
}

void UICrosshair::EnemyCheck() {
  Transform* camera = eye();
  if (m_Interacting || !camera || PlayerDead()) return;
  tracking_.Check(camera->position(), camera->forward(), false);
}

void UICrosshair::HandleCrosshairColor() {
  if (!m_Renderer) return;
  glm::vec4 color = m_Tracking() ? EnemyColor : m_DefaultColor;
  // Hiding works through alpha alone, so the alpha set in EnemyColor or the default colour is
  // overwritten.
  color.a = m_ShowCrosshair ? 1.0f : 0.0f;
  m_Renderer->material().color = color;
}

void UICrosshair::TrackEnemy() {
  Transform* camera = eye();
  if (m_Interacting) return;
  if (!camera || PlayerDead()) {
    // The empty callback means the view cannot be turned while the player is dead or the camera is
    // gone.
    tracking_.Track({}, {}, {});
    return;
  }
  const input::Input* input = input::InputSystem::Of(engine());
  const bool steering = input && (input->GetAxisRaw("Mouse X") != 0.0f || input->GetAxisRaw("Mouse Y") != 0.0f);
  const float step = kTurnRate * time().deltaTime;
  // Tracking goes on while the player steers; only the turn is skipped. The step scales with frame
  // time, so the turning speed does not depend on the frame rate.
  tracking_.Track(camera->position(), camera->forward(), [&](const glm::vec3& centre) {
    if (AssistedTargeting && !steering) TurnViewToward(*player, *camera, centre, step);
  });
}

SR_COMPONENT(UICrosshair, Component) {
  type.Field("EnemyColor", &UICrosshair::EnemyColor);
  type.Field("EnemyMask", &UICrosshair::EnemyMask);
  type.Field("EnemyCrosshair", &UICrosshair::EnemyCrosshair);
  type.Field("AssistedTargeting", &UICrosshair::AssistedTargeting);
  type.Field("AssistedTargetingSpeed", &UICrosshair::AssistedTargetingSpeed);
  type.Field("AssistedTargetingRadius", &UICrosshair::AssistedTargetingRadius);
  type.Field("AssistedTargetingTrackingRadius", &UICrosshair::AssistedTargetingTrackingRadius);
  type.Field("player", &UICrosshair::player);
  type.Operation("DisplayCrosshair", &UICrosshair::DisplayCrosshair);
  type.Operation("StopTracking", &UICrosshair::StopTracking);
}

}  // namespace sr::player
