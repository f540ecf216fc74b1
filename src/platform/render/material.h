#pragma once
// How a surface looks: a colour, an optional texture, emission and whether light affects it.
// A material is an asset (data/assets/NAME.yaml with `type: Material`, shared by reference) or
// written inline where a renderer names it:
//
//   material: Crate                       # the asset data/assets/Crate.yaml
//   material: {color: [1, 0, 0, 1], unlit: true}
//
// Renderers share the asset; MeshRenderer::material() gives a renderer its own copy first, so a
// colour change made through one renderer leaves the others alone.

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace sr {

struct Material {
  glm::vec4 color{1.0f};          ///< RGBA, 0..1; multiplies the texture. Alpha below 1 blends.
  std::string texture;            ///< Name of an image under assets/textures (no extension); empty: none.
  glm::vec2 tiling{1.0f};         ///< Texture repeats across the mesh's 0..1 coordinates.
  glm::vec3 emission{0.0f};       ///< RGB added after lighting (0..1 or brighter).
  bool unlit = false;             ///< Drawn in its colour alone, without lights or fog.
  bool transparent = false;       ///< Blended even at alpha 1 (drawn after opaque surfaces).
  // Lies flat on another surface (a bullet hole, a stain): drawn blended after the opaque
  // surfaces and pulled toward the camera by the depth slope, so it wins against the surface it
  // lies on at any distance and angle without floating off it.
  bool decal = false;

  bool blended() const { return transparent || decal || color.a < 1.0f; }
};

// The material of renderers that name none: opaque white, lit.
const std::shared_ptr<const Material>& DefaultMaterial();

}  // namespace sr
