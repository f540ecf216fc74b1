/*
 * Steps a test engine frame by frame and checks which music clip plays, how loud it is and how
 * often the tracks were switched. The counts read as 60 frames a second with volume steps of 0.01,
 * so the 2 s wait is 120 frames and a full fade is 100. MusicTest cases begin with the calm track
 * at full volume, and Engage and Disengage change the list of enemies that drives the music. The
 * later cases cover effects, scene loads, the menu sound, the panning ambience and effects played
 * by name.
 */
#include <cmath>

#include "audio/menu_sound_manager.h"
#include "audio/war_ambiance_script.h"
#include "audio_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/audio_utility.h"

namespace sr::testing {
namespace {

constexpr float kStep = 1e-3f;  // volumes are stepped by 0.01 a frame; this is well below

// Steps past the opening fade, 100 frames of 0.01, so that a case can measure its own fades from a
// known volume of 1.
class MusicTest : public SoundTest {
 protected:
  MusicTest() {
    test.Step(100);  // the calm track fades in at creation
  }
};

TEST_F(MusicTest, CalmFadesInAtCreationThenTheFirstEnemyBringsTension) {
  EXPECT_EQ(music().clip(), calm);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_NEAR(volume(), 1.0f, kStep);
  Engage(AddEnemy(false));
  test.Step(1);
  EXPECT_EQ(music().clip(), tension);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_NEAR(volume(), 1.0f, kStep);  // from full volume the fade changes nothing
  EXPECT_EQ(sound->switches().toTension, 1);
}

TEST_F(MusicTest, TensionFadesInOverAHundredFramesFromSilence) {
  sound->StopFadeMusic(false);  // a death: the music fades out and stays out
  // The 120 frames leave room for a wait and the 100 for a whole fade from 1 to 0, so the fade in
  // below starts from silence.
  test.Step(120 + 100);
  EXPECT_NEAR(volume(), 0.0f, kStep);
  Engage(AddEnemy(false));
  EXPECT_NEAR(volume(), 0.01f, kStep);  // the first step is taken at once
  for (int frame = 1; frame < 100; ++frame) {
    test.Step(1);
    // Engage has already taken one step, so after frame n the volume is (n + 1) * 0.01: 0.02 at
    // frame 1 and 1.0 at frame 99.
    ASSERT_NEAR(volume(), 0.01f * (frame + 1), kStep) << "frame " << frame;
  }
  // Twenty frames beyond the end of the fade show that the volume stops at 1 instead of passing
  // it.
  test.Step(20);
  EXPECT_NEAR(volume(), 1.0f, kStep);
  EXPECT_EQ(music().clip(), tension);
}

TEST_F(MusicTest, AnEmptyListWaitsTwoSecondsThenFadesOutAndCalmFadesIn) {
  TestEnemy* enemy = AddEnemy(false);
  Engage(enemy);
  test.Step(10);
  Disengage(enemy);
  test.Step(119);  // 2 s of game time, less the frame the wait ends on
  EXPECT_NEAR(volume(), 1.0f, kStep);
  EXPECT_EQ(music().clip(), tension);
  // This is frame 170 since the list emptied: 120 of waiting and 50 steps of 0.01, so 1 - 0.5 =
  // 0.5. The wider tolerance of 0.02 allows two steps of slack where the wait gives way to the
  // fade.
  test.Step(51);
  EXPECT_NEAR(volume(), 0.5f, 0.02f);
  test.Step(50);
  EXPECT_NEAR(volume(), 0.0f, 0.02f);
  // A few frames let the fade reach its end and the clip change; calm then needs 100 steps of its
  // own.
  test.Step(3);
  EXPECT_EQ(music().clip(), calm);
  EXPECT_TRUE(music().isPlaying());
  test.Step(100);
  EXPECT_NEAR(volume(), 1.0f, kStep);
  EXPECT_EQ(sound->switches().toTension, 1);
  EXPECT_EQ(sound->switches().toCalm, 1);
}

TEST_F(MusicTest, ReEngagingDuringTheWaitOrTheFadeKeepsTheTension) {
  struct Case {
    const char* when;
    int framesAfterEmpty;  ///< When the next enemy is engaged.
    float volumeThen;      ///< The volume at that moment.
  };
  // 60 frames fall inside the 120-frame wait, where the volume is still 1; 170 frames are 50 steps
  // into the fade, which leaves 0.5.
  for (const Case& c : {Case{"one second into the wait", 60, 1.0f}, Case{"half way through the fade", 170, 0.5f}}) {
    SCOPED_TRACE(c.when);
    TestEnemy* first = AddEnemy(false);
    Engage(first);
    test.Step(5);
    const float heard = music().time();
    Disengage(first);
    test.Step(c.framesAfterEmpty);
    EXPECT_NEAR(volume(), c.volumeThen, 0.03f);
    TestEnemy* second = AddEnemy(false);
    Engage(second);
    // 300 frames are 5 s. With the 60 frames before them, the first case has played 6 s since
    // `heard`, more than the 5.9 s asked for below. A track restarted by the second Engage would
    // stand at about 5 s and fail.
    test.Step(300);
    EXPECT_EQ(music().clip(), tension);
    EXPECT_NEAR(volume(), 1.0f, kStep);
    // The track played on rather than starting again.
    EXPECT_GT(music().time(), heard + 5.9f);
    Disengage(second);
    test.Step(500);  // back to calm for the next case
    ASSERT_EQ(music().clip(), calm);
  }
  // One switch each way per case: coming back during the wait or the fade must not count as a new
  // switch to tension.
  EXPECT_EQ(sound->switches().toTension, 2);
  EXPECT_EQ(sound->switches().toCalm, 2);
}

TEST_F(MusicTest, AnEnemyActiveButNotListedKeepsTheTensionAfterTheWait) {
  TestEnemy* listed = AddEnemy(false);
  Engage(listed);
  AddEnemy(true);  // awake, but never added to the list
  Disengage(listed);
  // 600 frames go far beyond the 120 of the wait and the 100 of a fade, so a fade that ignored the
  // awake enemy would have ended in calm by now.
  test.Step(600);
  EXPECT_EQ(music().clip(), tension);
  EXPECT_NEAR(volume(), 1.0f, kStep);
  EXPECT_FALSE(sound->IsRunning("StopSource"));
}

TEST_F(MusicTest, StartMenuMusicCancelsAFadeAndFadesCalmInFromTheVolumeReached) {
  TestEnemy* enemy = AddEnemy(false);
  Engage(enemy);
  Disengage(enemy);
  // After the 120-frame wait, 60 steps of 0.01 bring the volume from 1 down to about 0.4.
  test.Step(120 + 60);
  const float reached = volume();
  EXPECT_NEAR(reached, 0.4f, 0.03f);
  sound->StartMenuMusic();
  EXPECT_EQ(music().clip(), calm);
  test.Step(10);
  // Ten steps add 0.1; the margin of 0.011 allows one step more or less.
  EXPECT_NEAR(volume(), reached + 0.1f, 0.011f);  // rising again, not falling, not from 0
  test.Step(200);
  EXPECT_NEAR(volume(), 1.0f, kStep);
  EXPECT_FALSE(sound->IsRunning("StopSource"));
}

TEST_F(MusicTest, EffectsStingsAndStopMusic) {
  auto* backend = dynamic_cast<NullAudioBackend*>(&test->GetSystem<AudioSystem>()->backend());
  ASSERT_NE(backend, nullptr);
  const int before = backend->VoiceCount();
  sound->PlayLevelClear();
  sound->PlayDeathSound();
  sound->PlaySFX(nullptr);  // nothing, and no failure
  sound->PlaySFX(clear);
  // The three new voices are the level clear, the death sound and the one real clip given to
  // PlaySFX; the null call adds none.
  EXPECT_EQ(backend->VoiceCount(), before + 3);
  EXPECT_TRUE(sound->sfxSource->isPlaying());
  sound->StopMusic();
  EXPECT_FALSE(music().isPlaying());
  EXPECT_TRUE(sound->sfxSource->isPlaying());  // effects are not music
}

TEST_F(MusicTest, OneManagerSurvivesSceneLoadsAndACopyRemovesItself) {
  test.AddData("build.yaml", "scenes: [Other]\n");
  // The loaded scene brings a second SoundManager on an object with its own name, so the lookup
  // below can tell whether it is gone.
  test.AddData("scenes/Other.yaml", R"(objects:
  - name: Copy
    components: [{type: AudioSource}, {type: SoundManager}, {type: AudioSource}, {type: MenuSoundManager}]
)");
  ASSERT_TRUE(test.LoadScene("Other"));
  test.Step(2);
  EXPECT_EQ(SoundManager::Instance(), sound);
  EXPECT_EQ(test.Find("Copy"), nullptr);
  EXPECT_EQ(music().clip(), calm);
  EXPECT_TRUE(music().isPlaying());
}

TEST(MenuSound, PlayAtFullVolumeDoesNotRestartAndPlayFadeOnlyFades) {
  TestEngine test;
  test->AddSystem<AudioSystem>();
  GameObject& object = test->CreateObject("MenuSound");
  AudioSource* source = object.AddComponent<AudioSource>([](AudioSource& s) {
    s.set_clip(Tone("bed", 100, 30));
    s.set_playOnAwake(false);
    s.set_loop(true);
  });
  MenuSoundManager* menu = object.AddComponent<MenuSoundManager>();
  ASSERT_EQ(MenuSoundManager::Instance(), menu);

  menu->PlayFade();  // not playing: the volume goes to 1 over 4 s, nothing starts
  test.Step(120);
  EXPECT_FALSE(source->isPlaying());
  // Only 2 s of the 4 s have passed, so this bound is loose. The next 130 frames make 250 in
  // total, past the 240 the fade takes, and the volume must then be exactly 1.
  EXPECT_NEAR(source->volume(), 1.0f, 0.5f);
  test.Step(130);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);

