// The shooting range played with scripted input: the real scene and player template from data/.
#include "core/enemy_agent.h"
#include "core/game_layers.h"
#include "core/game_manager.h"
#include "core/interaction_prompt.h"
#include "core/message_line.h"
#include "demo/range_target.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/first_person_controller.h"
#include "platform/fps/framework_hooks.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/interactable.h"
#include "platform/fps/interaction_system.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/shooter.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/fps/pause_overlay.h"
#include "platform/fps/player_input.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/ui_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr::fps {
namespace {

using sr::testing::SourceDir;
using sr::testing::TestEngine;

// The HUD as the game manager reaches it, recording what arrives.
class RecordedPrompt final : public InteractionPrompt {
 public:
  // Both calls write to one list, so the order of showing and hiding is kept and the last entry
  // tells the present state.
  void TurnOnInteract(const std::string& text, const std::string&) override { calls.push_back("on " + text); }
  void TurnOffInteract() override { calls.push_back("off"); }
  std::vector<std::string> calls;
};
class RecordedMessages final : public MessageLine {
 public:
  void Message(const std::string& text, float seconds) override { shown.emplace_back(text, seconds); }
  std::vector<std::pair<std::string, float>> shown;
};
// Adds nothing to EnemyAgent; it exists so that a test can put something on the game manager's
// list of enemies.
class RecordedEnemy final : public EnemyAgent {};
SR_COMPONENT(RecordedPrompt, InteractionPrompt) {}
SR_COMPONENT(RecordedEnemy, EnemyAgent) {}
SR_COMPONENT(RecordedMessages, MessageLine) {}

// The pointers below belong to the scene loaded in the constructor. A test that loads another
// scene has to look its objects up again, as the pause test does at its end.
class RangeScene : public ::testing::Test {
 protected:
  RangeScene() {
    auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
    inputs.input().AddSource(script);
    test->AddSystem<ui::UiSystem>(test.engine(), &inputs.input());
    test->AddSystem<PhysicsSystem>();
    EXPECT_TRUE(test.LoadScene("Range"));
    GameObject* player = test->FindWithTag("Player");
    EXPECT_TRUE(player);
    hub = player->GetComponent<PlayerEventHub>();
    controller = player->GetComponent<FirstPersonController>();
    shooter = player->GetComponent<Shooter>();
    camera = player->GetComponentInChildren<PlayerCamera>();
    test.Step(40);  // settle on the ground; the pistol comes up
  }
  // The hub's position is the point the player stands on, so its y can be compared directly with a
  // floor or the top of a box.
  glm::vec3 Foot() const { return hub->Position.Get(); }
  // Where things stand is read from the loaded scene, so moving a crate in the data moves the
  // test's marks with it.
  Bounds Box(const std::string& path) {
    GameObject* object = test.Find(path);
    EXPECT_TRUE(object && object->GetComponent<Collider>()) << path;
    return object && object->GetComponent<Collider>() ? object->GetComponent<Collider>()->bounds() : Bounds{};
  }
  glm::vec3 Position(const std::string& path) {
    GameObject* object = test.Find(path);
    EXPECT_TRUE(object) << path;
    return object ? object->transform().position() : glm::vec3(0.0f);
  }
  float Floor() { return Box("Ground").max().y; }
  glm::vec3 Spawn() { return Position("SpawnPoint"); }
  // Puts the player at `foot` looking at (pitch, yaw).
  void Place(glm::vec3 foot, glm::vec2 look) {
    hub->Position.Set(foot);
    hub->Rotation.Set(look);
    test.Step(10);
  }
  // Walks wherever the view is heading, with an optional button held as well. The 10 frames after
  // the release let the player come to a stop, so positions read afterwards are steady.
  void Walk(int frames, const std::string& button = "") {
    script.Next().SetAxis("Vertical", 1);
    if (!button.empty()) script.Next().ButtonDown(button);
    test.Step(frames);
    script.Next().ClearAxis("Vertical");
    if (!button.empty()) script.Next().ButtonUp(button);
    test.Step(10);
  }

