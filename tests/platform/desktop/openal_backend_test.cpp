// The OpenAL back end rendered into memory through ALC_SOFT_loopback: a tone comes out at the
// pitch and gain its voice asks for, pans to the side it is told, and ends when its clip does.

#include "platform/desktop/openal_backend.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace sr {
namespace {

// Tone synthesis, rendering and every measurement below share this rate, so a sample index divided
// by it is a time in seconds. It divides evenly by 60 and by 10, so the chunked renders in the
// streaming test (800 and 4800 frames) match the time passed to Update exactly.
constexpr int kRate = 48000;

// Builds a mono clip, the layout OpenAL can position in 3D. `amplitude` must stay within 1, or the
// rounded value no longer fits 16 bits.
std::shared_ptr<const AudioClip> Tone(double hertz, double seconds, double amplitude = 0.5) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate * seconds));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hertz * i / kRate)));
  }
  return AudioClip::FromSamples("tone", kRate, 1, std::move(samples));
}

struct Heard {
  double hertzLeft = 0, hertzRight = 0;
  double rmsLeft = 0, rmsRight = 0;
};

// Renders `seconds` and measures the second half (past any start-up ramp) of each channel.
Heard Listen(OpenAlBackend& backend, double seconds) {
  // Interleaved stereo, so 0.5 s is 24000 frames in 48000 samples. Rendering moves the voices on,
  // so each call hears the stretch after the previous one.
  std::vector<std::int16_t> out(static_cast<std::size_t>(kRate * seconds) * 2);
  backend.Render(out);
  Heard heard;
  const std::size_t frames = out.size() / 2;
  const std::size_t from = frames / 2;
  for (int channel = 0; channel < 2; ++channel) {
    int crossings = 0;
    double energy = 0;
    for (std::size_t i = from; i < frames; ++i) {
      const double s = out[i * 2 + channel] / 32768.0;
      energy += s * s;
      // A sign change is counted against the same channel's previous sample, two slots back. The
      // first frame of the window has no predecessor inside it and is skipped.
      if (i > from && (out[(i - 1) * 2 + channel] < 0) != (out[i * 2 + channel] < 0)) ++crossings;
    }
    // Two crossings make one cycle: 440 Hz over a 0.25 s window gives about 220 crossings, and 220
    // / 2 / 0.25 = 440. One crossing more or less shifts that result by 2 Hz, which the tolerances
    // of the callers have to allow for.
    const double span = static_cast<double>(frames - from) / kRate;
    (channel == 0 ? heard.hertzLeft : heard.hertzRight) = crossings / 2.0 / span;
    (channel == 0 ? heard.rmsLeft : heard.rmsRight) = std::sqrt(energy / (frames - from));
  }
  return heard;
}

class OpenAlLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    backend = OpenAlBackend::OpenLoopback(kRate, error);
    // Skipping here also keeps the test body from running, so the tests use `backend` without a
    // null check.
    if (!backend) GTEST_SKIP() << error;
  }
  std::shared_ptr<OpenAlBackend> backend;
};

TEST_F(OpenAlLoopback, ToneComesOutAtItsPitchAndGain) {
  struct Case {
    float pitch;
    float volume;
  };
  // Long enough for every case: at pitch 1.5 the clip still lasts 1.33 s, well past the 0.5 s
  // listened to.
  const auto clip = Tone(440.0, 2.0);
  AudioVoiceParams unit;
  const AudioVoiceHandle reference = backend->Play(clip, unit, 0.0);
  const Heard base = Listen(*backend, 0.5);
  // Each voice is stopped before the next starts, otherwise both would be mixed into the next
  // measurement.
  backend->Stop(reference);
  ASSERT_NEAR(base.hertzLeft, 440.0, 6.0);
  ASSERT_GT(base.rmsLeft, 0.05);
  EXPECT_NEAR(base.rmsLeft, base.rmsRight, base.rmsLeft * 0.05) << "centred";

  for (const Case c : {Case{1.5f, 1.0f}, Case{0.5f, 1.0f}, Case{1.0f, 0.5f}, Case{1.0f, 0.25f}}) {
    AudioVoiceParams params;
    params.pitch = c.pitch;
    params.volume = c.volume;
    const AudioVoiceHandle voice = backend->Play(clip, params, 0.0);
    ASSERT_TRUE(voice);
    const Heard heard = Listen(*backend, 0.5);
    backend->Stop(voice);
    EXPECT_NEAR(heard.hertzLeft, 440.0 * c.pitch, 440.0 * c.pitch * 0.02) << "pitch " << c.pitch;
    // Loudness is compared with the reference voice, so any gain common to both cancels out; the
    // check above that the reference is audible keeps this division meaningful.
    EXPECT_NEAR(heard.rmsLeft / base.rmsLeft, c.volume, 0.03) << "volume " << c.volume;
  }
}

