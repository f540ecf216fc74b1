#pragma once
// How soon a mouse movement shows on screen, for the windowed runner's closing report. A
// motion that reaches the game in the events of frame N should turn the camera that frame N
// renders: the game adds no frame of lag. Each motion that arrives while the mouse aims (the
// cursor captured) is followed until a frame's camera faces another way than before it.
//
//   latency.BeforeFrame(frame, motionArrived, cameraRotation);   // after the events are pumped
//   engine.Frame(dt);                                             // input → update → render
//   latency.AfterFrame(frame, cameraRotation);

#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <string>

namespace sr::app {

class InputLatency {
 public:
  // Frames a motion is followed before it counts as never shown (a move too small to turn).
  static constexpr int kGiveUpFrames = 10;

  void BeforeFrame(int frame, bool motion, std::optional<glm::quat> view);
  void AfterFrame(int frame, std::optional<glm::quat> view);

  int moves() const { return moves_; }
  int sameFrame() const { return sameFrame_; }  ///< Shown by the frame the motion arrived in.
  int later() const { return later_; }          ///< Shown one or more frames after that.
  int never() const { return never_; }
  int worst() const { return worst_; }          ///< Frames of lag of the slowest shown motion.
  // "Mouse to view: 40 moves; 40 shown in the frame they arrived in, 0 later (worst 0 frames
  // of lag), 0 not shown"; empty when no motion was followed.
  std::string Line() const;

 private:
  struct Pending {
    int frame;
    glm::quat view;
  };
  std::optional<Pending> pending_;
  int moves_ = 0;
  int sameFrame_ = 0;
  int later_ = 0;
  int never_ = 0;
  int worst_ = 0;
};

}  // namespace sr::app
