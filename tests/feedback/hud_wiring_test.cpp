// The combat feedback as every level scene gets it from the level rig: headshots show the
// banner and count, kills the counter, floating score and radio line.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "feedback/score_feedback.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/text.h"
#include "support/test_engine.h"

namespace sr::testing {
namespace {

// Both objects come from templates named in the scene data, so the labels can only change through
// the rig's own wiring. Two frames run first to let the scene's objects start.
TEST(HudWiring, TheLevelRigShowsHeadshotsKillsAndScores) {
  TestEngine test;
  test->AddSystem<AudioSystem>();
  test.AddData("build.yaml", "scenes: [Rig]\n");
  test.AddData("scenes/Rig.yaml", "objects:\n  - template: GameManager\n  - template: LevelRig\n");
  ASSERT_TRUE(test.LoadScene("Rig"));
  test.Step(2);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  // Gives "(hidden)" for an object that is missing or inactive, counting its parents too; one that
  // is active must carry a ui::Text.
  auto text = [&](const char* path) {
    GameObject* object = test.Find(path);
    return object && object->activeInHierarchy() ? object->GetComponent<ui::Text>()->text : std::string("(hidden)");
  };
  EXPECT_EQ(text("LevelRig/HUD/HeadshotBanner/Label"), "(hidden)");
  gm->HeadshotTaken(10);
  test.Step(1);
  EXPECT_EQ(text("LevelRig/HUD/HeadshotBanner/Label"), "HEADSHOT!");
  EXPECT_EQ(text("LevelRig/HUD/Score/Headshots"), std::to_string(gm->headshots));
  EXPECT_EQ(text("LevelRig/HUD/Subtitle"), "RADIO: Headshot! Nice shot.");
  // Stands in for a kill in play: the kill count is read in the next frame, the money is announced
  // by the event. The expected figures come from the manager, so the starting amounts do not
  // matter.
  gm->killCount += 1;
  gm->AddScore(20);
  GameManager::UpdateScoreUI.Raise();
  test.Step(1);
  EXPECT_EQ(text("LevelRig/HUD/Score/Money"), std::to_string(gm->score));
  EXPECT_EQ(text("LevelRig/HUD/Kills"), "Kill : " + std::to_string(gm->gvars->killcount));
  EXPECT_EQ(text("LevelRig/HUD/FloatingScores/S1"), "20");
  // No step follows, so the line has to show its text within the call.
  gm->ShowMessage("Reach the warehouse", 2);
  EXPECT_EQ(text("LevelRig/HUD/Message"), "Reach the warehouse");
}

}  // namespace
}  // namespace sr::testing
