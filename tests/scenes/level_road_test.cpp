// The road of a level over the real scenes, played through their widgets: choose in the main
// menu's grid, the briefing's play control, the first campaign level's start, its goal, the
// clear screen and on to the next level; and a death, the game-over screen and the ways back.
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "core/game_layers.h"
#include "core/game_manager.h"
#include "level/level_group.h"
#include "level/level_manager.h"
#include "level/local_ads.h"
#include "level/objective_targets.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/ammo.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/test_engine.h"

namespace sr::testing {
namespace {

// Stands in for the objective arrow: keeps what the level start hands it.
class RoadArrow final : public ObjectiveTargets {
 public:
  // Registers itself as the ObjectiveTargets instance, which is how the level start comes to hand
  // it the targets. They are kept in the order of arrival, and the test compares that order.
  void Awake() override { SetInstance(this); }
  void TargetAdd(Ref<Transform> target) override { targets.push_back(target); }
  std::vector<Ref<Transform>> targets;
};
SR_COMPONENT(RoadArrow, ObjectiveTargets) {}

// Counts the "Damage" it is sent.
class BlastProbe final : public Component {
 public:
  void OnDamage(int amount) { taken += amount; }
  int taken = 0;
};
// Binds the message name to the handler; the blast reaches the probe through this name and not
// through a direct call.
SR_COMPONENT(BlastProbe, Component) { type.Message("Damage", &BlastProbe::OnDamage); }

// No scene is loaded here: a test calls OpenMenu first and then moves on with the click helpers.
// script is declared before test, so it is destroyed after the engine that reads from it.
class LevelRoad : public ::testing::Test {
 protected:
  LevelRoad() {
    // The input system comes first because the UI system is handed a pointer to its input.
    auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
    inputs.input().AddSource(script);
    test->AddSystem<ui::UiSystem>(test.engine(), &inputs.input());
    test->AddSystem<PhysicsSystem>();
  }

  // These accessors look the instance up on each call. The tests change scenes several times, and
  // a pointer kept from an earlier scene could refer to an object that is gone.
  GameManager& gm() { return *GameManager::Instance(); }
  LevelManager& level() { return *LevelManager::Instance(); }
  fps::PlayerEventHub& player() { return *fps::PlayerEventHub::Local(); }
  // The tests need the LocalAds implementation, since its list of requests is what Requests
  // counts.
  LocalAds& ads() { return *dynamic_cast<LocalAds*>(AdRequests::Instance()); }
  std::string Scene() { return test->scenes().activeSceneName(); }
  // The ASSERT leaves just this helper, not the calling test, which goes on after a failed click.
  // The trace adds the widget's path to the failure message.
  void Click(const std::string& path) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(ui::ClickWidget(test.engine(), path).clicked);
  }
  // Tests the condition before each step, so it returns 0 if it already holds. Running out returns
  // limit, which is why callers check for a result below it; a condition met on the very last
  // frame counts as too late.
  int StepUntil(const std::function<bool()>& done, int limit = 600) {
    int frames = 0;
    for (; !done() && frames < limit; ++frames) test.Step();
    return frames;
  }
  // Compares the whole text of a log line, so a longer line that merely contains the words is not
  // counted.
  int Lines(const std::string& line) {
    int n = 0;
    for (const log::Line& l : test.logs().Lines()) n += l.text == line ? 1 : 0;
    return n;
  }
  int Requests(const std::string& request) {
    return static_cast<int>(std::count(ads().requests().begin(), ads().requests().end(), request));
  }

