#pragma once
// The player's body: a CharacterController on the player object moved each frame by the hub's
// move vector (relative to where the body faces), at walking, running or crouching speed, with
// gravity, jumps and pushes. The body's facing (yaw) is the camera's to set.
//
// Activities it takes part in: run (refused while crouching), jump (starts a jump when
// grounded), crouch (lowers the capsule to `crouchHeight`; standing up is refused while there
// is no room above). Pushes arrive as the hub's force-impact message (world units per second)
// and fade at `pushDamping`. Nothing moves while the game or the player is paused.
//
// It answers the hub's position value (the foot); writing it puts the player there at once.

#include "platform/fps/player_event_hub.h"

#include <glm/glm.hpp>

namespace sr {
class CharacterController;
}

namespace sr::fps {

class FirstPersonController : public PlayerComponent {
 public:
  // ---- Designer fields (world units, seconds of game time) ----
  float walkSpeed = 4.0f;        ///< Units/s.
  float runSpeed = 7.0f;         ///< Units/s.
  float crouchSpeed = 2.0f;      ///< Units/s.
  float backwardScale = 0.7f;    ///< Backward speed as a share of forward.
  float acceleration = 40.0f;    ///< Units/s² toward the wished velocity on the ground.
  float airControl = 0.3f;       ///< Share of the ground acceleration in the air.
  float jumpSpeed = 5.0f;        ///< Units/s upward at the start of a jump.
  float gravity = 15.0f;         ///< Units/s² downward.
  float standHeight = 1.8f;      ///< Capsule height standing.
  float crouchHeight = 1.0f;     ///< Capsule height crouched.
  float pushDamping = 4.0f;      ///< 1/s: share of a push lost per second.

  // Puts the foot at `position` (spawning, reviving); speeds and pushes are cleared.
  void SetPosition(const glm::vec3& position);
  // Turns the body and the view to (pitch, yaw) degrees.
  void SetRotation(const glm::vec2& pitchYaw);
  void AddForce(const glm::vec3& velocity) { push_ += velocity; }

  bool Grounded() const;
  bool Crouched() const { return crouched_; }
  int jumps() const { return jumps_; }  ///< Jumps taken off the ground so far.
  glm::vec3 Velocity() const { return velocity_; }  ///< Units/s, the last frame's motion.
  glm::vec3 PushVelocity() const { return push_; }
  float Height() const;
  CharacterController* Character() const;

  void Awake() override;
  void Update() override;

 protected:
  void BindToHub(PlayerEventHub& hub) override;

 private:
  bool Frozen() const;
  bool Stand();

  glm::vec3 planar_{0.0f};  ///< Units/s of walking, world x and z.
  float vertical_ = 0;      ///< Units/s, up positive.
  glm::vec3 push_{0.0f};
  glm::vec3 velocity_{0.0f};
  bool crouched_ = false;
  bool jumpRequested_ = false;
  int jumps_ = 0;
};

}  // namespace sr::fps
