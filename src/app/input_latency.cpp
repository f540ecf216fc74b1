#include "app/input_latency.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sr::app {

void InputLatency::BeforeFrame(int frame, bool motion, std::optional<glm::quat> view) {
  // One motion followed at a time: the next is taken once this one has shown.
  if (motion && view && !pending_) pending_ = Pending{frame, *view};
}

void InputLatency::AfterFrame(int frame, std::optional<glm::quat> view) {
  if (!pending_ || !view) return;
  // The angle between the two orientations, from the rotation between them (its vector part is
  // sin of half the angle, precise for small turns); a hundredth of a degree counts.
  const glm::quat between = glm::inverse(pending_->view) * *view;
  const float half = std::min(1.0f, glm::length(glm::vec3(between.x, between.y, between.z)));
  const float degrees = glm::degrees(2.0f * std::asin(half));
  const int lag = frame - pending_->frame;
  if (degrees > 0.01f) {
    ++moves_;
    if (lag == 0) {
      ++sameFrame_;
    } else {
      ++later_;
    }
    worst_ = std::max(worst_, lag);
    pending_.reset();
  } else if (lag >= kGiveUpFrames) {
    ++moves_;
    ++never_;
    pending_.reset();
  }
}

std::string InputLatency::Line() const {
  if (moves_ == 0) return {};
  return fmt::format("Mouse to view: {} moves; {} shown in the frame they arrived in, {} later (worst {} frames of lag), "
                     "{} not shown",
                     moves_, sameFrame_, later_, worst_, never_);
}

}  // namespace sr::app
