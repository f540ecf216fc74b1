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

namespace sr {

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);

  RenderBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<RenderBackend> backend);

  // Point and spot lights are drawn only while this is on (the sun always is).
  bool dynamicLighting() const { return dynamicLighting_; }
  void SetDynamicLighting(bool on) { dynamicLighting_ = on; }

  // The frame last handed to the back end.
  const RenderFrame& frame() const { return frame_; }

  // Fills `frame` with what `engine` shows now.
  static void BuildFrame(const Engine& engine, bool dynamicLighting, RenderFrame& frame);

  void Render(Engine& engine) override;

 private:
  std::unique_ptr<RenderBackend> backend_;
  bool dynamicLighting_ = true;
  RenderFrame frame_;
};

}  // namespace sr
