#include "platform/desktop/window.h"

#include "platform/desktop/sdl_input_source.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sr {

namespace {

// Mesa's software rasterizer starts one thread per core the process may run on. When the game's
// own thread or another program takes one of those cores mid-frame, the frame waits for the
// thread left behind; with one thread more than cores the others take over its tiles (at two
// cores the slowest frames come down from about 23 to 15 ms). Other drivers ignore the setting,
// and a value the user set stays.
void SetSoftwareRasterizerThreads() {
  if (std::getenv("LP_NUM_THREADS")) return;
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof(cores), &cores) != 0) return;
  const int threads = std::min(CPU_COUNT(&cores) + 1, 32);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  SetSoftwareRasterizerThreads();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video driver: ") + SDL_GetError();
    return nullptr;
  }
  // Pads are optional: without the subsystem the game plays on with mouse and keyboard.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log::Warning("No game controllers: {}", SDL_GetError());
  std::unique_ptr<Window> window(new Window);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.size.x, options.size.y, flags);
  if (!window->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL context is older than 3.3";
    return nullptr;
  }
  log::Info("OpenGL {} on {} ({} video)", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
  window->offscreen_ = std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";
  if (options.fullscreen) window->SetFullscreen(true);
  return window;
}

Window::~Window() {
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowEvents Window::PumpEvents(SdlInputSource& source) {
  WindowEvents events;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        events.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events.resized = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.focus = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) events.focus = false;
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (event.key.keysym.scancode == SDL_SCANCODE_F11) SetFullscreen(!fullscreen_);
        if (event.key.keysym.scancode == SDL_SCANCODE_Q && (event.key.keysym.mod & KMOD_CTRL)) events.quit = true;
        break;
      default:
        break;
    }
    source.Push(event);
  }
  return events;
}

void Window::ApplyCursor(const input::Input& input, bool focused, SdlInputSource& source) {
  const bool capture = input.CursorLocked() && focused && !input.TouchMode();
  // Over a window without the focus the pointer is the desktop's: never hidden there.
  const bool shown = (input.CursorVisible() || !focused) && !capture;
  if (capture != captured_) {
    if (SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) != 0 && capture) {
      log::Warning("The cursor cannot be captured: {}", SDL_GetError());
    }
    captured_ = capture;
  }
  if (shown != cursorShown_) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    cursorShown_ = shown;
  }
  source.SetCursorLocked(capture);
  source.SetTouchEmulation(input.TouchMode());
}

glm::ivec2 Window::drawableSize() const {
  glm::ivec2 size;
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return glm::max(size, glm::ivec2(1));
}

glm::ivec2 Window::windowSize() const {
  glm::ivec2 size;
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return glm::max(size, glm::ivec2(1));
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = fullscreen;
  } else {
    log::Warning("Full screen is not available: {}", SDL_GetError());
  }
}

bool Window::SetVSync(int count) {
  if (SDL_GL_SetSwapInterval(count) == 0) return true;
  // Drivers that refuse longer intervals still give every blank.
  return count > 1 && SDL_GL_SetSwapInterval(1) == 0;
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
  // Offscreen, a swap presents nothing and need not wait for the picture; finish it here so a
  // frame's time includes its drawing, as it does with a real window.
  if (offscreen_) glFinish();
}

}  // namespace sr
