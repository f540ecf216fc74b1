#pragma once
// FpsControllerScript: a self-contained keyboard-and-mouse first-person controller that does
// not use the player framework. It moves its physics body with keys, turns a camera with the
// mouse (pitch kept within 80 degrees of the horizon), bobs the camera on two ping-pong curves,
// switches among up to four gun models and plays their animation states by name: the slot
// object's name followed by "Draw", "HipFire", "AdsUp", "AdsDown", "AdsFire", "Reload" or
// "DisplayKey", on the slot's animator and then on the hand rig's.
//   keys    Gun1..Gun4 pick a slot (the highest wins a tie; the active one plays nothing),
//           Fire, Ads (held: aim down sights, field of view 30), Reload, Q shows the key;
//   move    Forward/Backward/Left/Right on the camera's heading, at one speed on diagonals,
//           SprintSpeed while left shift is held and the right mouse button is not;
//           A ledge up to StepOffset is stepped onto, a wall is slid along, a slope is followed;
//   jump    Jump (Space) from the ground, at JumpSpeed upward;
//   crouch  held Crouch (C) or left control: the capsule shrinks to CrouchHeight with its feet
//           where they were, the camera drops with it, CrouchSpeed and no sprint; it stands
//           again only where there is headroom.
// While the game is paused it neither reads keys nor turns, and the cursor is free.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/input/key.h"
#include "platform/physics/physics.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace sr {
class CapsuleCollider;
class Rigidbody;
}

namespace sr::player {

// A curve of two keys repeated back and forth: value0 at time 0, value1 at `length`.
struct PingPongCurve {
  float value0 = 0;
  float value1 = 0;
  float length = 1;
  float Evaluate(float time) const;
};

class FpsControllerScript final : public Component {
 public:
  // ---- Designer fields ----
  int CurrentGun = 0;
  Ref<GameObject> HandRig;
  std::vector<Ref<GameObject>> GunSlots;
  float MouseSensitivity = 2;
  float MoveSpeed = 250;
  float SprintSpeed = 400;
  bool HeadBob = true;
  Ref<Transform> FpsCam;
  input::Key Gun1 = input::Key::Alpha1, Gun2 = input::Key::Alpha2, Gun3 = input::Key::Alpha3, Gun4 = input::Key::Alpha4;
  input::Key Forward = input::Key::W, Backward = input::Key::S, Left = input::Key::A, Right = input::Key::D;
  input::Key Fire = input::Key::Mouse0, Ads = input::Key::Mouse1, Reload = input::Key::R, Sprint = input::Key::LeftShift;
  float IdleHeadBobAmount = 0.02f;
  float IdleHeadBobSpeed = 1;
  float WalkingHeadBobAmount = 0.1f;
  float WalkingHeadBobSpeed = 0.25f;
  input::Key Jump = input::Key::Space, Crouch = input::Key::C;
  float JumpSpeed = 5;      ///< world units per second, upward
  float CrouchHeight = 1.1f;  ///< capsule height crouched, world units
  float CrouchSpeed = 120;  ///< as MoveSpeed: world units per second per step second
  float StepOffset = 0.3f;  ///< the highest ledge walked up without a jump, world units

  // ---- State ----
  PingPongCurve IdleCurve;
  PingPongCurve WalkingHeadBobCurve;
  // The animation states played this frame, in order (for the HUD's debug line and tests).
  const std::vector<std::string>& played() const { return played_; }

  bool Grounded() const;
  bool crouching() const { return crouching_; }

  // The pitch rule: within (80, 180) → 80, within (180, 280) → 280; others (180 too) unchanged.
  static float ClampPitch(float degrees);

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  void PlayAction(const std::string& action);
  void ActivateSlot(int slot);

  // Steepest ground walked on: the cosine of 45 degrees, as the y of a surface's normal.
  static constexpr float kWalkable = 0.7f;
  // What the body stands on: a short sphere cast down from the capsule's lower half.
  std::optional<RaycastHit> Ground() const;
  // The move of this step (world units per second) after what stands in its way: a ledge up
  // to StepOffset is stepped onto, a wall is slid along.
  glm::vec3 Obstacles(glm::vec3 move, float step);
  // Shrinks or restores the capsule; standing up waits for headroom.
  void SetCrouched(bool crouched);

  Ref<Rigidbody> rgbdy;
  std::vector<std::string> played_;
  bool jumpQueued_ = false;
  bool crouching_ = false;
  bool pausedCursor_ = false;  ///< The cursor was given back for a pause.
  float standHeight_ = 2;        ///< the capsule's height as designed
  glm::vec3 standCenter_{0.0f};  ///< and its centre
  float camRest_ = 0.5f;         ///< the camera's local height as designed
};

}  // namespace sr::player
