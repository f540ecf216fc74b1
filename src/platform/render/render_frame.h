#pragma once
// Everything a back end needs to draw one frame, gathered by the render system after the
// frame's logic has run: plain values, no references into the scene, so a back end may keep a
// frame as long as it likes.

#include "platform/render/bounds.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/render_settings.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sr {

struct MeshDraw {
  glm::mat4 world{1.0f};  ///< Object to world, scale included.
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  std::shared_ptr<const Material> material;  ///< Never null.
  Bounds bounds;          ///< World space.
  int layer = 0;
};

struct LightDraw {
  LightType type = LightType::Point;
  glm::vec3 position{0.0f};   ///< World units (point and spot).
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< Unit; the way the light travels (directional and spot).
  glm::vec3 color{1.0f};      ///< RGB, not yet multiplied by intensity.
  float intensity = 1.0f;
  float range = 10.0f;        ///< World units.
  float spotAngle = 30.0f;    ///< Full cone angle, degrees.
};

struct ParticleDraw {
  glm::vec3 position{0.0f};  ///< World units; the centre of a camera-facing square.
  float size = 1.0f;         ///< World units across.
  glm::vec4 color{1.0f};
};

// The particles of one system: a run of RenderFrame::particles.
struct ParticleBatch {
  std::shared_ptr<const Material> material;  ///< Never null.
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  int layer = 0;
};

struct CameraView {
  glm::mat4 view{1.0f};        ///< World to camera space (left-handed, +z forward).
  glm::mat4 projection{1.0f};  ///< Camera space to OpenGL clip space.
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::ivec4 pixelRect{0};     ///< x, y, width, height in pixels, origin bottom-left.
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  float depth = 0.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool main = false;           ///< The main camera.
  LayerMask cullingMask = LayerMask::All();
  // Indices into RenderFrame::meshes that this camera shows (in its culling mask and view).
  std::vector<std::uint32_t> visibleMeshes;
};

// What the graphics quality setting trades for frame time.
struct RenderQuality {
  int maxLocalLights = 8;        ///< Point and spot lights shaded per camera, nearest first. [Limit: >= 0]
  float drawDistance = 0.0f;     ///< World units; meshes wholly beyond it are not drawn. 0: each camera's far plane.
  float particleShare = 1.0f;    ///< Fraction of each system's live particles drawn. [Limit: 0..1]
  float renderScale = 1.0f;      ///< The 3D view's resolution, a fraction of the screen's; the UI stays sharp. [Limit: 0.25..1]
};

struct RenderFrame {
  int frameCount = 0;          ///< The engine frame this was built in.
  int maxLocalLights = 8;      ///< From the quality: point and spot lights a camera shades at most.
  float renderScale = 1.0f;    ///< From the quality: the cameras draw at this fraction of the screen, then scale up.
  glm::ivec2 screenSize{1280, 720};
  Environment environment;
  std::vector<CameraView> cameras;  ///< In drawing order: increasing depth.
  std::vector<MeshDraw> meshes;     ///< Every enabled renderer on an active object.
  std::vector<LightDraw> lights;    ///< Directional lights first.
  std::vector<ParticleDraw> particles;
  std::vector<ParticleBatch> particleBatches;

  void Clear();
};

// Whether a box lies at least partly inside the view of `projection * view`.
bool IntersectsView(const glm::mat4& viewProjection, const Bounds& bounds);

// The detail level (RoundDetailFor) a camera draws a mesh at: from the radius of its round
// cross-section on screen, seen from the nearest point of its box. 0 for shapes not round.
int MeshDetail(const MeshDraw& draw, const CameraView& camera);

}  // namespace sr