  input::ScriptedInputSource script;
  TestEngine test;
  PlayerEventHub* hub = nullptr;
  FirstPersonController* controller = nullptr;
  Shooter* shooter = nullptr;
  PlayerCamera* camera = nullptr;
};

TEST_F(RangeScene, ThePlayersRaysSkipTheLayersTheGameNames) {
  const auto* interaction = hub->GetComponent<InteractionSystem>();
  ASSERT_NE(interaction, nullptr);
  // The masks are compared whole, so a layer too many fails as well as one too few.
  EXPECT_EQ(interaction->rayMask,
            LayerMask::AllBut({game::layer::kIgnoreRaycast, layers::kWater, game::layer::kTrigger, 29, 30}));
  // The two masks part here: the interaction ray can meet the enemy attack layer, while shots pass
  // through it.
  EXPECT_TRUE(interaction->rayMask.Contains(game::layer::kEnemyAttack));
  EXPECT_EQ(shooter->hitMask, LayerMask::AllBut({game::layer::kIgnoreRaycast, game::layer::kEnemyAttack}));
}

TEST_F(RangeScene, WalkToAPointAtWalkingSpeed) {
  ASSERT_TRUE(hub && controller && shooter && camera);
  EXPECT_TRUE(controller->Grounded());
  const glm::vec3 goal = Spawn() + glm::vec3(-6, 0, -6);
  const glm::vec3 start = Foot();
  const glm::vec3 to = goal - start;
  // The height is dropped so that just the heading is taken. For to = (-6, 0, -6) the yaw is 225
  // degrees, halfway between -z and -x.
  Place(start, {0, math::EulerAngles(math::LookRotation({to.x, 0, to.z})).y});
  int frames = 0;
  script.Next().SetAxis("Vertical", 1);
  // The walk is not steered on the way: over 8.5 units a heading about 1 degree off would already
  // miss the 0.15 circle and run into the limit of 600 frames.
  while (glm::length(glm::vec2(Foot().x - goal.x, Foot().z - goal.z)) > 0.15f && frames < 600) {
    test.Step();
    ++frames;
  }
  script.Next().ClearAxis("Vertical");
  EXPECT_LT(frames, 600) << "got there";
  const float seconds = frames / 60.0f;
  // The average includes getting up to speed and leaves out the last 0.15 units, hence the
  // tolerance of 0.5.
  EXPECT_NEAR(glm::length(glm::vec2(to.x, to.z)) / seconds, controller->walkSpeed, 0.5f) << "at about walking speed";
  EXPECT_NEAR(Foot().y, Floor(), 0.05f);
}

TEST_F(RangeScene, JumpOntoTheStepThatIsTooHighToWalkUp) {
  const Bounds step = Box("Step");
  // Checks the scene data first: if the step were no higher than the step offset, walking up it
  // would be correct and the test would prove nothing.
  ASSERT_GT(step.max().y - Floor(), controller->GetComponent<CharacterController>()->stepOffset());
  Place({step.center.x, Floor(), step.min().z - 1.15f}, {0, 0});
  Walk(60);
  EXPECT_NEAR(Foot().y, Floor(), 0.05f) << "the step is above the step offset";
  // Foot is on the body's centre line, so the body's own width must keep it well short of the face
  // of the step.
  EXPECT_LT(Foot().z, step.min().z - 0.3f);
  // Forward is held through the jump to carry the player over the edge, then released so that the
  // last 30 frames are for landing and coming to rest.
  script.Next().SetAxis("Vertical", 1).PressButton("Jump");
  test.Step(40);
  script.Next().ClearAxis("Vertical");
  test.Step(30);
  EXPECT_NEAR(Foot().y, step.max().y, 0.05f) << "standing on the step";
  EXPECT_TRUE(controller->Grounded());
}

TEST_F(RangeScene, CrouchUnderTheBarAndStandOnlyWhenClear) {
  const Bounds bar = Box("CrouchBar/Bar");
  Place({bar.center.x, Floor(), bar.min().z - 2.25f}, {0, 0});
  Walk(90);
  EXPECT_LT(Foot().z, bar.min().z - 0.3f) << "the bar stops a standing player";
  script.Next().ButtonDown("Crouch");
  test.Step(5);
  EXPECT_TRUE(hub->Crouch.Active());
  EXPECT_NEAR(controller->Height(), controller->crouchHeight, 1e-3f);
  hub->Rotation.Set({0, 0});
  script.Next().SetAxis("Vertical", 1);
  test.Step(50);  // about 1.8 units at crouching speed: under the bar
  // Crouch is let go while under the bar, so what keeps the player down afterwards is the missing
  // headroom alone.
  script.Next().ClearAxis("Vertical").ButtonUp("Crouch");
  test.Step(5);
  // The foot point may lie up to 0.35 outside the bar while part of the body is still beneath it.
  // Both checks are fatal because the next one depends on being there.
  ASSERT_GT(Foot().z, bar.min().z - 0.35f);
  ASSERT_LT(Foot().z, bar.max().z + 0.35f);
  EXPECT_TRUE(hub->Crouch.Active()) << "no room to stand under the bar";
  // The button stays up during this walk, so the player has to stand up unasked as soon as there
  // is room.
  Walk(60);
  EXPECT_GT(Foot().z, bar.max().z + 0.45f);
  EXPECT_FALSE(hub->Crouch.Active()) << "stood up once clear";
  EXPECT_NEAR(controller->Height(), controller->standHeight, 1e-3f);
}

TEST_F(RangeScene, TurnByALookDelta) {
  Place(Foot(), {0, 0});
  script.Next().SetAxis("Mouse X", 1).SetAxis("Mouse Y", 0.5f);
  test.Step(30);
  script.Next().ClearAxis("Mouse X").ClearAxis("Mouse Y");
  // Smoothing still holds back part of the turn when the mouse stops; these frames let the rest of
  // it arrive before the angles are read.
  test.Step(10);
  // 30 frames × 1 × sensitivity 3 = 90° of yaw; 30 × 0.5 × 3 = 45° up (smoothing spreads, not loses).
  EXPECT_NEAR(hub->Rotation.Get().y, 90.0f, 0.5f);
  EXPECT_NEAR(camera->pitch(), -45.0f, 0.5f);
  EXPECT_NEAR(math::EulerAngles(hub->transform().rotation()).y, 90.0f, 0.5f) << "the body turns with the view";
}

TEST_F(RangeScene, FireAtATargetReloadAndRunOutOfHealth) {
  auto* target = test->Find("Targets/Target2")->GetComponent<demo::RangeTarget>();
  const glm::vec3 board = Position("Targets/Target2/Board");
  Place(Spawn(), {0, 0});
  // Read before the first shot: firing must leave the spares alone, and the reload is later
  // measured against this number.
  const int spares = hub->CurrentWeaponSpareAmmo.Get();
  for (int shot = 1; shot <= 2; ++shot) {
    // Aim at the board's middle each time: the last shot's recoil lifted the view.
    const glm::vec3 aim = board - camera->transform().position();
    hub->Rotation.Set({math::EulerAngles(math::LookRotation(aim)).x, 0});
    test.Step();
    script.Next().PressButton("Fire1");
    // 20 frames are a third of a second, longer than the pistol's 0.25 s between shots, so the
    // next press is not swallowed by the fire rate.
    test.Step(20);
    EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 12 - shot);
    EXPECT_EQ(target->hits(), shot);
    EXPECT_FLOAT_EQ(target->damageTaken(), 20.0f * shot);
  }
  EXPECT_TRUE(target->down());
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), spares);

  // Held fire for a second: four shots at the pistol's 0.25 s.
  script.Next().ButtonDown("Fire1");
  test.Step(60);
  script.Next().ButtonUp("Fire1");
  test.Step();
  // Two aimed shots left 10 of 12. Held fire shoots at 0, 0.25, 0.5 and 0.75 s, which takes four
  // more and leaves 6.
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 6);

  script.Next().PressButton("Reload");
  test.Step(90);
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 12);
  // The reload tops the magazine up rather than replacing it: 12 - 6 = 6 rounds leave the spares.
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), spares - 6);

  int deaths = 0;
  hub->Dead.AddStartCallback(this, [&] { ++deaths; });
  // Five hits make 150 damage. With a health of 100 the fourth one kills, and the fifth lands on a
  // dead player: it must neither start a second death nor push health below zero.
  for (int i = 0; i < 5; ++i) hub->gameObject().SendMessage("Damage", 30.0f);
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 0.0f);
  // Ending the Dead activity is what revives the player, and health must be full again at once,
  // with no step in between.
  EXPECT_TRUE(hub->Dead.TryStop());
  EXPECT_FLOAT_EQ(hub->Health.Get(), hub->MaxHealth.Get()) << "revived";
}

