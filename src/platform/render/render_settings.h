#pragma once
// The look of a scene as a whole: ambient light, fog and sky. A scene carries them on one
// `RenderSettings` component (on any object); a scene without one gets the defaults below.
//
//   - name: Environment
//     components:
//       - type: RenderSettings
//         ambientColor: [0.3, 0.3, 0.35, 1]
//         fog: true
//         fogMode: Linear             # Linear | Exponential | ExponentialSquared
//         fogStartDistance: 20
//         fogEndDistance: 120
//         sky: Gradient               # Color | Gradient
//         skyColor: [0.3, 0.5, 0.85, 1]

#include "platform/engine/component.h"

#include <glm/glm.hpp>

namespace sr {

enum class FogMode { Linear, Exponential, ExponentialSquared };
enum class SkyMode { Color, Gradient };

struct Environment {
  glm::vec4 ambientColor{0.25f, 0.27f, 0.30f, 1.0f};  ///< RGBA light that reaches every surface.

  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  glm::vec4 fogColor{0.55f, 0.60f, 0.65f, 1.0f};
  float fogDensity = 0.01f;         ///< Per world unit, for the exponential modes. [Limit: >= 0]
  float fogStartDistance = 0.0f;    ///< World units from the camera, for Linear.
  float fogEndDistance = 300.0f;    ///< World units; fully fogged from here, for Linear.

  SkyMode sky = SkyMode::Gradient;
  glm::vec4 skyColor{0.32f, 0.52f, 0.82f, 1.0f};      ///< The sky (Color), or its zenith (Gradient).
  glm::vec4 horizonColor{0.72f, 0.80f, 0.88f, 1.0f};  ///< Gradient: at the horizon.
  glm::vec4 groundColor{0.30f, 0.29f, 0.27f, 1.0f};   ///< Gradient: below the horizon.

  // How much of a surface's own colour remains at `distance` world units from the camera:
  // 1 without fog, falling to 0 in thick fog. Back ends blend toward fogColor by 1 - this.
  float FogVisibility(float distance) const;
  // The sky's colour seen along a direction (need not be unit length).
  glm::vec4 SkyColorAt(const glm::vec3& direction) const;
};

class RenderSettings final : public Component, public Environment {
 public:
  RenderSettings();
  ~RenderSettings() override;

  Environment environment() const { return *this; }

  // The settings of the active scene of `engine` (the first that became active there, else one
  // of a persistent object), or the defaults.
  static Environment Active(const Engine& engine);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr
