/*
 * Answers scene queries from game code by passing them to the current engine's physics world. Each
 * query finds the system, rejects unusable input as a miss, builds a filter from layer mask and
 * trigger choice, and converts world hits or ids back to Collider components. The system is looked
 * up on every call, so nothing here holds on to an engine. Only RaycastAll does real work of its
 * own, walking the ray by repeated nearest-hit casts.
 */
#include "platform/physics/physics.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// Null when no engine is current; callers then return a miss, a default or do nothing.
PhysicsSystem* System() { return Engine::HasCurrent() ? PhysicsSystem::Of(Engine::Current()) : nullptr; }

physics::QueryFilter Filter(const PhysicsSystem& system, LayerMask mask, QueryTriggers triggers) {
  physics::QueryFilter filter;
  filter.mask = mask;
  // Only UseGlobal reads the system's setting; Collide compares true and Ignore false.
  filter.hitTriggers = triggers == QueryTriggers::UseGlobal ? system.queriesHitTriggers : triggers == QueryTriggers::Collide;
  return filter;
}

bool Usable(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The squared length must be above zero, so a vector as short as 1e-30 also counts as no
// direction, its square being too small for a float.
bool UsableDirection(const glm::vec3& d) { return Usable(d) && glm::dot(d, d) > 0.0f; }
// Infinity passes, as it is the default reach of the casts; negative and NaN distances do not.
bool UsableDistance(float distance) { return !std::isnan(distance) && distance >= 0.0f; }

// Every world collider carries its component as its user.
RaycastHit Convert(const physics::RaycastHit& hit) {
  RaycastHit out;
  // The cast is unchecked, so the user pointer has to be a Collider for every collider in the
  // world.
  out.collider = static_cast<Collider*>(hit.user);
  if (out.collider) {
    out.rigidbody = out.collider->attachedRigidbody();
    out.transform = &out.collider->transform();
  }
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance;
  return out;
}

// A hit without a component is turned into a miss, so callers that get a hit can use its collider
// without a null check.
std::optional<RaycastHit> Convert(const std::optional<physics::RaycastHit>& hit) {
  if (!hit || !hit->user) return std::nullopt;
  return Convert(*hit);
}

std::vector<Collider*> Colliders(const PhysicsSystem& system, const std::vector<physics::ColliderId>& ids) {
  std::vector<Collider*> out;
  out.reserve(ids.size());
  for (physics::ColliderId id : ids) {
    // Ids that have no component behind them are dropped, so the result can be shorter than the id
    // list.
    if (auto* c = static_cast<Collider*>(system.world().GetUser(id))) out.push_back(c);
  }
  return out;
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* system = System();
  if (!system || !Usable(origin) || !UsableDirection(direction) || !UsableDistance(maxDistance)) return std::nullopt;
  return Convert(system->world().Raycast(origin, direction, maxDistance, Filter(*system, mask, triggers)));
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  PhysicsSystem* system = System();
  if (!system || !Usable(origin) || !UsableDirection(direction) || !UsableDistance(maxDistance)) return hits;
  // The world answers the nearest hit; walk on from each one, leaving out the collider just
  // hit (a ray that starts inside a collider does not hit it, so the one behind comes next).
  constexpr int kMaxHits = 256;
  constexpr float kNudge = 1e-4f;  // world units past each hit
  // Unit length makes distances along the ray world units, so travelled, the nudge and maxDistance
  // can be added and compared directly.
  const glm::vec3 unit = glm::normalize(direction);
  physics::QueryFilter filter = Filter(*system, mask, triggers);
  float travelled = 0.0f;
  std::vector<physics::ColliderId> seen;
  // The cap counts reported hits. The distance test also ends the walk when the nudge passes the
  // end of the ray, before a negative length could reach the world.
  while (static_cast<int>(hits.size()) < kMaxHits && travelled <= maxDistance) {
    const glm::vec3 from = origin + unit * travelled;
    auto hit = system->world().Raycast(from, unit, maxDistance - travelled, filter);
    if (!hit) break;
    // The cast started at travelled, so its distance is added to get one from the caller's origin.
    // With surfaces at 3 and 5, the first hit gives 3, the next cast starts at 3.0001 and reports
    // 1.9999, and the sum is 5 again.
    const float at = travelled + hit->distance;
    // The filter leaves out just the last collider, so an earlier one can be met again, as in A,
    // B, A. The list keeps it to one hit each, its nearest.
    if (std::find(seen.begin(), seen.end(), hit->collider) == seen.end()) {
      seen.push_back(hit->collider);
      if (hit->user) {
        RaycastHit out = Convert(*hit);
        out.distance = at;
        hits.push_back(out);
      }
    }
    // Set even for a collider already seen, or the next cast could stop on it again.
    filter.ignore = hit->collider;
    travelled = at + kNudge;
  }
  return hits;
}

std::optional<RaycastHit> Physics::Linecast(const glm::vec3& start, const glm::vec3& end, LayerMask mask,
                                            QueryTriggers triggers) {
  PhysicsSystem* system = System();
  if (!system || !Usable(start) || !Usable(end)) return std::nullopt;
  return Convert(system->world().Linecast(start, end, Filter(*system, mask, triggers)));
}

std::optional<RaycastHit> Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                              float maxDistance, LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* system = System();
  // Written as a negated "finite and positive" test so that a NaN radius is refused too.
  if (!system || !Usable(origin) || !UsableDirection(direction) || !UsableDistance(maxDistance) ||
      !(std::isfinite(radius) && radius > 0.0f)) {
    return std::nullopt;
  }
  return Convert(system->world().SphereCast(origin, radius, direction, maxDistance, Filter(*system, mask, triggers)));
}

