#pragma once
// A headless engine with input, UI and physics, a game manager that survives scene loads (the
// "Boot" scene), and a small level scene ("Yard") with three level groups: Harbor and
// Warehouse placed at their spawn points, RangeOne at one of three spawn points. Fakes of the
// sound manager and the objective arrow record what the level flow asks of them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/sound_cues.h"
#include "level/level_manager.h"
#include "level/local_ads.h"
#include "level/objective_targets.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/scripted_input_source.h"
#include "support/test_engine.h"

namespace sr::testing {

class FakeSound final : public SoundCues {
 public:
  void Awake() override { SetInstance(this); }
  void PlayTentionMusic() override { calls.push_back("tension"); }
  void StopFadeMusic(bool switchToMenu) override { calls.push_back(switchToMenu ? "fade to menu" : "fade"); }
  void PlaySFX(std::shared_ptr<const AudioClip>) override { calls.push_back("sfx"); }
  void StartMenuMusic() override { calls.push_back("menu music"); }
  void PlayLevelClear() override { calls.push_back("level clear"); }
  void PlayDeathSound() override { calls.push_back("death"); }
  std::vector<std::string> calls;
};

class FakeArrow final : public ObjectiveTargets {
 public:
  void Awake() override { SetInstance(this); }
  void TargetAdd(Ref<Transform> target) override { targets.push_back(target); }
  std::vector<Ref<Transform>> targets;
};

// The level scene of these tests; `extra` is YAML for more root objects.
std::string YardScene(const std::string& extra = "");

class LevelTest : public ::testing::Test {
 protected:
  LevelTest();
  ~LevelTest() override;

  // Boots (the game manager and the fake sound manager survive from here on), makes `level`
  // current and loads the yard; the level starts on the next frame.
  void StartLevel(const std::string& level, bool withAds = false);
  // Adds the stand-in ad manager (it survives scene loads).
  LocalAds& AddAds();

  GameManager& gm() { return *GameManager::Instance(); }
  LevelManager& level() { return *LevelManager::Instance(); }
  fps::PlayerEventHub& player() { return *fps::PlayerEventHub::Local(); }
  // An object of the active scene by its path from a root, switched on or not.
  GameObject* Find(const std::string& path) { return test->activeScene().FindPath(path); }
  bool Active(const std::string& path) {
    GameObject* object = Find(path);
    return object && object->activeInHierarchy();
  }
  // Info lines that contain `fragment`, and those that are exactly `line`.
  int Count(const std::string& fragment) { return test.logs().Count(log::Level::Info, fragment); }
  int Lines(const std::string& line) {
    int n = 0;
    for (const log::Line& l : test.logs().Lines()) n += l.text == line ? 1 : 0;
    return n;
  }
  // Steps frames until `done` holds, at most `limit`; answers the frames run.
  int StepUntil(const std::function<bool()>& done, int limit = 600);

  input::ScriptedInputSource script;
  TestEngine test;
  FakeSound* sound = nullptr;
};

}  // namespace sr::testing
