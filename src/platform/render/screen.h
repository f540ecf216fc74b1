#pragma once
// The size of the picture in pixels, which cameras project onto. The front end sets it when the
// window opens or changes; headless it stays at 1280 × 720 unless a test sets it. Per process,
// main thread only.

#include <glm/glm.hpp>

namespace sr {

class Screen {
 public:
  static int width() { return Size().x; }
  static int height() { return Size().y; }
  static glm::ivec2 size() { return Size(); }
  // Sizes below 1 pixel are raised to 1.
  static void SetSize(int width, int height) { Size() = glm::max(glm::ivec2(width, height), glm::ivec2(1)); }

 private:
  static glm::ivec2& Size() {
    static glm::ivec2 size{1280, 720};
    return size;
  }
};

}  // namespace sr
