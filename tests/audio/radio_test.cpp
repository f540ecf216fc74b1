/*
 * Checks which radio lines play, when they start and what caption goes with them. The fixture adds
 * a radio with short, distinctly named tones to the shared sound scene, and the tests read the
 * null back end's voices to tell a sounding line from one still waiting out its delay. Headshots
 * arrive through the game manager's event or a direct call, while kills are reported by calling
 * the radio directly.
 */
#include "audio/radio_sound_manager.h"
#include "audio_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"

namespace sr::testing {
namespace {

class RadioTest : public SoundTest {
 protected:
  // The clips are default member initializers, so they already exist when this body hands them to
  // the radio. The cast relies on the base class having been given no back end of its own.
  RadioTest() {
    backend = dynamic_cast<NullAudioBackend*>(&test->GetSystem<AudioSystem>()->backend());
    GameObject& label = test->CreateObject("Subtitle");
    subtitle = label.AddComponent<ui::Text>();
    GameObject& object = test->CreateObject("Radio");
    AudioSource* source = object.AddComponent<AudioSource>([](AudioSource& s) { s.set_playOnAwake(false); });
    radio = object.AddComponent<RadioSoundManager>([&](RadioSoundManager& r) {
      r.source = Ref<AudioSource>(source);
      r.onHeadshot = headshotLine;
      r.reloading = reloadLine;
      r.enemyDown = {downA, downB};
      r.subtitleLabel = Ref<ui::Text>(subtitle);
      r.onHeadshotText = "Headshot!";
      r.enemyDownTexts = {"Enemy down.", "Tango down."};
    });
    test.Step(1);  // started: subscribed
  }
  // Voices of the radio's lines now sounding (past their delay).
  std::vector<std::string> Sounding() {
    std::vector<std::string> names;
    for (const auto& voice : backend->Voices()) {
      const std::string& name = voice.clip->name();
      // A voice with time left to wait is scheduled but not yet audible. The reload line is left
      // out of the names, so it never shows up here.
      if (voice.waiting <= 0.0 && (name == "headshot line" || name == "down a" || name == "down b")) {
        names.push_back(name);
      }
    }
    return names;
  }
  // Counts by the name prefix "down", whether or not the delay has passed, which exposes a second
  // line queued behind the first.
  int DownLinesPlayedOrWaiting() {
    int n = 0;
    for (const auto& voice : backend->Voices()) n += voice.clip->name().rfind("down", 0) == 0 ? 1 : 0;
    return n;
  }

  NullAudioBackend* backend = nullptr;
  ui::Text* subtitle = nullptr;
  RadioSoundManager* radio = nullptr;
  std::shared_ptr<const AudioClip> headshotLine = Tone("headshot line", 500, 1.0);
  std::shared_ptr<const AudioClip> reloadLine = Tone("reload line", 500, 1.0);
  std::shared_ptr<const AudioClip> downA = Tone("down a", 400, 0.8);
  std::shared_ptr<const AudioClip> downB = Tone("down b", 300, 0.8);
};

TEST_F(RadioTest, AHeadshotThatKillsPlaysItsLineAtOnceAndTheEnemyDownLineLater) {
  gm->HeadshotTaken(10);
  radio->OnEnemyKill();  // bound to the kill
  EXPECT_EQ(Sounding(), std::vector<std::string>{"headshot line"});
  EXPECT_EQ(radio->caption(), "Headshot!");
  test->time().timeScale = 1.0f;  // the headshot's slow motion does not stretch the radio
  // The enemy-down line is still waiting at 0.55 s and has started by 0.65 s. The headshot line
  // lasts 1 s, so both sound by then.
  test.RunFor(0.55f);
  EXPECT_EQ(Sounding().size(), 1u);
  test.RunFor(0.1f);
  const auto now = Sounding();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_TRUE(now[1] == "down a" || now[1] == "down b");
  EXPECT_TRUE(radio->caption() == "Enemy down." || radio->caption() == "Tango down.");
}

TEST_F(RadioTest, TwoKillsCloseTogetherGetOneLineAfterTheSecond) {
  radio->OnEnemyKill();
  test.RunFor(0.3f);
  // Restarts the wait instead of queuing another line: 0.55 s after this kill there is still
  // silence, and by 0.65 s the single line has begun.
  radio->OnEnemyKill();
  EXPECT_EQ(DownLinesPlayedOrWaiting(), 1);
  test.RunFor(0.55f);  // 0.85 s after the first kill: the first line would have started
  EXPECT_TRUE(Sounding().empty());
  test.RunFor(0.1f);
  EXPECT_EQ(Sounding().size(), 1u);
  EXPECT_EQ(DownLinesPlayedOrWaiting(), 1);
}

// Voice counts are compared with the count beforehand; clearing the clip must add no voice.
TEST_F(RadioTest, ReloadLinePlaysOnlyWhenSet) {
  const int before = backend->VoiceCount();
  radio->onReload();
  EXPECT_EQ(backend->VoiceCount(), before + 1);
  radio->reloading = nullptr;
  radio->onReload();
  EXPECT_EQ(backend->VoiceCount(), before + 1);
}

TEST_F(RadioTest, SubtitlesLastTheLineAndCanBeSwitchedOff) {
  radio->OnHeadshot();
  EXPECT_TRUE(subtitle->gameObject().activeSelf());
  // The clip's 1 s plus the linger, with 0.05 s to spare. The first voice has ended by then, so
  // the later check sees just the second headshot's line.
  test.RunFor(1.0f + RadioSoundManager::kCaptionLinger + 0.05f);
  EXPECT_EQ(radio->caption(), "");
  radio->ShowSubtitles(false);
  radio->OnHeadshot();
  EXPECT_EQ(radio->caption(), "");
  EXPECT_EQ(Sounding(), std::vector<std::string>{"headshot line"});  // the voice still plays
  radio->ShowSubtitles(true);
}

TEST_F(RadioTest, ADestroyedRadioLeavesNoHeadshotHandlerBehind) {
  // The event belongs to the class, not to one game manager, so a handler left behind would
  // outlive the radio. Comparing with the earlier count allows for other listeners.
  const int with = GameManager::OnHeadshot.ListenerCount();
  test->Destroy(&radio->gameObject());
  // The step lets the destruction take effect; `radio` must not be used after it.
  test.Step(1);
  EXPECT_EQ(GameManager::OnHeadshot.ListenerCount(), with - 1);
  gm->HeadshotTaken(10);  // reaches no handler of the gone radio
  EXPECT_TRUE(Sounding().empty());
}

}  // namespace
}  // namespace sr::testing
