#include "app/windowed_runner.h"

#include "app/campaign_bot.h"
#include "app/frame_times.h"
#include "app/game_start.h"
#include "app/game_systems.h"
#include "app/input_latency.h"
#include "app/play_report.h"

#include "platform/desktop/gl_renderer.h"
#include "platform/desktop/openal_backend.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/sdl_input_source.h"
#include "platform/desktop/virtual_pad.h"
#include "platform/desktop/window.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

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

// The picture on screen as a PNG file. A picture too large for the memory at hand is refused
// like any other failure: the game ends with a message, not an abort.
std::string TakeScreenshot(const GlRenderer& gl, glm::ivec2 size, const std::filesystem::path& file) {
  try {
    return WriteScreenshot(file, gl.ReadPixels(size));
  } catch (const std::bad_alloc&) {
    return fmt::format("not enough memory for a {}x{} picture", size.x, size.y);
  }
}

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
  std::unique_ptr<VirtualPad> pad;
  if (options.virtualPad) {
    pad = VirtualPad::Attach(*options.virtualPad, error);
    if (!pad) {
      err << "stormreach: --virtual-pad: " << error << "\n";
      return 2;
    }
  }
  // The engine goes before the window: the renderer it owns needs the GL context to clean up.
  Engine engine(MakeEngineOptions(options, /*headless=*/false));
  Application& application = engine.application();
  application.SetHeadless(false);

  const std::filesystem::path assets = options.gameDataDir.parent_path() / "assets";
  GlRendererOptions renderOptions;
  renderOptions.textureFolder = assets / "textures";
  std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(renderOptions, error);
  if (!renderer) {
    err << "stormreach: the renderer does not start: " << error << "\n";
    return 1;
  }
  GlRenderer& gl = *renderer;
  if (screenshot) {
    // Refused before anything is drawn or read back: a picture the driver cannot hold would
    // only cost memory on its way to failing.
    const glm::ivec2 size{options.windowWidth, options.windowHeight};
    if (const std::string problem = ScreenshotSizeProblem(size, gl.MaxImageSize()); !problem.empty()) {
      err << "stormreach: --screenshot: " << problem << "\n";
      return 2;
    }
  }

  SystemBackends backends;
  if (sound) backends.audio = OpenAlBackend::OpenDevice();
  backends.render = std::move(renderer);
  GameSystems systems = InstallSystems(engine, std::move(backends));
  systems.input.SetTouchMode(options.touch);
  auto& report = engine.AddSystem<PlayReport>();
  SdlInputSource source;
  systems.input.AddSource(source);
  ui::UiSystem& ui = systems.ui;
  ui.SetAlphaSampler([&gl](std::string_view sprite, glm::vec2 uv) { return gl.textures().SampleAlpha(sprite, uv); });
  gl.SetUi(&ui);
  // A picture may be shown as the next starts to draw, so that frame's logic overlaps the
  // drawing (see the pacing at the end of a frame).
  gl.SetPresent([&window] { window->Swap(); });

  auto resize = [&] {
    const glm::ivec2 drawable = window->drawableSize();
    Screen::SetSize(drawable.x, drawable.y);
    ui.SetScreenSize(drawable);
    source.SetWindowSize(window->windowSize(), drawable);
  };
  resize();

  LogFileScope logFile;
  if (!StartFirstScene(engine, options, err)) return 1;

  input::ScriptedInputSource botInput;
  const std::unique_ptr<CampaignBot> bot = StartBot(engine, systems.input, botInput, options);

  // 0: until quit, or until the bot is done; a screenshot alone is of frame 1.
  const int frames = options.frames.value_or(screenshot && !bot ? 1 : 0);
  int vsync = -1;
  bool vsyncApplied = false;
  FrameTimes frameTimes;
  InputLatency latency;
  auto view = [&engine]() -> std::optional<glm::quat> {
    if (const Camera* camera = Camera::main(engine)) return camera->transform().rotation();
    return std::nullopt;
  };
  double firstFrame = 0.0;
  Clock::time_point last = Clock::now();
  Clock::time_point deadline = last;
  int ran = 0;
  int status = 0;
  while (!application.quitRequested() && (frames == 0 || ran < frames) && !(bot && bot->Done())) {
    // A frame's time runs from here to the end of its drawing, the window's events included:
    // the picture drawn last is still being rasterised while they are read.
    const Clock::time_point frameStart = Clock::now();
    if (application.vSyncCount() != vsync) {
      vsync = application.vSyncCount();
      vsyncApplied = window->SetVSync(vsync);
    }
    // The scripted pad's events of this frame reach SDL before its queue is drained.
    if (pad) pad->Step(ran);
    const WindowEvents events = window->PumpEvents(source);
    if (events.quit) application.RequestQuit();
    if (events.resized) resize();
    if (events.focus && *events.focus != application.focused()) {
      application.NotifyFocus(*events.focus);
      engine.NotifyFocus(*events.focus);
    }
    window->ApplyCursor(systems.input, application.focused(), source);
    // A motion of the aiming mouse among this frame's events: this frame's picture should show it.
    bool aimed = false;
    if (window->cursorCaptured()) {
      for (const input::InputEvent& event : source.pending()) {
        const auto* motion = std::get_if<input::MouseMotionEvent>(&event);
        aimed = aimed || (motion && motion->delta != glm::vec2(0.0f));
      }
    }
    latency.BeforeFrame(ran, aimed, view());
    const Clock::time_point now = Clock::now();
    // The bot and a scripted pad step fixed frames in a window too: their game time runs as in
    // a headless run, so a script's frame numbers mean the same moment on any machine.
    const bool fixedFrames = screenshot || bot || pad;
    const float realSeconds = fixedFrames ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
    last = now;
    std::optional<std::string> levelStart;
    if (bot) {
      levelStart = bot->LevelStartShown();
      bot->BeforeFrame();
    }
    engine.Frame(realSeconds);
    latency.AfterFrame(ran, view());
    ++ran;
    // A screenshot of frame N; with the bot, one of each level start (shot.png → shot-Harbor.png).
    std::optional<std::filesystem::path> pictureFile;
    // With the bot and --frames, frame N too (a moment of its play).
    if (screenshot && ran == frames && (!bot || options.frames)) pictureFile = *options.screenshot;
    if (screenshot && bot && levelStart) {
      pictureFile = *options.screenshot;
      pictureFile->replace_filename(options.screenshot->stem().string() + "-" + *levelStart +
                                    options.screenshot->extension().string());
    }
    if (pictureFile) {
      if (const std::string problem = TakeScreenshot(gl, window->drawableSize(), *pictureFile); !problem.empty()) {
        err << "stormreach: --screenshot: " << problem << "\n";
        status = 1;
      } else {
        const glm::ivec2 size = window->drawableSize();
        out << fmt::format("Wrote frame {} ({}x{}) to {}\n", ran, size.x, size.y, pictureFile->string());
      }
    }
    // Pacing: vertical sync when it is on and the driver took it; else the target rate.
    int rate = application.targetFrameRate();
    if (vsync > 0 && !vsyncApplied) rate = 60 / vsync;
    const bool paced = !screenshot && rate > 0 && (vsync == 0 || !vsyncApplied);
    const Clock::time_point drawn = Clock::now();
    if (paced) deadline = std::max(deadline + std::chrono::microseconds(1000000 / rate), drawn - std::chrono::milliseconds(100));
    // A frame that waits anyway (for vertical sync, or for its turn) is shown now, adding no
    // delay; one running late is shown as the next draws, its rasterising overlapping the next
    // frame's logic.
    if ((vsync > 0 && vsyncApplied) || (paced && deadline > drawn)) gl.PresentPending();
    const Clock::time_point done = Clock::now();
    if (ran == 1) {
      firstFrame = std::chrono::duration<double, std::milli>(done - started).count();
      log::Info("First frame on screen {:.0f} ms after start", firstFrame);
    }
    frameTimes.Add(std::chrono::duration<double, std::milli>(done - frameStart).count());
    if (paced) std::this_thread::sleep_until(deadline);
  }
  gl.PresentPending();
  EndGame(engine);

  out << fmt::format("Ran {} frames in scene '{}': frame time median {:.2f} ms, 95th percentile {:.2f} ms, 99th "
                     "percentile {:.2f} ms over the last {} frames; first frame {:.0f} ms after start; peak memory "
                     "{:.0f} MB\n",
                     ran, engine.scenes().activeSceneName(), frameTimes.Percentile(0.5), frameTimes.Percentile(0.95),
                     frameTimes.Percentile(0.99),
                     frameTimes.size(), firstFrame, PeakMemoryMegabytes());
  out << report.Line() << "\n";
  if (const std::string line = latency.Line(); !line.empty()) out << line << "\n";
  if (bot) {
    bot->PrintTable(out);
    if (!bot->AllCleared()) status = 1;
  }
  return status;
}

}  // namespace sr::app
