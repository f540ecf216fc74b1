#pragma once
// Draws one primitive mesh with a material at its object's transform (scale included).
// Switching the component off hides the mesh (invisible trigger volumes do that).
//
//   - type: MeshRenderer
//     mesh: Box                     # Box | Sphere | Capsule | Cylinder | Plane | Quad
//     material: Crate               # an asset name, or an inline {color: [...], ...}

#include "platform/engine/component.h"
#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/primitive_mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace sr {

class MeshRenderer final : public Component {
 public:
  MeshRenderer();
  ~MeshRenderer() override;

  // ---- Designer fields ----
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  std::shared_ptr<const Material> sharedMaterial;  ///< Data name "material"; null draws DefaultMaterial().

  // The material this renderer draws with (the shared one, or the default).
  const Material& drawnMaterial() const { return *materialPointer(); }
  const std::shared_ptr<const Material>& materialPointer() const {
    return sharedMaterial ? sharedMaterial : DefaultMaterial();
  }
  // This renderer's own material, copied from the shared one on first use; changes to it show
  // on this renderer only.
  Material& material();
  void SetSharedMaterial(std::shared_ptr<const Material> material);

  const MeshData& meshData() const { return PrimitiveMeshData(mesh); }
  Bounds bounds() const;  ///< World-space box around the mesh as it is placed now.

  // The renderers to draw of `engine`: enabled, on active objects, in the order they became so.
  static std::vector<MeshRenderer*> All(const Engine& engine);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Material> instance_;
};

}  // namespace sr
