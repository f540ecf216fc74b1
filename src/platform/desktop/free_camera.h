#pragma once
// A camera to look around a scene with: the mouse (or the right stick) turns it, the
// "Horizontal" and "Vertical" axes move it along its view, E and Q rise and sink, Left Shift
// hurries. The cursor is locked while looking; Escape frees it and a left click takes it back.
// Optionally it paints the frame rate and its position in the corner of the screen.

#include "platform/engine/component.h"
#include "platform/input/input.h"

#include <glm/glm.hpp>

namespace sr {

class FreeCamera final : public Component {
 public:
  // ---- Designer fields ----
  float moveSpeed = 6.0f;        ///< World units a second of real time.
  float fastMultiplier = 3.0f;   ///< Speed factor while Left Shift is held.
  float lookSpeed = 2.0f;        ///< Degrees per unit of the "Mouse X"/"Mouse Y" axes.
  float pitchLimit = 85.0f;      ///< Degrees up or down from level. [Limit: 0..89]
  bool showStats = true;         ///< Paints frame rate and position on the overlay.

  float yaw() const { return yaw_; }      ///< Degrees about +y.
  float pitch() const { return pitch_; }  ///< Degrees; positive looks down.

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  input::Input* input_ = nullptr;
  input::AxisId horizontal_, vertical_, lookX_, lookY_;
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  float smoothedFrameTime_ = 1.0f / 60.0f;  ///< Seconds of real time.
};

}  // namespace sr
