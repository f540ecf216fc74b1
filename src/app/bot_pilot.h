#pragma once
// The campaign bot's walking: it asks the navigation mesh for a path to where it wants to go and
// follows the corners as a player would, turning the view with mouse movements toward the next
// corner and holding the forward axis while it faces roughly that way. It re-plans when it
// strays or stops making progress, and jumps when it is stuck against something.

#include "app/bot_hands.h"

#include <glm/glm.hpp>

#include <vector>

namespace sr::app {

// What the bot sees of its player this frame.
struct PilotView {
  glm::vec3 foot{0.0f};      ///< World units.
  glm::vec2 pitchYaw{0.0f};  ///< Degrees; yaw 0 faces +z, 90 faces +x; a positive pitch looks down.
  float time = 0.0f;         ///< Seconds of game time.
};

class BotPilot {
 public:
  enum class Status {
    Walking,  ///< On the way.
    Arrived,  ///< Within the arrival radius of the destination (horizontally).
    NoPath,   ///< The mesh has no way there from here (or only part of the way).
  };

  // Degrees the view turns per pixel of mouse movement, as the player's look is set up; the
  // steering only uses it to size its movements, and corrects what it gets wrong next frame.
  static constexpr float kDegreesPerPixel = 0.3f;
  // Horizontal distance, world units, at which a corner counts as passed.
  static constexpr float kCornerRadius = 0.45f;
  // Seconds of game time without 0.5 units of progress before the bot re-plans and jumps.
  static constexpr float kStuckSeconds = 1.5f;

  // Sets where to walk to; `arriveRadius` is horizontal world units.
  void Head(glm::vec3 destination, float arriveRadius);
  // Steers for one frame: turns the view and sets the movement axes through `hands`.
  Status Step(const PilotView& view, BotHands& hands);
  // Stops walking (the axes are released).
  void Stop(BotHands& hands);

  const std::vector<glm::vec3>& corners() const { return corners_; }
  int replans() const { return replans_; }

  // The signed turn in degrees from yaw `from` to yaw `to`, in (-180, 180].
  static float TurnBetween(float from, float to);
  // The yaw in degrees that faces along `direction` (its horizontal part).
  static float YawOf(glm::vec3 direction);

 private:
  bool Plan(glm::vec3 from);

  glm::vec3 destination_{0.0f};
  float arriveRadius_ = 1.0f;
  bool planned_ = false;
  std::vector<glm::vec3> corners_;
  bool partial_ = false;  ///< The path ends short of the destination.
  std::size_t next_ = 0;
  float plannedAt_ = 0.0f;
  glm::vec3 progressFrom_{0.0f};
  float progressAt_ = 0.0f;
  int replans_ = 0;
};

}  // namespace sr::app
