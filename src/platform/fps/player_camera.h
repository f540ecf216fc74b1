#pragma once
// The player's first-person camera, on a child of the player object beside a render Camera.
// It owns the look: yaw turns the player's body, pitch tilts this object. Each frame (in
// LateUpdate, after the input pass and the controller) it applies the hub's smoothed look delta,
// keeps pitch within its limits, follows the controller's eye height (crouching lowers it),
// bobs while walking, adds the recoil kick and the shake, and eases the field of view toward
// the state's (or the zoom's) value.
//
// It answers the hub's look rotation (pitch, yaw in degrees, each in [0, 360)); writing it
// turns the view at once.
//
// Named states come from data; "Freeze" is always known (no look, no bob), so a level's end
// can freeze any player:
//
//   states:
//     - {name: Default, fieldOfView: 60, bob: true, look: true}
//     - {name: Freeze, fieldOfView: 60, bob: false, look: false}

#include "platform/fps/player_event_hub.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace sr {
class Camera;
}

namespace sr::fps {

class FirstPersonController;

struct CameraState {
  std::string name;
  float fieldOfView = 60.0f;  ///< Vertical, degrees. [Limit: 1..179]
  bool bob = true;            ///< Head bob while walking.
  bool look = true;           ///< The look input turns the view.
};

class PlayerCamera : public PlayerComponent {
 public:
  // ---- Designer fields ----
  std::vector<std::shared_ptr<CameraState>> states;  ///< Empty: Default and Freeze.
  std::string startState = "Default";
  float pitchMin = -85.0f;              ///< Degrees; negative looks up.
  float pitchMax = 85.0f;               ///< Degrees; positive looks down.
  float zoomFieldOfView = 35.0f;        ///< Degrees, while the zoom activity is active.
  float fieldOfViewSpeed = 12.0f;       ///< Fraction of the gap closed per second (1/s).
  float eyeBelowTop = 0.12f;            ///< World units from the top of the capsule to the eye.
  float eyeHeightSpeed = 10.0f;         ///< 1/s: how fast the eye follows a crouch.
  float bobAmplitude = 0.05f;           ///< World units, vertical.
  float bobStride = 1.8f;               ///< World units walked per bob cycle (two steps).
  float bobMinSpeed = 0.5f;             ///< World units/s: slower than this does not bob.
  float shakeDegrees = 3.0f;            ///< Degrees of shake per unit of strength.
  float shakeDecay = 4.0f;              ///< Strength lost per second.
  float kickScale = 0.6f;               ///< Degrees of view kick per unit of recoil strength.
  float kickRecovery = 10.0f;           ///< 1/s: how fast the kick settles back.

  // The player's chosen field of view, degrees, in place of every state's own; the zoom keeps
  // zoomFieldOfView. 0 (the default) leaves the states' values. Set by game code, not data; a
  // change shows at once (also while paused), not eased.
  float fieldOfViewPreference = 0.0f;
  // The field of view the camera eases toward now (zoom, preference or state).
  float TargetFieldOfView() const;

  // Switches to a named state; false (and a warning) when there is none of that name.
  bool SetState(const std::string& name);
  const CameraState& state() const { return current_; }

  // The look as pitch and yaw, degrees, pitch in (-180, 180].
  float pitch() const { return pitch_; }
  float yaw() const { return yaw_; }
  // Turns the view to (pitch, yaw) degrees at once (pitch kept within the limits).
  void SetLook(glm::vec2 pitchYaw);
  // A view kick of one shot: strength x sideways (either way), y upward.
  void Kick(float x, float y);
  void Shake(float strength);
  float shakeStrength() const { return shake_; }
  glm::vec2 kick() const { return kick_; }  ///< Degrees (yaw, pitch up) not yet recovered.
  float bobOffset() const { return bobOffset_; }  ///< World units, this frame.

  Camera* camera() const;

  void Awake() override;
  void LateUpdate() override;

 protected:
  void BindToHub(PlayerEventHub& hub) override;

 private:
  Transform& Body() const;
  void Apply();

  CameraState current_;
  float pitch_ = 0;
  float yaw_ = 0;
  float fov_ = 60;
  float preferenceShown_ = 0;  ///< fieldOfViewPreference as last applied.
  float eyeHeight_ = -1;  ///< Local y; < 0 until the first frame places it.
  float bobPhase_ = 0;    ///< Radians.
  float bobOffset_ = 0;
  float shake_ = 0;
  glm::vec2 kick_{0.0f};
  glm::vec3 shakeAngles_{0.0f};
};

}  // namespace sr::fps
