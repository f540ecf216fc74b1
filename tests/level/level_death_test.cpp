// A death: the reports, the game-over screen three seconds of game time later, and the ways
// back: restart, the main menu, and the revive where the player fell, with its blast.
#include "core/game_layers.h"
#include "level/end_game_ui_script.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "level_fixture.h"
#include "platform/fps/ammo.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/weapon_handler.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/button.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/text.h"

namespace sr::testing {
namespace {

// Two boxes that count the "Damage" they are sent: one close to the place of death, one just
// outside the blast; a third close by on the layer of dead enemies, which the level's blast
// leaves alone.
class DamageProbe final : public Component {
 public:
  // Adds up instead of keeping the last amount, so a total equal to one blast's damage also proves
  // that the box was hit once.
  void OnDamage(int amount) { taken += amount; }
  int taken = 0;
};
// Registration lets the scene data name the type and lets a "Damage" message reach OnDamage.
SR_COMPONENT(DamageProbe, Component) { type.Message("Damage", &DamageProbe::OnDamage); }

// The player dies at about (-8, 0, -10) and the blast reaches 5 units each way. Near is 2 away in
// x. Far is 6.5 away in z, out of reach. Wall is 2 away in x and 3 in z, well inside, so its layer
// alone spares it.
const char* kProbes = R"(  - {name: Near, layer: Enemy, position: [-6, 1, -10], components: [{type: BoxCollider}, {type: DamageProbe}]}
  - {name: Far, layer: Enemy, position: [-10, 1, -3.5], components: [{type: BoxCollider}, {type: DamageProbe}]}
  - {name: Wall, layer: 20, position: [-10, 1, -13], components: [{type: BoxCollider}, {type: DamageProbe}]}
)";

class LevelDeath : public LevelTest {
 protected:
  // Goes through the damage handler rather than setting Dead, so that the framework's own death
  // steps run as in play. The return type must stay void for ASSERT_TRUE to compile.
  void Die() {
    player().GetComponent<fps::DamageHandler>()->Damage(1000.0f);
    ASSERT_TRUE(player().Dead.Active());
  }
  bool GameOverShown() { return test.Find("GameOver") != nullptr; }
  int Taken(const std::string& probe) { return Find(probe)->GetComponent<DamageProbe>()->taken; }
};

TEST_F(LevelDeath, TheGameOverScreenComesThreeSecondsOfGameTimeAfterTheDeath) {
  StartLevel("Harbor");
  Die();
  EXPECT_EQ(Count("Analytics event: Harbor_Deaths"), 1);
  EXPECT_EQ(Lines("Analytics event: Deaths"), 1);
  test.RunFor(2.9f);
  EXPECT_FALSE(GameOverShown());
  // The pause has to come with the screen and not with the death, as the three seconds are counted
  // in game time.
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
  test.RunFor(0.2f);
  ASSERT_TRUE(GameOverShown());
  EXPECT_TRUE(fps::GlobalPause::IsPaused());
  EXPECT_EQ(test.Find("GameOver/Panel/Title")->GetComponent<ui::Text>()->text, "Level 1");
  // No ad manager in this game: the warning, and the rest goes on.
  EXPECT_TRUE(test.logs().Contains(log::Level::Warning, "no ad object present"));
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"fade", "menu music", "death"}));
  EXPECT_FALSE(test.Find("GameOver/Panel/Buttons/Revive")->GetComponent<ui::Button>()->interactable)
      << "no revive ad to watch";
}

TEST_F(LevelDeath, TheDeathIsReportedOnceWhateverTheFrameworkDoesAtDeath) {
  StartLevel("Harbor");
  Die();
  EXPECT_FALSE(player().GetComponent<fps::PlayerInventory>()->enabled()) << "the framework's own death steps still run";
  EXPECT_EQ(player().GetComponent<fps::WeaponHandler>()->CurrentIndex(), -1);
  // Runs past the moment the screen appears, so a second report or a second screen would be there
  // to count.
  test.RunFor(3.1f);
  EXPECT_EQ(Lines("Analytics event: Deaths"), 1);
  EXPECT_EQ(test->FindObjectsOfType<EndGameUIScript>().size(), 1u);
}

TEST_F(LevelDeath, RestartAndMainMenuLiftThePauseAndLeave) {
  for (const auto& [control, scene] : std::vector<std::pair<std::string, std::string>>{{"Restart", "Yard"}, {"Menu", "MainMenu"}}) {
    SCOPED_TRACE(control);
    if (!GameManager::Instance()) {
      ASSERT_TRUE(test.LoadScene("Boot"));
    }
    gm().currentLevel = gm().GetLevel("Harbor");
    ASSERT_TRUE(test.LoadScene("Yard"));
    test.Step();
    // Restart loads the same scene name again, so a changed manager is what proves the level is
    // new.
    const LevelManager* before = &level();
    Die();
    test.RunFor(3.1f);
    ASSERT_TRUE(ui::ClickWidget(test.engine(), "GameOver/Panel/Buttons/" + control).clicked);
    // The pause is global and would outlast the scene, so it must be lifted by the click, before
    // the next scene is in.
    EXPECT_FALSE(fps::GlobalPause::IsPaused());
    test.Step();
    EXPECT_EQ(test->scenes().activeSceneName(), scene);
    if (scene == "Yard") {
      EXPECT_NE(LevelManager::Instance(), before) << "a fresh level";
    }
  }
}

