/*
 * Describes the material's fields to the registry and supplies one shared default material.
 */
#include "platform/render/material.h"

#include "platform/engine/registry.h"

namespace sr {

SR_ASSET(Material) {
  type.Field("color", &Material::color)
      .Field("texture", &Material::texture).NamesTexture()
      .Field("tiling", &Material::tiling)
      .Field("emission", &Material::emission)
      .Field("unlit", &Material::unlit)
      .Field("transparent", &Material::transparent)
      .Field("decal", &Material::decal);
}

const std::shared_ptr<const Material>& DefaultMaterial() {
  // Built on the first call and kept, so the returned reference stays valid for callers that pass
  // it on.
  static const std::shared_ptr<const Material> material = std::make_shared<const Material>();
  return material;
}

}  // namespace sr
