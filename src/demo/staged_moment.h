#pragma once
// A moment of a fight staged frame by frame, for pictures taken with --frames N --screenshot:
// it holds the local player's view on a point, pulls the trigger on the listed frames, lands a
// blow from a side, and holds the player's health where the picture wants it. Frames count from
// this component's first update. Not used by the campaign's scenes.
//
//   - type: StagedMoment
//     aimAt: [0, 1.6, 8]            # world point the view is held on
//     aimOffsets: [[0, -2], [1, 0]] # (pitch, yaw) degrees added for the shot of the same index
//     thenAimAt: [0, 0, 8]          # and from thenFrame on, this point (where the body fell)
//     thenFrame: 90
//     fireFrames: [20, 40, 60]
//     weapon: 1                     # weapon index switched to at the first frame
//     blowFrame: 30
//     blowFrom: [-3, 0, 0]          # the attacker's place in the view's frame (x right, z ahead)
//     health: 12                    # held from the second frame on

#include "platform/engine/component.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace sr::demo {

class StagedMoment final : public Component {
 public:
  std::optional<glm::vec3> aimAt;       ///< World units; none: the view of the first frame.
  std::vector<glm::vec2> aimOffsets;    ///< Degrees (pitch, yaw), one per shot in order.
  std::optional<glm::vec3> thenAimAt;   ///< World units: the point looked at from `thenFrame` on.
  int thenFrame = -1;
  std::vector<int> fireFrames;          ///< Frames at which the trigger is pulled.
  int weapon = -1;                      ///< Weapon index to switch to; -1 keeps the one in hand.
  int blowFrame = -1;                   ///< Frame of the blow; -1 for none.
  glm::vec3 blowFrom{0.0f, 0.0f, 3.0f};  ///< World units in the view's yaw frame.
  float blowAmount = 1.0f;              ///< Health points.
  std::optional<float> health;          ///< Health points held from the second frame.

  int frame() const { return frame_; }

  void Update() override;

 private:
  int frame_ = 0;
  int shots_ = 0;
  bool firing_ = false;
  glm::vec2 base_{0.0f};  ///< Degrees (pitch, yaw): the look the offsets add to.
};

}  // namespace sr::demo