TEST_F(RangeScene, UseTheLightSwitch) {
  std::vector<std::string> shown;
  // Takes the place of the engine's prompt hook, so the text that would be shown lands in the
  // list.
  FrameworkHooks::Of(test.engine()).showPrompt = [&](Interactable& i) { shown.push_back(i.InteractText); };
  GameObject* lamps = test->Find("Lamps");
  ASSERT_TRUE(lamps && lamps->activeSelf());
  // Stand before the switch post and look at the switch.
  const glm::vec3 button = Position("Switch");
  Place({button.x, Floor(), button.z - 1.8f}, {0, 0});
  // Measured after Place, because the angle to the switch depends on where the camera ends up, at
  // eye height and not at the foot.
  const glm::vec3 aim = button - camera->transform().position();
  hub->Rotation.Set({math::EulerAngles(math::LookRotation(aim)).x, 0});
  test.Step(2);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "Range lights");
  script.Next().PressButton("Interact");
  test.Step(2);
  EXPECT_FALSE(lamps->activeSelf());
}

TEST_F(RangeScene, APushMovesThePlayerAndFades) {
  const glm::vec3 start = Spawn() + glm::vec3(0, 0, -6);
  Place(start, {0, 0});
  hub->gameObject().SendMessage("ForceImpact", glm::vec3(6, 0, 0));
  // The push takes effect within the message itself; no frame has run yet.
  EXPECT_FLOAT_EQ(controller->PushVelocity().x, 6.0f);
  test.Step(30);
  EXPECT_GT(Foot().x, start.x + 1.0f);
  // Fading at 4 per second leaves e^-2, about 0.14, of the push after half a second: roughly 0.8
  // of 6, below the limit of 1.2. By then the player has moved about 1.5 × (1 - 0.14) = 1.3 units,
  // which satisfies the check above.
  EXPECT_LT(controller->PushVelocity().x, 6.0f * 0.2f) << "fading at 4 per second";
  test.Step(90);
  // After 2 s plain fading would still leave about 0.002, so exact zero means that a small
  // remainder is cut off.
  EXPECT_EQ(controller->PushVelocity(), glm::vec3(0.0f));
  EXPECT_LT(Foot().x, start.x + 1.6f) << "6 / 4 units at most";
}

