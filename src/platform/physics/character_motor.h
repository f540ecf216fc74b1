#pragma once
// The character motor: an upright kinematic capsule moved by sweep-and-slide, with a step
// offset, a slope limit, gravity, jumps and a crouch height: what the player's controller walks
// with. Its capsule is a collider of the world (on the motor's layer, carrying its `user`), so
// rays hit the player and triggers see it.
//
// A move is three passes: sideways (with a step attempt), then up or down, then a ground probe.
// Sideways, a wall or a slope steeper than the limit stops and deflects the motion; a step no
// higher than the step offset is climbed by rising, moving and settling onto it; a walkable
// slope is walked up. Downwards, walkable ground stops the motion and steeper ground slides the
// capsule off. While grounded the motor follows the ground down steps and slopes of up to the
// step offset. Contacts set the collision flags of the pass they happen in.
//
// The motor collides with the layers its layer touches in the world's matrix and ignores
// trigger volumes. The world must outlive the motor.

#include "platform/physics/physics_world.h"

namespace sr::physics {

struct CharacterMotorDesc {
  glm::vec3 position{0.0f};  ///< the foot: bottom of the capsule, world units
  float radius = 0.4f;       ///< world units. [Limit: > 0]
  float height = 1.8f;       ///< foot to top, world units. [Limit: >= 2 radius]
  float stepOffset = 0.3f;   ///< highest step climbed without jumping, world units. [>= 0]
  float slopeLimit = 45.0f;  ///< steepest walkable slope, degrees. [0..90]
  float skinWidth = 0.02f;   ///< gap kept between the capsule and what it touches. [> 0]
  float gravity = 9.81f;     ///< downward acceleration in Update, world units per second²
  int layer = layers::kDefault;
  void* user = nullptr;      ///< the owner of the capsule's collider
};

// One tick of walking for Update.
struct MotorInput {
  glm::vec3 velocity{0.0f};          ///< wished horizontal velocity, world units/s (y ignored)
  glm::vec3 externalVelocity{0.0f};  ///< added to the motion, world units/s (pushes, blasts);
                                     ///< the caller decays it
  bool jump = false;                 ///< start a jump this tick, if grounded
  float jumpSpeed = 5.0f;            ///< vertical speed a jump starts with, world units/s
};

class CharacterMotor {
 public:
  CharacterMotor(PhysicsWorld& world, const CharacterMotorDesc& desc);
  ~CharacterMotor();
  CharacterMotor(const CharacterMotor&) = delete;
  CharacterMotor& operator=(const CharacterMotor&) = delete;

  // Moves by `displacement` (world units) with sweep-and-slide; answers the contacts made.
  CollisionFlags Move(glm::vec3 displacement);
  // One tick of `seconds` of game time: the wished velocity, gravity, a jump when grounded and
  // the external velocity. A ceiling ends a rise; ground ends a fall.
  CollisionFlags Update(const MotorInput& input, float seconds);

  // Changes the capsule's height, keeping its foot. Growing is refused (false, height kept)
  // when the taller capsule would not fit, such as when standing up under a ceiling.
  bool SetHeight(float height);
  // Puts the foot at `position` without sweeping; vertical speed and grounding are reset.
  void Teleport(glm::vec3 position);
  void SetVerticalSpeed(float speed) { verticalSpeed_ = speed; }

  glm::vec3 Position() const { return position_; }  ///< the foot
  glm::vec3 Center() const { return position_ + glm::vec3(0.0f, height_ * 0.5f, 0.0f); }
  float Height() const { return height_; }
  float Radius() const { return desc_.radius; }
  bool IsGrounded() const { return grounded_; }
  glm::vec3 GroundNormal() const { return groundNormal_; }  ///< valid while grounded
  CollisionFlags Flags() const { return flags_; }           ///< of the last move
  float VerticalSpeed() const { return verticalSpeed_; }    ///< world units/s, up positive
  glm::vec3 Velocity() const { return velocity_; }  ///< actual motion of the last Update
  ColliderId Collider() const { return collider_; }
  const CharacterMotorDesc& Desc() const { return desc_; }
  void SetStepOffset(float stepOffset) { desc_.stepOffset = stepOffset; }
  void SetSlopeLimit(float degrees);

 private:
  enum class Pass { Up, Side, Down };
  struct Slid;

  std::optional<RaycastHit> Sweep(glm::vec3 foot, glm::vec3 direction, float distance) const;
  Slid Slide(glm::vec3 foot, glm::vec3 motion, Pass pass, float baseY) const;
  // The walkable surface holding the capsule up at `hit`, if there is one.
  std::optional<RaycastHit> Support(const RaycastHit& hit, glm::vec3 foot) const;
  void Depenetrate();
  void PlaceCollider();
  QueryFilter Filter() const;

  PhysicsWorld& world_;
  PhysicsWorld::Nearby nearby_;  ///< what a move can meet, gathered at its start
  bool moving_ = false;          ///< inside Move: sweeps test nearby_ only
  CharacterMotorDesc desc_;
  ColliderId collider_;
  BodyId body_;
  glm::vec3 position_;
  float height_;
  float cosSlopeLimit_ = 0.0f;
  bool grounded_ = false;
  glm::vec3 groundNormal_{0.0f, 1.0f, 0.0f};
  float groundHeight_ = 0.0f;  ///< world y of the surface under the foot, while grounded
  CollisionFlags flags_ = CollisionFlags::None;
  float verticalSpeed_ = 0.0f;
  glm::vec3 velocity_{0.0f};
};

}  // namespace sr::physics
