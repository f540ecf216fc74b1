#pragma once
// Joints between the rigid body of their own object and `connectedBody` (or the world when it
// is empty), for ragdolls. A joint is made once both bodies exist, at the next physics step,
// with the bodies' poses of that moment as its rest pose; it goes when its component is
// disabled or either body goes.
//
//   - type: CharacterJoint
//     connectedBody: Ragdoll/Hips   # the parent bone's object (its Rigidbody)
//     anchor: [0, -0.25, 0]         # local to this object
//     axis: [1, 0, 0]               # twist axis, local
//     swingAxis: [0, 1, 0]          # local
//     lowTwistLimit: -20            # degrees
//     highTwistLimit: 70
//     swing1Limit: 40
//     swing2Limit: 40

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_types.h"

#include <glm/glm.hpp>

namespace sr {

class PhysicsSystem;
class Rigidbody;
template <class T> class TypeBuilder;

class Joint : public Component {
 public:
  ~Joint() override;

  Ref<Rigidbody> connectedBody;         ///< empty: held to the world
  glm::vec3 anchor{0.0f};               ///< local to this object, local units
  glm::vec3 axis{1.0f, 0.0f, 0.0f};     ///< hinge or twist axis, local
  bool enableCollision = false;         ///< whether the two joined bodies collide

  bool created() const;  ///< the world joint exists
  physics::JointId worldId() const { return id_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void DeclareBase(TypeBuilder<Joint>& type);

 protected:
  Joint();
  // The type and limits of the world joint; the bodies, anchor and axis are filled in after.
  virtual physics::JointDesc Describe() const = 0;

 private:
  friend class PhysicsSystem;

  // Makes the world joint when it is missing and both bodies are there.
  void Refresh();
  void Remove();

  PhysicsSystem* system_ = nullptr;
  int systemSlot_ = -1;
  physics::JointId id_;
};

// One rotation axis, optionally limited.
class HingeJoint final : public Joint {
 public:
  bool useLimits = false;
  float minLimit = -90.0f;  ///< degrees. [-180..0]
  float maxLimit = 90.0f;   ///< degrees. [0..180]

  static void Declare(TypeBuilder<HingeJoint>& type);

 protected:
  physics::JointDesc Describe() const override;
};

// A ball and socket with a limited twist about `axis` and a limited swing: a ragdoll's limb.
class CharacterJoint final : public Joint {
 public:
  glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};  ///< local, not along `axis`
  float lowTwistLimit = -20.0f;  ///< degrees. [-180..0]
  float highTwistLimit = 70.0f;  ///< degrees. [0..180]
  float swing1Limit = 40.0f;     ///< degrees about swingAxis. [0..180]
  float swing2Limit = 40.0f;     ///< degrees about the third axis. [0..180]

  static void Declare(TypeBuilder<CharacterJoint>& type);

 protected:
  physics::JointDesc Describe() const override;
};

}  // namespace sr
