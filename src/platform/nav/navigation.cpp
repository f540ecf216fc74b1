/*
 * Each query fetches the current engine's mesh anew, answers a missing mesh or non-finite
 * coordinates with its own empty result, and leaves the search itself to NavMesh.
 */
#include "platform/nav/navigation.h"

#include "platform/engine/engine.h"
#include "platform/nav/nav_mesh_system.h"

#include <cmath>

namespace sr {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

const NavMesh* Navigation::mesh() {
  if (!Engine::HasCurrent()) return nullptr;
  const NavMeshSystem* system = NavMeshSystem::Of(Engine::Current());
  return system ? system->mesh() : nullptr;
}

std::optional<NavMeshHit> Navigation::SamplePosition(const glm::vec3& point, float maxDistance) {
  const NavMesh* m = mesh();
  // The range test is written as a negated "finite and positive", which also turns away NaN, zero
  // and infinity.
  if (!m || !Finite(point) || !(std::isfinite(maxDistance) && maxDistance > 0.0f)) return std::nullopt;
  const auto nearest = m->NearestPoint(point, glm::vec3(maxDistance));
  if (!nearest) return std::nullopt;
  const float distance = glm::distance(*nearest, point);
  // The search extent applies per axis, so its corners reach beyond the radius: with maxDistance
  // 1, a point offset by (0.9, 0, 0.9) fits the extent but lies about 1.27 away.
  if (distance > maxDistance) return std::nullopt;
  return NavMeshHit{*nearest, distance};
}

NavPath Navigation::CalculatePath(const glm::vec3& from, const glm::vec3& to) {
  const NavMesh* m = mesh();
  if (!m || !Finite(from) || !Finite(to)) return {};
  return m->FindPath(from, to);
}

NavRaycastHit Navigation::Raycast(const glm::vec3& from, const glm::vec3& to) {
  const NavMesh* m = mesh();
  if (!m || !Finite(from) || !Finite(to)) return {true, from, glm::vec3(0.0f), 0.0f};
  return m->Raycast(from, to);
}

}  // namespace sr
