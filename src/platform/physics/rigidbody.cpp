/*
 * Keeps a component's physics settings and mirrors them onto a body in the physics world. Accepted
 * values are stored in members first and forwarded only while a body exists, so whatever was set
 * earlier reaches the body when Bind builds its description. Awake has to find the physics system
 * before Bind can do anything. Unbind saves the velocities, so a later Bind starts from them.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

float Fraction(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace

SR_FLAGS(RigidbodyConstraints, {"None", 0}, {"FreezePositionX", 1}, {"FreezePositionY", 2},
        {"FreezePositionZ", 4}, {"FreezeRotationX", 8}, {"FreezeRotationY", 16}, {"FreezeRotationZ", 32},
        {"FreezePosition", 7}, {"FreezeRotation", 56}, {"FreezeAll", 63});
SR_COMPONENT(Rigidbody, Component) { Rigidbody::Declare(type); }

void Rigidbody::Declare(TypeBuilder<Rigidbody>& type) {
  type.Field("mass", &Rigidbody::mass_).Above(0).Lenient()
      .Field("drag", &Rigidbody::drag_).Range(0, 1).Lenient()
      .Field("angularDrag", &Rigidbody::angularDrag_).Range(0, 1).Lenient()
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_);
}

Rigidbody::Rigidbody() { ticks_ = false; }

Rigidbody::~Rigidbody() { Unbind(); }

physics::PhysicsWorld* Rigidbody::world() const { return system_ ? &system_->world() : nullptr; }

// True implies that world() is non-null, which is why callers dereference it unchecked after this
// test.
bool Rigidbody::hasBody() const { return system_ && !body_.IsNull() && system_->world().IsValid(body_); }

Collider* Rigidbody::collider() const { return hasBody() ? collider_ : nullptr; }

void Rigidbody::Awake() {
  system_ = PhysicsSystem::Of(engine());
  if (!system_) return;
  // Written as a negation so that NaN fails too. These repairs must precede Bind, which copies the
  // fields into the body.
  if (!(std::isfinite(mass_) && mass_ > 0.0f)) {
    log::Error("Rigidbody on '{}': mass must be greater than 0 (was {}); using 1", gameObject().name(), mass_);
    mass_ = 1.0f;
  }
  drag_ = Fraction(drag_);
  angularDrag_ = Fraction(angularDrag_);
  constraints_ = static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(constraints_) & physics::kFreezeAll);
  // The collider may wake after this component; it binds then.
  if (Collider* own = GetComponent<Collider>(); own && !own->worldId().IsNull()) Bind(*own);
}

// Does nothing before Awake has set system_, or when a body already exists, so repeated calls are
// harmless.
void Rigidbody::Bind(Collider& collider) {
  if (hasBody() || !system_) return;
  physics::PhysicsWorld& w = system_->world();
  // On this refusal body_ stays null, so the setters go on storing values without moving anything.
  if (!w.BodyOf(collider.worldId()).IsNull()) {
    log::Error("Rigidbody on '{}': its collider already moves on its own (a character controller)",
               gameObject().name());
    return;
  }
  // The flag is corrected before the description is filled, so the body starts out kinematic.
  if (!isKinematic_ && collider.LocalShape().type == physics::ShapeType::Mesh) {
    log::Error("Rigidbody on '{}': a body on a mesh collider can only be kinematic", gameObject().name());
    isKinematic_ = true;
  }
  physics::BodyDesc desc;
  desc.mass = mass_;
  desc.isKinematic = isKinematic_;
  desc.useGravity = useGravity_;
  desc.drag = drag_;
  desc.angularDrag = angularDrag_;
  desc.constraints = static_cast<physics::Constraints>(constraints_);
  desc.velocity = velocity_;
  desc.angularVelocity = angularVelocity_;
  body_ = w.AddBody(collider.worldId(), desc);
  collider_ = &collider;
  PhysicsSystem::Enlist(system_->bodies_, *this, systemSlot_);
}

// Velocities are read before RemoveBody, while the handle is still valid. Delisting happens even
// if the world no longer knows the body, and clearing body_ makes a second call from the
// destructor skip the removal.
void Rigidbody::Unbind() {
  if (!system_) return;
  if (hasBody()) {
    velocity_ = system_->world().GetVelocity(body_);
    angularVelocity_ = system_->world().GetAngularVelocity(body_);
    system_->world().RemoveBody(body_);
  }
  PhysicsSystem::Delist(system_->bodies_, systemSlot_);
  body_ = {};
  collider_ = nullptr;
}

void Rigidbody::OnDestroy() { Unbind(); }

void Rigidbody::set_mass(float mass) {
  // Unlike Awake, a bad value leaves the current mass alone: 70 stays 70 after a call with -5.
  if (!(std::isfinite(mass) && mass > 0.0f)) {
    log::Error("Rigidbody on '{}': mass must be greater than 0 (was {})", gameObject().name(), mass);
    return;
  }
  mass_ = mass;
  if (hasBody()) world()->SetMass(body_, mass);
}

void Rigidbody::set_drag(float drag) {
  drag_ = Fraction(drag);
  // SetDrag takes both fractions at once, so the unchanged one is passed along from its member.
  if (hasBody()) world()->SetDrag(body_, drag_, angularDrag_);
}

void Rigidbody::set_angularDrag(float angularDrag) {
  angularDrag_ = Fraction(angularDrag);
  if (hasBody()) world()->SetDrag(body_, drag_, angularDrag_);
}

void Rigidbody::set_useGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (hasBody()) world()->SetUseGravity(body_, useGravity);
}

void Rigidbody::set_isKinematic(bool isKinematic) {
  // Without a body the request is accepted here, and Bind turns it back for a mesh collider.
  if (!isKinematic && collider_ && hasBody() && collider_->LocalShape().type == physics::ShapeType::Mesh) {
    log::Error("Rigidbody on '{}': a body on a mesh collider can only be kinematic", gameObject().name());
    return;
  }
  isKinematic_ = isKinematic;
  if (hasBody()) world()->SetKinematic(body_, isKinematic);
}

void Rigidbody::set_constraints(RigidbodyConstraints constraints) {
  constraints_ = static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(constraints) & physics::kFreezeAll);
  if (hasBody()) world()->SetConstraints(body_, static_cast<physics::Constraints>(constraints_));
}

glm::vec3 Rigidbody::velocity() const { return hasBody() ? world()->GetVelocity(body_) : velocity_; }

void Rigidbody::set_velocity(const glm::vec3& velocity) {
  velocity_ = velocity;
  if (hasBody()) world()->SetVelocity(body_, velocity);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return hasBody() ? world()->GetAngularVelocity(body_) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(const glm::vec3& angularVelocity) {
  angularVelocity_ = angularVelocity;
  if (hasBody()) world()->SetAngularVelocity(body_, angularVelocity);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  // Forces are dropped, not queued, when there is no body or it is kinematic.
  if (hasBody() && !isKinematic_) world()->AddForce(body_, force, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (hasBody() && !isKinematic_) world()->AddForceAtPosition(body_, force, worldPoint, mode);
}

// Only records the target; another call before the step replaces it.
void Rigidbody::MovePosition(const glm::vec3& position) { movePosition_ = position; }

void Rigidbody::MoveRotation(const glm::quat& rotation) { moveRotation_ = glm::normalize(rotation); }

glm::vec3 Rigidbody::position() const {
  // collider_ is set and cleared together with body_, so it is non-null here.
  return hasBody() ? world()->GetPose(collider_->worldId()).position : transform().position();
}

}  // namespace sr
