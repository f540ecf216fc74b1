#pragma once
// Navigation-mesh queries for game code and the bot, over the current engine's mesh (the one
// NavMeshSystem built at the last scene load). Without a mesh every query finds nothing.

#include "platform/nav/nav_mesh.h"

#include <glm/glm.hpp>

#include <optional>

namespace sr {

struct NavMeshHit {
  glm::vec3 position{0.0f};  ///< the mesh point found
  float distance = 0.0f;     ///< world units from the point asked about
};

class Navigation {
 public:
  // The mesh of the current engine, or null.
  static const NavMesh* mesh();

  // The mesh point nearest `point` no farther than `maxDistance` world units from it. [> 0]
  static std::optional<NavMeshHit> SamplePosition(const glm::vec3& point, float maxDistance);
  // The path between the mesh points nearest `from` and `to` (Invalid without a mesh).
  static NavPath CalculatePath(const glm::vec3& from, const glm::vec3& to);
  // Walks the mesh surface from `from` toward `to` and stops at the first border; `hit` is
  // true (at `from`, distance 0) without a mesh.
  static NavRaycastHit Raycast(const glm::vec3& from, const glm::vec3& to);
};

}  // namespace sr