TEST_F(RangeScene, GlobalPauseStopsGameTimeAndTheController) {
  const glm::vec3 before = Foot();
  const float gameTime = test->time().time;
  GlobalPause::SetPaused(true);
  // Forward stays held across the whole test, so the pause is the one thing that keeps the player
  // still, and lifting it is enough to get moving.
  script.Next().SetAxis("Vertical", 1);
  test.Step(30);
  EXPECT_EQ(test->time().time, gameTime);
  EXPECT_EQ(Foot(), before);
  GlobalPause::SetPaused(false);
  test.Step(30);
  EXPECT_GT(glm::distance(Foot(), before), 1.0f);
}

// Escape pauses the range and frees the cursor for the pause screen; Escape again, or Resume,
// plays on with the cursor captured again; Quit leaves for the main menu.
TEST_F(RangeScene, EscapePausesUnderThePauseScreenAndResumes) {
  input::Input& in = *input::InputSystem::Of(test.engine());
  GameObject* hud = test.Find("HUD");
  ASSERT_TRUE(hud && hud->GetComponent<PauseOverlay>());
  // Taken from the overlay's own reference, since the menu is inactive at this point.
  GameObject* menu = hud->GetComponent<PauseOverlay>()->menu.get();
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_TRUE(in.CursorLocked()) << "playing: the mouse aims";

  for (const char* resume : {"escape", "the Resume button"}) {
    SCOPED_TRACE(resume);
    script.Next().Tap(input::Key::Escape);
    test.Step(2);
    EXPECT_TRUE(GlobalPause::IsPaused());
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(in.CursorLocked());
    EXPECT_TRUE(in.CursorVisible());
    // Sampled once the pause has taken hold. The same value serves twice: game time must equal it
    // during the pause and exceed it after the resume.
    const float paused = test->time().time;
    test.Step(30);
    EXPECT_EQ(test->time().time, paused) << "game time stands still";

    if (std::string(resume) == "escape") {
      script.Next().Tap(input::Key::Escape);
    } else {
      EXPECT_TRUE(ui::ClickWidget(test.engine(), "HUD/PauseMenu/ResumeButton").clicked);
    }
    test.Step(2);
    EXPECT_FALSE(GlobalPause::IsPaused());
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_TRUE(in.CursorLocked());
    test.Step(5);
    EXPECT_GT(test->time().time, paused);
  }

  // Somebody else's pause (a game-over screen) is not this screen's: Escape leaves it alone.
  GlobalPause::SetPaused(true);
  script.Next().Tap(input::Key::Escape);
  test.Step(2);
  EXPECT_TRUE(GlobalPause::IsPaused());
  EXPECT_FALSE(menu->activeSelf());
  // Lifted by hand, as the screen ignores Escape during a pause it did not start; the next press
  // has to open the menu again.
  GlobalPause::SetPaused(false);

  script.Next().Tap(input::Key::Escape);
  test.Step(2);
  EXPECT_TRUE(ui::ClickWidget(test.engine(), "HUD/PauseMenu/QuitButton").clicked);
  // The pause is global and not tied to the scene, so Quit must lift it itself or the main menu
  // would start with time stopped.
  EXPECT_FALSE(GlobalPause::IsPaused());
  test.Step();
  EXPECT_EQ(test->scenes().activeSceneName(), "MainMenu") << "Quit leaves for the main menu";
  EXPECT_FALSE(in.CursorLocked());

  // Without a main menu to go to, Quit ends the game.
  ASSERT_TRUE(test.LoadScene("Range"));
  // hud and menu date from the first load of the range and are gone, so the overlay is looked up
  // anew.
  PauseOverlay* overlay = test.Find("HUD")->GetComponent<PauseOverlay>();
  overlay->quitScene = "NoSuchScene";
  overlay->Quit();
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "NoSuchScene"));
  EXPECT_TRUE(test->application().quitRequested());
  // Takes the request back once it has been seen, so it does not linger in the engine.
  test->application().CancelQuit();
}

