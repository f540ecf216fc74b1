#pragma once
// The game's SDL2 window and its OpenGL 3.3 core context (functions loaded through libepoxy).
// Resizable; F11 (handled by the loop) toggles borderless full screen. Main thread only.

#include <glm/glm.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace sr {

struct WindowOptions {
  std::string title = "Stormreach";
  glm::ivec2 size{1280, 720};  ///< Pixels of the window's client area.
  bool hidden = false;         ///< Not shown (screenshots and tests).
  bool fullscreen = false;
};

class Window {
 public:
  // Opens the window and makes its context current; null with `error` set when the video
  // driver, the window or a 3.3 core context is not available.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const { return window_; }
  glm::ivec2 drawableSize() const;  ///< Pixels the GL framebuffer has.
  glm::ivec2 windowSize() const;    ///< Pixels (points on high-density screens) of the client area.

  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen);

  // Waits for `count` vertical blanks a swap (0: none). Answers whether the driver took it;
  // when not, the loop paces itself.
  bool SetVSync(int count);
  void Swap();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool offscreen_ = false;  ///< SDL's offscreen video driver: no display, nothing to present.
};

}  // namespace sr
