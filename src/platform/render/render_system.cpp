/*
 * Copies what a scene shows into a RenderFrame and passes it to a back end. Render picks the
 * quality, BuildFrame refills the one frame the system keeps, and the back end reads it through a
 * const reference. Meshes are gathered before cameras, because a camera view lists its visible
 * meshes as indices into the frame's mesh list. IntersectsView narrows that list to the view
 * volume, and MeshDetail turns a round shape's size on screen into a level of detail.
 */
#include "platform/render/render_system.h"

#include "platform/engine/application.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"

#include <algorithm>
#include <cmath>

namespace sr {

// Empties the lists only; BuildFrame overwrites the single values, such as frame count, screen
// size and environment, right after this call.
void RenderFrame::Clear() {
  cameras.clear();
  meshes.clear();
  lights.clear();
  particles.clear();
  particleBatches.clear();
}

// Rejects a box only when it lies wholly outside one plane, so a box near a corner of the volume
// can pass although it is not in view. The planes stay unnormalised because only the sign counts.
// With an identity matrix the first plane is (1, 0, 0, 1): a box centred at x = -1.5 with extent
// 0.4 gives -0.1 and is rejected, with extent 0.6 it gives 0.1 and passes this plane.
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

int MeshDetail(const MeshDraw& draw, const CameraView& camera) {
  if (!IsRound(draw.mesh)) return 0;
  // The unit shapes are round in x and z with radius 0.5; a sphere in y as well.
  const glm::mat4& m = draw.world;
  // The matrix columns are the scaled axes, so their lengths are the scale; the largest one counts
  // when the scale is uneven.
  float radius = std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
  if (draw.mesh == PrimitiveMesh::Sphere) radius = std::max(radius, glm::length(glm::vec3(m[1])));
  radius *= 0.5f;
  // Pixels a world unit spans at distance 1 (in perspective) or anywhere (orthographic).
  const float pixelsPerUnit = camera.projection[1][1] * static_cast<float>(camera.pixelRect.w) * 0.5f;
  // This element is 0 in a perspective matrix and 1 in an orthographic one, where size does not
  // depend on distance.
  if (camera.projection[3][3] != 0.0f) return RoundDetailFor(radius * std::abs(pixelsPerUnit));
  const glm::vec3 nearest = glm::clamp(camera.position, draw.bounds.min(), draw.bounds.max());
  const float distance = glm::length(nearest - camera.position);
  // The negated test also catches NaN, and a camera inside the bounds has distance 0, so neither
  // reaches the division below.
  if (!(distance > camera.nearClipPlane)) return 0;
  // For example, a sphere scaled by 2 has radius 1; with projection[1][1] = 2 and a height of 720
  // a unit spans 720 pixels, so from 10 units away the radius passed is 72.
  return RoundDetailFor(radius * std::abs(pixelsPerUnit) / distance);
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  // backend_ must not be null, since backend() and Render dereference it unchecked; SetBackend
  // keeps the same rule.
  if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::BuildFrame(const Engine& engine, bool dynamicLighting, RenderFrame& frame,
                              const RenderQuality& quality) {
  frame.Clear();
  frame.frameCount = engine.time().frameCount;
  frame.maxLocalLights = std::max(quality.maxLocalLights, 0);
  frame.renderScale = std::clamp(quality.renderScale, 0.25f, 1.0f);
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
  // Directional lights go first, and both groups keep the order they were gathered in. Nothing
  // refers to a light by index, so moving them is harmless here.
  std::stable_partition(frame.lights.begin(), frame.lights.end(),
                        [](const LightDraw& l) { return l.type == LightType::Directional; });

  for (ParticleSystem* system : ParticleSystem::All(engine)) {
    if (system->particleCount() == 0) continue;
    ParticleBatch batch;
    batch.material = system->material ? system->material : DefaultMaterial();
    // All systems share one particle list; a batch is the run of `count` entries from `first`.
    batch.first = static_cast<std::uint32_t>(frame.particles.size());
    const float share = std::clamp(quality.particleShare, 0.0f, 1.0f);
    // Rounding up keeps at least one particle for any share above 0: 10 particles at 0.25 show 3.
    // A share of 0 shows none and adds no batch.
    const auto shown = static_cast<std::uint32_t>(std::ceil(static_cast<float>(system->particleCount()) * share));
    if (shown == 0) continue;
    batch.count = shown;
    batch.layer = system->gameObject().layer();
    for (const Particle& p : system->particles()) {
      if (frame.particles.size() - batch.first >= shown) break;
      frame.particles.push_back({p.position, system->SizeOf(p), system->ColorOf(p)});
    }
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
    view.farClipPlane = quality.drawDistance > 0.0f ? std::min(camera->farClipPlane, quality.drawDistance)
                                                    : camera->farClipPlane;
    const float reach2 = view.farClipPlane * view.farClipPlane;
    view.main = camera == mainCamera;
    view.cullingMask = camera->cullingMask;
    const glm::mat4 viewProjection = view.projection * view.view;
    for (std::uint32_t i = 0; i < frame.meshes.size(); ++i) {
      const MeshDraw& draw = frame.meshes[i];
      // Beyond the draw distance: the box's nearest point is further than the far plane.
      const glm::vec3 gap = glm::max(glm::abs(draw.bounds.center - view.position) - draw.bounds.extents, glm::vec3(0.0f));
      // The projection keeps the camera's own far plane, so the shorter draw distance has to be
      // applied here. A box centred 100 units away along x with extent 10 has a gap of 90, and
      // 8100 > 6400 drops it at a draw distance of 80.
      if (quality.drawDistance > 0.0f && glm::dot(gap, gap) > reach2) continue;
      if (camera->cullingMask.Contains(draw.layer) && IntersectsView(viewProjection, draw.bounds)) {
        // The index stays valid only while frame.meshes is neither reordered nor cut after this
        // loop.
        view.visibleMeshes.push_back(i);
      }
    }
    frame.cameras.push_back(std::move(view));
  }
  // Lower depth comes first; cameras of equal depth keep the order in which they were listed.
  std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                   [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });
}

void RenderSystem::Render(Engine& engine) {
  if (!qualityLevels_.empty()) {
    const int last = static_cast<int>(qualityLevels_.size()) - 1;
    // With levels set, this replaces whatever SetQuality stored, every frame. With three levels, a
    // quality level of 5 uses entry 2 and -1 uses entry 0.
    quality_ = qualityLevels_[static_cast<std::size_t>(std::clamp(engine.application().qualityLevel(), 0, last))];
  }
  BuildFrame(engine, dynamicLighting_, frame_, quality_);
  backend_->Render(frame_);
}

// Draws nothing; it counts the frame and keeps it for later inspection.
void NullRenderBackend::Render(const RenderFrame& frame) {
  ++framesRendered_;
  last_ = frame;
}

}  // namespace sr
