// The end of a level: the clear sequence, the clear screen's figures and record, the ways on,
// the money reward, and what the `cleared` flag stops.
#include <filesystem>

#include "level/level_clear_ui_script.h"
#include "level/level_selection.h"
#include "level_fixture.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/weapon_handler.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/text.h"

namespace sr::testing {
namespace {

// The tests share one order: start the level, set its figures, call ClearLevel, then step until
// the clear screen is up. The figures must be set before that, because the record is written when
// the screen appears.
class LevelClear : public LevelTest {
 protected:
  std::string Label(const std::string& path) {
    GameObject* object = test.Find("LevelClear/Panel/" + path);
    return object && object->GetComponent<ui::Text>() ? object->GetComponent<ui::Text>()->text : "<none>";
  }
  float HudAlpha() { return Find("LevelRig/HUD")->GetComponent<ui::CanvasGroup>()->alpha(); }
  // The screen may not exist yet as well as be inactive; both count as not shown, so this can be
  // polled from the frame of the clear on.
  bool ClearScreenShown() { return level().LevelClearUi() && level().LevelClearUi()->activeInHierarchy(); }
  std::filesystem::path SaveFile() { return test.persistentDir() / "Stormreach.save"; }
};

TEST_F(LevelClear, TheSequenceStopsInputFadesTheHudOver20FramesThenShowsTheResults) {
  // The second argument brings in the ad manager, which the check of the reward control at the end
  // depends on.
  StartLevel("Harbor", true);
  level().score = 340;
  level().headshots = 1;
  level().enemyKilled = 3;
  int levelClears = 0;
  Subscription counting = GameManager::OnLevelClear.Subscribe([&] { ++levelClears; });

  // Read before the clear, since ClearLevel takes the first fade step itself and that step has to
  // be counted.
  float last = HudAlpha();
  level().ClearLevel(2);
  int fadeFrames = 0;  // the fade's first step is taken at once, in the frame of the clear
  if (HudAlpha() < last) ++fadeFrames;
  last = HudAlpha();
  EXPECT_FALSE(player().InputAllowed.Get());
  EXPECT_TRUE(gm().freezeInput);
  EXPECT_EQ(Lines("Cleared"), 1);
  EXPECT_EQ(Count("Analytics event: Harbor__Cleared"), 1);
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"menu music", "level clear"}));
  EXPECT_EQ(gm().GetLevel("Warehouse")->status, Status::Unlocked) << "the next level opens at once";
  EXPECT_EQ(player().GetComponent<fps::WeaponHandler>()->CurrentIndex(), -1) << "the weapon is put away";

  while (!ClearScreenShown() && fadeFrames < 60) {
    test.Step();
    // Twenty steps from 1 to 0 are 1 / 20 = 0.05 each. The 0.01 threshold leaves out frames in
    // which the alpha stands still.
    if (HudAlpha() < last - 0.01f) {
      EXPECT_NEAR(last - HudAlpha(), 0.05f, 1e-4f);
      ++fadeFrames;
    }
    last = HudAlpha();
    // Listeners of OnLevelClear may rely on the results being up, so the event must not come
    // during the fade.
    if (!ClearScreenShown()) {
      EXPECT_EQ(levelClears, 0);
    }
  }
  EXPECT_EQ(fadeFrames, 20);
  EXPECT_EQ(HudAlpha(), 0.0f);
  ASSERT_TRUE(ClearScreenShown());
  EXPECT_EQ(levelClears, 1);

  EXPECT_EQ(Label("Title"), "Level 1 Cleared");
  EXPECT_EQ(Label("Stats/Money/Value"), "$ 340");
  // One headshot in three kills: 1 / 3 = 0.333, shown as 33.
  EXPECT_EQ(Label("Stats/Accuracy/Value"), "33 %");
  EXPECT_EQ(Label("Stats/Headshots/Value"), "1");
  EXPECT_EQ(Label("Stats/Kills/Value"), "3");
  // The time depends on how many frames have run, so the length of the text is checked and not its
  // digits.
  EXPECT_EQ(Label("Stats/Time/Value").size(), 9u);

  const Level& harbor = *gm().GetLevel("Harbor");
  EXPECT_EQ(harbor.status, Status::Cleared);
  ASSERT_TRUE(harbor.levelReward);
  EXPECT_EQ(harbor.levelReward->score, 340);
  EXPECT_EQ(harbor.levelReward->killCount, 3);
  EXPECT_EQ(harbor.levelReward->headshots, 1);
  EXPECT_TRUE(std::filesystem::exists(SaveFile())) << "saved when the results came up";
  EXPECT_TRUE(Active("LevelClear/Panel/Reward")) << "the reward ad is loaded";
}

