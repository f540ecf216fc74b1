// Records what a player hears of a fight: the campaign bot plays Harbor headless with the OpenAL
// loopback device as the sound card, every frame's mix is kept, and the ten seconds with the most
// going on (the loudest window that holds a switch to the tension music) are written as a
// 48 kHz stereo WAV file, with a line per second of its levels.
//
//   build/release/bench/audio/record_fight OUT.wav [LEVEL]
#include "app/campaign_bot.h"
#include "app/game_systems.h"
#include "audio/sound_manager.h"
#include "core/game_manager.h"
#include "platform/desktop/openal_backend.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
// 48000 / 60 is exactly 800 sample pairs for each 1/60 s engine frame, so the recording keeps step
// with game time. A rate that 60 does not divide would lose a fraction every frame.
constexpr int kPerFrame = kRate / 60;

// Writes the low `bytes` bytes, least significant first: 48000 (0xBB80) in four bytes goes out as
// 80 BB 00 00.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// `count` is in single samples, both channels counted. A file that cannot be opened also answers
// false, as the stream stays failed through all the writes.
bool WriteWav(const std::filesystem::path& path, const std::int16_t* samples, std::size_t count) {
  std::ofstream out(path, std::ios::binary);
  const auto bytes = static_cast<std::uint32_t>(count * 2);
  out.write("RIFF", 4);
  Put(out, 36 + bytes, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, 2, 2);
  Put(out, kRate, 4);
  // Two channels of two bytes make 4 bytes a pair, hence 192,000 bytes a second; a change of
  // channels or sample width must alter these fields together.
  Put(out, kRate * 4, 4);
  Put(out, 4, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, bytes, 4);
  out.write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(bytes));
  return static_cast<bool>(out);
}

// Silence has no logarithm, so it gets a floor of -120; an rms of 0.5 gives about -6.0.
double Db(double rms) { return rms > 0 ? 20.0 * std::log10(rms) : -120.0; }

}  // namespace

int main(int argc, char** argv) {
  using namespace sr;
  if (argc < 2) {
    std::fprintf(stderr, "usage: record_fight OUT.wav [LEVEL]\n");
    return 2;
  }
  const std::string level = argc > 2 ? argv[2] : "Harbor";
  std::string error;
  auto loopback = OpenAlBackend::OpenLoopback(kRate, error);
  if (!loopback) {
    std::fprintf(stderr, "record_fight: %s\n", error.c_str());
    return 1;
  }
  const auto folder = std::filesystem::temp_directory_path() / "stormreach-record-fight";
  // An earlier run that returned early leaves its folder behind, so it is emptied before the
  // engine uses it.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<std::int16_t> heard;
  std::vector<int> tenseFrames;  ///< Frames on which the music went over to tension.
  {
    log::Capture quiet;
    Application::Global().SetTargetFrameRate(-1);
    EngineOptions options;
    options.gameDataDir = std::filesystem::path(STORMREACH_SOURCE_DIR) / "data";
    options.persistentDir = folder;
    options.seed = 7;
    options.headless = true;
    Engine engine(options);
    app::SystemBackends backends;
    // Shared rather than moved, because the loop below renders from the same device.
    backends.audio = loopback;
    app::GameSystems systems = app::InstallSystems(engine, std::move(backends));
    input::ScriptedInputSource script;
    systems.input.AddSource(script);
    if (!engine.scenes().LoadSceneNow("MainMenu")) return 1;
    app::CampaignBot bot(engine, script, app::BotOptions{{level}, 120.0f});
    std::vector<std::int16_t> frame(kPerFrame * 2);
    int switches = 0;
    int headshots = -1;
    int kills = -1;
    // At most 10,800 frames, three minutes of game time, should the bot never finish.
    for (int f = 0; f < 60 * 60 * 3 && !bot.Done(); ++f) {
      bot.BeforeFrame();
      engine.Frame(1.0f / 60.0f);
      loopback->Render(frame);
      heard.insert(heard.end(), frame.begin(), frame.end());
      if (const SoundManager* sound = SoundManager::Instance(); sound && sound->switches().toTension > switches) {
        switches = sound->switches().toTension;
        tenseFrames.push_back(f);
      }
      if (const GameManager* gm = GameManager::Instance()) {
        // -1 means no count seen yet, so the first reading only sets the baseline. Frames print
        // from 1 here, while `tenseFrames` counts from 0.
        if (headshots >= 0 && gm->headshots > headshots) std::printf("headshot on frame %d\n", f + 1);
        headshots = gm->headshots;
        if (kills >= 0 && gm->killCount > kills) std::printf("kill on frame %d\n", f + 1);
        kills = gm->killCount;
      }
    }
    engine.application().NotifyQuitting();
    engine.NotifyQuit();
  }
  // The engine's life ended with the block above, so nothing of it still uses the folder.
  std::filesystem::remove_all(folder);
  const std::size_t window = static_cast<std::size_t>(kRate) * 10 * 2;
  // Also keeps the unsigned `heard.size() - window` below from wrapping.
  if (heard.size() < window) {
    std::fprintf(stderr, "record_fight: the run lasted under ten seconds\n");
    return 1;
  }
  // The window starts a second before the first switch to tension when there is one.
  std::size_t start = 0;
  if (!tenseFrames.empty()) {
    // A first switch on frame 600 gives 540 * 800 * 2 = 864,000, nine seconds in. Whole frames
    // keep `start` on a left sample. With no switch, the run's first ten seconds are taken.
    start = static_cast<std::size_t>(std::max(0, tenseFrames.front() - 60)) * kPerFrame * 2;
    start = std::min(start, heard.size() - window);
  }
  if (!WriteWav(argv[1], heard.data() + start, window)) {
    std::fprintf(stderr, "record_fight: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: 10 s of %s from %.2f s of the run; music to tension at", argv[1], level.c_str(),
              static_cast<double>(start) / 2 / kRate);
  // These times count from the start of the run, not of the written file.
  for (int f : tenseFrames) std::printf(" %.2f s", f / 60.0);
  std::printf("\nsecond   rms dBFS  peak dBFS\n");
  for (int s = 0; s < 10; ++s) {
    double energy = 0, peak = 0;
    const std::int16_t* at = heard.data() + start + static_cast<std::size_t>(s) * kRate * 2;
    // Both channels are pooled into one level, 96,000 samples a second.
    for (int i = 0; i < kRate * 2; ++i) {
      const double v = at[i] / 32768.0;
      energy += v * v;
      peak = std::max(peak, std::abs(v));
    }
    std::printf("%6d %10.1f %10.1f\n", s, Db(std::sqrt(energy / (kRate * 2))), Db(peak));
  }
  return 0;
}