  menu->Play();
  test.Step(60);
  // About 1 s into the clip. A restart would drop the position to near 0, so a later position
  // greater than this one proves that playback went on.
  const float t = source->time();
  menu->Play();  // at full volume: nothing
  test.Step(1);
  EXPECT_GT(source->time(), t);
  source->set_volume(0.3f);
  menu->Play();  // below full volume: back to 1, from the start
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  EXPECT_LT(source->time(), 0.05f);
}

TEST(WarAmbiance, PanFollowsTheSineOfGameTime) {
  TestEngine test;
  test->AddSystem<AudioSystem>();
  GameObject& object = test->CreateObject("Ambience");
  AudioSource* source = object.AddComponent<AudioSource>([](AudioSource& s) { s.set_clip(Tone("war", 80, 10)); });
  object.AddComponent<WarAmbianceScript>();
  // 280 frames are about 4.67 s, long enough for the sine to pass its peak near 1.57 s and come
  // close to its low near 4.71 s.
  for (int i = 0; i < 280; ++i) {
    test.Step(1);
    ASSERT_NEAR(source->panStereo(), std::sin(test->time().time), 1e-4f);
  }
  EXPECT_LT(source->panStereo(), -0.9f);  // 4.7 s: near 3π/2, full left
}

TEST_F(MusicTest, FrameworkSoundsPlayByNameAtTheTimeScalesPitch) {
  test->resources().Add<AudioClip>("shot", std::const_pointer_cast<AudioClip>(Tone("shot", 440, 0.5)));
  GameObject& gun = test->CreateObject("Gun");
  auto* backend = dynamic_cast<NullAudioBackend*>(&test->GetSystem<AudioSystem>()->backend());
  struct Case {
    float timeScale;
    glm::vec2 range;
    float low, high;
  };
  // The expected pitch is the draw from the range times the time scale: at 0.1, a range of 0.9 to
  // 1.1 gives 0.09 to 0.11. A range of {1, 1} leaves nothing to chance, so low and high are equal.
  for (const Case& c : {Case{1.0f, {1, 1}, 1.0f, 1.0f}, Case{0.1f, {1, 1}, 0.1f, 0.1f},
                        Case{0.1f, {0.9f, 1.1f}, 0.09f, 0.11f}}) {
    SCOPED_TRACE(c.timeScale);
    test->time().timeScale = c.timeScale;
    const std::string names[] = {"shot"};
    ASSERT_TRUE(fps::AudioUtility::PlayRandomSound(gun, names, c.range).has_value());
    const auto voices = backend->Voices();
    ASSERT_FALSE(voices.empty());
    EXPECT_EQ(voices.back().clip->name(), "shot");
    // The 1e-5 absorbs float rounding in that product.
    EXPECT_GE(voices.back().params.pitch, c.low - 1e-5f);
    EXPECT_LE(voices.back().params.pitch, c.high + 1e-5f);
  }
  // A name with no file stays silent.
  const int before = backend->VoiceCount();
  const std::string missing[] = {"no_such_sound"};
  fps::AudioUtility::PlayRandomSound(gun, missing);
  EXPECT_EQ(backend->VoiceCount(), before);
}

}  // namespace
}  // namespace sr::testing
