#pragma once
// A rigid body: moves the collider of its own object under the simulation (dynamic) or under
// its owner's hand (kinematic). A dynamic body's pose is written to its transform after each
// physics step; a kinematic one follows its transform and pushes dynamic bodies it meets.
//
//   - type: Rigidbody
//     mass: 70               # kilograms
//     drag: 0                # fraction of velocity lost per second
//     angularDrag: 0.05
//     useGravity: true
//     isKinematic: true      # ragdoll bones wait kinematic until released
//     constraints: None      # None | FreezePositionX|Y|Z | FreezeRotationX|Y|Z |
//                            # FreezePosition | FreezeRotation | FreezeAll, or a number
//
// Fields may be set before the body exists (before its object first wakes); they apply then.
// A body on a mesh collider can only be kinematic.

#include "platform/engine/component.h"
#include "platform/physics/physics_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>

namespace sr::physics {
class PhysicsWorld;
}

namespace sr {

class Collider;
class PhysicsSystem;
template <class T> class TypeBuilder;

using ForceMode = physics::ForceMode;

// Per-axis freezes in world axes; the bits of physics::Constraint.
enum class RigidbodyConstraints : std::uint8_t {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezePosition = 7,
  FreezeRotation = 56,
  FreezeAll = 63,
};

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void set_mass(float mass);  ///< kilograms, > 0
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float angularDrag);
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool useGravity);
  // Kinematic → dynamic releases the body where it stands; dynamic → kinematic freezes it
  // there (velocities cleared).
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool isKinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void set_constraints(RigidbodyConstraints constraints);

  glm::vec3 velocity() const;  ///< world units per second
  void set_velocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;  ///< radians per second, world axes
  void set_angularVelocity(const glm::vec3& angularVelocity);

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  // Moves the body to a world position (rotation) at the next physics step: a kinematic body
  // sweeps there pushing what it meets; a dynamic one is put there. The transform follows
  // after the step.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  glm::vec3 position() const;  ///< world position of the object, as the world has it

  // The collider the body moves: the first collider of this object; null before the body
  // exists or when the object has none.
  Collider* collider() const;
  physics::BodyId bodyId() const { return body_; }
  bool hasBody() const;

  void Awake() override;
  void OnDestroy() override;

  static void Declare(TypeBuilder<Rigidbody>& type);

 private:
  friend class Collider;
  friend class PhysicsSystem;

  // Makes the body on `collider` when there is none yet.
  void Bind(Collider& collider);
  void Unbind();
  physics::PhysicsWorld* world() const;

  float mass_ = 1.0f;          ///< kilograms
  float drag_ = 0.0f;          ///< fraction of velocity lost per second. [0..1]
  float angularDrag_ = 0.05f;  ///< fraction of angular velocity lost per second. [0..1]
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  glm::vec3 velocity_{0.0f};         ///< until the body exists
  glm::vec3 angularVelocity_{0.0f};  ///< until the body exists
  PhysicsSystem* system_ = nullptr;
  int systemSlot_ = -1;
  physics::BodyId body_;
  Collider* collider_ = nullptr;  ///< the collider carrying `body_`
  std::optional<glm::vec3> movePosition_;
  std::optional<glm::quat> moveRotation_;
};

}  // namespace sr
