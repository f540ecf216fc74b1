#include "app/bot_pilot.h"

#include "platform/nav/navigation.h"

#include <algorithm>
#include <cmath>

namespace sr::app {
namespace {

float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Seconds of game time between fresh plans while walking: paths are cheap, and a fresh plan
// from where the player really is absorbs drift around corners.
constexpr float kReplanSeconds = 2.0f;
// Farther than this from the line to the next corner (world units), the bot plans again.
constexpr float kStrayDistance = 1.5f;

}  // namespace

float BotPilot::TurnBetween(float from, float to) {
  float turn = std::fmod(to - from, 360.0f);
  if (turn > 180.0f) turn -= 360.0f;
  if (turn <= -180.0f) turn += 360.0f;
  return turn;
}

float BotPilot::YawOf(glm::vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

void BotPilot::Head(glm::vec3 destination, float arriveRadius) {
  destination_ = destination;
  arriveRadius_ = arriveRadius;
  planned_ = false;
  corners_.clear();
  next_ = 0;
}

bool BotPilot::Plan(glm::vec3 from) {
  const NavPath path = Navigation::CalculatePath(from, destination_);
  planned_ = true;
  if (path.status == NavPathStatus::Invalid || path.corners.empty()) {
    corners_.clear();
    return false;
  }
  corners_ = path.corners;
  partial_ = path.status == NavPathStatus::Partial;
  next_ = corners_.size() > 1 ? 1 : 0;
  return true;
}

BotPilot::Status BotPilot::Step(const PilotView& view, BotHands& hands) {
  if (Flat(view.foot, destination_) <= arriveRadius_) {
    Stop(hands);
    return Status::Arrived;
  }
  const bool stuck = view.time - progressAt_ > kStuckSeconds;
  if (!planned_ || view.time - plannedAt_ > kReplanSeconds || stuck) {
    if (stuck) {
      hands.Press("Jump");  // a kerb or a corner caught the capsule
      ++replans_;
    }
    plannedAt_ = view.time;
    if (!planned_ || stuck) {
      progressFrom_ = view.foot;
      progressAt_ = view.time;
    }
    if (!Plan(view.foot)) {
      Stop(hands);
      return Status::NoPath;
    }
  }
  if (Flat(view.foot, progressFrom_) > 0.5f) {
    progressFrom_ = view.foot;
    progressAt_ = view.time;
  }

  // Corners passed (or all but the last) move the aim on.
  while (next_ + 1 < corners_.size() && Flat(view.foot, corners_[next_]) < kCornerRadius) ++next_;
  const glm::vec3 aim = corners_.empty() ? destination_ : corners_[next_];
  if (!corners_.empty() && next_ + 1 == corners_.size() && Flat(view.foot, aim) < kCornerRadius) {
    // At the end of the path: short of a destination the mesh does not reach, or as near as
    // the mesh comes to one beside it.
    Stop(hands);
    return partial_ && Flat(aim, destination_) > arriveRadius_ ? Status::NoPath : Status::Arrived;
  }
  if (next_ > 0 && next_ < corners_.size()) {
    // Off the segment toward the aim by more than the stray distance: plan again from here.
    const glm::vec2 a(corners_[next_ - 1].x, corners_[next_ - 1].z);
    const glm::vec2 b(aim.x, aim.z);
    const glm::vec2 p(view.foot.x, view.foot.z);
    const glm::vec2 ab = b - a;
    const float t = glm::dot(ab, ab) > 1e-6f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    if (glm::length(p - (a + t * ab)) > kStrayDistance) plannedAt_ = -1e9f;
  }

  const glm::vec3 to = aim - view.foot;
  const float turn = TurnBetween(view.pitchYaw.y, YawOf(to));
  // Turn a good part of the way each frame, no faster than a quick flick; keep the view level.
  const float yawStep = std::clamp(turn * 0.35f, -12.0f, 12.0f);
  const float pitchStep = std::clamp(TurnBetween(0.0f, view.pitchYaw.x) * 0.3f, -6.0f, 6.0f);
  hands.Look({yawStep / kDegreesPerPixel, pitchStep / kDegreesPerPixel});
  const float off = std::abs(turn);
  const float forward = off < 25.0f ? 1.0f : off < 60.0f ? 0.5f : 0.0f;
  hands.Move(forward);
  return Status::Walking;
}

void BotPilot::Stop(BotHands& hands) { hands.Move(0.0f); }

}  // namespace sr::app