std::vector<RaycastHit> Physics::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance, LayerMask mask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  PhysicsSystem* system = System();
  if (!system || !Usable(origin) || !UsableDirection(direction) || !UsableDistance(maxDistance) ||
      !(std::isfinite(radius) && radius > 0.0f)) {
    return hits;
  }
  // One scratch list for the world's hits: the collecting probe runs every physics step.
  static thread_local std::vector<physics::RaycastHit> found;
  // The list outlives the call and keeps its capacity, so the last query's hits must be cleared
  // first. Being per thread, it needs no lock.
  found.clear();
  system->world().SphereCastAll(origin, radius, direction, maxDistance, Filter(*system, mask, triggers), found);
  hits.reserve(found.size());
  for (const physics::RaycastHit& hit : found) {
    // Each hit is converted into a value of its own, so the result doesn't depend on the scratch
    // list; the world's order is kept.
    if (hit.user) hits.push_back(Convert(hit));
  }
  return hits;
}

std::optional<RaycastHit> Physics::SphereCastAgainst(const Collider& collider, const glm::vec3& origin, float radius,
                                                     const glm::vec3& direction, float maxDistance, LayerMask mask,
                                                     QueryTriggers triggers) {
  PhysicsSystem* system = System();
  // inWorld is checked before worldId is used, so a disabled collider is a plain miss.
  if (!system || !collider.inWorld() || !Usable(origin) || !UsableDirection(direction) ||
      !UsableDistance(maxDistance) || !(std::isfinite(radius) && radius > 0.0f)) {
    return std::nullopt;
  }
  return Convert(system->world().SphereCastOne(collider.worldId(), origin, radius, direction, maxDistance,
                                               Filter(*system, mask, triggers)));
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation, LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* system = System();
  // Half sizes of zero are allowed, giving a flat or point-like box; one negative component
  // refuses the query.
  if (!system || !Usable(center) || !Usable(halfExtents) || glm::any(glm::lessThan(halfExtents, glm::vec3(0.0f)))) {
    return {};
  }
  return Colliders(*system, system->world().OverlapBox(center, halfExtents, glm::normalize(rotation),
                                                       Filter(*system, mask, triggers)));
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  PhysicsSystem* system = System();
  // Unlike the sphere casts, a radius of 0 is accepted here and acts as a point test.
  if (!system || !Usable(center) || !(std::isfinite(radius) && radius >= 0.0f)) return {};
  return Colliders(*system, system->world().OverlapSphere(center, radius, Filter(*system, mask, triggers)));
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
  // Shares OverlapSphere's input checks, so unusable input or a missing system reads as nothing
  // there.
  return !OverlapSphere(center, radius, mask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The system stores whether layers collide, the opposite of ignore, hence the negation here and
  // in the getter.
  if (PhysicsSystem* system = System()) system->SetLayerCollision(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsSystem* system = System();
  return system && !system->LayersCollide(a, b);
}

glm::vec3 Physics::gravity() {
  PhysicsSystem* system = System();
  // Without a system callers still get ordinary downward gravity, not zero.
  return system ? system->world().GetGravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::set_gravity(const glm::vec3& gravity) {
  // A vector with a NaN or infinite component is dropped and the current gravity stays.
  if (PhysicsSystem* system = System(); system && Usable(gravity)) system->world().SetGravity(gravity);
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* system = System()) system->SyncTransforms();
}

}  // namespace sr
