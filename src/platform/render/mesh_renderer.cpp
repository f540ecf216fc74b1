/*
 * Keeps enabled renderers in a process-wide LiveList and gives a renderer its own copy of a shared
 * material when one is asked for.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/live_list.h"

namespace sr {

SR_COMPONENT(MeshRenderer, Component) {
  type.Field("mesh", &MeshRenderer::mesh).Field("material", &MeshRenderer::sharedMaterial);
}

MeshRenderer::MeshRenderer() { ticks_ = false; }
MeshRenderer::~MeshRenderer() { LiveList<MeshRenderer>::Remove(this); }

void MeshRenderer::OnEnable() { LiveList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { LiveList<MeshRenderer>::Remove(this); }

Material& MeshRenderer::material() {
  // Also copies afresh when sharedMaterial was assigned directly since the last copy; a reference
  // returned earlier then no longer affects what is drawn.
  if (!instance_ || sharedMaterial != instance_) {
    instance_ = std::make_shared<Material>(drawnMaterial());
    sharedMaterial = instance_;
  }
  return *instance_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
  sharedMaterial = std::move(material);
  // Without a private copy, the next material() call starts from the newly set material.
  instance_.reset();
}

Bounds MeshRenderer::bounds() const { return meshData().bounds.Transformed(transform().localToWorldMatrix()); }

std::vector<MeshRenderer*> MeshRenderer::All(const Engine& engine) {
  std::vector<MeshRenderer*> renderers;
  for (MeshRenderer* renderer : LiveList<MeshRenderer>::All()) {
    if (&renderer->engine() == &engine) renderers.push_back(renderer);
  }
  return renderers;
}

}  // namespace sr
