/*
 * Drives audio sources on game objects and compares what they report with the voices, parameters
 * and listener read back from a null back end. Time moves when a test steps the engine in 1/60 s
 * frames, so clip lengths become exact frame counts. A second fixture writes WAV files into a
 * temporary folder and loads a scene that names them, which puts sources built from data through
 * similar checks.
 */
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "support/test_engine.h"
#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sr::testing {
namespace {

// A silent clip of `seconds` at 1 kHz.
std::shared_ptr<const AudioClip> Clip(const char* name, double seconds) {
  // The count is samples at 1000 a second, cut to a whole number: 0.25 s gives 250 samples, which
  // last 15 test frames at pitch 1.
  return AudioClip::FromSamples(name, 1000, 1, std::vector<std::int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

// GoogleTest builds a new fixture for each test, so voices, time scale and logs start fresh.
// `audio` and `backend` point into the engine held by `test` and do not own anything.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    audio = &test->AddSystem<AudioSystem>();
    backend = dynamic_cast<NullAudioBackend*>(&audio->backend());
  }
  AudioSource* AddSource(GameObject& object, std::shared_ptr<const AudioClip> clip, bool playOnAwake = true,
                         float pitch = 1.0f) {
    // The settings go in through the callback because a source with play on awake is already
    // playing when AddComponent returns, so its clip and pitch must be in place by then.
    return object.AddComponent<AudioSource>([&](AudioSource& s) {
      s.set_clip(clip);
      s.set_playOnAwake(playOnAwake);
      s.set_pitch(pitch);
    });
  }
  TestEngine test;
  AudioSystem* audio = nullptr;
  NullAudioBackend* backend = nullptr;
  std::shared_ptr<const AudioClip> second = Clip("second", 1.0);
  std::shared_ptr<const AudioClip> blip = Clip("blip", 0.25);
};

// A clip lasts 60 / pitch frames whatever the time scale: pitch 2 ends it after 30 frames, pitch
// 0.5 after 120, and time scales 0.25 and 0 leave it at 60.
TEST_F(AudioTest, AClipEndsAfterItsLengthAtItsPitchInRealTime) {
  ASSERT_NE(backend, nullptr);  // the default back end
  struct Case {
    float pitch;
    float timeScale;
    int frames;  ///< 1/60 s frames the one-second clip lasts.
  };
  for (const Case& c : {Case{1.0f, 1.0f, 60}, Case{2.0f, 1.0f, 30}, Case{0.5f, 1.0f, 120}, Case{1.0f, 0.25f, 60},
                        Case{1.0f, 0.0f, 60}}) {
    SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << ", time scale " << c.timeScale);
    test->time().timeScale = c.timeScale;
    GameObject& object = test->CreateObject("Speaker");
    AudioSource* source = AddSource(object, second, true, c.pitch);  // plays on awake
    ASSERT_TRUE(source->isPlaying());
    // At pitch 2 these are 15 frames, or 0.5 s of the clip. The next steps reach frame 29, still
    // playing, then 30, so an end one frame early or late fails.
    test.Step(c.frames / 2);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);  // seconds of the clip
    test.Step(c.frames / 2 - 1);
    EXPECT_TRUE(source->isPlaying());
    test.Step(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    test->Destroy(&object);
    test.Step(1);
  }
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheMainVoice) {
  GameObject& object = test->CreateObject("Gun");
  AudioSource* source = AddSource(object, second, false);
  source->set_volume(0.8f);
  EXPECT_FALSE(source->isPlaying());  // no play on awake
  source->Play();
  source->PlayOneShot(blip, 0.5f);
  test.Step(6);  // 0.1 s
  source->PlayOneShot(blip);
  // Asserted before the indexing below, which counts on voices being listed in the order they
  // started: main, first blip, second blip.
  ASSERT_EQ(backend->VoiceCount(), 3);
  const auto voices = backend->Voices();
  EXPECT_FLOAT_EQ(voices[1].params.volume, 0.4f);  // volume × scale
  EXPECT_FLOAT_EQ(voices[2].params.volume, 0.8f);
  EXPECT_FALSE(voices[1].params.loop);

  // 6 + 9 frames are the first blip's whole 15. The second started at frame 6 and has played 9, so
  // it remains beside the main voice.
  test.Step(9);  // 0.25 s: the first blip has played out
  EXPECT_EQ(backend->VoiceCount(), 2);
  source->Stop();  // stops the main voice and every one-shot
  EXPECT_EQ(backend->VoiceCount(), 0);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ASourceThatStopsBeingActiveStopsItsVoicesAndPlaysOnAwakeAgain) {
  GameObject& object = test->CreateObject("Radio");
  AudioSource* source = AddSource(object, second);
  source->PlayOneShot(blip);
  ASSERT_EQ(backend->VoiceCount(), 2);

  source->set_enabled(false);
  EXPECT_EQ(backend->VoiceCount(), 0);
  source->Play();  // ignored, with one warning
  source->PlayOneShot(blip);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(test.logs().Count(log::Level::Warning, "ignored while the source is disabled"), 1);

  source->set_enabled(true);  // play on awake plays each time the source becomes active
  EXPECT_TRUE(source->isPlaying());
  object.SetActive(false);
  EXPECT_EQ(backend->VoiceCount(), 0);
  object.SetActive(true);
  source->PlayOneShot(blip);
  // One voice from play on awake and one new blip: the voices stopped by the deactivation do not
  // come back.
  EXPECT_EQ(backend->VoiceCount(), 2);

  test->Destroy(source);
  EXPECT_TRUE(source->isPlaying());  // destruction waits for the frame's end
  test.Step(1);
  EXPECT_EQ(backend->VoiceCount(), 0);
}

