#pragma once
// A hidden window with a GL 3.3 context for renderer tests; without a display the offscreen
// video driver is used, and where no context can be made at all the test is skipped.

#include "platform/desktop/gl_renderer.h"
#include "platform/desktop/window.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace sr::testing {

inline std::unique_ptr<Window> OpenTestWindow(glm::ivec2 size, std::string& error) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions options;
  options.size = size;
  options.hidden = true;
  return Window::Open(options, error);
}

// The colour of one pixel of an image, 0..1; (x, y) from the top-left.
inline glm::vec3 PixelAt(const PngImage& image, int x, int y) {
  const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

}  // namespace sr::testing
