#pragma once
// The game's SDL2 window and its OpenGL 3.3 core context (functions loaded through libepoxy),
// its event queue and the cursor. Resizable; F11 toggles borderless full screen; the close
// button and Ctrl+Q ask the game to quit. Main thread only.

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace sr {

class SdlInputSource;
namespace input {
class Input;
}

// What one drain of the event queue brought besides input.
struct WindowEvents {
  bool quit = false;          ///< The window was closed or Ctrl+Q pressed.
  bool resized = false;
  std::optional<bool> focus;  ///< The focus after the last change, when it changed.
};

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

  // Drains the event queue: every event goes to `source` (it takes the input and focus changes
  // and ignores the rest); F11 toggles full screen here.
  WindowEvents PumpEvents(SdlInputSource& source);

  // Applies the game's cursor rules (input.h): captured in relative mouse mode, hidden, while the
  // game locks it, the window has the focus and touch mode is off; otherwise free, and shown
  // unless the game hides it in a focused window. The source learns whether the mouse aims or
  // may stand in for a finger.
  void ApplyCursor(const input::Input& input, bool focused, SdlInputSource& source);
  bool cursorCaptured() const { return captured_; }
  bool cursorShown() const { return cursorShown_; }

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
  bool captured_ = false;
  bool cursorShown_ = true;
};

}  // namespace sr
