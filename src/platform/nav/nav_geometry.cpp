/*
 * Collects triangles from placed meshes, boxes and flat rectangles into one list of world-space
 * vertices and indices. The box and rectangle calls only work out corners and hand them to
 * AddMesh, so the index offset and the mirroring are dealt with in one place. The bounds are
 * recomputed from the vertices on every call.
 */
#include "platform/nav/nav_geometry.h"

#include <algorithm>
#include <array>

namespace sr {

void NavGeometry::Clear() {
  vertices.clear();
  indices.clear();
}

void NavGeometry::AddMesh(std::span<const glm::vec3> localVertices,
                          std::span<const std::uint32_t> localIndices, const glm::mat4& toWorld) {
  // Taken before the append: with 8 vertices already stored, local index 2 becomes 10.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.reserve(vertices.size() + localVertices.size());
  for (const glm::vec3& v : localVertices) vertices.push_back(glm::vec3(toWorld * glm::vec4(v, 1.0f)));
  const std::size_t whole = localIndices.size() - localIndices.size() % 3;
  indices.reserve(indices.size() + whole);
  // A mirroring placement (negative scale) turns faces inside out; swap two corners back.
  const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
  for (std::size_t i = 0; i < whole; i += 3) {
    indices.push_back(base + localIndices[i]);
    indices.push_back(base + localIndices[mirrored ? i + 2 : i + 1]);
    indices.push_back(base + localIndices[mirrored ? i + 1 : i + 2]);
  }
}

void NavGeometry::AddBox(const glm::mat4& toWorld, glm::vec3 h) {
  const std::array<glm::vec3, 8> corners = {
      glm::vec3{-h.x, -h.y, -h.z}, glm::vec3{h.x, -h.y, -h.z}, glm::vec3{h.x, -h.y, h.z},
      glm::vec3{-h.x, -h.y, h.z},  glm::vec3{-h.x, h.y, -h.z}, glm::vec3{h.x, h.y, -h.z},
      glm::vec3{h.x, h.y, h.z},    glm::vec3{-h.x, h.y, h.z}};
  // Each face's cross(b − a, c − a) points out of the box, so the top faces up.
  static constexpr std::array<std::uint32_t, 36> kFaces = {
      0, 1, 2, 0, 2, 3,  // bottom
      4, 6, 5, 4, 7, 6,  // top
      0, 4, 5, 0, 5, 1,  // -z
      2, 6, 7, 2, 7, 3,  // +z
      1, 5, 6, 1, 6, 2,  // +x
      3, 7, 4, 3, 4, 0,  // -x
  };
  // For h = (1, 1, 1) the top triangle 4, 6, 5 has b − a = (2, 0, 2) and c − a = (2, 0, 0); their
  // cross product (0, 4, 0) points up.
  AddMesh(corners, kFaces, toWorld);
}

void NavGeometry::AddGround(glm::vec2 min, glm::vec2 max, float y) {
  const std::array<glm::vec3, 4> corners = {glm::vec3{min.x, y, min.y}, glm::vec3{max.x, y, min.y},
                                            glm::vec3{max.x, y, max.y}, glm::vec3{min.x, y, max.y}};
  // Faces up when min is below max on both axes; swapping one axis alone would turn the face down.
  static constexpr std::array<std::uint32_t, 6> kTris = {0, 2, 1, 0, 3, 2};
  AddMesh(corners, kTris);
}

glm::vec3 NavGeometry::BoundsMin() const {
  // An empty vector has no front() to start from.
  if (vertices.empty()) return glm::vec3(0.0f);
  glm::vec3 m = vertices.front();
  for (const glm::vec3& v : vertices) m = glm::min(m, v);
  return m;
}

glm::vec3 NavGeometry::BoundsMax() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  glm::vec3 m = vertices.front();
  for (const glm::vec3& v : vertices) m = glm::max(m, v);
  return m;
}

}  // namespace sr
