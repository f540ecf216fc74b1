#include "app/windowed_runner.h"

#include "app/game_systems.h"

#include "platform/audio/audio_system.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/input/input_system.h"
#include "platform/desktop/openal_backend.h"
#include "platform/desktop/sdl_input_source.h"
#include "platform/desktop/window.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <thread>
#include <vector>

namespace sr::app {
namespace {

using Clock = std::chrono::steady_clock;

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Peak resident set of this process, in megabytes (MiB).
double PeakMemoryMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0.0;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * (values.size() - 1) + 0.5));
  return values[index];
}

struct Loop {
  Engine& engine;
  Window& window;
  SdlInputSource& source;
  ui::UiSystem& ui;
  input::Input& input;
  bool locked_ = false;
  bool visible_ = true;

  void Resize() {
    const glm::ivec2 drawable = window.drawableSize();
    Screen::SetSize(drawable.x, drawable.y);
    ui.SetScreenSize(drawable);
    source.SetWindowSize(window.windowSize(), drawable);
  }

  void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          engine.application().RequestQuit();
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resize();
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (focused != engine.application().focused()) {
              engine.application().NotifyFocus(focused);
              engine.NotifyFocus(focused);
            }
          }
          break;
        case SDL_KEYDOWN:
          if (event.key.keysym.scancode == SDL_SCANCODE_F11 && !event.key.repeat) {
            window.SetFullscreen(!window.fullscreen());
          }
          break;
        default:
          break;
      }
      source.Push(event);
    }
  }

  // The cursor as the game last asked for it.
  void ApplyCursor() {
    const bool locked = input.CursorLocked() && engine.application().focused();
    const bool visible = input.CursorVisible() && !locked;
    if (locked != locked_) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    if (visible != visible_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    locked_ = locked;
    visible_ = visible;
    source.SetCursorLocked(locked);
  }
};

}  // namespace

bool HasDisplay() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER"); }

int RunWindowed(const RunOptions& options, std::ostream& out, std::ostream& err) {
  const Clock::time_point started = Clock::now();
  const bool screenshot = options.screenshot.has_value();
  if (!HasDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // No sound for fixed-frame runs: their audio would not keep pace with real time anyway.
  const bool sound = !options.headless && !screenshot;
  std::string error;

  WindowOptions windowOptions;
  windowOptions.size = {options.windowWidth, options.windowHeight};
  windowOptions.hidden = screenshot;
  windowOptions.fullscreen = options.fullscreen;
  std::unique_ptr<Window> window = Window::Open(windowOptions, error);
  if (!window) {
    err << "stormreach: " << error << "\n";
    return 1;
  }
  // The engine goes before the window: the renderer it owns needs the GL context to clean up.
  EngineOptions engineOptions;
  engineOptions.dataDir = options.gameData;
  engineOptions.persistentDir = options.dataDir;
  engineOptions.seed = options.seed;
  engineOptions.headless = false;
  Engine engine(engineOptions);
  Application& application = engine.application();
  application.SetHeadless(false);
  log::OpenFile((application.persistentDataPath() / "stormreach.log").string());

  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  const std::filesystem::path assets = options.gameData.parent_path() / "assets";
  GlRendererOptions renderOptions;
  renderOptions.textureFolder = assets / "textures";
  std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(renderOptions, error);
  if (!renderer) {
    err << "stormreach: the renderer does not start: " << error << "\n";
    return 1;
  }
  GlRenderer& gl = *renderer;

  SystemBackends backends;
  if (sound) backends.audio = OpenAlBackend::OpenDevice();
  backends.render = std::move(renderer);
  GameSystems systems = InstallSystems(engine, std::move(backends));
  SdlInputSource source;
  source.SetTouchEmulation(SDL_GetNumTouchDevices() == 0);
  systems.input.AddSource(source);
  ui::UiSystem& ui = systems.ui;
  ui.SetAlphaSampler([&gl](std::string_view sprite, glm::vec2 uv) { return gl.textures().SampleAlpha(sprite, uv); });
  gl.SetUi(&ui);

  Loop loop{engine, *window, source, ui, systems.input};
  loop.Resize();

  const auto& buildList = engine.scenes().buildList();
  if (buildList.empty()) {
    err << "stormreach: no scenes: the build list " << (options.gameData / "build.yaml").string() << " is empty or missing\n";
    return 1;
  }
  const std::string start = options.scene.value_or(buildList.front());
  if (!engine.scenes().LoadSceneNow(start)) {
    err << fmt::format("stormreach: scene '{}' did not load\n", start);
    return 1;
  }

  const int frames = options.frames.value_or(screenshot ? 1 : 0);  // 0: until quit
  int vsync = -1;
  bool vsyncApplied = false;
  std::vector<double> frameTimes;  // milliseconds
  double firstFrame = 0.0;
  Clock::time_point last = Clock::now();
  Clock::time_point deadline = last;
  int ran = 0;
  int status = 0;
  while (!application.quitRequested() && (frames == 0 || ran < frames)) {
    if (application.vSyncCount() != vsync) {
      vsync = application.vSyncCount();
      vsyncApplied = window->SetVSync(vsync);
    }
    loop.PumpEvents();
    loop.ApplyCursor();
    const Clock::time_point now = Clock::now();
    const float realSeconds = screenshot ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
    last = now;
    engine.Frame(realSeconds);
    ++ran;
    PngImage picture;
    if (screenshot && ran == frames) picture = gl.ReadPixels(window->drawableSize());
    window->Swap();
    const Clock::time_point done = Clock::now();
    if (ran == 1) firstFrame = std::chrono::duration<double, std::milli>(done - started).count();
    frameTimes.push_back(std::chrono::duration<double, std::milli>(done - now).count());
    if (!picture.rgba.empty()) {
      if (!WritePng(*options.screenshot, picture)) {
        status = 1;
      } else {
        out << fmt::format("Wrote frame {} ({}x{}) to {}\n", ran, picture.width, picture.height, options.screenshot->string());
      }
    }

    // Pacing: vertical sync when it is on and the driver took it; else the target rate.
    int rate = application.targetFrameRate();
    if (vsync > 0 && !vsyncApplied) rate = 60 / vsync;
    if (!screenshot && rate > 0 && (vsync == 0 || !vsyncApplied)) {
      deadline = std::max(deadline + std::chrono::microseconds(1000000 / rate), done - std::chrono::milliseconds(100));
      std::this_thread::sleep_until(deadline);
    }
  }
  application.NotifyQuitting();
  engine.NotifyQuit();

  out << fmt::format("Ran {} frames in scene '{}': frame time median {:.2f} ms, 99th percentile {:.2f} ms; "
                     "first frame {:.0f} ms after start; peak memory {:.0f} MB\n",
                     ran, engine.scenes().activeSceneName(), Percentile(frameTimes, 0.5), Percentile(frameTimes, 0.99),
                     firstFrame, PeakMemoryMegabytes());
  return status;
}

}  // namespace sr::app
