/*
 * Each LateUpdate rebuilds the local pose from the rest pose stored by Start plus offsets weighted
 * by five animator parameters. Nothing accumulates between frames, so with the parameters at 0 the
 * model is back at rest.
 */
#include "player/gun_pose.h"

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"

namespace sr::player {

void GunPose::Start() {
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
  if (const auto* animator = GetComponent<Animator>()) {
    lift_ = animator->ParameterId("Lift");
    kick_ = animator->ParameterId("Kick");
    aim_ = animator->ParameterId("Aim");
    dip_ = animator->ParameterId("Dip");
    turn_ = animator->ParameterId("Turn");
  }
  started_ = true;
}

void GunPose::LateUpdate() {
  const auto* animator = GetComponent<Animator>();
  // Before Start the stored rest pose is only a default, and applying it would move the model to
  // its parent's origin.
  if (!started_ || !animator) return;
  // A negative id, the value held before a lookup, counts as 0 and leaves that part of the pose at
  // rest.
  const auto value = [&](int id) { return id >= 0 ? animator->GetFloat(id) : 0.0f; };
  const float lift = value(lift_), kick = value(kick_), aim = value(aim_), dip = value(dip_), turn = value(turn_);
  const glm::vec3 offset = aimOffset * aim + glm::vec3(0, -liftDrop * lift - dipDrop * dip, -kickBack * kick);
  transform().set_localPosition(restPosition_ + offset);
  const glm::vec3 euler(-kickPitch * kick, 0.0f, dipRoll * dip + turnRoll * turn);
  // Multiplied on the right, the tilt turns about the model's own rest axes.
  transform().set_localRotation(restRotation_ * glm::quat(glm::radians(euler)));
}

SR_COMPONENT(GunPose, Component) {
  type.Field("aimOffset", &GunPose::aimOffset)
      .Field("liftDrop", &GunPose::liftDrop)
      .Field("kickBack", &GunPose::kickBack)
      .Field("kickPitch", &GunPose::kickPitch)
      .Field("dipDrop", &GunPose::dipDrop)
      .Field("dipRoll", &GunPose::dipRoll)
      .Field("turnRoll", &GunPose::turnRoll);
}

}  // namespace sr::player
