// The standalone controller: slot keys, animation states by name, sprint, the pitch clamp and
// movement on diagonals.
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "player/fps_controller_script.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr::testing {
namespace {

using input::Key;
using player::FpsControllerScript;

// Sets up a body with a capsule on flat ground, a camera as its child and four guns under the
// camera, then runs one step. Slots follow creation order: Knife is 0, Pistol 1, Rifle 2 and
// Launcher 3.
class StandaloneController : public ::testing::Test {
 protected:
  StandaloneController() {
    auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
    inputs.input().AddSource(script);
    test->AddSystem<PhysicsSystem>();
    GameObject& ground = test->CreateObject("Ground");
    // The box is 1 unit high, so centring it at -0.5 puts the ground's surface at y 0.
    ground.transform().set_position({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>([](BoxCollider& b) { b.set_size({100, 1, 100}); });
    body = &test->CreateObject("Body");
    body->transform().set_position({0, 1, 0});
    body->AddComponent<CapsuleCollider>();
    rigidbody = body->AddComponent<Rigidbody>();
    GameObject& eye = test->CreateObject("Cam", &body->transform());
    eye.AddComponent<Camera>();
    for (const char* name : {"Knife", "Pistol", "Rifle", "Launcher"}) {
      GameObject& gun = test->CreateObject(name, &eye.transform());
      // Every gun starts hidden, so a gun found active later was switched on by the controller.
      gun.SetActive(false);
      guns.push_back(&gun);
    }
    controller = body->AddComponent<FpsControllerScript>([&](FpsControllerScript& c) {
      c.FpsCam = Ref<Transform>(&eye.transform());
      for (GameObject* gun : guns) c.GunSlots.push_back(Ref<GameObject>(gun));
      c.MoveSpeed = 250;
      c.SprintSpeed = 400;
    });
    test.Step();
  }
  // Holds the keys for six steps, samples the velocity, then releases them and runs six more
  // steps, so that the next call starts without held keys or leftover speed. Only x and z count,
  // which keeps falling or settling out of the result.
  float SpeedWith(std::initializer_list<Key> keys, bool rightButton = false) {
    for (Key k : keys) script.Next().KeyDown(k);
    if (rightButton) script.Next().MouseDown(1);
    test.Step(6);
    const glm::vec3 v = rigidbody->velocity();
    for (Key k : keys) script.Next().KeyUp(k);
    if (rightButton) script.Next().MouseUp(1);
    test.Step(6);
    return glm::length(glm::vec2(v.x, v.z));
  }

  TestEngine test;
  input::ScriptedInputSource script;
  GameObject* body = nullptr;
  Rigidbody* rigidbody = nullptr;
  std::vector<GameObject*> guns;
  FpsControllerScript* controller = nullptr;
};

TEST_F(StandaloneController, TheHighestSlotKeyWinsAndTheActiveSlotPlaysNothing) {
  EXPECT_TRUE(guns[0]->activeSelf());
  script.Next().Tap(Key::Alpha2).Tap(Key::Alpha4);
  test.Step();
  EXPECT_EQ(controller->CurrentGun, 3);
  // Keys 2 and 4 arrive in the same frame; slot 3 wins and the Pistol's draw is not played at all.
  EXPECT_EQ(controller->played(), std::vector<std::string>{"LauncherDraw"});
  EXPECT_TRUE(guns[3]->activeSelf());
  EXPECT_FALSE(guns[0]->activeSelf());
  test.Step();
  script.Next().Tap(Key::Alpha4);
  test.Step();
  // played() lists the states of the latest step only, so an empty list means that pressing the
  // active slot's key started nothing.
  EXPECT_TRUE(controller->played().empty());
}

TEST_F(StandaloneController, FireUnderAdsPlaysHipFireThenAdsFire) {
  script.Next().MouseDown(1);
  test.Step();
  EXPECT_EQ(controller->played(), std::vector<std::string>{"KnifeAdsUp"});
  script.Next().Click(0);
  test.Step();
  EXPECT_EQ(controller->played(), (std::vector<std::string>{"KnifeHipFire", "KnifeAdsFire"}));
  test.Step(10);
  // The gun's parent is the Cam object, so this reads the player's camera. The tolerance leaves
  // room for a zoom that is still closing in on 30.
  EXPECT_NEAR(guns[0]->transform().parent()->gameObject().GetComponent<Camera>()->fieldOfView, 30, 0.1f);
  script.Next().MouseUp(1);
  test.Step();
  EXPECT_EQ(controller->played(), std::vector<std::string>{"KnifeAdsDown"});
}

TEST_F(StandaloneController, SprintNeedsShiftWithoutTheRightButtonAndDiagonalsAreNoFaster) {
  const float walk = SpeedWith({Key::W});
  EXPECT_NEAR(walk, 250 * 0.02f, 0.1f) << "speed × step time (ground friction takes a little)";
  // Walking gives 250 × 0.02 = 5. Adding the two key directions without normalizing would give
  // about 7.07 here.
  EXPECT_NEAR(SpeedWith({Key::W, Key::D}), walk, 0.01f) << "diagonal";
  EXPECT_NEAR(SpeedWith({Key::W, Key::LeftShift}), 400 * 0.02f, 0.1f);
  EXPECT_NEAR(SpeedWith({Key::W, Key::LeftShift}, true), walk, 0.01f) << "aiming blocks the sprint";
  EXPECT_NEAR(SpeedWith({Key::W, Key::S}), 0, 0.01f) << "opposite keys cancel";
}

TEST_F(StandaloneController, PitchStaysWithinEightyDegreesOfTheHorizon) {
  struct Case {
    float in, out;
  };
  // Angles run from 0 to 360, so looking past the horizon the other way starts at 360 and counts
  // down. Below 180 the limit is 80; above 180 it is 280, which is 80 short of a full turn. Hence
  // 179 becomes 80 and 181 becomes 280, while 180 itself comes back unchanged.
  for (Case c : {Case{79, 79}, Case{81, 80}, Case{179, 80}, Case{180, 180}, Case{181, 280}, Case{279, 280}, Case{281, 281},
                 Case{0, 0}}) {
    EXPECT_EQ(FpsControllerScript::ClampPitch(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace sr::testing
