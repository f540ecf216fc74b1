#pragma once
// A headless engine with one GameManager on a root object, its assets loaded from the shipped
// data/assets, and fakes of the parts of the game GameManager calls, each recording its calls.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/enemy_agent.h"
#include "core/enemy_health.h"
#include "core/game_manager.h"
#include "core/interaction_prompt.h"
#include "core/level_tally.h"
#include "core/message_line.h"
#include "core/quality_choice.h"
#include "core/sound_cues.h"
#include "support/test_engine.h"

namespace sr::testing {

class FakeSound final : public SoundCues {
 public:
  void PlayTentionMusic() override { calls.push_back("tension"); }
  void StopFadeMusic(bool switchToMenu) override { calls.push_back(switchToMenu ? "fade to menu" : "fade"); }
  void PlaySFX(std::shared_ptr<const AudioClip> clip) override {
    calls.push_back("sfx");
    clips.push_back(std::move(clip));
  }
  std::vector<std::string> calls;
  std::vector<std::shared_ptr<const AudioClip>> clips;
};

class FakeTally final : public LevelTally {};

class FakeEnemy final : public EnemyAgent {};

class FakeHealth final : public EnemyHealth {};

class FakeMessage final : public MessageLine {
 public:
  void Message(const std::string& text, float seconds) override {
    shown.push_back(text);
    lastSeconds = seconds;
  }
  std::vector<std::string> shown;
  float lastSeconds = 0;
};

class FakePrompt final : public InteractionPrompt {
 public:
  void TurnOnInteract(const std::string& text, const std::string& icon) override { calls.push_back("on " + text + " " + icon); }
  void TurnOffInteract() override { calls.push_back("off"); }
  std::vector<std::string> calls;
};

class FakeQuality final : public QualityChoice {
 public:
  int SelectedQuality() const override { return selected; }
  int selected = 0;
};

class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest();
  ~GameManagerTest() override;

  // A root object "Enemy<n>" with an enemy controller, and a health component when `withHealth`.
  FakeEnemy* AddEnemyObject(bool withHealth = false, bool dead = false);
  std::string SavePath() const { return (test.persistentDir() / "Stormreach.save").string(); }

  TestEngine test;
  GameManager* gm = nullptr;
  int enemiesMade_ = 0;
};

}  // namespace sr::testing
