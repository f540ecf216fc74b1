/*
 * Turns a joint component into a joint in the physics world and takes it out again. Enabling only
 * lists the component with the PhysicsSystem; Refresh makes the world joint, and only when both
 * ends are ready. Refresh takes type and limits from the subclass through Describe, then adds the
 * bodies and the world-space anchor and axes. The handle id_ ties the component to its world
 * joint, and created() checks it against the world instead of trusting it.
 */
#include "platform/physics/joint.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// A NaN or infinite angle becomes 0, others are pulled into range: with -180 to 0, -200 gives -180
// and 15 gives 0.
float Degrees(float value, float low, float high) { return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f; }

}  // namespace

SR_COMPONENT(Joint, Component) { Joint::DeclareBase(type); }
SR_COMPONENT(HingeJoint, Joint) { HingeJoint::Declare(type); }
SR_COMPONENT(CharacterJoint, Joint) { CharacterJoint::Declare(type); }

void Joint::DeclareBase(TypeBuilder<Joint>& type) {
  type.Field("connectedBody", &Joint::connectedBody)
      .Field("anchor", &Joint::anchor)
      .Field("axis", &Joint::axis)
      .Field("enableCollision", &Joint::enableCollision);
}

Joint::Joint() { ticks_ = false; }

Joint::~Joint() {
  Remove();
  if (system_) PhysicsSystem::Delist(system_->joints_, systemSlot_);
}

bool Joint::created() const { return system_ && system_->world().IsValid(id_); }

void Joint::Awake() { system_ = PhysicsSystem::Of(engine()); }

void Joint::OnEnable() {
  if (system_) PhysicsSystem::Enlist(system_->joints_, static_cast<Joint&>(*this), systemSlot_);
}

void Joint::OnDisable() {
  Remove();
  if (system_) PhysicsSystem::Delist(system_->joints_, systemSlot_);
}

void Joint::OnDestroy() { Remove(); }

// Safe to repeat: the world is only asked to drop a joint it still knows, and the handle is
// cleared either way.
void Joint::Remove() {
  if (created()) system_->world().RemoveJoint(id_);
  id_ = {};
}

void Joint::Refresh() {
  if (created()) return;
  const Rigidbody* own = GetComponent<Rigidbody>();
  if (!own || !own->hasBody()) return;
  const Rigidbody* other = connectedBody.get();
  // A joint needs two different bodies, and a connected body not yet in the world must wait:
  // passing an empty id for it would pin this body to the world instead.
  if (other == own || (other && !other->hasBody())) return;
  physics::JointDesc desc = Describe();
  desc.bodyA = own->bodyId();
  desc.bodyB = other ? other->bodyId() : physics::BodyId{};
  desc.anchor = transform().TransformPoint(anchor);
  const glm::vec3 worldAxis = transform().TransformDirection(axis);
  // An axis of almost no length can't be normalized, so the description keeps its default axis.
  if (glm::length(worldAxis) > 1e-6f) desc.axis = glm::normalize(worldAxis);
  desc.enableCollision = enableCollision;
  if (const auto* character = dynamic_cast<const CharacterJoint*>(this)) {
    glm::vec3 swing = transform().TransformDirection(character->swingAxis);
    // A swing axis along the twist axis has no meaning; take one across it.
    swing -= desc.axis * glm::dot(swing, desc.axis);
    if (glm::length(swing) < 1e-4f) {
      // Picks a world axis well away from the twist axis: for twist (1, 0, 0) y is 0, so (0, 1, 0)
      // is taken. Below 0.9 in y at least 0.43 of the length survives the projection, so
      // normalizing stays sound.
      swing = std::abs(desc.axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
      swing -= desc.axis * glm::dot(swing, desc.axis);
    }
    desc.swingAxis = glm::normalize(swing);
  }
  id_ = system_->world().AddJoint(desc);
}

void HingeJoint::Declare(TypeBuilder<HingeJoint>& type) {
  type.Field("useLimits", &HingeJoint::useLimits)
      .Field("minLimit", &HingeJoint::minLimit)
      .Field("maxLimit", &HingeJoint::maxLimit);
}

physics::JointDesc HingeJoint::Describe() const {
  physics::JointDesc desc;
  desc.type = physics::JointType::Hinge;
  // Without limits the hinge gets the full -180 to 180 range. With them the low end can't rise
  // above 0 nor the high end fall below it, so the rest pose stays inside.
  desc.lowLimit = useLimits ? Degrees(minLimit, -180.0f, 0.0f) : -180.0f;
  desc.highLimit = useLimits ? Degrees(maxLimit, 0.0f, 180.0f) : 180.0f;
  return desc;
}

void CharacterJoint::Declare(TypeBuilder<CharacterJoint>& type) {
  type.Field("swingAxis", &CharacterJoint::swingAxis)
      .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
      .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
      .Field("swing1Limit", &CharacterJoint::swing1Limit)
      .Field("swing2Limit", &CharacterJoint::swing2Limit);
}

physics::JointDesc CharacterJoint::Describe() const {
  physics::JointDesc desc;
  desc.type = physics::JointType::ConeTwist;
  desc.lowLimit = Degrees(lowTwistLimit, -180.0f, 0.0f);
  desc.highLimit = Degrees(highTwistLimit, 0.0f, 180.0f);
  desc.swing1Limit = Degrees(swing1Limit, 0.0f, 180.0f);
  desc.swing2Limit = Degrees(swing2Limit, 0.0f, 180.0f);
  return desc;
}

}  // namespace sr
