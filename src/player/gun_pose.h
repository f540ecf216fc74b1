#pragma once
// GunPose: moves a view model away from its rest pose by the pose parameters its Animator's
// clips write (see data/anim/fps_rig.yaml): Lift lowers it (a draw starts at 1), Kick pushes it
// back and up (recoil), Aim brings it to the eye's line, Dip lowers and tilts it (a reload),
// Turn rolls it over (showing it off). The rest pose is its local pose when it starts.

#include "platform/engine/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr::player {

class GunPose final : public Component {
 public:
  // ---- Designer fields (local units and degrees at a parameter of 1) ----
  glm::vec3 aimOffset{-0.18f, 0.06f, 0.0f};  ///< from rest to the sights on the eye's line
  float liftDrop = 0.35f;                    ///< lowered this far at Lift 1
  float kickBack = 0.06f;                    ///< pushed back this far at Kick 1
  float kickPitch = 8.0f;                    ///< and turned up this much
  float dipDrop = 0.12f;
  float dipRoll = 35.0f;
  float turnRoll = 80.0f;

  void Start() override;
  void LateUpdate() override;

 private:
  glm::vec3 restPosition_{0.0f};
  glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  int lift_ = -1, kick_ = -1, aim_ = -1, dip_ = -1, turn_ = -1;
  bool started_ = false;
};

}  // namespace sr::player
