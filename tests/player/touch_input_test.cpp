/*
 * Tests touch play from finger to player: scripted touches feed on-screen controls and the drag
 * look, and the results are read from the controls, the look component, the input component and
 * the hub's activities and values. Each test queues frames with `script.Next()`, and `test.Step()`
 * then plays them, so several `Next()` calls before one `Step(n)` run as consecutive frames.
 * Options such as sensitivity and autofire sit on the shared game manager and are set before the
 * step that should see them. `TouchpadSimulation` also keeps static state, which the freeze checks
 * rely on.
 */
#include "platform/engine/random.h"
#include "platform/fps/global_pause.h"
#include "player/touchpad_simulation.h"
#include "player_fixture.h"

#include <functional>
#include <vector>

namespace sr::testing {
namespace {

using touch::ControlKind;
using player::TouchpadSimulation;

// ---- The controls themselves ----

TEST_F(PlayerTest, ControlsTakeTheFingerThatLandsOnThemUntilItLifts) {
  // Position is the centre and the last pair the full size, so the stick covers x and y from 100
  // to 300, the button x 1050 to 1150, and the pad x 800 to 1000.
  touch::TouchControl* stick = AddControl("Joystick0", ControlKind::Stick, {200, 200}, {200, 200});
  touch::TouchControl* fire = AddControl("Attack", ControlKind::Button, {1100, 200}, {100, 100});
  touch::TouchControl* pad = AddControl("Touchpad0", ControlKind::Touchpad, {900, 500}, {200, 200});
  test.Step();

  script.Next().TouchBegin(1, {250, 200}).TouchBegin(2, {1100, 210}).TouchBegin(3, {900, 500});
  test.Step();
  EXPECT_NEAR(stick->GetAxis("Horizontal"), 0.5f, 1e-5f) << "50 px right of centre on a 100 px half width";
  EXPECT_NEAR(stick->GetAxis("Vertical"), 0.0f, 1e-5f);
  EXPECT_TRUE(fire->GetButton());
  EXPECT_TRUE(fire->GetButtonDown());

  // The stick's finger leaves its rectangle and still steers it, clamped to the unit circle; the
  // pad reads motion (0.1 a pixel) only while its finger stays on it.
  script.Next().TouchMove(1, {200, 600}).TouchMove(3, {910, 520});
  // The stick finger is now 400 px above the centre, 4 half heights, which clamps to 1. The pad
  // finger moved by (10, 20) px, giving 1 and 2 at 0.1 a pixel.
  test.Step();
  EXPECT_NEAR(stick->GetAxis("Vertical"), 1.0f, 1e-5f);
  EXPECT_TRUE(fire->GetButton());
  EXPECT_FALSE(fire->GetButtonDown()) << "pressed only in the frame the finger landed";
  EXPECT_NEAR(pad->GetAxis("Mouse X"), 1.0f, 1e-5f);
  EXPECT_NEAR(pad->GetAxis("Mouse Y"), 2.0f, 1e-5f);
  EXPECT_EQ(pad->GetAxis("Horizontal"), 0.0f) << "a pad has no stick axes";

  // x 1300 lies well past the pad's right edge at 1000, so this 390 px move must count for nothing
  // although the finger landed on the pad.
  script.Next().TouchMove(3, {1300, 520});
  test.Step();
  EXPECT_EQ(pad->GetAxis("Mouse X"), 0.0f) << "motion off the pad does not look";

  script.Next().TouchEnd(1).TouchEnd(2);
  test.Step();
  test.Step();
  EXPECT_EQ(stick->GetAxis("Vertical"), 0.0f);
  EXPECT_FALSE(fire->GetButton());

  // A finger that lands beside a control and slides onto it is not the control's.
  script.Next().TouchBegin(4, {900, 200});
  // x 900 is 150 px left of the button's edge. The next frame moves the finger to the button's
  // exact centre, so only where it landed can keep the button up.
  test.Step();
  script.Next().TouchMove(4, {1100, 200});
  test.Step();
  EXPECT_FALSE(fire->GetButton());

  // Switched off, a control reads nothing and lets its finger go.
  script.Next().TouchBegin(5, {150, 150});
  test.Step();
  EXPECT_TRUE(stick->GetButton());
  // Finger 5 is still down here, so the readings below come from the control being inactive and
  // not from a lift.
  stick->gameObject().SetActive(false);
  test.Step();
  Ref<touch::TouchControl> handle;
  EXPECT_EQ(touch::TouchControls::Axis(handle, "Joystick0", "Horizontal"), 0.0f);
  EXPECT_FALSE(stick->GetButton());
}

// ---- The right-half drag look ----

using FrameScript = std::function<void(input::ScriptedInputSource::FrameScript)>;
// One drag scenario. The expected `touchPos` is compared only after the last frame, so a case that
// ends in zero also proves that motion from an earlier frame was cleared.
struct LookCase {
  const char* name;
  std::vector<FrameScript> frames;  ///< One a frame; touchPos is read after the last.
  glm::vec2 touchPos;
};

// A lookup by name prefers a live control and follows controls being shown, hidden, made and
// destroyed, though it keeps its answer in between.
TEST_F(PlayerTest, ControlsAreFoundByNameAsTheyComeAndGo) {
  EXPECT_FALSE(touch::TouchControls::Find("Zoom")) << "none yet";
  touch::TouchControl* hidden = AddControl("Zoom", ControlKind::Button, {100, 100}, {50, 50});
  hidden->gameObject().SetActive(false);
  touch::TouchControl* shown = AddControl("Zoom", ControlKind::Button, {300, 100}, {50, 50});
  test.Step();
  EXPECT_EQ(touch::TouchControls::Find("Zoom").get(), shown);
  shown->gameObject().SetActive(false);
  // Both controls are inactive at this point, so the lookup falls back to one that is not live
  // instead of returning nothing.
  EXPECT_EQ(touch::TouchControls::Find("Zoom").get(), hidden) << "none live: any of the name";
  hidden->gameObject().SetActive(true);
  EXPECT_EQ(touch::TouchControls::Find("Zoom").get(), hidden);
  // This disables the component while its object stays active, the other way for a control to stop
  // being live.
  hidden->set_enabled(false);
  shown->gameObject().SetActive(true);
  EXPECT_EQ(touch::TouchControls::Find("Zoom").get(), shown) << "a disabled control is passed over";
  test->Destroy(&shown->gameObject());
  test.Step();
  // `hidden` is still disabled. With the live one destroyed, the fallback applies again and the
  // destroyed control must not be returned from the kept answer.
  EXPECT_EQ(touch::TouchControls::Find("Zoom").get(), hidden);
}

// The halves meet at x 640, which itself counts as left. In the first case the finger goes from
// (900, 300) to (912, 295), so the look is the difference, (12, -5). In the crossing cases the
// move to 660 is still on the right, and the following frame has to wipe the motion it gave.
TEST_F(PlayerTest, TouchLookTakesOnlyMovingFingersOnTheRightHalf) {
  const LookCase cases[] = {
      {"a moving finger on the right half gives its motion",
       {[](auto f) { f.TouchBegin(1, {900, 300}); }, [](auto f) { f.TouchMove(1, {912, 295}); }},
       {12, -5}},
      {"a resting finger gives nothing",
       {[](auto f) { f.TouchBegin(1, {900, 300}); }, [](auto f) { f.TouchMove(1, {912, 300}); }, [](auto) {}},
       {0, 0}},
      {"crossing the middle stops the look at once",
       {[](auto f) { f.TouchBegin(1, {700, 300}); }, [](auto f) { f.TouchMove(1, {660, 300}); },
        [](auto f) { f.TouchMove(1, {630, 300}); }},
       {0, 0}},
      {"the middle line itself belongs to the left half",
       {[](auto f) { f.TouchBegin(1, {700, 300}); }, [](auto f) { f.TouchMove(1, {660, 300}); },
        [](auto f) { f.TouchMove(1, {640, 300}); }},
       {0, 0}},
      {"a left-half finger 0 clears the look with no right-half touch",
       {[](auto f) { f.TouchBegin(1, {900, 300}); }, [](auto f) { f.TouchMove(1, {920, 300}); },
        [](auto f) { f.TouchEnd(1); }, [](auto) {}, [](auto f) { f.TouchBegin(2, {100, 100}); }},
       {0, 0}},
      {"a left-half finger of another id leaves the right-half look alone",
       {[](auto f) { f.TouchBegin(1, {100, 100}); }, [](auto f) { f.TouchBegin(2, {900, 300}); },
        [](auto f) { f.TouchMove(2, {905, 303}); }},
       {5, 3}},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine& t = test;
    // A new source and a new look object for each case keep fingers and leftover motion from
    // reaching the next one. The fixture's `script` is taken out so that only this source supplies
    // touches.
    input::ScriptedInputSource fresh;
    input->RemoveSource(script);
    input->AddSource(fresh);
    GameObject& object = t->CreateObject(std::string("Look ") + c.name);
    auto* look = object.AddComponent<TouchpadSimulation>();
    // Lets the new component run once before the first scripted frame arrives.
    t.Step();
    for (const FrameScript& frame : c.frames) {
      frame(fresh.Next());
      t.Step();
    }
    EXPECT_NEAR(look->touchPos.x, c.touchPos.x, 1e-4f);
    EXPECT_NEAR(look->touchPos.y, c.touchPos.y, 1e-4f);
    // Both ids are lifted, whichever the case used, and stepped while the source is still
    // attached, so the lifts are delivered. The source must then be removed before the iteration
    // ends, because it is a local.
    fresh.Next().TouchEnd(1).TouchEnd(2);
    t.Step(2);
    input->RemoveSource(fresh);
    t->Destroy(&object);
    t.Step();
  }
}

TEST_F(PlayerTest, TouchLookEasesAndIsDampedBySensitivityAndStopsWhenFrozen) {
  gm->gss->sensitivity = 2;
  auto* look = test->CreateObject("Look").AddComponent<TouchpadSimulation>();
  test.Step();
  // Set by hand with no finger down, so the input to the easing is known exactly.
  look->touchPos = {10, 0};
  test.Step();
  // k = 1/60 × 8; MouseX = (0 + 10 k) × 0.25 × 2.
  const float k = 8.0f / 60.0f;
  // With k about 0.133 and a sensitivity of 2, the expected value is 10 × 0.133 × 0.5, about
  // 0.667.
  EXPECT_NEAR(TouchpadSimulation::MouseX, 10 * k * 0.5f, 1e-4f);

  // A left-half finger 0 clears a look carried over, with no right-half touch at all.
  look->touchPos = {10, 0};
  script.Next().TouchBegin(1, {100, 100});
  test.Step();
  EXPECT_EQ(look->touchPos, glm::vec2(0.0f));
  script.Next().TouchEnd(1);
  test.Step(2);

  gm->gss->sensitivity = 0;
  look->touchPos = {10, 10};
  test.Step();
  EXPECT_EQ(TouchpadSimulation::MouseX, 0.0f) << "sensitivity 0 turns touch look off";

  // Sensitivity goes back above zero first; otherwise the zero below could come from the option
  // instead of the freeze.
  gm->gss->sensitivity = 1;
  gm->freezeInput = true;
  TouchpadSimulation::Freeze();
  test.Step(3);
  EXPECT_EQ(TouchpadSimulation::MouseX, 0.0f) << "a cleared level looks no more";
  // The earlier look component still exists, so the `instance()` check shows that the newest one
  // takes over.
  auto* next = test->CreateObject("NextLevelLook").AddComponent<TouchpadSimulation>();
  test.Step();
  EXPECT_FALSE(gm->freezeInput) << "a new level's look starts unfrozen";
  EXPECT_EQ(TouchpadSimulation::instance(), next);
}

TEST_F(PlayerTest, SensitivityZeroSilencesTouchLookButNotTheMouse) {
  AddControl("Touchpad0", ControlKind::Touchpad, {1000, 400}, {400, 400});
  player::FPInput* in = AddPlayer();
  gm->gss->sensitivity = 0;
  script.Next().TouchBegin(1, {1000, 400});
  test.Step();
  script.Next().TouchMove(1, {1030, 400});
  test.Step();
  EXPECT_EQ(hub->InputSmoothLook.Get().x, 0.0f);
  // The finger moved 30 px on the pad, which is 3 at 0.1 a pixel. Sensitivity therefore acts after
  // the raw look and leaves this reading whole.
  EXPECT_NEAR(in->GetMouseLookRaw().x, 3.0f, 1e-4f) << "the raw look still sees the pad";

  script.Next().TouchEnd(1).SetAxis("Mouse X", 0.5f);
  test.Step(2);
  // The mouse value arrives as the full 0.5 although sensitivity is still 0.
  EXPECT_NEAR(hub->InputSmoothLook.Get().x, 0.5f, 1e-4f);

  // In touch mode on the desktop the mouse is a finger while held: dragging it does not look.
  input->SetTouchMode(true);
  // The finger lands at (200, 200), off the pad, whose left edge is at x 800, so no pad motion can
  // affect the result.
  script.Next().TouchBegin(2, {200, 200});
  test.Step();
  EXPECT_EQ(hub->InputSmoothLook.Get().x, 0.0f);
  input->SetTouchMode(false);
}

TEST_F(PlayerTest, ShippedTouchSensitivityLooks) {
  EXPECT_GT(gm->gss->sensitivity, 0.0f) << "a new player can look by touch without finding the option";
}

// ---- The input pass on touch controls ----

TEST_F(PlayerTest, RunGoesStraightAheadWhateverTheStickSays) {
  AddControl("Joystick0", ControlKind::Stick, {200, 200}, {200, 200});
  AddControl("Run", ControlKind::Button, {200, 450}, {100, 100});
  AddPlayer();
  // The finger is a full half width left and half of that down, (-1, -0.5), which the unit circle
  // clamps to about (-0.89, -0.45). The player is thus steering left and backwards before running
  // starts.
  script.Next().TouchBegin(1, {100, 150});
  test.Step();
  EXPECT_LT(hub->InputMoveVector.Get().x, -0.5f);
  script.Next().TouchBegin(2, {200, 450});
  test.Step();
  EXPECT_TRUE(hub->Run.Active());
  EXPECT_EQ(hub->InputMoveVector.Get(), glm::vec2(0, 1));

  // Only the run finger lifts. Finger 1 still holds the stick, so the Shift run below has sideways
  // input to override as well.
  script.Next().TouchEnd(2).SetAxis("Horizontal", 1);
  test.Step(2);
  EXPECT_FALSE(hub->Run.Active());
  script.Next().ButtonDown("Run");
  test.Step();
  EXPECT_EQ(hub->InputMoveVector.Get(), glm::vec2(0, 1)) << "Shift runs as the button does";
}

TEST_F(PlayerTest, ZoomTogglesAndReloadEndsIt) {
  AddControl("Zoom", ControlKind::Button, {1000, 600}, {80, 80});
  AddControl("Reload", ControlKind::Button, {1200, 600}, {80, 80});
  player::FPInput* in = AddPlayer();
  int reloads = 0;
  // The callback stops the reload as soon as it starts, so the activity does not stay on and
  // `reloads` counts starts.
  hub->Reload.AddStartCallback(this, [&] {
    ++reloads;
    hub->Reload.Stop();
  });

  // Two queued frames, a press and a release; the four steps leave spare frames after them, so the
  // zoom has to outlast the finger.
  script.Next().TouchBegin(1, {1000, 600});
  script.Next().TouchEnd(1);
  test.Step(4);
  EXPECT_TRUE(in->zoom);
  EXPECT_TRUE(hub->Zoom.Active()) << "one press zooms and keeps zooming";

  script.Next().TouchBegin(1, {1000, 600});
  script.Next().TouchEnd(1);
  test.Step(4);
  EXPECT_FALSE(in->zoom);
  EXPECT_FALSE(hub->Zoom.Active());

  script.Next().TouchBegin(1, {1000, 600});
  script.Next().TouchEnd(1);
  test.Step(3);
  ASSERT_TRUE(hub->Zoom.Active());
  script.Next().TouchBegin(2, {1200, 600});
  script.Next().TouchEnd(2);
  test.Step(3);
  EXPECT_FALSE(in->zoom);
  EXPECT_FALSE(hub->Zoom.Active()) << "reloading ends the zoom";
  // One touch of the button must start one reload, not one for each frame it is down.
  EXPECT_EQ(reloads, 1);

  // The right mouse button (and a pad's left trigger) zoom only while held.
  script.Next().MouseDown(1);
  test.Step();
  EXPECT_TRUE(hub->Zoom.Active());
  script.Next().MouseUp(1);
  test.Step(2);
  EXPECT_FALSE(hub->Zoom.Active());
}

TEST_F(PlayerTest, AutofireIgnoresTheFireButtons) {
  AddControl("Attack", ControlKind::Button, {1100, 200}, {100, 100});
  AddControl("Attack2", ControlKind::Button, {1100, 400}, {100, 100});
  AddPlayer();
  for (bool autofire : {true, false}) {
    SCOPED_TRACE(autofire ? "autofire on" : "autofire off");
    gm->gss->autofire = autofire;
    // The finger lands on `Attack2` alone, which spans y 350 to 450. The pass with autofire off
    // proves that this same touch does fire, so the first pass is not silent merely because the
    // touch missed.
    script.Next().TouchBegin(1, {1100, 400});
    test.Step();
    EXPECT_EQ(hub->Attack.Active(), !autofire);
    script.Next().TouchEnd(1);
    test.Step(2);
    EXPECT_FALSE(hub->Attack.Active());
  }
}

TEST_F(PlayerTest, CrouchToggles) {
  player::FPInput* in = AddPlayer();
  for (bool expected : {true, false, true}) {
    script.Next().PressButton("Crouch");
    test.Step(2);
    EXPECT_EQ(in->croush, expected);
    EXPECT_EQ(hub->Crouch.Active(), expected);
  }
  // The loop ends crouched, so one more tap brings the player back to standing before the hold is
  // tried.
  script.Next().PressButton("Crouch");
  test.Step(2);
  ASSERT_FALSE(in->croush);
  // Held past a tap, the key is hold-to-crouch: letting go stands up.
  script.Next().ButtonDown("Crouch");
  // Thirty frames of 1/60 s are half a second, long enough to count as a hold. The release then
  // has to end the crouch, where a tap would have left it on.
  test.Step(30);
  EXPECT_TRUE(hub->Crouch.Active());
  script.Next().ButtonUp("Crouch");
  test.Step(2);
  EXPECT_FALSE(in->croush);
  EXPECT_FALSE(hub->Crouch.Active());
}

TEST_F(PlayerTest, RecoilIsDrawnWithinTheKickAndFades) {
  player::FPInput* in = AddPlayer();
  gm->gss->autofire = false;
  // The draw is random, so the bounds are checked over twenty kicks: 6 / 6 = 1 sideways to either
  // side, and 12 / 6 = 2 upward, never below zero. No step runs between them, so a kick that added
  // to the last one could break the bounds.
  for (int i = 0; i < 20; ++i) {
    in->RecoilFire(6, 12);
    EXPECT_LE(std::abs(in->xRec), 1.0f) << "a sixth of the shooter's strength with autofire off";
    EXPECT_GE(in->yRec, 0.0f);
    EXPECT_LE(in->yRec, 2.0f);
  }
  gm->gss->autofire = true;
  in->RecoilFire(0, 12);
  // Saved before the step, which shrinks `yRec`. The bound is 12 / 3 = 4, and one step leaves a
  // fifth: a kick of 3 would fall to 0.6.
  const float kick = in->yRec;
  EXPECT_LE(kick, 4.0f) << "a third with autofire on";
  test.Step();
  EXPECT_NEAR(in->yRec, kick * 0.2f, 1e-5f);
}

}  // namespace
}  // namespace sr::testing
