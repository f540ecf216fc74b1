// The standalone controller's course played with scripted keys and mouse: the real FpsRig
// template in the real FpsCourse scene. Marks come from the loaded scene, so moving a crate in
// the data moves the test with it.
#include "app/game_systems.h"
#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "player/fps_controller_script.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace sr::testing {
namespace {

using input::Key;
using player::FpsControllerScript;

// Google Test builds a new fixture for each test, so the scene is loaded afresh and no test
// inherits another's position or gun. script stands before test on purpose: members are destroyed
// in reverse order, so the source outlives the engine it was added to.
class FpsCourse : public ::testing::Test {
 protected:
  FpsCourse() {
    app::InstallSystems(test.engine()).input.AddSource(script);
    EXPECT_TRUE(test.LoadScene("FpsCourse"));
    rig = test.Find("Rig");
    EXPECT_TRUE(rig);
    controller = rig->GetComponent<FpsControllerScript>();
    body = rig->GetComponent<Rigidbody>();
    cam = &test.Find("Rig/Cam")->transform();
    test.Step(30);  // settle on the ground
  }
  // A missing object or collider is reported with its path and gives empty Bounds, so the helper
  // itself does not dereference null. The test then carries on with a failure already recorded.
  Bounds Box(const std::string& path) {
    GameObject* object = test.Find(path);
    EXPECT_TRUE(object && object->GetComponent<Collider>()) << path;
    return object && object->GetComponent<Collider>() ? object->GetComponent<Collider>()->bounds() : Bounds{};
  }
  glm::vec3 At() const { return rig->transform().position(); }
  // The body's lowest point: its feet.
  float Feet() const { return rig->GetComponent<Collider>()->bounds().min().y; }
  float Floor() { return Box("Course/Ground").max().y; }
  // Stands the rig at (x, z) on the floor, looking along yaw (degrees, 0 = +z), level.
  void Place(float x, float z, float yaw) {
    // The rig's position is the middle of its collider, hence half the height on top of the floor.
    // The extra 0.02 starts it just clear of the ground, and the 15 frames below let it drop and
    // settle.
    const float half = rig->GetComponent<Collider>()->bounds().extents.y;
    body->MovePosition({x, Floor() + half + 0.02f, z});
    // Speed left from an earlier run would otherwise carry the rig away from its mark.
    body->set_velocity(glm::vec3(0.0f));
    cam->set_rotation(math::QuatFromEuler(0, yaw, 0));
    test.Step(15);
  }
  // Takes frames + 1 steps: the last one lets the engine see the keys released before the caller
  // reads the result.
  void Hold(std::initializer_list<Key> keys, int frames) {
    for (Key k : keys) script.Next().KeyDown(k);
    test.Step(frames);
    for (Key k : keys) script.Next().KeyUp(k);
    test.Step();
  }
  // Ground speed over `frames` frames with `keys` held (after a few frames to get going).
  float SpeedWith(std::initializer_list<Key> keys, bool aiming = false) {
    // The same spot and heading for each measurement, so the speeds can be compared with one
    // another.
    Place(0, -8, 90);
    for (Key k : keys) script.Next().KeyDown(k);
    if (aiming) script.Next().MouseDown(1);
    test.Step(6);
    const glm::vec3 from = At();
    // 60 frames are one second, so the distance covered is the speed in units per second. Only x
    // and z count, so settling on the ground does not add to it.
    test.Step(60);
    const glm::vec3 to = At();
    for (Key k : keys) script.Next().KeyUp(k);
    if (aiming) script.Next().MouseUp(1);
    test.Step(10);
    return glm::length(glm::vec2(to.x - from.x, to.z - from.z));  // in one second
  }