TEST_F(AudioTest, PlayDelayedWaitsInRealTimeThenPlays) {
  GameObject& object = test->CreateObject("Voice");
  AudioSource* source = AddSource(object, blip, false);
  test->time().timeScale = 0.0f;  // a paused game does not hold the delay
  source->PlayDelayed(0.5f);
  test.Step(15);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  source->PlayDelayed(0.5f);  // replaces the wait
  // 15 frames of the first wait had passed. Had it still counted, the blip would have started 15
  // frames into this step and finished by its end, and isPlaying would be false.
  test.Step(30);
  EXPECT_TRUE(source->isPlaying());
  test.Step(6);  // 0.1 s into the clip
  EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
  test.Step(9);  // 0.25 s: played out
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, SettingsAreClampedAndReachPlayingVoices) {
  GameObject& object = test->CreateObject("Ambience");
  AudioSource* source = AddSource(object, second);
  const AudioVoiceHandle voice = backend->Voices().at(0).handle;
  const float nan = std::numeric_limits<float>::quiet_NaN();

  source->set_volume(2.0f);
  source->set_pitch(-5.0f);
  source->set_panStereo(-1.5f);
  source->set_spatialBlend(0.5f);
  source->set_spatialBlend(nan);  // ignored
  source->set_maxDistance(20.0f);
  // The order matters: with the maximum at 20, a minimum of 30 would leave the range inverted, so
  // the maximum moves up to 30.
  source->set_minDistance(30.0f);  // raises the maximum with it
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  EXPECT_FLOAT_EQ(source->pitch(), -3.0f);
  EXPECT_FLOAT_EQ(source->panStereo(), -1.0f);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 0.5f);
  EXPECT_FLOAT_EQ(source->maxDistance(), 30.0f);

  // Fetched once and read again after each mute change, so the pointer must keep showing the
  // voice's current parameters with no step in between.
  const AudioVoiceParams* params = backend->Params(voice);
  ASSERT_NE(params, nullptr);
  EXPECT_FLOAT_EQ(params->volume, 1.0f);
  EXPECT_FLOAT_EQ(params->pitch, -3.0f);
  EXPECT_FLOAT_EQ(params->spatialBlend, 0.5f);
  EXPECT_FLOAT_EQ(params->minDistance, 30.0f);

  source->set_mute(true);
  EXPECT_FLOAT_EQ(params->volume, 0.0f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);  // muting keeps the volume for later
  source->set_mute(false);
  EXPECT_FLOAT_EQ(params->volume, 1.0f);
}

TEST_F(AudioTest, TheListenerAndTheSourcesFollowTheirObjects) {
  GameObject& camera = test->CreateObject("Camera");
  camera.set_tag("MainCamera");
  camera.AddComponent<Camera>();
  camera.transform().set_position({0, 1.7f, -4});
  GameObject& object = test->CreateObject("Engine");
  object.transform().set_position({5, 0, 0});
  AudioSource* source = AddSource(object, second);
  source->set_spatialBlend(1.0f);
  const AudioVoiceHandle voice = backend->Voices().at(0).handle;
  // No step has run yet, so the position must have been handed over as the voice started.
  EXPECT_EQ(backend->Params(voice)->position, glm::vec3(5, 0, 0));  // placed when it starts

  test.Step(1);  // without a listener, the main camera hears
  EXPECT_EQ(backend->listener().position, glm::vec3(0, 1.7f, -4));
  EXPECT_NEAR(backend->listener().forward.z, 1.0f, 1e-6f);

  GameObject& head = test->CreateObject("Head");
  head.AddComponent<AudioListener>();
  head.transform().set_position({1, 2, 3});
  head.transform().set_eulerAngles({0, 90, 0});  // facing +x
  object.transform().set_position({6, 0, 1});
  test.Step(1);
  EXPECT_EQ(backend->listener().position, glm::vec3(1, 2, 3));
  EXPECT_NEAR(backend->listener().forward.x, 1.0f, 1e-5f);
  EXPECT_EQ(backend->Params(voice)->position, glm::vec3(6, 0, 1));
}

