#pragma once
// The engine's clocks. Game time follows the time scale; real time does not.
// The clocks run in double, so that a session of days keeps steps of a sixtieth of a second;
// the float fields are the same clocks rounded, as components read them.

namespace sr {

struct Time {
  float deltaTime = 0;           ///< Scaled seconds of this frame (capped, then scaled).
  float unscaledDeltaTime = 0;   ///< Real seconds of this frame.
  float time = 0;                ///< Seconds of game time since start (timeAsDouble rounded).
  float unscaledTime = 0;        ///< Seconds of real time since start (unscaledTimeAsDouble rounded).
  float timeScale = 1;           ///< Speed of game time; 0 stops it. [Limit: >= 0]
  float fixedDeltaTime = 0.02f;  ///< Seconds of game time per physics step.
  float fixedTime = 0;           ///< Game time of the last physics step (fixedTimeAsDouble rounded).
  float maximumDeltaTime = 1.0f / 3.0f;  ///< Cap on one frame's real seconds before scaling.
  bool inFixedStep = false;      ///< True while FixedUpdate runs (deltaTime is then fixedDeltaTime).
  int frameCount = 0;            ///< Frames begun since start.

  double timeAsDouble = 0;          ///< Seconds of game time since start.
  double unscaledTimeAsDouble = 0;  ///< Seconds of real time since start.
  double fixedTimeAsDouble = 0;     ///< Game time of the last physics step.

  // The frame's clock arithmetic, in the order the engine runs it:
  //   BeginFrame(real);  while (BeginFixedStep()) { ...; EndFixedStep(); }  EndFixedSteps();
  // Counts the frame, advances real time, sets deltaTime and banks it for fixed steps.
  void BeginFrame(float realSeconds);
  // False once the banked game time holds no further step. Otherwise the clocks read the
  // step's time and deltaTime is fixedDeltaTime until EndFixedStep.
  bool BeginFixedStep();
  void EndFixedStep();
  // Game time reads the end of the frame.
  void EndFixedSteps();

 private:
  void SetGameTime(double seconds);

  double fixedBank_ = 0;   ///< Game time not yet taken by fixed steps.
  double frameStart_ = 0;  ///< Game time at the start of this frame.
  float frameDelta_ = 0;   ///< This frame's deltaTime, kept while a step replaces it.
};

}  // namespace sr
