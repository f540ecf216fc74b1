#pragma once
// EnemyPose: how an enemy built from primitives shows what its animator is doing. The clips of
// an enemy's controller carry timing, events and curves but move no transform; this component
// reads the animator after it has run and swings the body parts under "Body" from their rest
// pose: legs and arms with the walk ("Speed"), the right arm (or both) through a strike while an
// attack state plays, the whole body up with the leap ("JumpCurve", metres a frame like the
// controller's leap), a flinch while the hurt layer weighs in, and a fall backwards or a
// buckle at the knees through the death clip. Once the animator is switched off (the ragdoll
// has taken over) it leaves every transform alone.
//
//   - type: EnemyPose
//     armPitch: -80   # degrees the arms are raised ahead at rest (the walker's reach)
//     hunch: 8        # degrees the chest leans forward at rest

#include "platform/engine/component.h"
#include "platform/engine/object.h"

#include <glm/gtc/quaternion.hpp>

namespace sr {

class Animator;

class EnemyPose final : public Component {
 public:
  float armPitch = 0;  ///< Degrees.
  float hunch = 0;     ///< Degrees.

  void Start() override;
  void LateUpdate() override;

 private:
  struct Joint {
    Ref<Transform> bone;
    glm::quat rest{1, 0, 0, 0};
  };
  Joint Bind(const char* path);
  void Pose(Joint& joint, float pitch, float roll = 0);

  Ref<Animator> anim_;
  Ref<Transform> body_;
  Joint chest_, leftArm_, rightArm_, leftLeg_, rightLeg_;
  int speed_ = -1;
  int jump_ = -1;
  float phase_ = 0;  ///< Radians through the walk cycle.
  float hop_ = 0;    ///< World units the body is lifted by the leap.
};

}  // namespace sr
