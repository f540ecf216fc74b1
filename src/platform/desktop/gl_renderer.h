#pragma once
// The OpenGL back end of the render system, within what OpenGL ES 3.0 also offers: for each
// camera, its clear (sky gradient, colour or depth), the opaque meshes, then the blended meshes
// far to near and the particles; after every camera, the UI canvases and then the overlay.
//
// Lighting is per pixel: ambient light shaded by the surface's facing (hemisphere light), up to
// kMaxDirectionalLights directional lights and the kMaxLocalLights point and spot lights nearest
// the camera, with a soft highlight. Fog follows Environment::FogVisibility; the sky follows
// Environment::SkyColorAt. Needs a current OpenGL 3.3 core context on the calling thread.

#include "platform/desktop/gl_program.h"
#include "platform/desktop/png_image.h"
#include "platform/desktop/text_renderer.h"
#include "platform/desktop/texture_cache.h"
#include "platform/desktop/ui_renderer.h"
#include "platform/render/render_backend.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sr {

namespace ui {
class UiSystem;
}

struct GlRendererOptions {
  std::filesystem::path textureFolder = "assets/textures";  ///< Material textures and UI sprites.
  std::filesystem::path fontFolder = kDefaultFontFolder;
};

class GlRenderer final : public RenderBackend {
 public:
  static constexpr int kMaxDirectionalLights = 2;
  static constexpr int kMaxLocalLights = 8;

  // Null, with the reason in `error`, when the shaders do not build.
  static std::unique_ptr<GlRenderer> Create(const GlRendererOptions& options, std::string& error);
  ~GlRenderer() override;

  // The UI whose draw lists are drawn over the picture; may be null. Must outlive its use.
  void SetUi(const ui::UiSystem* ui) { ui_ = ui; }

  void Render(const RenderFrame& frame) override;

  // How the window shows a finished picture (swaps its buffers). Given one, the renderer shows
  // each frame late: just before it draws the next, and after flushing its own commands. A
  // software rasteriser draws on threads of its own once commands are flushed, so the next
  // frame's logic runs while the picture is drawn rather than after.
  void SetPresent(std::function<void()> present) { present_ = std::move(present); }
  // Shows the frame drawn last if it has not been shown (before the window closes).
  void PresentPending();

  // The picture last rendered into the default framebuffer (read before it is swapped).
  PngImage ReadPixels(glm::ivec2 size) const;
  // The widest and tallest picture, in pixels, this driver renders and reads back.
  int MaxImageSize() const;

  TextureCache& textures() { return *textures_; }
  TextRenderer& text() { return *text_; }
  int drawCalls() const { return drawCalls_; }  ///< Scene draw calls of the last frame.

