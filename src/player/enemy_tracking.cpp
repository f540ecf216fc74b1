#include "player/enemy_tracking.h"

#include "core/game_layers.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/structure_version.h"
#include "platform/engine/transform.h"
#include "platform/fps/player_event_hub.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace sr::player {

void TurnViewToward(fps::PlayerEventHub& player, const Transform& camera, const glm::vec3& point, float factor) {
  const glm::vec3 eye = camera.position();
  const glm::vec3 toward = point - eye;
  if (glm::dot(toward, toward) < 1e-12f) return;  // standing in the point: no direction to look
  // From the player's aim, not the camera's rotation: that carries the passing recoil kick and
  // shake, which written back as the aim would stay in it and walk the view off the enemy.
  const glm::vec2 aim = player.Rotation.Get();
  const glm::quat from = math::QuatFromEuler(aim.x, aim.y, 0.0f);
  const glm::quat to = math::LookRotation(toward, math::kUp);
  const glm::vec3 euler = math::EulerAngles(math::Slerp(from, to, std::clamp(factor, 0.0f, 1.0f)));
  player.Rotation.Set({euler.x, euler.y});
}

Transform* EnemyTracking::TransformOf(Collider& collider) {
  Known& known = enemies_[&collider];
  // A collider freed since and another made at the same address: the entry is the new one's.
  if (!known.collider) known = {Ref<Collider>(&collider), Ref<Transform>(&collider.transform())};
  return known.transform.get();
}

bool EnemyTracking::Check(const glm::vec3& eye, const glm::vec3& forward, bool missClears) {
  auto hit = Physics::SphereCast(eye, radius, forward, Physics::kInfinity, enemyMask);
  if (!hit) {
    if (missClears) tracking_ = false;
    return false;
  }
  Transform* candidate = TransformOf(*hit->collider);
  const LayerMask sightMask = ~(enemyMask | LayerMask::Of({game::layer::kTrigger}));
  // No trigger volume is cover, an enemy's own attack volumes included.
  if (Physics::Linecast(eye, candidate->position(), sightMask, QueryTriggers::Ignore)) {
    current_ = {};
  } else {
    current_ = Ref<Transform>(candidate);
  }
  return true;
}

const std::vector<Collider*>& EnemyTracking::PartsOfCurrent() {
  const Transform* candidate = current_.get();
  if (candidate != partsOf_ || StructureVersion() != partsVersion_) {
    parts_ = candidate ? candidate->gameObject().GetComponents<Collider>() : std::vector<Collider*>{};
    partsOf_ = candidate;
    partsVersion_ = StructureVersion();
  }
  return parts_;
}

void EnemyTracking::Track(const glm::vec3& eye, const glm::vec3& forward,
                          const std::function<void(const glm::vec3&)>& turn) {
  tracking_ = false;
  if (!current_) return;
  // Only the candidate's own colliders can confirm it, so the collecting sweep is asked about
  // those alone: the same hits, without meeting the scenery and the crowd all along the view.
  const std::vector<Collider*>& parts = PartsOfCurrent();
  std::optional<glm::vec3> target;  // where each step turns: the same for every hit this tick
  for (Collider* part : parts) {
    // A dying enemy's parts leave the enemy layers: the assist lets go of a body on the ground.
    if (!enemyMask.Contains(part->layer())) continue;
    if (!Physics::SphereCastAgainst(*part, eye, trackingRadius, forward)) continue;
    TransformOf(*part);
    tracking_ = true;
    if (turn) {
      if (!target) target = parts.front()->bounds().center;
      turn(*target);
    }
  }
  if (!tracking_) current_ = {};
}

void EnemyTracking::Stop() {
  tracking_ = false;
  current_ = {};
}

}  // namespace sr::player
