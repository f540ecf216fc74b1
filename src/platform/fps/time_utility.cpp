/*
 * Clamps a requested time scale to the supported range, warns when that changed it, and sets the
 * current engine's clock if one exists.
 */
#include "platform/fps/time_utility.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <algorithm>

namespace sr::fps {

float TimeUtility::SetTimeScale(float scale) {
  const float applied = std::clamp(scale, kMinimumScale, kMaximumScale);
  if (applied != scale) log::Warning("Time scale {} is out of range; clamped to {}", scale, applied);
  if (Engine::HasCurrent()) Engine::Current().time().timeScale = applied;
  return applied;
}

}  // namespace sr::fps
