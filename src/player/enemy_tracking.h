#pragma once
// The enemy following that the crosshairs share. Two probes along the view, run in the same
// tick, picking first and confirming second:
//   Check  a sphere of `radius` finds the enemy nearest along the view; a line test from the
//          eye to it (through enemies and every trigger volume) keeps it only when nothing
//          solid hides it.
//   Track  a wider collecting sphere of `trackingRadius` confirms the candidate (`tracking`);
//          each of the candidate's colliders it meets gives one view-turn step toward it. A
//          candidate the wider probe misses is dropped at once.
// The wider probe is asked about the candidate's own colliders only (what it would find of them
// sweeping through everything along the view), so it costs the same in a crowd as in the open.
// Colliders the probes meet are remembered with their object's transform for the life of the
// tracker.

#include "platform/engine/layers.h"
#include "platform/engine/object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace sr {
class Collider;
class Transform;
}

namespace sr::fps {
class PlayerEventHub;
}

namespace sr::player {

// One step of the view toward `point`: the player's aim (its look rotation, without the
// camera's passing recoil kick and shake) is turned a fraction `factor` (clamped to 0..1) of
// the way toward looking from the camera at `point`, and written back as (pitch, yaw) in
// [0, 360). Roll is dropped.
void TurnViewToward(fps::PlayerEventHub& player, const Transform& camera, const glm::vec3& point, float factor);

// The aim-assist turn factor per second of tick time.
inline constexpr float kTurnRate = 3.0f;

class EnemyTracking {
 public:
  LayerMask enemyMask;
  float radius = 1.0f;          ///< World units, the picking probe.
  float trackingRadius = 2.0f;  ///< World units, the confirming probe.

  Transform* current() const { return current_.get(); }
  bool tracking() const { return tracking_; }
  std::size_t known() const { return enemies_.size(); }

  // The picking probe from `eye` along `forward`. Answers whether the sphere met anything;
  // on a miss with `missClears` set the tracking flag is cleared (the candidate stays).
  bool Check(const glm::vec3& eye, const glm::vec3& forward, bool missClears);
  // The confirming probe. `turn` is called once per hit on a collider of the candidate, with
  // the centre of the candidate's collider bounds.
  void Track(const glm::vec3& eye, const glm::vec3& forward, const std::function<void(const glm::vec3&)>& turn);
  void Stop();

 private:
  Transform* TransformOf(Collider& collider);
  // The candidate's colliders, gathered again only when the candidate changes or any object
  // gains or loses a component.
  const std::vector<Collider*>& PartsOfCurrent();

  struct Known {
    Ref<Collider> collider;
    Ref<Transform> transform;
  };
  std::unordered_map<const Collider*, Known> enemies_;
  Ref<Transform> current_;
  bool tracking_ = false;
  std::vector<Collider*> parts_;
  const Transform* partsOf_ = nullptr;
  std::uint64_t partsVersion_ = 0;
};

}  // namespace sr::player
