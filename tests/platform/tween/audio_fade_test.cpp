/*
 * Checks volume fades on an audio source, both in the source's own volume and in the voice that
 * the null backend holds for it. The fixture adds the audio system and a source with a long clip,
 * which starts playing without a call from the tests. The tests then start fades, step the engine
 * a known number of frames and compare the volume with the linear share of the time passed.
 */
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/tween/audio_fade.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr::testing {
namespace {

class AudioFade : public ::testing::Test {
 protected:
  AudioFade() {
    auto& audio = test->AddSystem<AudioSystem>();
    backend = dynamic_cast<NullAudioBackend*>(&audio.backend());
    source = test->CreateObject("Music").AddComponent<AudioSource>([](AudioSource& s) {
      s.set_clip(AudioClip::FromSamples("track", 1000, 1, std::vector<std::int16_t>(60000, 0)));  // a minute
    });
  }
  float VoiceVolume() const { return backend->Voices().at(0).params.volume; }

  TestEngine test;
  NullAudioBackend* backend = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioFade, ReachesItsTargetAtItsDurationOnGameTimeAndThePlayingVoiceFollows) {
  ASSERT_TRUE(source->isPlaying());
  test->time().timeScale = 0.5f;  // 2 s of game time take 4 s of frames
  Tween fade = FadeVolume(*source, 0.0f, 2.0f);
  test.Step(120);
  EXPECT_NEAR(source->volume(), 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(VoiceVolume(), source->volume());
  // At half speed the first 120 frames gave 1 s of game time; 239 give about 1.99 s, so a trace of
  // volume must remain.
  test.Step(119);
  EXPECT_GT(source->volume(), 0.0f);
  test.Step(1);
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  EXPECT_FLOAT_EQ(VoiceVolume(), 0.0f);
  EXPECT_TRUE(fade.completed());
  EXPECT_TRUE(source->isPlaying());  // a fade to silence does not stop the sound
}

TEST_F(AudioFade, ANewFadeReplacesTheOldAndCancelHoldsTheVolume) {
  FadeVolume(*source, 0.0f, 1.0f);
  test.Step(30);
  Tween back = FadeVolume(*source, 1.0f, 1.0f);  // from about 0.5 back up
  test.Step(30);
  EXPECT_GT(source->volume(), 0.7f);
  test.Step(30);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  EXPECT_TRUE(back.completed());

  FadeVolume(*source, 0.0f, 4.0f);
  // One second of the four takes off a quarter, so 0.75 is left when the fade is cancelled.
  test.Step(60);
  CancelFade(*source, kVolumeProperty);
  const float held = source->volume();
  EXPECT_NEAR(held, 0.75f, 0.01f);
  test.Step(60);
  EXPECT_FLOAT_EQ(source->volume(), held);
  EXPECT_FALSE(IsFading(*source, kVolumeProperty));
}

}  // namespace
}  // namespace sr::testing
