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

#include <array>
#include <filesystem>
#include <memory>
#include <string>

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

  // The picture last rendered into the default framebuffer (read before it is swapped).
  PngImage ReadPixels(glm::ivec2 size) const;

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
    GLint model, normalMatrix, viewProjection, tiling, color, emission, unlit, ambient, camera;
    GLint directionalCount, directionalDirection, directionalColor;
    GLint localCount, localPosition, localColor, localDirection;
    GLint fogMode, fog, fogColor;
  };
  GlRenderer() = default;
  bool Init(const GlRendererOptions& options, std::string& error);
  void DrawCamera(const RenderFrame& frame, const CameraView& camera);
  void SetSceneUniforms(const RenderFrame& frame, const CameraView& camera);
  void SetLocalLights(const Bounds& bounds);
  void DrawMesh(const MeshDraw& draw);
  void DrawParticles(const RenderFrame& frame, const CameraView& camera);
  void DrawSky(const RenderFrame& frame, const CameraView& camera);

  const ui::UiSystem* ui_ = nullptr;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<UiRenderer> uiRenderer_;
  GlProgram lit_;
  LitUniforms litUniforms_{};
  GlProgram sky_;
  GlProgram particles_;
  std::array<MeshBuffers, kPrimitiveMeshCount> meshes_{};
  GLuint emptyVao_ = 0;       ///< The sky's full-screen triangle needs no attributes.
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
    glm::vec4 color;      ///< colour × intensity, w: 1 for a spot
    glm::vec4 direction;  ///< xyz, cos(half angle)
  };
  std::vector<Sorted> opaque_;
  std::vector<Sorted> blended_;
  std::vector<LocalLight> locals_;   ///< This camera's point and spot lights.
  std::uint32_t lastLocalMask_ = ~0u;  ///< Which of locals_ the program holds now.
};

}  // namespace sr
