#pragma once
// The engine's clocks. Game time follows the time scale; real time does not.

namespace sr {

struct Time {
  float deltaTime = 0;           ///< Scaled seconds of this frame (capped, then scaled).
  float unscaledDeltaTime = 0;   ///< Real seconds of this frame.
  float time = 0;                ///< Seconds of game time since start.
  float unscaledTime = 0;        ///< Seconds of real time since start.
  float timeScale = 1;           ///< Speed of game time; 0 stops it. [Limit: >= 0]
  float fixedDeltaTime = 0.02f;  ///< Seconds of game time per physics step.
  float fixedTime = 0;           ///< Game time of the last physics step.
  float maximumDeltaTime = 1.0f / 3.0f;  ///< Cap on one frame's real seconds before scaling.
  bool inFixedStep = false;      ///< True while FixedUpdate runs (deltaTime is then fixedDeltaTime).
  int frameCount = 0;            ///< Frames begun since start.
};

}  // namespace sr