  void OpenMenu() {
    ASSERT_TRUE(test.LoadScene("MainMenu"));
    // The arrow is made in the menu but needed in Level1. Without DontDestroyOnLoad the scene
    // changes in between would remove it before the level start could hand over its targets.
    GameObject& arrow = test->CreateObject("Arrow");
    arrow.AddComponent<RoadArrow>();
    test->DontDestroyOnLoad(arrow);
    test.Step(2);
    gm().tutFinished = true;  // a returning player (after the menu's load): no tutorial pauses Harbor
  }
  // From the briefing: the play control, the loading bar, then the level's first frame.
  void PlayFromBriefing() {
    ASSERT_EQ(Scene(), "WeaponSelect");
    Click("Briefing/Card/Play");
    EXPECT_TRUE(test.Find("Briefing/Loading")) << "the loading bar shows";
    EXPECT_LT(StepUntil([&] { return Scene() == "Level1"; }), 10);
    test.Step();
  }
  void ChooseAndPlay(const std::string& button) {
    Click("Menu/Panels/Campaign/Grid/" + button);
    // Two frames for the change to the briefing, because PlayFromBriefing asserts straight away
    // that WeaponSelect is the active scene.
    test.Step(2);
    PlayFromBriefing();
  }
  void Die() {
    // Far above the player's health of about 100, so a single hit is certain to kill.
    player().GetComponent<fps::DamageHandler>()->Damage(10000.0f);
    ASSERT_TRUE(player().Dead.Active());
  }