// The range with a game manager, as a level has one: the player framework's hooks reach it.
class RangeWithGameManager : public RangeScene {
 protected:
  // The base constructor has already loaded the range and let the player settle. The prompt and
  // the message line are made before the manager, whose two fields refer to them.
  RangeWithGameManager() {
    GameObject& hud = test->CreateObject("RecordedHud");
    prompt = hud.AddComponent<RecordedPrompt>();
    messages = hud.AddComponent<RecordedMessages>();
    manager = test->CreateObject("GameManager").AddComponent<GameManager>([&](GameManager& m) {
      m.inGameMenu = Ref<InteractionPrompt>(prompt);
      m.messageText = Ref<MessageLine>(messages);
    });
    test.Step();
  }
  // Stands a little before `object` and looks at its middle.
  void LookAt(const GameObject& object, glm::vec3 standOff) {
    const glm::vec3 target = object.transform().position();
    Place(glm::vec3(target.x, 0, target.z) + standOff, {0, 0});
    const glm::vec3 aim = target - camera->transform().position();
    const glm::vec3 angles = math::EulerAngles(math::LookRotation(aim));
    hub->Rotation.Set({angles.x, angles.y});
    test.Step(2);
  }

  GameManager* manager = nullptr;
  RecordedPrompt* prompt = nullptr;
  RecordedMessages* messages = nullptr;
};

