#include "platform/render/render_system.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"

#include <algorithm>

namespace sr {

void RenderFrame::Clear() {
  cameras.clear();
  meshes.clear();
  lights.clear();
  particles.clear();
  particleBatches.clear();
}

bool IntersectsView(const glm::mat4& m, const Bounds& bounds) {
  // The six planes of the clip volume -w <= x, y, z <= w, read off the matrix's rows.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (const glm::vec4& plane : planes) {
    const glm::vec3 n(plane);
    // The box corner furthest along the plane's normal.
    if (glm::dot(n, bounds.center) + glm::dot(glm::abs(n), bounds.extents) + plane.w < 0.0f) return false;
  }
  return true;
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::BuildFrame(const Engine& engine, bool dynamicLighting, RenderFrame& frame) {
  frame.Clear();
  frame.frameCount = engine.time().frameCount;
  frame.screenSize = Screen::size();
  frame.environment = RenderSettings::Active(engine);

  for (MeshRenderer* renderer : MeshRenderer::All(engine)) {
    MeshDraw draw;
    draw.world = renderer->transform().localToWorldMatrix();
    draw.mesh = renderer->mesh;
    draw.material = renderer->materialPointer();
    draw.bounds = renderer->meshData().bounds.Transformed(draw.world);
    draw.layer = renderer->gameObject().layer();
    frame.meshes.push_back(std::move(draw));
  }

  for (Light* light : Light::All(engine)) {
    if (light->type != LightType::Directional && !dynamicLighting) continue;
    frame.lights.push_back({light->type, light->transform().position(), light->direction(), glm::vec3(light->color),
                            light->intensity, light->range, light->spotAngle});
  }
  std::stable_partition(frame.lights.begin(), frame.lights.end(),
                        [](const LightDraw& l) { return l.type == LightType::Directional; });

  for (ParticleSystem* system : ParticleSystem::All(engine)) {
    if (system->particleCount() == 0) continue;
    ParticleBatch batch;
    batch.material = system->material ? system->material : DefaultMaterial();
    batch.first = static_cast<std::uint32_t>(frame.particles.size());
    batch.count = static_cast<std::uint32_t>(system->particleCount());
    batch.layer = system->gameObject().layer();
    for (const Particle& p : system->particles()) frame.particles.push_back({p.position, system->SizeOf(p), system->ColorOf(p)});
    frame.particleBatches.push_back(std::move(batch));
  }

  const Camera* mainCamera = Camera::main(engine);
  for (Camera* camera : Camera::allCameras(engine)) {
    CameraView view;
    view.view = camera->worldToCameraMatrix();
    view.projection = camera->projectionMatrix();
    view.position = camera->transform().position();
    view.forward = camera->transform().forward();
    view.pixelRect = camera->pixelRect();
    view.clearFlags = camera->clearFlags;
    view.backgroundColor = camera->backgroundColor;
    view.depth = camera->depth;
    view.nearClipPlane = camera->nearClipPlane;
    view.farClipPlane = camera->farClipPlane;
    view.main = camera == mainCamera;
    view.cullingMask = camera->cullingMask;
    const glm::mat4 viewProjection = view.projection * view.view;
    for (std::uint32_t i = 0; i < frame.meshes.size(); ++i) {
      const MeshDraw& draw = frame.meshes[i];
      if (camera->cullingMask.Contains(draw.layer) && IntersectsView(viewProjection, draw.bounds)) {
        view.visibleMeshes.push_back(i);
      }
    }
    frame.cameras.push_back(std::move(view));
  }
  std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                   [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });
}

void RenderSystem::Render(Engine& engine) {
  BuildFrame(engine, dynamicLighting_, frame_);
  backend_->Render(frame_);
}

void NullRenderBackend::Render(const RenderFrame& frame) {
  ++framesRendered_;
  last_ = frame;
}

}  // namespace sr
