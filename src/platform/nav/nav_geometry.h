#pragma once
// The triangle soup a navigation mesh is built from: the world-space surfaces of the colliders
// marked navigation-static. The component layer fills it (boxes, meshes); tests and benchmarks
// build levels with the same calls.

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace sr {

struct NavGeometry {
  std::vector<glm::vec3> vertices;      ///< World-space positions, world units.
  // Three per triangle, into `vertices`. A triangle's face is the side cross(b − a, c − a)
  // points to; only triangles facing up (within the max slope) are walked on. AddBox and
  // AddGround face outward and up.
  std::vector<std::uint32_t> indices;

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  bool Empty() const { return indices.size() < 3; }
  void Clear();

  // Appends a mesh whose vertices are in its own space, placed by `toWorld`; faces keep their
  // side under a mirroring placement. A trailing partial triangle is ignored.
  void AddMesh(std::span<const glm::vec3> localVertices, std::span<const std::uint32_t> localIndices,
               const glm::mat4& toWorld = glm::mat4(1.0f));
  // Appends the twelve triangles of a box of the given half size (world units, along the box's
  // own axes) placed by `toWorld`.
  void AddBox(const glm::mat4& toWorld, glm::vec3 halfExtents);
  // Appends a horizontal rectangle at height y spanning [min.x, max.x] × [min.y, max.y] in x/z.
  void AddGround(glm::vec2 min, glm::vec2 max, float y = 0.0f);

  // Axis-aligned bounds of all vertices; both zero when empty.
  glm::vec3 BoundsMin() const;
  glm::vec3 BoundsMax() const;
};

}  // namespace sr
