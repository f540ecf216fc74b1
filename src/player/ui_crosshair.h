#pragma once
// UICrosshair: a textured object in the player's HUD space that follows an enemy the way
// SimpleCrosshair does (see EnemyTracking), every frame: tinted `EnemyColor` and showing
// `EnemyCrosshair` while it follows one, with aim assist turning the view unless the player
// moves the look input. It does nothing while the player climbs or holds a grab-type
// interactable, hides while zooming or climbing, and is the player's crosshair image while
// active: writing an image named "" hides it. It answers the global query "Tracking Enemy"
// and handles the global event "Display Crosshair" (a bool) while active.

#include "platform/engine/component.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "player/enemy_tracking.h"

#include <glm/glm.hpp>

#include <string>

namespace sr {
class Camera;
class MeshRenderer;
}
namespace sr::fps {
class PlayerEventHub;
}

namespace sr::player {

class UICrosshair : public Component {
 public:
  // ---- Designer fields ----
  glm::vec4 EnemyColor{1.0f, 0.0f, 0.0f, 1.0f};
  LayerMask EnemyMask = LayerMask::Of({25});
  std::string EnemyCrosshair;  ///< May be empty.
  bool AssistedTargeting = true;
  float AssistedTargetingSpeed = 20.0f;
  float AssistedTargetingRadius = 1.0f;
  float AssistedTargetingTrackingRadius = 2.0f;
  Ref<fps::PlayerEventHub> player;  ///< Required.

  // ---- State ----
  bool m_ShowCrosshair = true;
  bool m_Interacting = false;
  glm::vec4 m_DefaultColor{1.0f};
  bool m_Tracking() const { return tracking_.tracking(); }
  Transform* m_CurrentTrackedEnemy() const { return tracking_.current(); }

  bool TrackingEnemy() const { return m_Tracking(); }
  void DisplayCrosshair(bool show) { m_ShowCrosshair = show; }
  void StopTracking() { tracking_.Stop(); }

  std::string CrosshairImage() const;
  void SetCrosshairImage(const std::string& image);

  void EnemyCheck();
  void HandleCrosshairColor();
  virtual void TrackEnemy();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Transform* eye() const;
  bool PlayerDead() const;

  EnemyTracking tracking_;
  Ref<MeshRenderer> m_Renderer;
  Ref<Camera> m_PlayerCamera;
};

}  // namespace sr::player
