/*
 * Drives AudioSourceState against a NullAudioBackend, whose clock moves only when a test calls
 * Update, so timing is exact and nothing waits. A source starts voices in the shared back end, one
 * main voice plus overlapping one-shots, and the tests compare what the source reports with the
 * voices the back end holds. They cover playback position, clamping and forwarding of settings,
 * running out of voices, and handles that outlive their voice.
 */
#include "platform/audio/audio_source_state.h"

#include "platform/audio/null_audio_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace sr {
namespace {

// A silent clip of `seconds` at 1 kHz.
std::shared_ptr<const AudioClip> Clip(const char* name, double seconds) {
  // The frame count is seconds times 1000, so 0.25 s gives 250 samples; the cast drops any part
  // below a millisecond. Silence is enough because the tests look at times and parameters, not at
  // sound.
  return AudioClip::FromSamples(name, 1000, 1, std::vector<std::int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty back end and
// its clock at the beginning.
class AudioSourceTest : public ::testing::Test {
 protected:
  std::shared_ptr<NullAudioBackend> backend = std::make_shared<NullAudioBackend>();
  std::shared_ptr<const AudioClip> second = Clip("second", 1.0);
  std::shared_ptr<const AudioClip> blip = Clip("blip", 0.25);
};

// After `advance` more seconds of real time, the source reads `playing` and `time`.
struct Checkpoint {
  // Counted from the previous checkpoint, not from the start; 0.0 reads the state without moving
  // the clock.
  double advance;
  bool playing;
  // Position within the clip, not elapsed time: at pitch 2, 0.25 s of real time reads 0.5. It is 0
  // while a delayed play waits and after the end.
  float time;
};

// The start callback receives a source that already has the one-second clip, plus the short clip
// for one-shots.
struct TimingCase {
  const char* name;
  std::function<void(AudioSourceState&, const std::shared_ptr<const AudioClip>&)> start;
  std::vector<Checkpoint> checkpoints;
  // Optional step between checkpoints: called before checkpoint `at`.
  int at = -1;
  // Must be set whenever `at` names a checkpoint, since calling an empty std::function throws.
  // With the default of -1 no index matches and it is not called.
  std::function<void(AudioSourceState&)> midway;
};

// Checkpoints sit just before and just after an expected end: 0.5 + 0.49 still plays at 0.99, and
// 0.02 more passes 1.0. In the replaced delay, the second call comes at 0.25 with a 0.1 delay, so
// 0.5 later the clip is at 0.4; the first delay would have given 0.25. isPlaying also counts a
// waiting delayed play and one-shots, although a one-shot alone leaves time at 0.
TEST_F(AudioSourceTest, StateAndTimingInTheNullBackEnd) {
  const TimingCase cases[] = {
      {"plays its length, then stops", [](auto& s, auto&) { s.Play(); },
       {{0.0, true, 0.0f}, {0.5, true, 0.5f}, {0.49, true, 0.99f}, {0.02, false, 0.0f}}},
      {"pitch 2 halves the length", [](auto& s, auto&) { s.SetPitch(2.0f); s.Play(); },
       {{0.25, true, 0.5f}, {0.24, true, 0.98f}, {0.02, false, 0.0f}}},
      {"pitch 0.5 doubles it", [](auto& s, auto&) { s.SetPitch(0.5f); s.Play(); },
       {{1.5, true, 0.75f}, {0.49, true, 0.995f}, {0.02, false, 0.0f}}},
      {"negative pitch plays back from the end", [](auto& s, auto&) { s.SetPitch(-1.0f); s.Play(); },
       {{0.0, true, 1.0f}, {0.25, true, 0.75f}, {0.76, false, 0.0f}}},
      {"pitch 0 holds", [](auto& s, auto&) { s.SetPitch(0.0f); s.Play(); }, {{100.0, true, 0.0f}}},
      {"a loop keeps playing", [](auto& s, auto&) { s.SetLoop(true); s.Play(); },
       {{2.5, true, 0.5f}, {10.25, true, 0.75f}}},
      {"delayed play starts later", [](auto& s, auto&) { s.PlayDelayed(0.5f); },
       {{0.0, true, 0.0f}, {0.3, true, 0.0f}, {0.4, true, 0.2f}, {0.75, true, 0.95f}, {0.1, false, 0.0f}}},
      {"a second delayed play replaces the first", [](auto& s, auto&) { s.PlayDelayed(0.5f); },
       {{0.25, true, 0.0f}, {0.5, true, 0.4f}}, 1, [](AudioSourceState& s) { s.PlayDelayed(0.1f); }},
      {"Play restarts from the start", [](auto& s, auto&) { s.Play(); },
       {{0.75, true, 0.75f}, {0.5, true, 0.5f}, {0.6, false, 0.0f}}, 1, [](AudioSourceState& s) { s.Play(); }},
      {"a pitch change reaches the voice in progress", [](auto& s, auto&) { s.Play(); },
       {{0.5, true, 0.5f}, {0.2, true, 0.9f}, {0.06, false, 0.0f}}, 1, [](AudioSourceState& s) { s.SetPitch(2.0f); }},
      {"looping switched off while playing lets it end", [](auto& s, auto&) { s.SetLoop(true); s.Play(); },
       {{1.5, true, 0.5f}, {0.6, false, 0.0f}}, 1, [](AudioSourceState& s) { s.SetLoop(false); }},
      {"Stop ends it at once", [](auto& s, auto&) { s.Play(); },
       {{0.2, true, 0.2f}, {0.0, false, 0.0f}, {0.1, false, 0.0f}}, 1, [](AudioSourceState& s) { s.Stop(); }},
      {"Stop cancels a delayed play", [](auto& s, auto&) { s.PlayDelayed(0.5f); },
       {{0.1, true, 0.0f}, {1.0, false, 0.0f}}, 1, [](AudioSourceState& s) { s.Stop(); }},
      {"a one-shot plays without a main voice", [](auto& s, auto& blip) { s.PlayOneShot(blip); },
       {{0.2, true, 0.0f}, {0.1, false, 0.0f}}},
      {"a new clip stops the main voice", [](auto& s, auto&) { s.Play(); },
       {{0.2, true, 0.2f}, {0.0, false, 0.0f}}, 1, [](AudioSourceState& s) { s.SetClip(Clip("other", 3.0)); }},
      {"no clip, no sound", [](auto& s, auto&) { s.SetClip(nullptr); s.Play(); s.PlayOneShot(nullptr); },
       {{0.0, false, 0.0f}}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSourceState source(backend);
    source.SetClip(second);
    c.start(source, blip);
    for (size_t i = 0; i < c.checkpoints.size(); ++i) {
      // Runs before the clock moves, so the change applies to the whole of this checkpoint's
      // advance.
      if (static_cast<int>(i) == c.at) c.midway(source);
      backend->Update(c.checkpoints[i].advance);
      SCOPED_TRACE("checkpoint " + std::to_string(i));
      EXPECT_EQ(source.isPlaying(), c.checkpoints[i].playing);
      // The tolerance absorbs rounding from adding up steps such as 0.49 and 0.02, which have no
      // exact binary form.
      EXPECT_NEAR(source.time(), c.checkpoints[i].time, 1e-4);
    }
    // All cases share one back end, and some, such as the loop and pitch 0, are still playing at
    // their last checkpoint. Stopping here keeps their voices out of the next case and checks that
    // none is left behind.
    source.Stop();
    EXPECT_EQ(backend->VoiceCount(), 0);
  }
}

// Voices are counted over time: main and blip make two, and two more one-shots at 0.1 s make four.
// Play replaces the main voice, so the count stays at four while its time returns to 0. After
// another 0.2 s the first blip has run 0.3 s, longer than its 0.25 s, and three remain.
TEST_F(AudioSourceTest, OneShotsOverlapOnTopOfTheMainVoiceUntilStop) {
  AudioSourceState source(backend);
  source.SetClip(second);
  source.Play();
  source.PlayOneShot(blip);
  backend->Update(0.1);
  source.PlayOneShot(blip, 0.5f);
  source.PlayOneShot(second);
  EXPECT_EQ(backend->VoiceCount(), 4);
  // Play restarts the main voice only.
  source.Play();
  EXPECT_EQ(backend->VoiceCount(), 4);
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
  backend->Update(0.2);  // the first blip has ended
  EXPECT_EQ(backend->VoiceCount(), 3);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(backend->VoiceCount(), 0);
}

TEST_F(AudioSourceTest, SettingsAreClampedAndReachPlayingVoices) {
  AudioSourceState source(backend);
  source.SetClip(second);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Pairs a setter with its getter, so a single loop can check limits of different settings.
  struct Clamp {
    std::function<void(float)> set;
    std::function<float()> get;
    float in, out;
  };
  const Clamp clamps[] = {
      {[&](float v) { source.SetVolume(v); }, [&] { return source.volume(); }, 2.0f, 1.0f},
      {[&](float v) { source.SetVolume(v); }, [&] { return source.volume(); }, -1.0f, 0.0f},
      {[&](float v) { source.SetVolume(v); }, [&] { return source.volume(); }, nan, 0.0f},
      {[&](float v) { source.SetPitch(v); }, [&] { return source.pitch(); }, 5.0f, 3.0f},
      {[&](float v) { source.SetPitch(v); }, [&] { return source.pitch(); }, -7.0f, -3.0f},
      {[&](float v) { source.SetPanStereo(v); }, [&] { return source.panStereo(); }, -1.5f, -1.0f},
      {[&](float v) { source.SetSpatialBlend(v); }, [&] { return source.spatialBlend(); }, 1.5f, 1.0f},
  };
  for (const Clamp& c : clamps) {
    c.set(c.in);
    // Exact comparison works because a clamped value is the limit itself, not a computed result.
    EXPECT_EQ(c.get(), c.out) << "set " << c.in;
  }

  // The table above left pitch at -3 and volume at 0, so both are set again before playing.
  source.SetPitch(1.0f);
  source.SetVolume(0.5f);
  source.Play();
  source.PlayOneShot(blip, 0.5f);
  const auto voices = backend->Voices();
  // Fatal on a mismatch because the lines below index both entries.
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_FLOAT_EQ(voices[0].params.volume, 0.5f);
  // A one-shot's volume is the source volume times its own scale: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(voices[1].params.volume, 0.25f);
  EXPECT_FALSE(voices[1].params.loop);

  // Everything from here on changes while both voices play. Looping reaches the main voice alone,
  // since a looping one-shot would never end. The new source volume keeps the one-shot's scale,
  // giving 1.0 * 0.5 = 0.5.
  source.SetLoop(true);
  source.SetVolume(1.0f);
  source.SetSpatialBlend(0.5f);
  source.SetPosition({1.0f, 2.0f, 3.0f});
  // The maximum is below the minimum here, so it is raised to it and both read 2.
  source.SetDistanceRange(2.0f, 1.0f);
  const AudioVoiceParams* main = backend->Params(voices[0].handle);
  const AudioVoiceParams* shot = backend->Params(voices[1].handle);
  ASSERT_TRUE(main && shot);
  EXPECT_TRUE(main->loop);
  EXPECT_FALSE(shot->loop);
  EXPECT_FLOAT_EQ(main->volume, 1.0f);
  EXPECT_FLOAT_EQ(shot->volume, 0.5f);
  EXPECT_EQ(shot->position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(shot->spatialBlend, 0.5f);
  EXPECT_FLOAT_EQ(main->minDistance, 2.0f);
  EXPECT_FLOAT_EQ(main->maxDistance, 2.0f);
}

TEST_F(AudioSourceTest, VoicesEndWithTheSourceAndAFullBackEndPlaysNothing) {
  {
    // The clip loops, so only the source's destruction at the end of this scope can end the voice.
    AudioSourceState source(backend);
    source.SetClip(second);
    source.SetLoop(true);
    source.Play();
    EXPECT_EQ(backend->VoiceCount(), 1);
  }
  EXPECT_EQ(backend->VoiceCount(), 0);

  // Room for two voices, which the two one-shots use up.
  auto small = std::make_shared<NullAudioBackend>(2);
  AudioSourceState source(small);
  source.SetClip(second);
  source.PlayOneShot(blip);
  source.PlayOneShot(blip);
  source.Play();  // no voice left
  EXPECT_EQ(small->VoiceCount(), 2);
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
  small->Update(0.3);  // the one-shots end and free their voices
  // The refused Play was not queued: once voices are free again nothing starts until Play is
  // called anew.
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_TRUE(source.isPlaying());

  // A stale handle addresses nothing, even once its slot is reused.
  const AudioVoiceHandle old = small->Voices().front().handle;
  // Stops the voice directly in the back end, freeing the slot for the next Play.
  small->Stop(old);
  const AudioVoiceHandle reused = small->Play(blip, {}, 0.0);
  // The index is the same, yet the old handle reads as not playing, so a handle must carry more
  // than its index to tell two uses of a slot apart.
  EXPECT_EQ(reused.index, old.index);
  EXPECT_FALSE(small->IsPlaying(old));
  EXPECT_TRUE(small->IsPlaying(reused));

  small->SetListener({.position = {0.0f, 1.7f, 0.0f}});
  EXPECT_FLOAT_EQ(small->listener().position.y, 1.7f);
}

}  // namespace
}  // namespace sr
