#pragma once
// SimpleCrosshair: a crosshair painted straight onto the screen, centred, plus the player's
// aim helpers along the view.
//   every frame        a ray of `autofireDistance` (through trigger volumes, as shots go)
//                      fires at an enemy straight ahead and stops the fire it started once the
//                      ray leaves it (whatever the autofire option);
//   every physics step with autofire off, the enemy nearest along the view and in clear sight
//                      is picked and followed (see EnemyTracking); with aim assist on, the view
//                      turns toward it unless the player is steering by touch;
//   every paint        the on-enemy image while the ray is on an enemy, else the normal image,
//                      tinted while an enemy is followed; both at the on-enemy image's size.
// The options are read from the game manager's settings when it is created and again by
// UpdateTargetAssist and UpdateAutofire. The normal image is the player hub's crosshair image
// while the component is active.

#include "platform/engine/component.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "player/enemy_tracking.h"

#include <glm/glm.hpp>

#include <string>

namespace sr::fps {
class PlayerCamera;
class PlayerEventHub;
}

namespace sr::player {

class SimpleCrosshair : public Component {
 public:
  // ---- Designer fields ----
  LayerMask EnemyMask;
  std::string onEnemyCrosshair;                  ///< Texture drawn while the ray is on an enemy.
  glm::vec2 onEnemyCrosshairSize{64.0f, 64.0f};  ///< Its pixel size: the size both images are drawn at.
  std::string m_ImageCrosshair;                  ///< The normal image.
  bool Hide = false;
  bool HideOnFirstPersonZoom = true;
  bool HideOnDeath = true;
  glm::vec4 onEnemycolor{1.0f, 0.0f, 0.0f, 1.0f};
  bool AssistedTargeting = false;               ///< Aim assist; replaced from the options.
  float AssistedTargetingRadius = 1.0f;         ///< World units.
  float AssistedTargetingTrackingRadius = 2.0f; ///< World units.
  Ref<fps::PlayerEventHub> m_Player;            ///< Empty: the first player hub of the scene.
  bool autofire = true;                         ///< Replaced from the options.
  float autofireDistance = 10.0f;               ///< World units.

  // ---- State ----
  bool onEnemy = false;
  bool m_Tracking() const { return tracking_.tracking(); }
  Transform* m_CurrentTrackedEnemy() const { return tracking_.current(); }
  const EnemyTracking& tracking() const { return tracking_; }

  void UpdateTargetAssist();
  void UpdateAutofire();
  void StopTracking() { tracking_.Stop(); }
  void EnemyCheck();
  virtual void TrackEnemy();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnGUI() override;

 protected:
  Transform* cameraTransform() const;
  bool PlayerDead() const;

  EnemyTracking tracking_;
  Ref<fps::PlayerCamera> m_Camera;

 private:
  bool firing_ = false;  ///< The ray started the attack and has not stopped it yet.
};

}  // namespace sr::player