TEST_F(LevelClear, TheInterstitialIsAskedFor1point5SecondsOfGameTimeLater) {
  StartLevel("Harbor", true);
  auto* ads = dynamic_cast<LocalAds*>(AdRequests::Instance());
  ASSERT_TRUE(ads);
  // Game time at half speed (held there, as the slow-motion power holds it): 1.5 s of game
  // time take three seconds of real time.
  gm().slowMotion = true;
  test->time().timeScale = 0.5f;
  level().ClearLevel(0);
  // At half speed 2.9 real seconds are 1.45 of game time, just short of 1.5; the further 0.2 below
  // brings it to 1.55. A timer on real time would already have fired here.
  test.RunFor(2.9f);
  EXPECT_EQ(std::count(ads->requests().begin(), ads->requests().end(), "interstitial"), 0);
  test.RunFor(0.2f);
  EXPECT_EQ(std::count(ads->requests().begin(), ads->requests().end(), "interstitial"), 1);
}

TEST_F(LevelClear, TheShownTimeKeepsCountingUntilTheScreenComesUp) {
  StartLevel("Harbor");
  test.RunFor(1.0f);
  const float atClear = level().time;
  level().ClearLevel(0);
  StepUntil([&] { return ClearScreenShown(); });
  // Of the 20 fade steps the first falls in the call itself, which leaves 19 frames of 1/60 s,
  // about 0.317 s, for the clock to go on.
  EXPECT_GT(level().time, atClear + 0.3f);
  // The record takes the time as it stands when the screen comes up, not the time at the clear.
  EXPECT_FLOAT_EQ(gm().GetLevel("Harbor")->levelReward->time, level().time);
}

TEST_F(LevelClear, NoKillsShowsZeroAccuracyAndWithoutTheRewardAdItsControlGoes) {
  StartLevel("Harbor");  // no ad manager
  level().ClearLevel(0);
  StepUntil([&] { return ClearScreenShown(); });
  // With zero kills there is nothing to divide by, and the figure still has two digits.
  EXPECT_EQ(Label("Stats/Accuracy/Value"), "00 %");
  EXPECT_FALSE(Active("LevelClear/Panel/Reward"));
}

TEST_F(LevelClear, AReplayKeepsTheBestHeadshotsAndTakesTheRestEvenWhenWorse) {
  StartLevel("Harbor");
  auto& harbor = *gm().GetLevel("Harbor");
  harbor.status = Status::Cleared;
  // The old record is 0.2 s, 9 kills, 6 headshots and 500 money. The new run is worse in each: 4
  // kills replace 9 and 120 replaces 500, while 2 headshots leave the 6 standing.
  harbor.levelReward = std::make_shared<LevelReward>(LevelReward{0.2f, 9, 6, 500});
  level().headshots = 2;
  level().enemyKilled = 4;
  level().score = 120;
  test.RunFor(0.5f);
  level().ClearLevel(0);
  StepUntil([&] { return ClearScreenShown(); });
  EXPECT_EQ(harbor.levelReward->headshots, 6) << "the best of all clears";
  EXPECT_EQ(harbor.levelReward->killCount, 4);
  EXPECT_EQ(harbor.levelReward->score, 120);
  EXPECT_GT(harbor.levelReward->time, 0.5f) << "the new time, though slower";
  EXPECT_EQ(harbor.status, Status::Cleared);
}

TEST_F(LevelClear, ANextLevelAlreadyClearedGoesBackToUnlocked) {
  StartLevel("Harbor");
  gm().GetLevel("Warehouse")->status = Status::Cleared;
  level().ClearLevel(0);
  // Checked without a step: ClearLevel sets the next level's status itself, whatever it was
  // before.
  EXPECT_EQ(gm().GetLevel("Warehouse")->status, Status::Unlocked);
}

TEST_F(LevelClear, ASecondClearRepeatsTheSequenceButRecordsNothingMore) {
  StartLevel("Harbor");
  level().ClearLevel(0);
  StepUntil([&] { return ClearScreenShown(); });
  // Compared by identity below. Holding the pointer keeps the old record alive, so a new one could
  // not turn up at the same address.
  const auto record = gm().GetLevel("Harbor")->levelReward;
  level().ClearLevel(0);
  // Thirty frames outlast the 20-frame fade, so the second sequence has had time to reach its end.
  test.Step(30);
  EXPECT_EQ(Lines("Cleared"), 2);
  EXPECT_EQ(gm().GetLevel("Harbor")->levelReward, record) << "the screen, already up, recorded nothing";
}

// The last level of each list has no next level: the next control leads to the closing scene.
TEST_F(LevelClear, ClearingTheLastLevelOfEachListLeadsToTheEndScene) {
  for (const std::string last : {"Bunker", "RangeThree", "LastStand"}) {
    SCOPED_TRACE(last);
    // Otherwise the error logged for one list would satisfy the check for the next.
    test.logs().Clear();
    // A round may leave no GameManager behind; Boot is loaded to supply one, and a manager that is
    // still there is kept.
    if (!GameManager::Instance()) {
      ASSERT_TRUE(test.LoadScene("Boot"));
    }
    // Set before the scene loads, so that Yard is played as this level.
    gm().currentLevel = gm().GetLevel(last);
    ASSERT_TRUE(gm().currentLevel);
    ASSERT_TRUE(test.LoadScene("Yard"));
    test.Step();
    level().ClearLevel(0);
    EXPECT_TRUE(test.logs().Contains(log::Level::Error, "Next level is null"));
    StepUntil([&] { return ClearScreenShown(); });
    ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelClear/Panel/Buttons/Next").clicked);
    StepUntil([&] { return test->scenes().activeSceneName() == "EndScene"; });
    EXPECT_EQ(test->scenes().activeSceneName(), "EndScene");
    EXPECT_EQ(gm().currentLevel->levelname, last) << "no next level to make current";
  }
}

