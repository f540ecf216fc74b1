// Trigger contacts, ragdolls of joined bodies and the character controller, in scenes of
// components run by the PhysicsSystem.

#include "component_fixture.h"

#include "platform/engine/scene_manager.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

#include <gmock/gmock.h>

namespace sr::testing {
namespace {

using ::testing::ElementsAre;

class Triggers : public PhysicsSceneTest {};

// A ball flies at 5 units/s through a trigger on a child of a kinematic vehicle; the vehicle's
// own solid box is well above the ball's path.
TEST_F(Triggers, ABodyPassingThroughReportsEnterOnceAndExitOnceToEveryObjectConcerned) {
  Load(R"(
  - name: Vehicle
    position: [0, 1, 0]
    components:
      - {type: BoxCollider, center: [0, 10, 0]}
      - {type: Rigidbody, isKinematic: true}
      - {type: TriggerRecorder}
    children:
      - name: ContactTrigger
        layer: 27
        components:
          - {type: BoxCollider, size: [2, 2, 2], isTrigger: true}
          - {type: TriggerRecorder}
  - name: Ball
    position: [-5, 1, 0]
    components:
      - {type: SphereCollider, radius: 0.25}
      - {type: Rigidbody, useGravity: false}
      - {type: TriggerRecorder}
  - name: Bystander
    position: [20, 1, 0]
    components: [{type: BoxCollider}, {type: TriggerRecorder}]
)");
  Get<Rigidbody>("Ball").set_velocity({5, 0, 0});
  test.RunFor(2.5f);  // from x -5 to x 7.5
  EXPECT_GT(Object("Ball").transform().position().x, 7.0f);
  EXPECT_THAT(Get<TriggerRecorder>("ContactTrigger").heard, ElementsAre("enter:Ball", "exit:Ball"));
  EXPECT_THAT(Get<TriggerRecorder>("Vehicle").heard, ElementsAre("enter:Ball", "exit:Ball"));
  EXPECT_THAT(Get<TriggerRecorder>("Ball").heard, ElementsAre("enter:ContactTrigger", "exit:ContactTrigger"));
  EXPECT_TRUE(Get<TriggerRecorder>("Bystander").heard.empty());
}

TEST_F(Triggers, SwitchingTheTriggerOffEndsTheContactAndOnAgainStartsIt) {
  Load(R"(
  - name: Volume
    components:
      - {type: BoxCollider, size: [4, 4, 4], isTrigger: true}
      - {type: TriggerRecorder}
  - name: Crate
    components:
      - {type: BoxCollider}
      - {type: Rigidbody, isKinematic: true}
      - {type: TriggerRecorder}
)");
  auto& heard = Get<TriggerRecorder>("Volume").heard;
  test.Step(2);
  EXPECT_THAT(heard, ElementsAre("enter:Crate"));
  Get<BoxCollider>("Volume").set_enabled(false);
  test.Step(2);
  // The volume's own recorder still hears (it is only its collider that is off).
  EXPECT_THAT(heard, ElementsAre("enter:Crate", "exit:Crate"));
  EXPECT_THAT(Get<TriggerRecorder>("Crate").heard, ElementsAre("enter:Volume", "exit:Volume"));
  Get<BoxCollider>("Volume").set_enabled(true);
  test.Step(2);
  EXPECT_THAT(heard, ElementsAre("enter:Crate", "exit:Crate", "enter:Crate"));
  // An object switched off hears nothing, but the other side learns the contact ended.
  Object("Volume").SetActive(false);
  test.Step(2);
  EXPECT_THAT(heard, ElementsAre("enter:Crate", "exit:Crate", "enter:Crate"));
  EXPECT_THAT(Get<TriggerRecorder>("Crate").heard,
              ElementsAre("enter:Volume", "exit:Volume", "enter:Volume", "exit:Volume"));
}

// Hips, a spine and a head stacked 0.4 apart, a leg below: kinematic until released.
constexpr const char* kRagdoll = R"(
  - name: Floor
    position: [0, -0.5, 0]
    components: [{type: BoxCollider, size: [20, 1, 20]}]
  - name: Hips
    position: [0, 3, 0]
    components:
      - {type: BoxCollider, size: [0.4, 0.3, 0.3]}
      - {type: Rigidbody, mass: 10, isKinematic: true}
    children:
      - name: Spine
        position: [0, 0.4, 0]
        components:
          - {type: BoxCollider, size: [0.4, 0.3, 0.3]}
          - {type: Rigidbody, mass: 8, isKinematic: true}
          - {type: CharacterJoint, connectedBody: Hips, anchor: [0, -0.2, 0], axis: [0, 1, 0]}
        children:
          - name: Head
            position: [0, 0.4, 0]
            components:
              - {type: SphereCollider, radius: 0.15}
              - {type: Rigidbody, mass: 4, isKinematic: true}
              - {type: HingeJoint, connectedBody: Hips/Spine, anchor: [0, -0.2, 0], useLimits: true,
                 minLimit: -30, maxLimit: 30}
      - name: Leg
        position: [0, -0.5, 0]
        components:
          - {type: CapsuleCollider, radius: 0.1, height: 0.6}
          - {type: Rigidbody, mass: 6, isKinematic: true}
          - {type: CharacterJoint, connectedBody: Hips, anchor: [0, 0.3, 0], axis: [0, 1, 0]}
)";

class Ragdoll : public PhysicsSceneTest {
 protected:
  void SetUp() override { Load(kRagdoll); }
  std::vector<Rigidbody*> Bodies() {
    return {&Get<Rigidbody>("Hips"), &Get<Rigidbody>("Spine"), &Get<Rigidbody>("Head"), &Get<Rigidbody>("Leg")};
  }
  std::vector<glm::vec3> Positions() {
    std::vector<glm::vec3> out;
    for (Rigidbody* b : Bodies()) out.push_back(b->transform().position());
    return out;
  }
};

TEST_F(Ragdoll, FallsWhenReleasedHeldTogetherByItsJointsAndFreezesWhenMadeKinematic) {
  test.Step(30);
  const std::vector<glm::vec3> start = Positions();
  EXPECT_NEAR(start[0].y, 3.0f, 1e-5f);  // kinematic: waits where it was placed
  EXPECT_TRUE(Get<CharacterJoint>("Spine").created());
  EXPECT_TRUE(Get<HingeJoint>("Head").created());

  for (Rigidbody* b : Bodies()) b->set_isKinematic(false);
  Get<Rigidbody>("Head").AddForce({1, 0, 0}, ForceMode::VelocityChange);  // the killing blow
  test.RunFor(2.0f);
  const std::vector<glm::vec3> fallen = Positions();
  for (std::size_t i = 0; i < fallen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(fallen[i].y, start[i].y - 1.5f);  // down on the floor
    EXPECT_GT(fallen[i].y, 0.0f);               // and not through it
  }
  // The joints kept the bones together: each is still about its joint's reach from its parent.
  EXPECT_LT(glm::distance(fallen[0], fallen[1]), 0.6f);
  EXPECT_LT(glm::distance(fallen[1], fallen[2]), 0.6f);
  EXPECT_LT(glm::distance(fallen[0], fallen[3]), 0.8f);

  for (Rigidbody* b : Bodies()) b->set_isKinematic(true);
  const std::vector<glm::vec3> frozen = Positions();
  test.RunFor(1.0f);
  EXPECT_EQ(Positions(), frozen);
  EXPECT_EQ(Get<Rigidbody>("Hips").velocity(), glm::vec3(0.0f));
}

TEST_F(Ragdoll, ADynamicBodyTakesForcesAndMovesItsTransform) {
  Rigidbody& leg = Get<Rigidbody>("Leg");
  Get<CharacterJoint>("Leg").set_enabled(false);  // free it from the hips
  leg.set_useGravity(false);
  leg.set_isKinematic(false);
  leg.AddForce({0, 0, 3}, ForceMode::VelocityChange);
  test.RunFor(1.0f);
  EXPECT_NEAR(leg.velocity().z, 3.0f, 0.1f);
  EXPECT_NEAR(leg.transform().position().z, 3.0f, 0.2f);
  EXPECT_FALSE(Get<CharacterJoint>("Leg").created());

  leg.set_isKinematic(true);
  leg.MovePosition({1, 2, 3});
  test.Step(2);
  EXPECT_NEAR(glm::distance(leg.transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(leg.position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
}

class Sleep : public PhysicsSceneTest {};

// A crate comes to rest and sleeps; game code moving it, or the floor under it, wakes it and
// its transform follows the simulation again.
TEST_F(Sleep, ARestingCrateSleepsAndWakesWhenGameCodeMovesItOrItsFloor) {
  Load(R"(
  - name: Floor
    position: [0, -0.5, 0]
    components: [{type: BoxCollider, size: [20, 1, 20]}]
  - name: Ledge
    position: [5, 1.5, 0]
    components: [{type: BoxCollider, size: [2, 1, 2]}]
  - name: Crate
    position: [0, 0.6, 0]
    components: [{type: BoxCollider}, {type: Rigidbody}]
)");
  Transform& crate = Object("Crate").transform();
  auto asleep = [&] { return physics->world().IsSleeping(Get<Rigidbody>("Crate").bodyId()); };
  test.RunFor(4.0f);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
  EXPECT_TRUE(asleep());
  crate.set_position({5, 2.6f, 0});  // onto the ledge
  test.Step(2);  // a fixed step at least
  EXPECT_FALSE(asleep());
  test.RunFor(4.0f);
  EXPECT_NEAR(crate.position().y, 2.5f, 0.02f) << "it rests on the ledge";
  EXPECT_TRUE(asleep());
  EXPECT_NEAR(crate.position().x, 5.0f, 0.02f);
  Object("Ledge").transform().set_position({5, -5, 0});  // the ledge drops away
  test.RunFor(1.0f);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.05f) << "it fell to the floor";
}

class Controller : public PhysicsSceneTest {};

// Floor at y 0; a step 0.25 high from x 2 to x 4; an alarm trigger at x 5..6; a wall face at
// x 7.5.
TEST_F(Controller, ClimbsAStepUnderItsOffsetStopsAtAWallAndIsHitByRays) {
  Load(R"(
  - name: Floor
    position: [0, -0.5, 0]
    components: [{type: BoxCollider, size: [40, 1, 40]}]
  - name: Step
    position: [3, 0.125, 0]
    components: [{type: BoxCollider, size: [2, 0.25, 4]}]
  - name: Wall
    position: [8, 2, 0]
    components: [{type: BoxCollider, size: [1, 4, 10]}]
  - name: Alarm
    layer: 27
    position: [5.5, 1, 0]
    components: [{type: BoxCollider, isTrigger: true}, {type: TriggerRecorder}]
  - name: Player
    tag: Player
    position: [0, 0.02, 0]
    components:
      - {type: CharacterController, center: [0, 1, 0], height: 2, radius: 0.4, stepOffset: 0.3}
      - {type: TriggerRecorder}
)");
  auto& controller = Get<CharacterController>("Player");
  Transform& player = controller.transform();
  float highest = 0.0f;
  physics::CollisionFlags last = physics::CollisionFlags::None;
  for (int frame = 0; frame < 120; ++frame) {
    last = controller.Move({0.1f, -0.05f, 0.0f});
    test.Step();
    const glm::vec3 at = player.position();
    if (at.x > 2.5f && at.x < 3.5f) highest = std::max(highest, at.y);
  }
  EXPECT_NEAR(highest, 0.25f, 0.05f);  // on top of the step
  EXPECT_NEAR(player.position().x, 7.5f - 0.4f, 0.05f);  // against the wall
  EXPECT_NEAR(player.position().y, 0.0f, 0.05f);        // down off the step again
  EXPECT_TRUE(physics::Has(last, physics::CollisionFlags::Sides));
  EXPECT_TRUE(controller.isGrounded());
  // It walked through the alarm volume (x 5..6) on the way; both sides heard of it.
  EXPECT_THAT(Get<TriggerRecorder>("Alarm").heard, ElementsAre("enter:Player", "exit:Player"));
  EXPECT_THAT(Get<TriggerRecorder>("Player").heard, ElementsAre("enter:Alarm", "exit:Alarm"));

  // A ray finds the player's capsule, whose component is the controller.
  const auto hit = Physics::Raycast(player.position() + glm::vec3(0, 5, 0), {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &controller);

  // Game code that places the player moves the capsule there.
  player.set_position({-5, 0.02f, 0});
  test.Step(2);
  EXPECT_EQ(Physics::Raycast({-8, 1, 0}, {1, 0, 0})->collider, &controller);
  controller.Move({0, -0.1f, 0});
  EXPECT_NEAR(player.position().x, -5.0f, 1e-4f);
}

}  // namespace
}  // namespace sr::testing

namespace sr::testing {
namespace {

class AttachedBody : public PhysicsSceneTest {};

// The body a collider moves with is remembered between questions; every change of components
// or parents in between must show in the next answer.
TEST_F(AttachedBody, FollowsBodiesAddedAndDestroyedAndParentsChanged) {
  Load(R"(
  - name: Cart
    components: [{type: BoxCollider}]
    children:
      - name: Wheel
        components: [{type: SphereCollider}]
  - name: Truck
    components: [{type: BoxCollider}, {type: Rigidbody, isKinematic: true}]
)");
  auto& wheel = Get<SphereCollider>("Wheel");
  auto& truckBody = Get<Rigidbody>("Truck");
  EXPECT_EQ(wheel.attachedRigidbody(), nullptr);

  Rigidbody* cartBody = Object("Cart").AddComponent<Rigidbody>([](Rigidbody& b) { b.set_isKinematic(true); });
  EXPECT_EQ(wheel.attachedRigidbody(), cartBody);
  EXPECT_EQ(Get<BoxCollider>("Cart").attachedRigidbody(), cartBody);

  Rigidbody* wheelBody = Object("Wheel").AddComponent<Rigidbody>([](Rigidbody& b) { b.set_isKinematic(true); });
  EXPECT_EQ(wheel.attachedRigidbody(), wheelBody);  // its own object's body comes first
  test->Destroy(wheelBody);
  EXPECT_EQ(wheel.attachedRigidbody(), cartBody);  // queued for destruction: already gone
  test.Step();
  EXPECT_EQ(wheel.attachedRigidbody(), cartBody);

  Object("Wheel").transform().SetParent(&Object("Truck").transform());
  EXPECT_EQ(wheel.attachedRigidbody(), &truckBody);
  Object("Wheel").transform().SetParent(nullptr);
  EXPECT_EQ(wheel.attachedRigidbody(), nullptr);
}

TEST(ColliderData, OutOfRangeValuesAreReportedByObjectAndFieldAndReplaced) {
  TestEngine test(std::map<std::string, std::string>{{"build.yaml", "scenes: [S]"},
                   {"scenes/S.yaml", R"(objects:
  - name: Pebble
    components:
      - {type: SphereCollider, radius: -1}
      - {type: Rigidbody, mass: 0, isKinematic: true}
  - name: Pillar
    position: [5, 0, 0]
    components: [{type: CapsuleCollider}]
)"}});
  test->AddSystem<PhysicsSystem>();
  ASSERT_TRUE(test.LoadScene("S"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "SphereCollider on 'Pebble': radius must be greater than 0"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "Rigidbody on 'Pebble': mass must be greater than 0"));
  // The pebble got the default radius, the pillar stands upright.
  EXPECT_NEAR(Physics::Raycast({-3, 0, 0}, {1, 0, 0})->distance, 2.5f, 1e-3f);
  EXPECT_NEAR(Physics::Raycast({5, 3, 0}, {0, -1, 0})->distance, 2.0f, 1e-3f);
  EXPECT_EQ(test.Find("Pebble")->GetComponent<Rigidbody>()->mass(), 1.0f);
}

TEST(ColliderData, UnknownNamesStopTheSceneWithFileLineAndField) {
  TestEngine test(std::map<std::string, std::string>{{"build.yaml", "scenes: [S]"},
                   {"scenes/S.yaml", R"(objects:
  - name: Crate
    components:
      - {type: Rigidbody, constraints: FreezeEverything}
  - name: Pillar
    components: [{type: CapsuleCollider, direction: 0}]
)"}});
  test->AddSystem<PhysicsSystem>();
  EXPECT_FALSE(test->scenes().LoadSceneNow("S"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "S.yaml:4:40: Crate.Rigidbody.constraints: unknown value 'FreezeEverything'"));
  // A capsule lies along Y only: a number outside the names is refused like an unknown name.
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "S.yaml:6:53: Pillar.CapsuleCollider.direction: 0 is not a value"));
}

}  // namespace
}  // namespace sr::testing
