#pragma once
// The fixture level the navigation tests share: a 30 × 30 m floor with a 12 m wall across its
// middle (x = 0, z from -6 to 6) and a tall block whose top is an island no path reaches.

#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_builder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <string>

namespace sr::testing {

struct NavBox {
  glm::vec3 center;
  glm::vec3 half;
  bool Contains(glm::vec3 p, float margin = 0.0f) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x < half.x + margin && d.z < half.z + margin;
  }
};

inline constexpr NavBox kWall{{0.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 6.0f}};
inline constexpr NavBox kBlock{{10.0f, 1.0f, 10.0f}, {1.5f, 1.0f, 1.5f}};

inline NavGeometry NavTestLevel() {
  NavGeometry g;
  g.AddGround({-15.0f, -15.0f}, {15.0f, 15.0f});
  g.AddBox(glm::translate(glm::mat4(1.0f), kWall.center), kWall.half);
  g.AddBox(glm::translate(glm::mat4(1.0f), kBlock.center), kBlock.half);
  return g;
}

inline NavMeshSettings NavTestSettings() {
  NavMeshSettings s;
  s.tileSize = 64;  // several tiles, so paths cross tile borders
  return s;
}

inline std::shared_ptr<NavMesh> BuildNavTestLevel() {
  std::string error;
  std::shared_ptr<NavMesh> mesh = NavMeshBuilder(NavTestSettings()).Build(NavTestLevel(), &error);
  return mesh;
}

}  // namespace sr::testing