  input::ScriptedInputSource script;
  TestEngine test;
  GameObject* rig = nullptr;
  FpsControllerScript* controller = nullptr;
  Rigidbody* body = nullptr;
  Transform* cam = nullptr;
};

TEST_F(FpsCourse, WalkSprintAndAimingStopsTheSprint) {
  ASSERT_TRUE(controller && body);
  EXPECT_NEAR(Feet(), Floor(), 0.05f) << "standing on the ground";
  const float walk = SpeedWith({Key::W});
  // A MoveSpeed of 200, for example, would give 200 × 0.02 = 4 units in the measured second,
  // accepted from 3.6 to 4.4.
  const float perStep = controller->MoveSpeed * 0.02f;
  EXPECT_NEAR(walk, perStep, perStep * 0.1f) << "MoveSpeed × step time, per second";
  const float sprint = SpeedWith({Key::W, Key::LeftShift});
  EXPECT_NEAR(sprint, controller->SprintSpeed * 0.02f, perStep * 0.1f);
  // The check above would still hold if SprintSpeed were set equal to MoveSpeed; this one demands
  // a real gain. With a walk of 4 the sprint has to exceed 5.6.
  EXPECT_GT(sprint, walk * 1.4f);
  EXPECT_NEAR(SpeedWith({Key::W, Key::LeftShift}, true), walk, perStep * 0.05f) << "aiming down the sights";
  // Adding the two directions without normalising would give √2, about 1.41 times the walk, far
  // outside the 5 % allowed.
  EXPECT_NEAR(SpeedWith({Key::W, Key::A}), walk, perStep * 0.05f) << "no faster on a diagonal";
  EXPECT_NEAR(Feet(), Floor(), 0.05f);
}

TEST_F(FpsCourse, TheCrateNeedsAJumpAndTheJumpLandsOnIt) {
  const Bounds crate = Box("Course/Crate1");
  Place(crate.center.x, crate.min().z - 1.2f, 0);
  Hold({Key::W}, 60);
  EXPECT_NEAR(Feet(), Floor(), 0.05f) << "too high to walk onto";
  EXPECT_LT(At().z, crate.min().z);
  // Forward is held from take-off so the jump carries the rig over the edge. It is released after
  // 25 frames, and the next 40 leave time to land and come to rest.
  script.Next().KeyDown(Key::W).Tap(Key::Space);
  test.Step(25);
  script.Next().KeyUp(Key::W);
  test.Step(40);
  EXPECT_NEAR(Feet(), crate.max().y, 0.05f) << "standing on the crate";
  EXPECT_TRUE(controller->Grounded());
  // In the air a second press does nothing: no jumping off thin air.
  script.Next().Tap(Key::Space);
  test.Step(10);
  // Sampled while still going up. Gravity alone must make the speed three frames later smaller; a
  // second jump would push it back up.
  const float rising = body->velocity().y;
  EXPECT_GT(rising, 0.5f);
  script.Next().Tap(Key::Space);
  test.Step(3);
  EXPECT_LT(body->velocity().y, rising) << "no second jump mid-air";
}

TEST_F(FpsCourse, AKerbStepsAndTheSlopeAreWalkedUp) {
  struct Case {
    const char* way;  // what is walked up, from in front of it
    const char* top;  // where it ends
  };
  // The kerb is its own top, while the steps and the slope end on a separate object. Keeping the
  // two names apart lets the start be measured from the first and the finish from the second.
  for (Case c : {Case{"Course/Kerb", "Course/Kerb"}, Case{"Course/Step1", "Course/Landing"},
                 Case{"Course/Slope", "Course/SlopeTop"}}) {
    SCOPED_TRACE(c.way);
    const Bounds way = Box(c.way);
    const Bounds top = Box(c.top);
    Place(way.center.x, way.min().z - 1.0f, 0);
    script.Next().KeyDown(Key::W);
    int frames = 0;
    // Ends when the body's middle passes the middle of the top, or after 300 frames (5 s) if it
    // gets stuck on the way.
    for (; At().z < top.center.z && frames < 300; ++frames) test.Step();
    script.Next().KeyUp(Key::W);
    test.Step(10);
    EXPECT_LT(frames, 300);
    EXPECT_NEAR(Feet(), top.max().y, 0.08f) << "on top, walked";
    // The path runs from 1 unit before the way to the middle of the top. If that is 4 units at 4
    // units a second, the ideal is 1 s and the limit 1.3 s, or 78 frames, so a rig that snags on
    // an edge fails.
    EXPECT_LT(frames / 60.0f, (top.center.z - way.min().z + 1.0f) / (controller->MoveSpeed * 0.02f) * 1.3f)
        << "at about walking speed";
  }
}

TEST_F(FpsCourse, CrouchUnderTheDuctAndStandOnlyWhereThereIsRoom) {
  const Bounds beam = Box("Course/Duct/Beam");
  Place(beam.center.x, beam.min().z - 1.5f, 0);
  Hold({Key::W}, 90);
  EXPECT_LT(At().z, beam.min().z) << "the beam stops a standing body";
  script.Next().KeyDown(Key::C).KeyDown(Key::W);
  test.Step(28);  // about a metre at crouching speed: under the beam
  // Crouch is released while still under the beam, so from here on just the lack of headroom can
  // keep the rig down.
  script.Next().KeyUp(Key::C).KeyUp(Key::W);
  test.Step(5);
  // Fatal, because the crouch checks below mean nothing unless the rig really stopped beneath the
  // beam.
  ASSERT_GT(At().z, beam.min().z - 0.1f) << "got under it";
  ASSERT_LT(At().z, beam.max().z + 0.1f);
  EXPECT_TRUE(controller->crouching()) << "no room to stand under the beam";
  EXPECT_LT(cam->position().y, beam.min().y) << "the view drops with the body";
  Hold({Key::W}, 60);
  EXPECT_GT(At().z, beam.max().z + 0.4f);
  EXPECT_FALSE(controller->crouching()) << "stood up once clear";
  EXPECT_NEAR(Feet(), Floor(), 0.05f);
}

TEST_F(FpsCourse, GunSlotsSwitchAndPlayTheirStatesOnGunAndHands) {
  auto* knife = test.Find("Rig/Cam/Knife");
  ASSERT_TRUE(knife);
  // Both keys go in before a single step, and 4 must win. CurrentGun counts from zero, so key 4
  // gives 3 while the readout further down says slot 4.
  script.Next().Tap(Key::Alpha2).Tap(Key::Alpha4);
  test.Step();
  EXPECT_EQ(controller->CurrentGun, 3);
  GameObject* launcher = test.Find("Rig/Cam/Launcher");
  ASSERT_TRUE(launcher) << "the slot's model shows";
  EXPECT_FALSE(knife->activeSelf());
  test.Step();
  EXPECT_EQ(launcher->GetComponent<Animator>()->CurrentStateName(0), "LauncherDraw");
  EXPECT_EQ(test.Find("Rig/Cam/Hands")->GetComponent<Animator>()->CurrentStateName(0), "LauncherDraw");
  // Aiming narrows the view to 30 degrees and brings the sights up.
  const glm::vec3 rest = launcher->transform().localPosition();
  script.Next().MouseDown(1);
  test.Step(30);
  EXPECT_NEAR(cam->gameObject().GetComponent<Camera>()->fieldOfView, 30.0f, 0.1f);
  EXPECT_GT(launcher->transform().localPosition().y, rest.y + 0.03f);
  script.Next().MouseUp(1);
  test.Step(30);
  EXPECT_NEAR(cam->gameObject().GetComponent<Camera>()->fieldOfView, 60.0f, 0.1f);
  EXPECT_NE(test.Find("HUD/Readout/Line")->GetComponent<ui::Text>()->text.find("slot 4 Launcher"), std::string::npos);
}

TEST_F(FpsCourse, TheViewStopsEightyDegreesAboveAndBelowTheHorizon) {
  struct Case {
    float mouseY;  // per frame, for 40 frames
    float pitch;   // the camera's local pitch at the end, degrees (0..360)
  };
  // The pitch is read as 0 to 360, so 80 degrees up appears as 360 - 80 = 280 and 80 degrees down
  // as plain 80.
  for (Case c : {Case{3, 280}, Case{-3, 80}}) {
    SCOPED_TRACE(c.mouseY);
    // Levels the view again, so the second case does not start from the limit the first one
    // reached.
    cam->set_localRotation(glm::quat(1, 0, 0, 0));
    script.Next().SetAxis("Mouse Y", c.mouseY);
    test.Step(40);
    script.Next().ClearAxis("Mouse Y");
    test.Step();
    EXPECT_NEAR(cam->localEulerAngles().x, c.pitch, 0.5f);
  }
}

}  // namespace
}  // namespace sr::testing
