/*
 * Turns the running counters of the followed player into totals for the whole run. EndFrame
 * subtracts the values saved at the last look from the current ones, adds the differences to the
 * tally and saves the new values. Follow sets those saved values when a player is found, so
 * whatever that object had counted before is left out. Line puts the tally into words.
 */
#include "app/play_report.h"

#include "platform/engine/math.h"
#include "platform/fps/first_person_controller.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/fps/shooter.h"

#include <fmt/format.h>

#include <cmath>

namespace sr::app {
namespace {

// A scene without a player (a menu) is searched again this often, in frames, not every frame.
constexpr int kSearchInterval = 30;
// World units: no walk or sprint covers this much in one frame.
constexpr float kLongestStep = 1.0f;

std::string Plural(int count, const char* one, const char* many) {
  return fmt::format("{} {}", count, count == 1 ? one : many);
}

}  // namespace

// A component the player lacks gives a starting value of zero, and EndFrame then skips its
// figures.
void PlayReport::Follow(GameObject& player) {
  player_ = Ref<GameObject>(&player);
  const auto* shooter = player.GetComponent<fps::Shooter>();
  const auto* controller = player.GetComponent<fps::FirstPersonController>();
  const auto* hub = player.GetComponent<fps::PlayerEventHub>();
  shots_ = shooter ? shooter->shotsFired() : 0;
  hits_ = shooter ? shooter->hits() : 0;
  jumps_ = controller ? controller->jumps() : 0;
  yaw_ = hub ? hub->Rotation.Get().y : 0.0f;
  position_ = hub ? hub->Position.Get() : glm::vec3(0.0f);
}

void PlayReport::EndFrame(Engine& engine) {
  const bool paused = fps::GlobalPause::IsPaused();
  // Only the change from running to paused counts, so a pause held for 200 frames adds one.
  if (paused && !paused_) ++tally_.pauses;
  paused_ = paused;
  tally_.pausedAtEnd = paused;

  if (!player_ && engine.time().frameCount % kSearchInterval == 0) {
    // After Follow the same call goes on to the differences, which start from the values just
    // saved.
    if (GameObject* found = engine.FindWithTag("Player")) Follow(*found);
  }
  if (!player_) return;
  if (const auto* shooter = player_->GetComponent<fps::Shooter>()) {
    tally_.shots += shooter->shotsFired() - shots_;
    tally_.hits += shooter->hits() - hits_;
    shots_ = shooter->shotsFired();
    hits_ = shooter->hits();
  }
  if (const auto* controller = player_->GetComponent<fps::FirstPersonController>()) {
    tally_.jumps += controller->jumps() - jumps_;
    jumps_ = controller->jumps();
  }
  if (const auto* hub = player_->GetComponent<fps::PlayerEventHub>()) {
    const float yaw = hub->Rotation.Get().y;
    // The sum is signed, so a turn of 30° one way and 30° back leaves it unchanged.
    tally_.yawTurned += math::DeltaAngle(yaw_, yaw);
    yaw_ = yaw;
    const glm::vec3 position = hub->Position.Get();
    // Height is left out: a jump or a fall straight down adds nothing to the way walked.
    const float step = glm::length(glm::vec2(position.x - position_.x, position.z - position_.z));
    // Farther than a sprint covers in a frame is the level placing the player, not a walk.
    if (step < kLongestStep) tally_.walked += step;
    // Saved even when the step was too long to count; otherwise each later step would be measured
    // from the old place and dropped as well.
    position_ = position;
  }
}

std::string PlayReport::Line() const {
  return fmt::format("Player: {} fired, {}, {:.0f}° of yaw turned, {:.0f} m walked, {}; paused {}, {} at the end",
                     Plural(tally_.shots, "shot", "shots"), Plural(tally_.hits, "hit", "hits"), tally_.yawTurned,
                     tally_.walked, Plural(tally_.jumps, "jump", "jumps"), Plural(tally_.pauses, "time", "times"),
                     tally_.pausedAtEnd ? "paused" : "playing");
}

}  // namespace sr::app