  input::ScriptedInputSource script;
  TestEngine test;
};

TEST_F(LevelRoad, ChooseInTheGridPlayReachTheGoalAndGoOnToTheNextLevel) {
  OpenMenu();
  Click("Menu/Panels/Campaign/Grid/Level1");
  EXPECT_EQ(gm().currentLevel->levelname, "Harbor");
  test.Step(2);
  ASSERT_EQ(Scene(), "WeaponSelect");
  EXPECT_EQ(test.Find("Briefing/Card/LevelName")->GetComponent<ui::Text>()->text, "Harbor");
  gm().killCount = 5;  // left over from before: the level start resets it
  PlayFromBriefing();

  // The level start.
  EXPECT_EQ(level().currentLevelGroup()->gameObject().name(), "Harbor");
  EXPECT_FALSE(test.Find("Groups/Warehouse")) << "the other groups are off";
  const glm::vec3 spawn = test.Find("Groups/Harbor/PlayerSpawn")->transform().position();
  EXPECT_NEAR(glm::distance(player().Position.Get(), spawn), 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(player().MaxHealth.Get(), 100.0f) << "the first campaign level adds nothing";
  EXPECT_FLOAT_EQ(player().Health.Get(), 100.0f);
  EXPECT_EQ(Lines("Analytics event: Harbor__Started"), 1);
  auto* arrow = dynamic_cast<RoadArrow*>(ObjectiveTargets::Instance());
  const std::vector<Ref<Transform>>& targets = level().currentLevelGroup()->targets;
  ASSERT_EQ(arrow->targets.size(), targets.size());
  ASSERT_FALSE(targets.empty());
  // Compares the pointers themselves, index by index: the arrow must hold the very same transforms
  // in the same order, not just as many.
  for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(arrow->targets[i].get(), targets[i].get()) << i;
  EXPECT_EQ(gm().killCount, 0);
  EXPECT_EQ(level().score + level().headshots + level().enemyKilled, 0);
  auto* inventory = player().GetComponent<fps::PlayerInventory>();
  EXPECT_EQ(inventory->BankCount("RifleRound"), 30);
  EXPECT_EQ(inventory->UnitCount("RifleRound"), 500);
  EXPECT_EQ(inventory->BankCount("PistolRound"), 12);
  EXPECT_EQ(inventory->UnitCount("PistolRound"), 500);

  // Walk into the goal at the end of the level, from a few steps before it.
  const glm::vec3 goal = test.Find("Groups/Harbor/Goal")->transform().position();
  // Yaw 0 faces +z, so starting at a smaller z puts the goal straight ahead. Covering 5.5 units
  // within 180 frames (3 s) asks for no more than about 1.8 units a second.
  player().Position.Set({goal.x, 0.02f, goal.z - 5.5f});
  player().Rotation.Set({0, 0});
  test.Step(3);
  script.Next().SetAxis("Vertical", 1);
  EXPECT_LT(StepUntil([&] { return Lines("Cleared") > 0; }, 180), 180);
  script.Next().ClearAxis("Vertical");
  // Releasing the axis does not step the engine, so this is still the time of the frame that
  // logged the clear.
  const float clearedAt = test->time().time;

  // The clear: input off, the HUD fading for 20 frames, then the results, recorded and saved.
  EXPECT_FALSE(player().InputAllowed.Get());
  EXPECT_TRUE(gm().freezeInput);
  // Checked in the clear's own frame: the next level must be open before the fade has ended and
  // the results are shown.
  EXPECT_EQ(gm().GetLevel("Warehouse")->status, Status::Unlocked);
  const ui::CanvasGroup* hud = test.Find("LevelRig/HUD")->GetComponent<ui::CanvasGroup>();
  const int fade = StepUntil([&] { return test.Find("LevelClear") != nullptr; });
  EXPECT_EQ(fade, 20) << "the fade's first step is taken in the frame of the clear";
  EXPECT_EQ(hud->alpha(), 0.0f);
  EXPECT_EQ(test.Find("LevelClear/Panel/Title")->GetComponent<ui::Text>()->text, "Level 1 Cleared");
  // No shot is fired in this run, so the accuracy has zero shots to divide by and must still come
  // out as a two-digit zero.
  EXPECT_EQ(test.Find("LevelClear/Panel/Stats/Accuracy/Value")->GetComponent<ui::Text>()->text, "00 %");
  EXPECT_EQ(gm().GetLevel("Harbor")->status, Status::Cleared);
  EXPECT_GT(gm().GetLevel("Harbor")->levelReward->time, 0.0f);
  EXPECT_TRUE(std::filesystem::exists(test.persistentDir() / "Stormreach.save"));

  // The interstitial, 1.5 s of game time after the clear.
  StepUntil([&] { return Requests("interstitial") > 0; });
  // The request can come up to one frame after the delay has run out, hence a tolerance of 1/60 s
  // plus rounding. The 1.5 s count from the clear, not from the results: of about 90 frames, the
  // fade has already used 20.
  EXPECT_NEAR(test->time().time - clearedAt, 1.5f, 1.0f / 60.0f + 1e-3f);

  // On to the next level, through the briefing.
  Click("LevelClear/Panel/Buttons/Next");
  // The click itself moves the current level on; the briefing loaded afterwards reads its name and
  // title from there.
  EXPECT_EQ(gm().currentLevel->levelname, "Warehouse");
  StepUntil([&] { return Scene() == "WeaponSelect"; });
  test.Step();
  EXPECT_EQ(test.Find("Briefing/Card/LevelName")->GetComponent<ui::Text>()->text, "Warehouse");
  EXPECT_EQ(test.Find("Briefing/Card/LevelTitle")->GetComponent<ui::Text>()->text, "Level 2");
  PlayFromBriefing();
  EXPECT_EQ(level().currentLevelGroup()->gameObject().name(), "Warehouse");
  EXPECT_NEAR(glm::distance(player().Position.Get(), test.Find("Groups/Warehouse/PlayerSpawn")->transform().position()),
              0.0f, 0.05f);
  // One more than the 100 of the first campaign level, so the bonus begins with the second.
  EXPECT_FLOAT_EQ(player().MaxHealth.Get(), 101.0f);
  EXPECT_TRUE(player().InputAllowed.Get());
}

TEST_F(LevelRoad, DeathGameOverAndEachWayBack) {
  OpenMenu();
  ChooseAndPlay("Level1");

  // Restart: the level again.
  Die();
  // The two runs bracket the delay: no screen 2.9 s after the death, but there by 3.1 s.
  test.RunFor(2.9f);
  EXPECT_FALSE(test.Find("GameOver"));
  test.RunFor(0.2f);
  ASSERT_TRUE(test.Find("GameOver"));
  EXPECT_TRUE(fps::GlobalPause::IsPaused());
  EXPECT_EQ(Requests("interstitial"), 1);
  Click("GameOver/Panel/Buttons/Restart");
  // No step lies between the click and this check, so the button itself must lift the pause and
  // not leave it to the reloaded scene.
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
  test.Step(2);
  EXPECT_EQ(Scene(), "Level1");
  EXPECT_FALSE(player().Dead.Active());
  EXPECT_EQ(level().currentLevelGroup()->gameObject().name(), "Harbor");

  // The main menu.
  Die();
  test.RunFor(3.1f);
  Click("GameOver/Panel/Buttons/Menu");
  test.Step(2);
  EXPECT_EQ(Scene(), "MainMenu");

  // The revive: back where the player fell, and the blast.
  ChooseAndPlay("Level1");
  // Two units away from the spawn point, so that a revive at the place of death can be told from a
  // respawn: the check below allows 0.05.
  player().Position.Set(test.Find("Groups/Harbor/PlayerSpawn")->transform().position() + glm::vec3(0, 0, 2));
  // Lets the player settle first, so fell is a resting position that can be compared after the
  // revive.
  test.Step(5);
  const glm::vec3 fell = player().Position.Get();
  GameObject& enemy = test->CreateObject("Enemy");
  enemy.set_layer(game::layer::kEnemy);
  enemy.transform().set_position(fell + glm::vec3(3, 1, 0));
  enemy.AddComponent<BoxCollider>();
  auto* probe = enemy.AddComponent<BlastProbe>();
  test.Step();
  Die();
  test.RunFor(3.1f);
  Click("GameOver/Panel/Buttons/Revive");
  EXPECT_EQ(Requests("revive"), 1);
  test.Step();
  EXPECT_FALSE(player().Dead.Active());
  EXPECT_NEAR(glm::distance(player().Position.Get(), fell), 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(player().Health.Get(), player().MaxHealth.Get());
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
  // taken is a running sum, so an enemy hit twice by one blast would show double the amount and
  // fail.
  EXPECT_EQ(probe->taken, LevelManager::kBlastDamage);
  EXPECT_FALSE(test.Find("GameOver"));
}

// The same road with a game pad alone: every screen starts on a widget the pad can press.
class PadRoad : public LevelRoad {
 protected:
  // Three frames in all: one with the button down and two after its release, so pressing the same
  // button again counts as a new press.
  void Press(input::PadButton button) {
    script.Next().PadButtonDown(kPad, button);
    test.Step();
    script.Next().PadButtonUp(kPad, button);
    test.Step(2);
  }
  ui::UiSystem& ui() { return *test->GetSystem<ui::UiSystem>(); }
  std::string Selected() {
    const ui::Selectable* s = ui().selected();
    return s ? s->gameObject().name() : "";
  }
  // Every interactable selectable under `root`, by name.
  std::set<std::string> WidgetsUnder(GameObject& root) {
    std::set<std::string> names;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (const ui::Selectable* s : o.GetComponents<ui::Selectable>()) {
        if (s->IsInteractable()) names.insert(o.name());
      }
      for (int i = 0; i < o.transform().childCount(); ++i) walk(o.transform().GetChild(i).gameObject());
    };
    walk(root);
    return names;
  }
  // The widgets the selection reaches from the current one by pad moves, in any order.
  std::set<std::string> Reachable() {
    std::set<ui::Selectable*> seen{ui().selected()};
    std::vector<ui::Selectable*> open{ui().selected()};
    while (!open.empty()) {
      ui::Selectable* from = open.back();
      open.pop_back();
      for (auto d : {ui::MoveDirection::Up, ui::MoveDirection::Down, ui::MoveDirection::Left, ui::MoveDirection::Right}) {
        // Move changes the selection, so it is put back before each direction; otherwise Down
        // would be tried from wherever Up had led.
        ui().SetSelected(from);
        ui().Move(d);
        // insert reports true just for a widget not yet seen. Each one is therefore expanded once,
        // and the loop ends even though moves lead back and forth.
        if (seen.insert(ui().selected()).second) open.push_back(ui().selected());
      }
    }
    std::set<std::string> names;
    for (const ui::Selectable* s : seen) names.insert(s->gameObject().name());
    return names;
  }
  static constexpr int kPad = 3;
};

TEST_F(PadRoad, TheMenuTheBriefingThePauseMenuAndBothEndScreens) {
  OpenMenu();
  script.Next().PadAdded(kPad, "Pad");
  test.Step(2);
  EXPECT_EQ(Selected(), "Level1") << "the first mission of the grid";
  Press(input::PadButton::DpadUp);
  EXPECT_EQ(Selected(), "Campaign") << "the tab above it";
  Press(input::PadButton::DpadDown);
  EXPECT_EQ(Selected(), "Level1");
  Press(input::PadButton::A);
  EXPECT_EQ(gm().currentLevel->levelname, "Harbor");
  StepUntil([&] { return Scene() == "WeaponSelect"; });
  test.Step(2);
  EXPECT_EQ(Selected(), "Play");
  Press(input::PadButton::A);
  EXPECT_LT(StepUntil([&] { return Scene() == "Level1"; }), 10);
  test.Step(5);
  EXPECT_EQ(Selected(), "") << "nothing is selected in play: A jumps";

  // Start pauses on Resume; every widget of the menu is in reach and none of the HUD's.
  Press(input::PadButton::Start);
  ASSERT_TRUE(fps::GlobalPause::IsPaused());
  EXPECT_EQ(Selected(), "ResumeButton");
  GameObject& menu = *test.Find("LevelRig/HUD/PauseMenu");
  // Equality works both ways: a menu widget the pad cannot get to fails, and so does a name
  // reached that is not in the menu.
  EXPECT_EQ(Reachable(), WidgetsUnder(menu));
  // Reachable has left the selection on some other widget, so the move to the right needs its
  // starting point restored.
  ui().SetSelected(menu.transform().Find("ResumeButton")->gameObject().GetComponent<ui::Selectable>());
  Press(input::PadButton::DpadRight);
  EXPECT_EQ(Selected(), "QuitButton") << "beside Resume, above the options";
  Press(input::PadButton::B);
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
  EXPECT_EQ(Selected(), "");
  Press(input::PadButton::Start);
  Press(input::PadButton::A);  // Resume
  EXPECT_FALSE(fps::GlobalPause::IsPaused());

  // The game-over screen starts on Restart.
  Die();
  // Just past the 3 s between the death and the game-over screen.
  test.RunFor(3.2f);
  ASSERT_TRUE(test.Find("GameOver"));
  test.Step();
  EXPECT_EQ(Selected(), "Restart");
  Press(input::PadButton::A);
  test.Step(2);
  EXPECT_FALSE(player().Dead.Active());

  // The clear screen starts on Next Level.
  const glm::vec3 goal = test.Find("Groups/Harbor/Goal")->transform().position();
  player().Position.Set({goal.x, 0.02f, goal.z - 1.5f});
  player().Rotation.Set({0, 0});
  test.Step(3);
  script.Next().SetAxis("Vertical", 1);
  // The 300 frames have to cover the short walk into the goal and the 20 frames of fade before the
  // clear screen appears.
  StepUntil([&] { return test.Find("LevelClear") != nullptr; }, 300);
  script.Next().ClearAxis("Vertical");
  test.Step(2);
  EXPECT_EQ(Selected(), "Next");
  Press(input::PadButton::A);
  EXPECT_EQ(gm().currentLevel->levelname, "Warehouse");
}

}  // namespace
}  // namespace sr::testing