// Clips named in data load from assets/sounds beside the data folder.
class AudioClipData : public ::testing::Test {
 protected:
  AudioClipData() {
    std::filesystem::create_directories(root / "data/scenes");
    std::filesystem::create_directories(root / "assets/sounds");
    WavSpec spec;
    spec.sampleRate = 8000;
    spec.data = Pcm16(std::vector<std::int16_t>(4000, 1000));  // half a second
    WriteFile(root / "assets/sounds/beep.wav", MakeWav(spec));
    std::vector<std::uint8_t> truncated = MakeWav(spec);
    // 30 bytes end inside the format chunk: 12 bytes of RIFF header, 8 of chunk header, then 10 of
    // its 16 bytes.
    truncated.resize(30);
    WriteFile(root / "assets/sounds/cut.wav", truncated);
  }
  // Loads a scene where two sources name the same clip, the second with a volume above the range.
  // `clip` goes into the YAML unquoted, so it must be a plain scalar.
  bool Load(TestEngine& test, const std::string& clip) {
    test->AddSystem<AudioSystem>();
    test.AddData("build.yaml", "scenes: [Room]\n");
    test.AddData("scenes/Room.yaml", "objects:\n  - name: A\n    components:\n      - {type: AudioSource, clip: " + clip +
                                         "}\n  - name: B\n    components:\n      - {type: AudioSource, clip: " + clip +
                                         ", playOnAwake: false, volume: 3}\n");
    return test->scenes().LoadSceneNow("Room");
  }
  TempDir root;
};

TEST_F(AudioClipData, ClipsLoadByNameOnceAndPlayOnAwake) {
  TestEngine test({}, root / "data");
  ASSERT_TRUE(Load(test, "beep"));
  AudioSource* a = test.Find("A")->GetComponent<AudioSource>();
  AudioSource* b = test.Find("B")->GetComponent<AudioSource>();
  ASSERT_NE(a->clip(), nullptr);
  EXPECT_EQ(a->clip(), b->clip());
  EXPECT_DOUBLE_EQ(a->clip()->length(), 0.5);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  EXPECT_FLOAT_EQ(b->volume(), 1.0f);  // designer data is clamped too
  test.Step(30);
  EXPECT_FALSE(a->isPlaying());
}

// The third name would lead back to the existing beep.wav, so it must be refused for its form and
// not for a missing file. Each case has its own engine, which keeps one case's log from satisfying
// the next.
TEST_F(AudioClipData, ABadClipNameOrFileKeepsTheSceneFromLoading) {
  const std::pair<const char*, const char*> cases[] = {
      {"missing", "no resource 'missing'"},
      {"cut", "sounds/cut.wav: truncated"},  // the error names the file and the fault
      {"../sounds/beep", "not a valid resource name"},
  };
  for (const auto& [clip, mentions] : cases) {
    SCOPED_TRACE(clip);
    TestEngine test({}, root / "data");
    EXPECT_FALSE(Load(test, clip));
    EXPECT_TRUE(test.logs().Contains(log::Level::Error, mentions));
  }
}

}  // namespace
}  // namespace sr::testing

namespace sr::testing {
namespace {

// The mixer: a group's volume scales its own sources, sounds in progress included, and reaches
// a source that was off when it changed; the master gain goes to the listener. The designer's
// volume reads back unscaled, so fades keep working on it.
TEST_F(AudioTest, GroupVolumesScaleTheirOwnSourcesAndMasterScalesAll) {
  GameObject& band = test->CreateObject("Band");
  AudioSource* music = AddSource(band, second);
  music->set_group(AudioGroup::Music);
  music->set_volume(0.8f);
  // The group is left at its default; the 0.25 expected below shows that this is Effects.
  AudioSource* shot = AddSource(test->CreateObject("Gun"), second);
  GameObject& late = test->CreateObject("Late");
  AudioSource* later = AddSource(late, second, false);
  late.SetActive(false);
  test.Step();

  audio->SetGroupVolume(test.engine(), AudioGroup::Music, 0.5f);
  audio->SetGroupVolume(test.engine(), AudioGroup::Effects, 0.25f);
  audio->SetVolume(0.6f);
  test.Step();
  // Tells voices apart by volume, since all three sources share one clip: the music is at 0.8 ×
  // 0.5 = 0.4, the shot at 1 × 0.25. Music at 0.24 would mean the master's 0.6 had been applied to
  // voices as well as the listener.
  auto volumeOf = [&](const std::shared_ptr<const AudioClip>& clip, float expected) {
    int found = 0;
    for (const auto& v : backend->Voices()) {
      if (v.clip == clip && std::abs(v.params.volume - expected) < 1e-5f) ++found;
    }
    return found;
  };
  EXPECT_EQ(volumeOf(second, 0.8f * 0.5f), 1) << "the music plays at its volume × the music group's";
  EXPECT_EQ(volumeOf(second, 0.25f), 1) << "the shot at the effects group's";
  EXPECT_FLOAT_EQ(backend->listener().volume, 0.6f);
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
  EXPECT_FLOAT_EQ(shot->EffectiveVolume(), 0.25f);

  late.SetActive(true);
  EXPECT_FLOAT_EQ(later->EffectiveVolume(), 0.25f) << "a source switched on later follows its group";
  audio->SetGroupVolume(test.engine(), AudioGroup::Music, 0.0f);
  test.Step();
  // The shot's voice stays at 0.25, and `later` adds no voice because it does not play on awake.
  EXPECT_EQ(volumeOf(second, 0.0f), 1) << "music at 0 silences the music only";
}

}  // namespace
}  // namespace sr::testing
