/*
 * Ties a CharacterMotor to a component's transform. Awake repairs the fields and then lets
 * Collider create the world collider, which here means building the motor that owns it. Move and
 * SimpleMove run the motor first and then copy its foot position back through PlaceTransform; a
 * transform changed from outside travels the other way, through PushPose and a teleport. FootAt
 * and PlaceTransform are inverses and must change together.
 */
#include "platform/physics/character_controller.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

SR_COMPONENT(CharacterController, Collider) { CharacterController::Declare(type); }

// These bounds look at one field at a time; that the height is at least twice the radius is
// enforced in Awake and the setters.
void CharacterController::Declare(TypeBuilder<CharacterController>& type) {
  type.Field("center", &CharacterController::center_)
      .Field("height", &CharacterController::height_).Above(0).Lenient()
      .Field("radius", &CharacterController::radius_).Above(0).Lenient()
      .Field("stepOffset", &CharacterController::stepOffset_).AtLeast(0).Lenient()
      .Field("slopeLimit", &CharacterController::slopeLimit_).Range(0, 90).Lenient()
      .Field("skinWidth", &CharacterController::skinWidth_).Above(0).Lenient();
}

CharacterController::CharacterController() = default;

// The motor goes with its world collider, in OnDestroy; this catches a controller freed
// without one.
CharacterController::~CharacterController() = default;

void CharacterController::Awake() {
  const std::string& name = gameObject().name();
  if (!(Finite(radius_) && radius_ > 0.0f)) {
    log::Error("CharacterController on '{}': radius must be greater than 0 (was {}); using 0.5", name, radius_);
    radius_ = 0.5f;
  }
  if (!(Finite(height_) && height_ >= 2.0f * radius_)) {
    log::Error("CharacterController on '{}': height must be at least twice the radius (was {}); using {}", name,
               height_, 2.0f * radius_);
    height_ = 2.0f * radius_;
  }
  if (!(Finite(skinWidth_) && skinWidth_ > 0.0f)) {
    log::Error("CharacterController on '{}': skinWidth must be greater than 0 (was {}); using 0.02", name, skinWidth_);
    skinWidth_ = 0.02f;
  }
  if (!(Finite(stepOffset_) && stepOffset_ >= 0.0f)) {
    log::Error("CharacterController on '{}': stepOffset must not be negative (was {}); using 0", name, stepOffset_);
    stepOffset_ = 0.0f;
  }
  slopeLimit_ = Finite(slopeLimit_) ? std::clamp(slopeLimit_, 0.0f, 90.0f) : 45.0f;
  Collider::Awake();
}

physics::Shape CharacterController::LocalShape() const { return physics::Shape::Capsule(radius_, height_, center_); }

// Only the centre offset turns with the object; half the height is taken off along world up
// because the capsule stays upright. An object at y 0 with centre y 1 and height 2 has its foot at
// y 0.
glm::vec3 CharacterController::FootAt(const glm::vec3& position, const glm::quat& rotation) const {
  return position + rotation * center_ - glm::vec3(0.0f, height_ * 0.5f, 0.0f);
}

// The motor makes its own capsule, so desc.shape is not used and center_ enters only through the
// foot position. Gravity changes sign: the world's y of -9.81 becomes the motor's downward 9.81.
physics::ColliderId CharacterController::CreateInWorld(physics::PhysicsWorld& world,
                                                       const physics::ColliderDesc& desc) {
  physics::CharacterMotorDesc motor;
  motor.position = FootAt(desc.pose.position, desc.pose.rotation);
  motor.radius = radius_;
  motor.height = height_;
  motor.stepOffset = stepOffset_;
  motor.slopeLimit = slopeLimit_;
  motor.skinWidth = skinWidth_;
  motor.gravity = -world.GetGravity().y;
  motor.layer = desc.layer;
  motor.user = desc.user;
  motor_ = std::make_unique<physics::CharacterMotor>(world, motor);
  return motor_->Collider();
}

// The motor's destructor removes the collider from the world, so the base version must not be
// called as well.
void CharacterController::RemoveFromWorld(physics::PhysicsWorld&) { motor_.reset(); }

void CharacterController::PushPose(physics::PhysicsWorld&, const physics::Pose& pose, bool) {
  if (motor_) motor_->Teleport(FootAt(pose.position, pose.rotation));
}

void CharacterController::PlaceTransform() {
  if (!motor_) return;
  Transform& t = transform();
  t.set_position(motor_->Position() + glm::vec3(0.0f, height_ * 0.5f, 0.0f) - t.rotation() * center_);
  // Records the pose just written as the one the world has. Pushing it back through PushPose would
  // teleport the motor, which clears its vertical speed and grounding.
  MarkSynced();
}

physics::CollisionFlags CharacterController::Move(const glm::vec3& motion) {
  if (!motor_ || !isActiveAndEnabled()) return physics::CollisionFlags::None;
  const glm::vec3 before = motor_->Position();
  const physics::CollisionFlags flags = motor_->Move(motion);
  const float dt = time().deltaTime;
  // Measured from where the motor really got to: a move of 0.2 stopped by a wall after 0.05 in
  // 0.02 s gives 2.5 units per second. With no time passed the velocity is zero.
  velocity_ = dt > 0.0f ? (motor_->Position() - before) / dt : glm::vec3(0.0f);
  PlaceTransform();
  return flags;
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
  if (!motor_ || !isActiveAndEnabled()) return false;
  const float dt = time().deltaTime;
  // With no time passed nothing moves, and the answer is the grounding from the last move.
  if (dt <= 0.0f) return motor_->IsGrounded();
  physics::MotorInput input;
  input.velocity = glm::vec3(speed.x, 0.0f, speed.z);
  motor_->Update(input, dt);
  velocity_ = motor_->Velocity();
  PlaceTransform();
  return motor_->IsGrounded();
}

void CharacterController::set_center(const glm::vec3& center) {
  center_ = center;
  if (motor_) motor_->Teleport(FootAt(transform().position(), transform().rotation()));
}

bool CharacterController::set_height(float height) {
  if (!(Finite(height) && height >= 2.0f * radius_)) return false;
  // The motor decides first, so height_ changes only once the taller capsule is known to fit and
  // the two stay equal. The foot stays put and center_ is unchanged, so PlaceTransform shifts the
  // pivot by half the height difference.
  if (motor_ && !motor_->SetHeight(height)) return false;
  height_ = height;
  PlaceTransform();
  return true;
}

void CharacterController::set_radius(float radius) {
  if (!(Finite(radius) && radius > 0.0f)) return;
  radius_ = radius;
  // Keeps the height at twice the radius or more, as the motor's constructor asserts. The motor
  // cannot change its radius in place, so Recreate builds a new one, which starts ungrounded and
  // with no vertical speed.
  height_ = std::max(height_, 2.0f * radius_);
  Recreate();
}

void CharacterController::set_stepOffset(float stepOffset) {
  if (!(Finite(stepOffset) && stepOffset >= 0.0f)) return;
  stepOffset_ = stepOffset;
  if (motor_) motor_->SetStepOffset(stepOffset);
}

void CharacterController::set_slopeLimit(float degrees) {
  if (!Finite(degrees)) return;
  slopeLimit_ = std::clamp(degrees, 0.0f, 90.0f);
  if (motor_) motor_->SetSlopeLimit(slopeLimit_);
}

void CharacterController::set_skinWidth(float skinWidth) {
  if (!(Finite(skinWidth) && skinWidth > 0.0f)) return;
  skinWidth_ = skinWidth;
  Recreate();
}

}  // namespace sr