 private:
  struct MeshBuffers {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
  };
  struct LitUniforms {
    GLint viewProjection, tiling, color, emission, unlit, ambient, camera;
    GLint directionalCount, directionalDirection, directionalColor;
    GLint localPosition, localColor, localDirection;
    GLint fogMode, fog, fogColor;
  };
  // The lit program for one number of local lights, built when a mesh first needs it.
  struct LitProgram {
    GlProgram program;
    LitUniforms uniforms{};
    std::uint64_t cameraPass = 0;        ///< Whose camera's uniforms it holds.
    std::uint32_t localMask = ~0u;       ///< Which of locals_ it holds.
  };
  struct SkyUniforms {
    GLint inverseViewProjection, camera, gradient, sky, horizon, ground;
  };
  struct ParticleUniforms {
    GLint viewProjection, right, up, camera, color, textured, unlit, fogMode, fog, fogColor;
  };
  // This camera's share of the lit programs' uniforms, set on each program it uses.
  struct CameraUniforms {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 ambient{0.0f};
    int fogMode = 0;
    glm::vec3 fog{0.0f};       ///< start, end (world units), density
    glm::vec3 fogColor{0.0f};
    int directionalCount = 0;
    glm::vec3 directionalDirection[kMaxDirectionalLights]{};
    glm::vec3 directionalColor[kMaxDirectionalLights]{};
  };
  GlRenderer() = default;
  bool Init(const GlRendererOptions& options, std::string& error);
  void DrawCamera(const RenderFrame& frame, const CameraView& camera);
  void SetSceneUniforms(const RenderFrame& frame, const CameraView& camera);
  std::uint32_t LightMask(const Material& material, const Bounds& bounds) const;
  LitProgram& UseLit(const Material& material, std::uint32_t mask);
  LitProgram* BuildLit(int localLights, bool textured);
  // One draw of one or more meshes alike: `count` instances from `base` in instances_.
  struct Batch {
    std::uint32_t first = 0;  ///< The first mesh's index: its material and lights stand for all.
    int pass = 0;             ///< 0 opaque, 1 decal, 2 blended.
    std::uint32_t mask = 0;   ///< Local lights shaded.
    const MeshBuffers* mesh = nullptr;
    bool mirrored = false;
    GLint base = 0;
    GLsizei count = 0;
  };
  struct Instance {
    glm::mat4 model;
    glm::mat3 normal;
  };
  void PlanBatches(const RenderFrame& frame);
  void DrawBatch(const RenderFrame& frame, const Batch& batch);
  void DrawParticles(const RenderFrame& frame, const CameraView& camera);
  void DrawSky(const RenderFrame& frame, const CameraView& camera);

  const ui::UiSystem* ui_ = nullptr;
  std::function<void()> present_;
  bool pending_ = false;  ///< A frame is drawn and not yet shown.
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<UiRenderer> uiRenderer_;
  // By local lights shaded × 2, plus 1 when textured.
  std::array<std::unique_ptr<LitProgram>, 2 * (kMaxLocalLights + 1)> lit_;
  std::array<bool, 2 * (kMaxLocalLights + 1)> litFailed_{};
  const LitProgram* currentLit_ = nullptr;
  CameraUniforms cameraUniforms_;
  std::uint64_t cameraPass_ = 0;
  GlProgram sky_;
  SkyUniforms skyUniforms_{};
  GlProgram particles_;
  ParticleUniforms particleUniforms_{};
  // Each primitive at each of its detail levels (the round ones have several).
  std::array<std::array<MeshBuffers, kRoundDetailLevels>, kPrimitiveMeshCount> meshes_{};
  const CameraView* camera_ = nullptr;  ///< The camera being drawn.
  GLuint emptyVao_ = 0;       ///< The sky's full-screen triangle needs no attributes.
  // The lower-resolution target the cameras draw into when the frame's render scale is below 1.
  GLuint sceneFbo_ = 0;
  GLuint sceneColor_ = 0;
  GLuint sceneDepth_ = 0;
  glm::ivec2 sceneSize_{0};
  bool SceneTarget(glm::ivec2 size);
  GLuint particleVao_ = 0;
  GLuint particleCorners_ = 0;
  GLuint particleInstances_ = 0;
  int drawCalls_ = 0;
  struct Sorted {
    float distance;  ///< Squared world units from the camera.
    std::uint32_t index;
  };
  struct LocalLight {
    glm::vec4 position;   ///< xyz, range
    glm::vec3 color;      ///< colour × intensity
    glm::vec4 direction;  ///< xyz, cos(half angle); -2 (every direction) for a point light
  };
  std::vector<Sorted> opaque_;
  std::vector<Batch> batches_;
  std::vector<std::vector<std::uint32_t>> batchMembers_;
  std::vector<Instance> instances_;
  GLuint instanceBuffer_ = 0;
  std::vector<Sorted> decals_;
  std::vector<Sorted> blended_;
  std::vector<LocalLight> locals_;   ///< This camera's point and spot lights.
  std::vector<const LightDraw*> localCandidates_;
};

}  // namespace sr
