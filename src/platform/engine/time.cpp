/*
 * Banks each frame's scaled time and pays it out in fixed steps. During a step the game clock
 * shows that step's time; afterwards it shows the end of the frame.
 */
#include "platform/engine/time.h"

#include <algorithm>

namespace sr {

void Time::SetGameTime(double seconds) {
  timeAsDouble = seconds;
  time = static_cast<float>(seconds);
}

void Time::BeginFrame(float realSeconds) {
  frameCount++;
  unscaledDeltaTime = realSeconds;
  unscaledTimeAsDouble += realSeconds;
  unscaledTime = static_cast<float>(unscaledTimeAsDouble);
  deltaTime = std::min(realSeconds, maximumDeltaTime) * timeScale;
  frameDelta_ = deltaTime;
  frameStart_ = timeAsDouble;
  fixedBank_ += deltaTime;
}

bool Time::BeginFixedStep() {
  // A step length of 0 would drain nothing and the caller's loop would never end. A bank of 0.05
  // with steps of 0.02 gives two steps and carries about 0.01 into the next frame.
  if (fixedDeltaTime <= 0 || fixedBank_ < fixedDeltaTime) return false;
  fixedBank_ -= fixedDeltaTime;
  fixedTimeAsDouble += fixedDeltaTime;
  fixedTime = static_cast<float>(fixedTimeAsDouble);
  SetGameTime(fixedTimeAsDouble);
  inFixedStep = true;
  deltaTime = fixedDeltaTime;
  return true;
}

void Time::EndFixedStep() {
  deltaTime = frameDelta_;
  inFixedStep = false;
}

void Time::EndFixedSteps() { SetGameTime(frameStart_ + frameDelta_); }

}  // namespace sr