TEST_F(LevelDeath, TheReviveAdBringsThePlayerBackWhereTheyFellWithABlast) {
  // The scene data must be replaced before StartLevel, which loads it.
  test.AddData("scenes/Yard.yaml", YardScene(kProbes));
  StartLevel("Harbor", true);
  player().Position.Set({-8, 0.02f, -10});
  player().Rotation.Set({-20, 45});
  test.Step(5);
  // Taken after five frames and not from the values set above, since the player may settle a
  // little in them.
  const glm::vec3 fell = player().Position.Get();
  // Remembered before the death, which puts the weapon away and leaves the index at -1.
  const int weapon = player().GetComponent<fps::WeaponHandler>()->CurrentIndex();
  Die();
  // About 12.8 units from where the player fell, so the revive can pass the distance check below
  // only by using the place kept at the death.
  player().Position.Set({0, 0.02f, 0});  // the body may be moved after the death
  test.RunFor(3.1f);
  ASSERT_TRUE(test.Find("GameOver/Panel/Buttons/Revive")->GetComponent<ui::Button>()->interactable);
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "GameOver/Panel/Buttons/Revive").clicked);
  EXPECT_FALSE(test.Find("GameOver")) << "hidden while the ad shows";
  test.Step();

  EXPECT_FALSE(player().Dead.Active());
  EXPECT_NEAR(glm::distance(player().Position.Get(), fell), 0.0f, 0.05f);
  EXPECT_NEAR(level().deathPos.x, fell.x, 1e-3f);
  EXPECT_FLOAT_EQ(player().Health.Get(), player().MaxHealth.Get());
  EXPECT_TRUE(player().InputAllowed.Get());
  EXPECT_TRUE(player().GetComponent<fps::PlayerInventory>()->enabled());
  EXPECT_EQ(player().GetComponent<fps::WeaponHandler>()->CurrentIndex(), weapon) << "the weapon comes back up";
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
  // Equality and not merely more than zero: the blast strikes each box once.
  EXPECT_EQ(Taken("Near"), LevelManager::kBlastDamage);
  EXPECT_EQ(Taken("Far"), 0) << "outside the 10 x 10 x 10 box";
  EXPECT_EQ(Taken("Wall"), 0) << "not on the blast's layers";
  EXPECT_FALSE(level().revive) << "consumed";
}

TEST_F(LevelDeath, AReviveAdThatDoesNotPayBringsTheScreenBack) {
  StartLevel("Harbor", true);
  // The ad can still be shown but gives no reward. The cast needs the ad manager that StartLevel's
  // second argument brings in.
  dynamic_cast<LocalAds*>(AdRequests::Instance())->rewardsPayOut = false;
  Die();
  test.RunFor(3.1f);
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "GameOver/Panel/Buttons/Revive").clicked);
  test.Step();
  EXPECT_TRUE(test.Find("GameOver")) << "the player keeps the choice";
  // Without a reward nothing of the revive may have begun: the player stays dead and the game
  // paused behind the screen.
  EXPECT_TRUE(player().Dead.Active());
  EXPECT_TRUE(fps::GlobalPause::IsPaused());
}

TEST_F(LevelDeath, TheScreensOwnReviveBlastsOnTheScreensLayers) {
  test.AddData("scenes/Yard.yaml", YardScene(kProbes));
  StartLevel("Harbor");
  player().Position.Set({-8, 0.02f, -10});
  test.Step(5);
  Die();
  test.RunFor(3.1f);
  auto* screen = test.Find("GameOver")->GetComponent<EndGameUIScript>();
  // Turns the layers round: the blast now takes Wall and passes over Near, the reverse of the
  // level's own, which shows that the screen's mask is the one in use.
  screen->mask = LayerMask::Of({game::layer::kDeadEnemy});
  // Called directly, as the revive control cannot be clicked in a game without an ad manager.
  screen->Respawn();
  test.Step();
  EXPECT_FALSE(player().Dead.Active());
  EXPECT_EQ(Taken("Near"), 0);
  EXPECT_EQ(Taken("Wall"), LevelManager::kBlastDamage);
  EXPECT_FALSE(test.Find("GameOver"));
}

}  // namespace
}  // namespace sr::testing
