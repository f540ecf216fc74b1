#pragma once
// The player framework's time utility: the one way game code sets a slowed time scale. The
// scale is kept within what the framework supports, 0.1 to 1; a value outside is clamped and
// logged as a warning.

namespace sr::fps {

class TimeUtility {
 public:
  static constexpr float kMinimumScale = 0.1f;
  static constexpr float kMaximumScale = 1.0f;

  // Clamps `scale` to [kMinimumScale, kMaximumScale] and applies it to the engine's clock.
  // Returns the scale applied.
  static float SetTimeScale(float scale);
};

}  // namespace sr::fps
