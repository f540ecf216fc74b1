#pragma once
// Gathers the frame's cameras, meshes, lights, particles and environment into a RenderFrame
// and hands it to the back end, in the engine's render phase. Headless engines use the null
// back end; the desktop front end installs the OpenGL one.
//
//   engine.AddSystem<RenderSystem>();                         // null back end
//   engine.AddSystem<RenderSystem>(std::make_unique<GlBackend>(...));

#include "platform/engine/engine.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_frame.h"

#include <memory>
#include <vector>

namespace sr {

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);

  RenderBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<RenderBackend> backend);

  // Point and spot lights are drawn only while this is on (the sun always is).
  bool dynamicLighting() const { return dynamicLighting_; }
  void SetDynamicLighting(bool on) { dynamicLighting_ = on; }

  // The quality the frames are built at. With levels set, each frame takes the entry of the
  // application's quality level (clamped into the list), so choosing a quality level is enough.
  const RenderQuality& quality() const { return quality_; }
  void SetQuality(const RenderQuality& quality) { quality_ = quality; }
  void SetQualityLevels(std::vector<RenderQuality> levels) { qualityLevels_ = std::move(levels); }

  // The frame last handed to the back end.
  const RenderFrame& frame() const { return frame_; }

  // Fills `frame` with what `engine` shows now.
  static void BuildFrame(const Engine& engine, bool dynamicLighting, RenderFrame& frame,
                         const RenderQuality& quality = {});

  void Render(Engine& engine) override;

 private:
  std::unique_ptr<RenderBackend> backend_;
  bool dynamicLighting_ = true;
  RenderQuality quality_;
  std::vector<RenderQuality> qualityLevels_;  ///< By Application quality level.
  RenderFrame frame_;
};

}  // namespace sr