TEST_F(RangeWithGameManager, ThePromptReachesTheGameManagerWhileTheViewRestsOnTheAmmunition) {
  ASSERT_EQ(GameManager::Instance(), manager);
  const GameObject* ammo = test->Find("AmmoBox");
  ASSERT_NE(ammo, nullptr);
  LookAt(*ammo, {0, 0, -1.6f});
  ASSERT_FALSE(prompt->calls.empty());
  EXPECT_EQ(prompt->calls.back(), "on Ammunition: walk in to take it");

  hub->Rotation.Set({-60, 180});  // up and away: nothing under the view
  test.Step(2);
  EXPECT_EQ(prompt->calls.back(), "off");
}

TEST_F(RangeWithGameManager, HudTextReachesTheMessageLineForTwoSeconds) {
  hub->HudText.Send("Range is hot");
  // No step follows the Send, so the text has to arrive within the call, together with its 2
  // seconds.
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0], (std::pair<std::string, float>("Range is hot", 2.0f)));
}

TEST_F(RangeWithGameManager, InCheatModeAHitLeavesHealthUnchanged) {
  const float full = hub->Health.Get();
  manager->cheatModeActivated = true;
  // Damage can come as a message to the object or as an event on the hub, and cheat mode has to
  // stop both. The same message after switching it off shows that the hit would have counted.
  hub->gameObject().SendMessage("Damage", 30.0f);
  hub->Damage.Send(30.0f);
  EXPECT_FLOAT_EQ(hub->Health.Get(), full);
  manager->cheatModeActivated = false;
  hub->gameObject().SendMessage("Damage", 30.0f);
  EXPECT_FLOAT_EQ(hub->Health.Get(), full - 30.0f);
}

TEST_F(RangeWithGameManager, InteractablesThatWaitForEnemiesAskTheGameManager) {
  Interactable* lights = test->Find("Switch")->GetComponent<Interactable>();
  ASSERT_NE(lights, nullptr);
  lights->checkForActiveEnemies = true;
  GameObject& enemy = test->CreateObject("Enemy");
  manager->enemies.emplace_back(enemy.AddComponent<RecordedEnemy>());
  EXPECT_TRUE(lights->EnemyAlived());
  LookAt(*test->Find("Switch"), {0, 0, -1.8f});
  // Looks through the whole record and not just the last call, so a prompt that flashed up briefly
  // and went off again is caught too.
  EXPECT_TRUE(std::find(prompt->calls.begin(), prompt->calls.end(), "on Range lights") == prompt->calls.end())
      << "no prompt while an enemy is in play";

  // The test does not touch the manager's list itself: the destroyed enemy has to drop out of it
  // during the next frame.
  test->Destroy(&enemy);
  test.Step();
  EXPECT_FALSE(lights->EnemyAlived()) << "the game manager dropped the destroyed enemy";
  EXPECT_TRUE(manager->enemies.empty());
  test.Step();
  // The player has not moved since LookAt, so the prompt must appear by itself once the last enemy
  // is gone.
  EXPECT_EQ(prompt->calls.back(), "on Range lights");
}

}  // namespace
}  // namespace sr::fps
