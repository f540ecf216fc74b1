#pragma once
// An axis-aligned box in world units, kept as centre and half size.

#include <glm/glm.hpp>

#include <algorithm>

namespace sr {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  ///< Half the size along each axis. [Limit: >= 0]

  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }

  bool Contains(const glm::vec3& point) const {
    const glm::vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  void Encapsulate(const glm::vec3& point) { *this = FromMinMax(glm::min(min(), point), glm::max(max(), point)); }

  // The box enclosing this one after `matrix` (an affine transform) is applied to it.
  Bounds Transformed(const glm::mat4& matrix) const {
    const glm::vec3 c = glm::vec3(matrix * glm::vec4(center, 1.0f));
    glm::vec3 e(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
      for (int column = 0; column < 3; ++column) e[axis] += std::abs(matrix[column][axis]) * extents[column];
    }
    return {c, e};
  }
};

}  // namespace sr
