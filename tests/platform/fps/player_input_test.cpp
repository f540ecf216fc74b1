/*
 * Drives PlayerInput with scripted keys, clicks and axes and checks what reaches the player's
 * event hub: activities, move and look. A test queues events on the script, runs frames with Step
 * and then reads the hub, so scripted input shows no effect before the next Step. Pauses, cursor
 * capture, smoothing and recoil are checked in the same way. Two tests without the fixture cover
 * delayed calls on the game and real clocks, and the choice of spawn points.
 */
#include "platform/fps/global_pause.h"
#include "platform/fps/player_input.h"
#include "platform/input/input_system.h"
#include "platform/fps/player_spawn_point.h"
#include "platform/fps/timer.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/input/scripted_input_source.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace sr::fps {

// The game's kind of change: one step of the pass replaced.
class AlwaysRunInput : public PlayerInput {
 protected:
  // The base step is not called, so this pass never looks at the Run button and its release stops
  // nothing.
  void InputRun() override { hub()->Run.TryStart(); }
};
SR_COMPONENT(AlwaysRunInput, PlayerInput) {}

namespace {

using sr::testing::SourceDir;
using sr::testing::TestEngine;

class Inputs : public ::testing::Test {
 protected:
  // Binding input uses test, so test must stay declared before it. The script is declared before
  // test and is therefore destroyed after the engine that reads from it.
  Inputs() : input(test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map).input()) {
    input.AddSource(script);
    player = &test->CreateObject("Player");
    hub = player->AddComponent<PlayerEventHub>();
  }
  template <class T = PlayerInput>
  T* AddInput() {
    // With one smoothing step the smooth look is just the current frame's scaled value, which lets
    // a test check it after a single Step.
    T* added = player->AddComponent<T>([](T& p) { p.mouseLookSmoothSteps = 1; });
    // One frame passes with no events, so what a test scripts next meets a component that is
    // already running.
    test.Step();
    return added;
  }
  input::ScriptedInputSource script;
  TestEngine test;
  input::Input& input;
  GameObject* player = nullptr;
  PlayerEventHub* hub = nullptr;
};

TEST_F(Inputs, ButtonsDriveActivitiesAndAxesTheMoveAndLook) {
  AddInput();
  script.Next().ButtonDown("Fire1").ButtonDown("Run").SetAxis("Vertical", 1).SetAxis("Horizontal", 1).SetAxis(
      "Mouse X", 0.5f);
  test.Step();
  EXPECT_TRUE(hub->Attack.Active());
  EXPECT_TRUE(hub->Run.Active());
  // Both axes at 1 make a vector about 1.41 long; the hub must hold it shortened to 1.
  const glm::vec2 move = hub->InputMoveVector.Get();
  EXPECT_NEAR(glm::length(move), 1.0f, 1e-5f) << "diagonals are not faster";
  EXPECT_NEAR(hub->InputSmoothLook.Get().x, 2.5f, 1e-4f) << "0.5 × sensitivity 5";
  // The raw look is the axis value before sensitivity, so 0.5 stays 0.5.
  EXPECT_NEAR(hub->InputRawLook.Get().x, 0.5f, 1e-4f);

  script.Next().ButtonUp("Fire1").ButtonUp("Run").PressButton("Reload");
  test.Step();
  EXPECT_FALSE(hub->Attack.Active());
  EXPECT_FALSE(hub->Run.Active());

  int toggles = 0;
  hub->ToggleThirdPerson.Listen(this, [&] { ++toggles; });
  int switches = 0;
  hub->SwitchWeapon.AddStartCallback(this, [&] {
    ++switches;
    // Ending the activity in its own start callback keeps a running switch from hiding a second
    // start in the later frames.
    hub->SwitchWeapon.Stop();
  });
  script.Next().PressButton("Toggle3rdPerson").PressButton("NextWeapon");
  // The press belongs to the first of these frames; the other two would reveal a repeat.
  test.Step(3);
  EXPECT_EQ(toggles, 1) << "a press acts once";
  EXPECT_EQ(switches, 1);
}

TEST_F(Inputs, NothingIsReadWhilePausedOrForbidden) {
  AddInput();
  // Scripted once and never released. The button and the axis stay held through all the steps
  // below, which is why the last one starts the attack without a new press.
  script.Next().ButtonDown("Fire1").SetAxis("Vertical", 1);
  hub->InputAllowed.Set(false);
  test.Step();
  EXPECT_FALSE(hub->Attack.Active());
  EXPECT_EQ(hub->InputMoveVector.Get(), glm::vec2(0.0f));
  // Each block is lifted before the next is set, so each step tests one cause alone.
  hub->InputAllowed.Set(true);
  hub->Pause.Set(true);
  test.Step();
  EXPECT_FALSE(hub->Attack.Active());
  hub->Pause.Set(false);
  GlobalPause::SetPaused(true);
  test.Step();
  EXPECT_FALSE(hub->Attack.Active());
  GlobalPause::SetPaused(false);
  test.Step();
  EXPECT_TRUE(hub->Attack.Active());
  EXPECT_EQ(hub->InputMoveVector.Get(), glm::vec2(0.0f, 1.0f));
}

// A press and release that both fall between two frames (a quick tap, a fast click) still acts.
TEST_F(Inputs, ATapInsideOneFrameCountsForEveryPressAction) {
  AddInput();
  struct Case {
    const char* name;
    input::InputEvent down, up;
    Activity& activity;
  };
  using input::Key;
  using input::KeyEvent;
  const Case cases[] = {
      {"jump", KeyEvent{Key::Space, true}, KeyEvent{Key::Space, false}, hub->Jump},
      {"fire", input::MouseButtonEvent{0, true}, input::MouseButtonEvent{0, false}, hub->Attack},
      {"interact", KeyEvent{Key::E, true}, KeyEvent{Key::E, false}, hub->Interact},
      {"reload", KeyEvent{Key::R, true}, KeyEvent{Key::R, false}, hub->Reload},
      {"weapon switch", KeyEvent{Key::Alpha2, true}, KeyEvent{Key::Alpha2, false}, hub->SwitchWeapon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int starts = 0;
    c.activity.AddStartCallback(this, [&] { ++starts; });
    // Both events go into one frame, at the end of which the button is up again. Input that looked
    // only at the held state would miss the tap.
    script.Next().Event(c.down).Event(c.up);
    test.Step();
    EXPECT_EQ(starts, 1);
    test.Step(3);
    EXPECT_EQ(starts, 1) << "once per press";
    c.activity.Stop();
    // The callback refers to this iteration's starts, so it has to be removed before that variable
    // goes out of scope.
    c.activity.RemoveOwner(this);
  }
}

// A click on a pause menu's Resume button resumes the game in the frame it lands in; it must
// not also fire. A button held through the pause acts at once.
TEST_F(Inputs, TheClickThatEndsAPauseIsNotAShot) {
  AddInput();
  int shots = 0;
  hub->Attack.AddStartCallback(this, [&] { ++shots; });
  GlobalPause::SetPaused(true);
  test.Step();
  // The click is only queued here. The Step below delivers it, in the first frame that runs
  // unpaused.
  script.Next().Event(input::MouseButtonEvent{0, true}).Event(input::MouseButtonEvent{0, false});
  GlobalPause::SetPaused(false);  // as the menu's button does during the frame
  // Three frames, so that a shot which merely came late would be counted too.
  test.Step(3);
  EXPECT_EQ(shots, 0);
  script.Next().Event(input::MouseButtonEvent{0, true}).Event(input::MouseButtonEvent{0, false});
  test.Step();
  EXPECT_EQ(shots, 1) << "the next click fires";
  hub->Attack.Stop();
}

// The pad's A pressed Resume and is still down: it does not jump until it is let go.
TEST_F(Inputs, AButtonHeldThroughTheResumeActsOnlyOnceLetGo) {
  AddInput();
  int jumps = 0;
  hub->Jump.AddStartCallback(this, [&] { ++jumps; });
  GlobalPause::SetPaused(true);
  // The press lands in a paused frame, and no release is scripted until the jump count has been
  // checked.
  script.Next().PadAdded(1, "Pad").PadButtonDown(1, input::PadButton::A);
  test.Step();
  GlobalPause::SetPaused(false);
  test.Step(5);
  EXPECT_EQ(jumps, 0);
  script.Next().PadButtonUp(1, input::PadButton::A);
  test.Step(2);
  script.Next().PadButtonDown(1, input::PadButton::A);
  test.Step();
  EXPECT_EQ(jumps, 1) << "the next press jumps";
  hub->Jump.Stop();
}

// The player's input takes the cursor while the player plays and gives it back otherwise.
TEST_F(Inputs, TheCursorIsCapturedOnlyWhilePlaying) {
  PlayerInput* in = AddInput();
  EXPECT_TRUE(input.CursorLocked());
  EXPECT_FALSE(input.CursorVisible());

  struct Case {
    const char* name;
    // True puts the obstacle in place and false takes it away; gameplay input therefore gets the
    // opposite of on.
    std::function<void(bool)> set;
  };
  const Case cases[] = {
      {"global pause", [](bool on) { GlobalPause::SetPaused(on); }},
      {"the player's pause", [&](bool on) { hub->Pause.Set(on); }},
      {"gameplay input off", [&](bool on) { hub->InputAllowed.Set(!on); }},
      {"touch mode", [&](bool on) { input.SetTouchMode(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(true);
    test.Step();
    EXPECT_FALSE(input.CursorLocked());
    EXPECT_TRUE(input.CursorVisible());
    c.set(false);
    test.Step();
    EXPECT_TRUE(input.CursorLocked());
    EXPECT_FALSE(input.CursorVisible());
  }

  // A menu scene has no player input: the cursor is free there.
  in->set_enabled(false);
  // No Step comes in between: switching the component off frees the cursor at once, while the
  // cases above are checked after a frame.
  EXPECT_FALSE(input.CursorLocked());
  EXPECT_TRUE(input.CursorVisible());
}

// The look is averaged over two equally weighted frames. Mouse Y goes from 0 to 1, so the first
// frame gives (1 + 0) / 2 = 0.5 and the second (1 + 1) / 2 = 1, both negated by the inversion.
TEST_F(Inputs, SmoothingInversionAndRecoil) {
  auto* in = player->AddComponent<PlayerInput>([](PlayerInput& p) {
    p.mouseLookSmoothSteps = 2;
    p.mouseLookSmoothWeight = 1.0f;
    p.mouseLookSensitivity = {1, 1};
    p.mouseLookInvert = true;
  });
  test.Step();
  script.Next().SetAxis("Mouse Y", 1.0f);
  test.Step();
  EXPECT_NEAR(hub->InputSmoothLook.Get().y, -0.5f, 1e-5f) << "half of two frames, inverted";
  test.Step();
  EXPECT_NEAR(hub->InputSmoothLook.Get().y, -1.0f, 1e-5f);
  EXPECT_EQ(in->GetMouseLook(), hub->InputSmoothLook.Get()) << "once per frame";

  script.Next().ClearAxis("Mouse Y");
  // Two still frames are enough to empty the two-step window, so what the look shows afterwards is
  // recoil alone.
  test.Step(3);
  hub->RecoilKick.Send(0.0f, 2.0f);
  EXPECT_FLOAT_EQ(in->PendingRecoil().y, 2.0f);
  // The kick of 2 waits as pending recoil until a frame takes it: 2 × 1/5 = 0.4. It stays
  // positive, as the inversion applies to the mouse and not to recoil.
  test.Step();
  EXPECT_NEAR(hub->InputSmoothLook.Get().y, 0.4f, 1e-5f) << "the kick fades by four fifths a frame";
}

TEST_F(Inputs, TheGameCanReplaceAStepOfThePass) {
  AddInput<AlwaysRunInput>();
  // Nothing is scripted, so Run can only have been started by the replaced step.
  test.Step();
  EXPECT_TRUE(hub->Run.Active());
}

TEST(TimersTest, GameAndRealClocksRepeatsOwnersAndCancel) {
  TestEngine test;
  Timers& timers = Timers::Of(test.engine());
  EXPECT_EQ(&Timers::Of(test.engine()), &timers);
  std::vector<std::string> calls;
  auto* owner = test->CreateObject("Owner").AddComponent<PlayerSpawnPoint>();
  timers.In(0.5f, [&] { calls.push_back("game"); });
  timers.In(0.5f, [&] { calls.push_back("real"); }, {}, Timers::Clock::Real);
  // Three runs, the first after 0.1 s and the others 0.1 s apart, on the game clock.
  timers.In(0.1f, [&] { calls.push_back("tick"); }, {}, Timers::Clock::Game, 3, 0.1f);
  timers.In(0.2f, [&] { calls.push_back("owned"); }, Ref<Component>(owner));
  TimerHandle cancelled = timers.In(0.2f, [&] { calls.push_back("cancelled"); });
  cancelled.Cancel();
  EXPECT_FALSE(cancelled.Active());
  // The owner is inactive when its timer falls due, so "owned" must never appear among the calls.
  owner->gameObject().SetActive(false);
  test->time().timeScale = 0.5f;
  test.RunFor(0.6f);  // 0.3 s of game time
  // At half speed the ticks due at 0.1, 0.2 and 0.3 s of game time come at 0.2, 0.4 and 0.6 s of
  // real time, and the real-clock call at 0.5 s falls between the last two.
  EXPECT_EQ(calls, (std::vector<std::string>{"tick", "tick", "real", "tick"}));
  // This brings real time to 1.1 s and game time to 0.55 s, past the 0.5 s of the "game" call.
  test.RunFor(0.5f);
  EXPECT_EQ(calls.back(), "game");
  // The timer of the inactive owner is not kept waiting for it to come back.
  EXPECT_EQ(timers.PendingCount(), 0);
}

TEST(SpawnPoints, ListedPickedAndPlaced) {
  TestEngine test;
  // A fixed seed makes the picks and placements the same in each run.
  Random random(3);
  EXPECT_EQ(PlayerSpawnPoint::Pick(test.engine(), random), nullptr);
  GameObject& a = test->CreateObject("A");
  a.transform().set_position({1, 0, 2});
  a.transform().set_eulerAngles({10, 270, 0});
  auto* pointA = a.AddComponent<PlayerSpawnPoint>();
  GameObject& b = test->CreateObject("B");
  b.AddComponent<PlayerSpawnPoint>([](PlayerSpawnPoint& p) { p.radius = 2; });
  GameObject& off = test->CreateObject("Off");
  off.AddComponent<PlayerSpawnPoint>();
  off.SetActive(false);
  ASSERT_EQ(PlayerSpawnPoint::All(test.engine()).size(), 2u);
  // A point whose radius was not set places exactly on its own position.
  EXPECT_EQ(pointA->Placement(random), glm::vec3(1, 0, 2));
  EXPECT_NEAR(pointA->Look().x, 10.0f, 1e-3f);
  EXPECT_NEAR(pointA->Look().y, 270.0f, 1e-3f);
  // B was never moved from the origin, so the length of the result is its distance from the point.
  // The spread is level: y stays 0.
  const glm::vec3 spread = b.GetComponent<PlayerSpawnPoint>()->Placement(random);
  EXPECT_LE(glm::length(spread), 2.0f);
  EXPECT_EQ(spread.y, 0.0f);
  std::set<PlayerSpawnPoint*> picked;
  // With even odds, 40 picks that all miss one of the two points are practically impossible.
  for (int i = 0; i < 40; ++i) picked.insert(PlayerSpawnPoint::Pick(test.engine(), random));
  EXPECT_EQ(picked.size(), 2u);
}

}  // namespace
}  // namespace sr::fps
