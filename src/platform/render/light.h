#pragma once
// A light: the sun (directional), a lamp or muzzle flash (point), or a cone (spot). A light
// shines while its component is enabled and its object active. Point and spot lights are left
// out of the picture while the render system's dynamic lighting is off.

#include "platform/engine/component.h"

#include <glm/glm.hpp>

#include <vector>

namespace sr {

enum class LightType { Directional, Point, Spot };

class Light final : public Component {
 public:
  Light();
  ~Light() override;

  // ---- Designer fields ----
  LightType type = LightType::Point;  ///< Data name "lightType".
  glm::vec4 color{1.0f};   ///< RGBA, 0..1 (alpha unused by lighting).
  float intensity = 1.0f;  ///< Multiplies the colour. [Limit: >= 0]
  float range = 10.0f;     ///< World units a point or spot light reaches. [Limit: > 0]
  float spotAngle = 30.0f; ///< Full angle of a spot light's cone, degrees. [Limit: 1..179]

  // Directional and spot lights shine along the object's forward (+z).
  glm::vec3 direction() const;

  static std::vector<Light*> All(const Engine& engine);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr
