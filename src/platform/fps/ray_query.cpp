/*
 * Checks a ray request, casts it in the physics world and translates the answer into a collider
 * component with point, normal and distance.
 */
#include "platform/fps/ray_query.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

#include <cmath>

namespace sr::fps {

GameObject& RayHit::object() const { return collider->gameObject(); }

std::optional<RayHit> CastRay(const Engine& engine, const RayRequest& request) {
  auto* system = engine.GetSystem<PhysicsSystem>();
  // Written as a negated comparison so that a NaN distance is refused as well.
  if (!system || glm::dot(request.direction, request.direction) < 1e-12f || !(request.maxDistance > 0)) {
    return std::nullopt;
  }
  physics::QueryFilter filter;
  filter.mask = request.mask;
  filter.hitTriggers = request.hitTriggers;
  // The id is asked for only when the collider is in the physics world; otherwise nothing is
  // ignored.
  if (request.ignore && request.ignore->inWorld()) filter.ignore = request.ignore->worldId();
  auto hit = system->world().Raycast(request.origin, request.direction, request.maxDistance, filter);
  // A hit without a component counts as a miss, because RayHit::object dereferences the collider.
  if (!hit || !hit->user) return std::nullopt;
  return RayHit{static_cast<Collider*>(hit->user), hit->point, hit->normal, hit->distance};
}

}  // namespace sr::fps
