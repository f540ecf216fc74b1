#pragma once
// A walking character's collider: an upright capsule moved by CharacterMotor's sweep-and-slide
// (step offset, slope limit, sliding along walls). It is a collider of the world like any
// other: rays hit it and trigger volumes report it. Moving its transform by hand puts the
// capsule there without a sweep.
//
//   - type: CharacterController
//     center: [0, 1, 0]    # capsule centre, local to the object (the pivot at the feet)
//     height: 2            # world units, foot to top
//     radius: 0.5          # world units
//     stepOffset: 0.3      # world units: the highest step climbed
//     slopeLimit: 45       # degrees: the steepest slope walked up
//     skinWidth: 0.02      # world units kept between the capsule and what it touches
//
// The capsule stays upright whatever the object's rotation, and is not scaled.

#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"

#include <memory>

namespace sr {

class CharacterController final : public Collider {
 public:
  CharacterController();
  ~CharacterController() override;

  // Moves by `motion` (world units) with sweep-and-slide and answers the contacts made. No
  // gravity is applied.
  physics::CollisionFlags Move(const glm::vec3& motion);
  // Walks at `speed` (world units per second, y ignored) for this frame's game time, with
  // gravity; answers whether the character stands on ground afterwards.
  bool SimpleMove(const glm::vec3& speed);

  bool isGrounded() const { return motor_ && motor_->IsGrounded(); }
  physics::CollisionFlags collisionFlags() const { return motor_ ? motor_->Flags() : physics::CollisionFlags::None; }
  // World units per second of the last move: the distance actually travelled over its time.
  glm::vec3 velocity() const { return velocity_; }

  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);
  float height() const { return height_; }
  // Changes the height keeping the feet where they are; refused (false) when the taller
  // capsule would not fit.
  bool set_height(float height);
  float radius() const { return radius_; }
  void set_radius(float radius);
  float stepOffset() const { return stepOffset_; }
  void set_stepOffset(float stepOffset);
  float slopeLimit() const { return slopeLimit_; }
  void set_slopeLimit(float degrees);
  float skinWidth() const { return skinWidth_; }
  void set_skinWidth(float skinWidth);

  // The motor underneath, for controllers that drive it with jumps and external pushes (null
  // until the component wakes in an engine with physics). Move the transform with
  // PlaceTransform afterwards.
  physics::CharacterMotor* motor() const { return motor_.get(); }
  // Puts the transform where the motor stands.
  void PlaceTransform();

  physics::Shape LocalShape() const override;
  void Awake() override;
  static void Declare(TypeBuilder<CharacterController>& type);

 protected:
  physics::ColliderId CreateInWorld(physics::PhysicsWorld& world, const physics::ColliderDesc& desc) override;
  void RemoveFromWorld(physics::PhysicsWorld& world) override;
  void PushPose(physics::PhysicsWorld& world, const physics::Pose& pose, bool teleport) override;

 private:
  glm::vec3 FootAt(const glm::vec3& position, const glm::quat& rotation) const;

  glm::vec3 center_{0.0f};
  float height_ = 2.0f;
  float radius_ = 0.5f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.0f;
  float skinWidth_ = 0.02f;
  glm::vec3 velocity_{0.0f};
  std::unique_ptr<physics::CharacterMotor> motor_;
};

}  // namespace sr