TEST_F(OpenAlLoopback, PanAndSpatialBlendPlaceTheSound) {
  const auto clip = Tone(300.0, 2.0);
  AudioVoiceParams left;
  left.pan = -1.0f;
  AudioVoiceHandle voice = backend->Play(clip, left, 0.0);
  Heard heard = Listen(*backend, 0.4);
  backend->Stop(voice);
  EXPECT_GT(heard.rmsLeft, heard.rmsRight * 3.0) << "panned left";

  // Fully positional, to the listener's right (+x while facing +z), ten times min distance.
  AudioListenerPose pose;
  pose.forward = {0, 0, 1};
  backend->SetListener(pose);
  AudioVoiceParams placed;
  placed.spatialBlend = 1.0f;
  placed.position = {10, 0, 0};
  voice = backend->Play(clip, placed, 0.0);
  heard = Listen(*backend, 0.4);
  EXPECT_GT(heard.rmsRight, heard.rmsLeft * 3.0) << "to the right";
  const double far = heard.rmsRight + heard.rmsLeft;
  placed.position = {1, 0, 0};
  // Moves the voice while it plays. Both listens take 0.8 s of the 2 s clip, and Listen ignores
  // its first half, which leaves time for the gain to settle.
  backend->SetParams(voice, placed);
  heard = Listen(*backend, 0.4);
  // The direction is unchanged, so only distance alters the sum of both sides: a gain of 1/10 at
  // 10 units against 1 at 1 unit gives 0.1.
  EXPECT_NEAR(far / (heard.rmsRight + heard.rmsLeft), 0.1, 0.02) << "attenuated by distance";
}

TEST_F(OpenAlLoopback, VoicesEndWithTheirClipAndAfterTheirDelay) {
  const auto clip = Tone(500.0, 0.1);
  AudioVoiceParams params;
  const AudioVoiceHandle voice = backend->Play(clip, params, 0.2);
  EXPECT_TRUE(backend->IsPlaying(voice));
  // Uses up half of the 0.2 s delay; the 0.15 s passed next takes the total to 0.25 s, past the
  // start.
  backend->Update(0.1);
  EXPECT_LT(Listen(*backend, 0.1).rmsLeft, 0.001) << "still waiting (output is dithered, never quite 0)";
  backend->Update(0.15);
  EXPECT_GT(Listen(*backend, 0.04).rmsLeft, 0.05) << "started";
  // Renders well beyond what is left of the 0.1 s clip; the Update that follows comes before the
  // voice is expected to be gone.
  Listen(*backend, 0.2);
  backend->Update(0.2);
  EXPECT_FALSE(backend->IsPlaying(voice));
  EXPECT_EQ(backend->VoiceCount(), 0);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// Level over both channels together, on a scale where full range is 1. An empty buffer gives 0
// instead of dividing by zero.
double Rms(const std::vector<std::int16_t>& out) {
  double energy = 0;
  for (std::int16_t s : out) energy += (s / 32768.0) * (s / 32768.0);
  return std::sqrt(energy / std::max<std::size_t>(out.size(), 1));
}

TEST_F(OpenAlLoopback, StreamedMusicPlaysThroughItsEndWhenLoopingAndSurvivesALongFrame) {
  AudioClipLoad load = AudioClip::Load(testing::SourceDir() / "assets/sounds/music_calm.ogg");
  ASSERT_TRUE(load) << load.error;
  const double length = load.clip->length();
  AudioVoiceParams params;
  params.loop = true;
  const AudioVoiceHandle voice = backend->Play(load.clip, params, 0.0);
  ASSERT_TRUE(voice);
  // Frames of 1/60 s, listened to second by second, a little past the end of the track.
  const int frames = static_cast<int>((length + 3.0) * 60.0);
  std::vector<std::int16_t> out(static_cast<std::size_t>(kRate / 60) * 2);
  std::vector<std::int16_t> second;
  double quietest = 1.0;
  for (int frame = 0; frame < frames; ++frame) {
    backend->Render(out);
    backend->Update(1.0 / 60.0);
    second.insert(second.end(), out.begin(), out.end());
    // Filled after exactly 60 frames of 1600 samples. A partial second left at the end is not
    // measured.
    if (second.size() >= static_cast<std::size_t>(kRate) * 2) {
      quietest = std::min(quietest, Rms(second));
      second.clear();
    }
  }
  EXPECT_TRUE(backend->IsPlaying(voice));
  EXPECT_GT(quietest, 0.02);  // never a silent second: the queue kept up and the loop went on
  // The position wraps with the loop: for a 60 s track, 3780 frames are 63 s, so about 3 s is
  // expected.
  EXPECT_NEAR(backend->PlaybackTime(voice), std::fmod(frames / 60.0, length), 0.05);

  // A frame far longer than the queue holds: the voice starts again where it ran dry.
  std::vector<std::int16_t> longFrame(static_cast<std::size_t>(kRate) * 2 * 2);
  backend->Render(longFrame);
  backend->Update(2.0);
  EXPECT_TRUE(backend->IsPlaying(voice));
  backend->Render(out);
  backend->Update(1.0 / 60.0);
  // Overwrites the previous short render, so only sound produced after the second Update is
  // measured.
  backend->Render(out);
  EXPECT_GT(Rms(out), 0.01);

  // Without the loop it ends with the track.
  const AudioVoiceHandle once = backend->Play(load.clip, AudioVoiceParams{}, 0.0);
  // The looping voice has to go, or it would keep VoiceCount above zero after the other one ends.
  backend->Stop(voice);
  std::vector<std::int16_t> chunk(static_cast<std::size_t>(kRate / 10) * 2);
  for (int i = 0; i < static_cast<int>((length + 1.0) * 10.0); ++i) {
    backend->Render(chunk);
    backend->Update(0.1);
  }
  EXPECT_FALSE(backend->IsPlaying(once));
  EXPECT_EQ(backend->VoiceCount(), 0);
}

}  // namespace
}  // namespace sr