TEST_F(LevelClear, TheNextControlMakesTheNextLevelCurrentAndOpensTheWeaponShop) {
  StartLevel("Harbor");
  level().ClearLevel(0);
  StepUntil([&] { return ClearScreenShown(); });
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelClear/Panel/Buttons/Next").clicked);
  // The current level changes with the click, before any scene is loaded, so the shop opens with
  // the next level already chosen.
  EXPECT_EQ(gm().currentLevel->levelname, "Warehouse");
  EXPECT_TRUE(Active("LevelRig/Loading")) << "behind the level's loading screen";
  EXPECT_FALSE(Active("LevelRig/HUD"));
  StepUntil([&] { return test->scenes().activeSceneName() == "WeaponSelect"; });
  EXPECT_EQ(test->scenes().activeSceneName(), "WeaponSelect");
}

TEST_F(LevelClear, ReplayAndMainMenuControls) {
  StartLevel("Harbor");
  level().ClearLevel(0);
  StepUntil([&] { return ClearScreenShown(); });
  // Replay loads the scene of the same name, so the name cannot tell when the reload is done; a
  // different manager can.
  const LevelManager* before = &level();
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelClear/Panel/Buttons/Replay").clicked);
  // There may be no manager between the two scenes, hence the null check before the comparison.
  StepUntil([&] { return LevelManager::Instance() && LevelManager::Instance() != before; });
  test.Step();
  EXPECT_EQ(test->scenes().activeSceneName(), "Yard");
  EXPECT_EQ(gm().currentLevel->levelname, "Harbor");
  EXPECT_NEAR(player().Position.Get().x, -10.0f, 0.05f) << "the level starts again";

  level().ClearLevel(0);
  StepUntil([&] { return ClearScreenShown(); });
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelClear/Panel/Buttons/Menu").clicked);
  const int frames = StepUntil([&] { return test->scenes().activeSceneName() == "MainMenu"; }, 200);
  // 0.9 s at 60 frames a second is 54 frames; the limit of 200 leaves room for the load.
  EXPECT_GE(frames, 54) << "the main menu waits 0.9 s behind the loading screen";
}

TEST_F(LevelClear, ThePaidRewardPaysTheLevelsMoneyAgainSavesAndMovesOn) {
  StartLevel("Harbor", true);
  gm().score = 1000;
  level().score = 340;
  int refreshes = 0;
  Subscription counting = GameManager::UpdateScoreUI.Subscribe([&] { ++refreshes; });
  level().ClearLevel(0);
  StepUntil([&] { return ClearScreenShown(); });
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelClear/Panel/Reward").clicked);
  // The level pays out in its frame update when it finds the reward flag set, so one frame has to
  // pass: 1000 + 340 = 1340.
  test.Step();
  EXPECT_EQ(gm().score, 1340);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(gm().currentLevel->levelname, "Warehouse");
  StepUntil([&] { return test->scenes().activeSceneName() == "WeaponSelect"; });
  EXPECT_EQ(test->scenes().activeSceneName(), "WeaponSelect");
}

// Once a level's final interaction has set `cleared`, the time stands and paid-out ads wait.
TEST_F(LevelClear, ClearedStopsTheTimeAndTheAdOutcomes) {
  struct Case {
    bool cleared;
    bool paid;  // a money reward and a revive paid out
  };
  // The first case shows the outcomes being handled, the second the same outcomes held back by
  // `cleared`, and the third that the time stands with nothing paid out.
  for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
    SCOPED_TRACE(::testing::Message() << "cleared " << c.cleared << ", paid " << c.paid);
    if (!GameManager::Instance()) {
      ASSERT_TRUE(test.LoadScene("Boot"));
    }
    gm().currentLevel = gm().GetLevel("Harbor");
    gm().score = 0;
    ASSERT_TRUE(test.LoadScene("Yard"));
    test.Step();
    level().cleared = c.cleared;
    level().score = 50;
    level().reward = level().revive = c.paid;
    const float before = level().time;
    test.Step();
    if (c.cleared) {
      test.Step(9);
      // Exact equality over ten frames: nothing at all may be added to the time.
      EXPECT_EQ(level().time, before);
      EXPECT_EQ(level().reward, c.paid) << "left for later";
      EXPECT_EQ(gm().score, 0);
    } else {
      EXPECT_NEAR(level().time, before + 1 / 60.0f, 1e-5f);
      EXPECT_FALSE(level().reward);
      EXPECT_FALSE(level().revive);
      EXPECT_EQ(gm().score, 50) << "the reward paid the level's money";
      // The payout also starts the move to the shop. Waiting for it to finish keeps that load from
      // running into the next case.
      StepUntil([&] { return test->scenes().activeSceneName() == "WeaponSelect"; });
    }
  }
}

}  // namespace
}  // namespace sr::testing
