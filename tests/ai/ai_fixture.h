#pragma once
// A headless engine with a GameManager, fakes of the music and the level's tally recording what
// reaches them, a local player (an event hub with health) and enemies built from a small test
// template: a chest with head, arms and legs as hurt boxes on kinematic bodies, and a hand with
// an attack box.

#include "ai/attack_box.h"
#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "core/game_manager.h"
#include "core/level_tally.h"
#include "core/sound_cues.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/player_event_hub.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sr::testing {

class RecordingSound final : public SoundCues {
 public:
  void PlayTentionMusic() override { calls.push_back("tension"); }
  void StopFadeMusic(bool switchToMenu) override { calls.push_back(switchToMenu ? "fade to menu" : "fade"); }
  void PlaySFX(std::shared_ptr<const AudioClip>) override {}
  std::vector<std::string> calls;
};

class RecordingTally final : public LevelTally {};

// Every captured log line, for failure messages.
std::string LogText(const log::Capture& logs);

struct TestEnemy {
  GameObject* root = nullptr;
  NPCController* npc = nullptr;
  HealthScript* health = nullptr;
  Animator* anim = nullptr;
  AttackBoxManager* boxes = nullptr;
  std::map<BodyPart, HurtBox*> parts;
};

class AiTest : public ::testing::Test {
 protected:
  explicit AiTest(bool withPhysics = true);
  ~AiTest() override;

  // An enemy from the test template at `at`, facing +z; `fields` is YAML for its NPCController.
  TestEnemy MakeEnemy(glm::vec3 at, const std::string& controllerFields = "");
  // A hit on a hurt box of the enemy, as the player's weapons send it.
  void Hit(const TestEnemy& enemy, BodyPart part, float amount);

  TestEngine test;
  GameManager* gm = nullptr;
  RecordingSound* sound = nullptr;
  RecordingTally* tally = nullptr;
  GameObject* player = nullptr;
  fps::PlayerEventHub* hub = nullptr;
  fps::DamageHandler* playerHealth = nullptr;
  int made_ = 0;
};

}  // namespace sr::testing
