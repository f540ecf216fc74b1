// Sound as the window plays it, rendered through OpenAL's loopback device so that the mixing
// happens on this thread and can be timed:
//   - BM_Mix32Voices: one 1/60 s frame of 32 voices (the streamed calm music and 31 shipped
//     effects, looping) mixed and the back end updated; goal ≤ 0.5 ms a frame;
//   - BM_MusicSwitchFrames: headless engine frames (with the loopback mix) through the switch
//     from the calm to the tension track and back; the counters "largest_ms" (wall) and
//     "largest_cpu_ms" (this thread's processor time) are the longest frame, goal ≤ 16.7 ms;
//   - BM_StreamedMusicMemory: resident memory before and after both music tracks have played
//     for a while (each held whole would be 11.6 MB); the counter "rss_growth_mb", goal ≤ 5.
#include "audio/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/desktop/openal_backend.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

using namespace sr;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
const std::filesystem::path kSounds = std::filesystem::path(STORMREACH_SOURCE_DIR) / "assets" / "sounds";

std::shared_ptr<const AudioClip> Load(const std::string& file) {
  AudioClipLoad load = AudioClip::Load(kSounds / file);
  return load.clip;
}

std::shared_ptr<OpenAlBackend> Loopback(benchmark::State& state) {
  std::string error;
  auto backend = OpenAlBackend::OpenLoopback(kRate, error);
  if (!backend) state.SkipWithError(error.c_str());
  return backend;
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_Mix32Voices(benchmark::State& state) {
  auto backend = Loopback(state);
  if (!backend) return;
  std::vector<std::shared_ptr<const AudioClip>> clips;
  for (const char* name : {"pistol_fire_1.wav", "rifle_fire_2.wav", "war_ambience.wav", "menu_ambience.wav",
                           "headshot.wav", "door_open.wav", "pistol_reload.wav", "radio_enemy_down_1.wav"}) {
    clips.push_back(Load(name));
  }
  AudioVoiceParams params;
  params.loop = true;
  params.volume = 0.1f;
  backend->Play(Load("music_calm.ogg"), params, 0.0);
  for (int i = 0; i < 31; ++i) {
    params.pan = (i % 7) / 3.0f - 1.0f;
    params.spatialBlend = (i % 3) * 0.5f;
    params.position = {static_cast<float>(i % 5) * 3.0f, 0.0f, static_cast<float>(i) * 0.7f};
    backend->Play(clips[static_cast<size_t>(i) % clips.size()], params, 0.0);
  }
  if (backend->VoiceCount() != 32) state.SkipWithError("not every voice started");
  std::vector<std::int16_t> out(static_cast<size_t>(kRate / 60) * 2);
  for (auto _ : state) {
    backend->Render(out);
    backend->Update(1.0 / 60.0);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = backend->VoiceCount();
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMicrosecond);

struct MusicRig {
  log::Capture quiet;
  std::shared_ptr<OpenAlBackend> backend;
  std::unique_ptr<Engine> engine;
  SoundManager* sound = nullptr;
  std::vector<std::int16_t> out = std::vector<std::int16_t>(static_cast<size_t>(kRate / 60) * 2);

  explicit MusicRig(std::shared_ptr<OpenAlBackend> loopback) : backend(std::move(loopback)) {
    Application::Global().SetTargetFrameRate(-1);
    EngineOptions options;
    options.gameDataDir = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
    options.persistentDir = std::filesystem::temp_directory_path();
    options.headless = true;
    engine = std::make_unique<Engine>(options);
    engine->AddSystem<AudioSystem>(backend);
    GameObject& object = engine->CreateObject("SoundManager");
    object.AddComponent<AudioSource>([](AudioSource& s) {
      s.set_loop(true);
      s.set_volume(0.0f);
      s.set_playOnAwake(false);
    });
    sound = object.AddComponent<SoundManager>([](SoundManager& m) {
      m.menusound = Load("music_calm.ogg");
      m.tentionMusic = Load("music_tension.ogg");
    });
  }
  // One frame: the engine's, then the device's mix of it. Answers its milliseconds of wall
  // time, and in `cpu` those of this thread's processor time (the machine's other load aside).
  double Frame(double* cpu = nullptr) {
    const auto begin = Clock::now();
    const double cpuBegin = ThreadCpuMs();
    engine->Frame(1.0f / 60.0f);
    backend->Render(out);
    if (cpu) *cpu = ThreadCpuMs() - cpuBegin;
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  }
  static double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  }
};

void BM_MusicSwitchFrames(benchmark::State& state) {
  auto backend = Loopback(state);
  if (!backend) return;
  MusicRig rig(backend);
  for (int i = 0; i < 120; ++i) rig.Frame();
  double largest = 0.0;
  double largestCpu = 0.0;
  auto frame = [&] {
    double cpu = 0.0;
    largest = std::max(largest, rig.Frame(&cpu));
    largestCpu = std::max(largestCpu, cpu);
  };
  for (auto _ : state) {
    rig.sound->PlayTentionMusic();
    for (int i = 0; i < 30; ++i) frame();
    rig.sound->StartMenuMusic();
    for (int i = 0; i < 30; ++i) frame();
  }
  state.counters["largest_ms"] = largest;
  state.counters["largest_cpu_ms"] = largestCpu;
  state.counters["switches"] = rig.sound->switches().toTension + rig.sound->switches().toCalm;
}
BENCHMARK(BM_MusicSwitchFrames)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StreamedMusicMemory(benchmark::State& state) {
  auto backend = Loopback(state);
  if (!backend) return;
  double growth = 0.0;
  for (auto _ : state) {
    const double before = ResidentMb();
    {
      MusicRig rig(backend);
      for (int i = 0; i < 600; ++i) rig.Frame();  // 10 s of calm
      rig.sound->PlayTentionMusic();
      for (int i = 0; i < 600; ++i) rig.Frame();  // 10 s of tension
      growth = std::max(growth, ResidentMb() - before);
    }
  }
  state.counters["rss_growth_mb"] = growth;
}
BENCHMARK(BM_StreamedMusicMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
