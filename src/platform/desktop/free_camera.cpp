/*
 * Flies a camera with mouse and keys, and paints frame statistics. Start takes the angles from the
 * object's rotation and looks up the axes; Update then keeps yaw and pitch itself and rebuilds the
 * rotation from them each frame, so a rotation set elsewhere is overwritten. Without an input
 * system the camera stays put, but the frame time is still measured.
 */
#include "platform/desktop/free_camera.h"

#include "platform/input/input_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/ui/overlay.h"
#include "platform/ui/ui_system.h"

#include <fmt/format.h>

#include <algorithm>

namespace sr {

SR_COMPONENT(FreeCamera, Component) {
  type.Field("moveSpeed", &FreeCamera::moveSpeed)
      .Field("fastMultiplier", &FreeCamera::fastMultiplier)
      .Field("lookSpeed", &FreeCamera::lookSpeed)
      .Field("pitchLimit", &FreeCamera::pitchLimit)
      .Field("showStats", &FreeCamera::showStats);
}

void FreeCamera::Start() {
  const glm::vec3 euler = math::EulerAngles(transform().rotation());
  // Taken as a signed difference from 0 because Update clamps the pitch to -limit..limit; an angle
  // of 350 left as it is would be cut to the upper limit.
  pitch_ = math::DeltaAngle(0.0f, euler.x);
  yaw_ = euler.y;
  input_ = input::InputSystem::Of(engine());
  if (!input_) return;
  horizontal_ = input_->FindAxis("Horizontal");
  vertical_ = input_->FindAxis("Vertical");
  lookX_ = input_->FindAxis("Mouse X");
  lookY_ = input_->FindAxis("Mouse Y");
  input_->SetCursorLocked(true);
  input_->SetCursorVisible(false);
}

void FreeCamera::Update() {
  const float dt = time().unscaledDeltaTime;
  // Moves 5% of the way to the new frame time: from 16.7 ms, a single frame of 36.7 ms gives 17.7.
  smoothedFrameTime_ += (dt - smoothedFrameTime_) * 0.05f;
  if (!input_) return;
  using input::Key;
  if (input_->GetKeyDown(Key::Escape)) {
    input_->SetCursorLocked(false);
    input_->SetCursorVisible(true);
  } else if (input_->GetMouseButtonDown(0) && !input_->CursorLocked()) {
    input_->SetCursorLocked(true);
    input_->SetCursorVisible(false);
  }
  if (input_->CursorLocked()) {
    // Keeps the limit from going negative, which would put std::clamp's bounds in the wrong order,
    // and short of straight up or down.
    const float limit = std::clamp(pitchLimit, 0.0f, 89.0f);
    yaw_ = math::Repeat(yaw_ + input_->GetAxis(lookX_) * lookSpeed, 360.0f);
    pitch_ = std::clamp(pitch_ - input_->GetAxis(lookY_) * lookSpeed, -limit, limit);
  }
  // Only turning depends on the cursor lock; the movement below goes on while the cursor is free.
  const glm::quat rotation = math::QuatFromEuler(pitch_, yaw_, 0.0f);
  glm::vec3 move = math::Forward(rotation) * input_->GetAxis(vertical_) + math::Right(rotation) * input_->GetAxis(horizontal_);
  // Added to world y after the view directions, so E and Q rise and sink however the camera is
  // tilted.
  move.y += (input_->GetKey(Key::E) ? 1.0f : 0.0f) - (input_->GetKey(Key::Q) ? 1.0f : 0.0f);
  const float speed = moveSpeed * (input_->GetKey(Key::LeftShift) ? fastMultiplier : 1.0f);
  transform().SetPositionAndRotation(transform().position() + move * speed * dt, rotation);
}

void FreeCamera::OnGUI() {
  if (!showStats) return;
  const glm::vec3 p = transform().position();
  const float ms = smoothedFrameTime_ * 1000.0f;
  const std::string text = fmt::format("{:.0f} fps  {:.1f} ms   ({:.1f}, {:.1f}, {:.1f})", ms > 0 ? 1000.0f / ms : 0.0f,
                                       ms, p.x, p.y, p.z);
  // 1280 stands in for the width when there is no UI system. The label is 420 wide and starts 432
  // from the right edge, leaving a margin of 12.
  const float width = engine().GetSystem<ui::UiSystem>() ? static_cast<float>(engine().GetSystem<ui::UiSystem>()->screenSize().x) : 1280.0f;
  ui::Overlay::Label({width - 432.0f, 10.0f, 420.0f, 24.0f}, text, 16.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f),
                     ui::TextAnchor::UpperRight);
}

}  // namespace sr
