#pragma once
// What draws the picture: OpenGL on the desktop, nothing headless. The render system hands it
// one frame at the end of every engine frame.

#include "platform/render/render_frame.h"

namespace sr {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(const RenderFrame& frame) = 0;
};

// Draws nothing: counts frames and keeps the last one, so tests can ask what would be drawn.
class NullRenderBackend final : public RenderBackend {
 public:
  void Render(const RenderFrame& frame) override;

  int framesRendered() const { return framesRendered_; }
  const RenderFrame& lastFrame() const { return last_; }

 private:
  int framesRendered_ = 0;
  RenderFrame last_;
};

}  // namespace sr
