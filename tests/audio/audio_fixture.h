#pragma once
// A headless engine with the null audio back end (or an OpenAL loopback one), a game manager,
// and a sound manager whose music and effects are short tone clips, so that tests can follow
// the music's clip and volume frame by frame.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "core/enemy_agent.h"
#include "core/game_manager.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "support/test_engine.h"

namespace sr::testing {

class TestEnemy final : public EnemyAgent {};

// `seconds` of a sine at `hz` (0: silence), mono, at `rate`.
std::shared_ptr<const AudioClip> Tone(const std::string& name, double hz, double seconds, int rate = 8000,
                                      float amplitude = 0.5f);

class SoundTest : public ::testing::Test {
 protected:
  explicit SoundTest(std::shared_ptr<AudioBackend> backend = nullptr);
  ~SoundTest() override;

  // An enemy controller on its own object, awake or not; not in the game manager's list.
  TestEnemy* AddEnemy(bool active);
  // Engages `enemy` as a first hit does: the game manager's list and the flag.
  void Engage(TestEnemy* enemy);
  // The kill's side: off the list and asleep.
  void Disengage(TestEnemy* enemy);

  AudioSource& music() { return *sound->musicSource; }
  float volume() { return music().volume(); }

  TestEngine test;
  GameManager* gm = nullptr;
  SoundManager* sound = nullptr;
  std::shared_ptr<const AudioClip> calm = Tone("calm", 220, 60);
  std::shared_ptr<const AudioClip> tension = Tone("tension", 330, 60);
  std::shared_ptr<const AudioClip> clear = Tone("clear", 660, 1);
  std::shared_ptr<const AudioClip> death = Tone("death", 110, 1);

 private:
  int enemies_ = 0;
};

}  // namespace sr::testing
