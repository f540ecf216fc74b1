// Rigid bodies and joints: gravity, kinematic bodies, constraints, forces and a ragdoll.

#include "platform/physics/physics_world.h"
#include "test_layers.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <vector>

namespace sr::physics {
namespace {

// Drives a PhysicsWorld through its public calls in fixed 0.02 s steps and checks where bodies end
// up, how fast they move and whether they sleep. The fixture owns a world with a floor; tests add
// colliders, turn them into bodies, advance the world and read poses back through the body's
// collider. Forces and kinematic targets are given before the step that is to use them. Ragdoll
// builds a jointed figure that several tests release, freeze, wake or take apart. Positions are
// compared exactly where a body must not creep at all, and with a tolerance where it is simulated.
constexpr float kStep = 0.02f;

// GoogleTest builds a new fixture for each test, so no bodies carry over from one to the next.
// `world` must stay declared before `floor`, whose initialiser calls Add and so needs a
// constructed world.
struct BodyScene : ::testing::Test {
  PhysicsWorld world;
  // One metre thick and centred at y -0.5, so its top is at y 0 and a resting unit box has its
  // centre at y 0.5.
  ColliderId floor = Add(Shape::Box({40, 1, 40}), {0, -0.5f, 0});

  ColliderId Add(const Shape& shape, glm::vec3 position,
                 glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    ColliderDesc desc;
    desc.shape = shape;
    desc.pose.position = position;
    desc.pose.rotation = rotation;
    return world.AddCollider(desc);
  }
  BodyId AddBody(const Shape& shape, glm::vec3 position, const BodyDesc& body = {}) {
    return world.AddBody(Add(shape, position), body);
  }
  glm::vec3 Position(BodyId body) { return world.GetPose(world.ColliderOf(body)).position; }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest step count. Plain truncation could lose a step when the
    // float quotient lands just under a whole number; 0.5 s must give 25 steps, which the drop
    // formula below relies on.
    for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) world.Step(kStep);
  }
};

TEST_F(BodyScene, ADynamicBodyFallsAndComesToRestOnTheFloor) {
  // With n = 25 the drop is 9.81 * 0.0004 * 325 = 1.275 m, so the box should be near y 8.725 and
  // still in free fall.
  const BodyId box = AddBody(Shape::Box({1, 1, 1}), {0, 10, 0});
  Run(0.5f);
  // Semi-implicit Euler: after n steps the drop is g dt² n (n + 1) / 2.
  EXPECT_NEAR(Position(box).y, 10.0f - 9.81f * kStep * kStep * 25 * 26 / 2, 1e-2f);
  EXPECT_NEAR(world.GetVelocity(box).y, -9.81f * 0.5f, 1e-2f);
  // The 9.5 m fall takes about 1.4 s, so 3.5 s in total leaves time to settle as well.
  Run(3.0f);
  EXPECT_NEAR(Position(box).y, 0.5f, 2e-2f);
  EXPECT_NEAR(glm::length(world.GetVelocity(box)), 0.0f, 1e-2f);
}

TEST_F(BodyScene, KinematicAndGravityFreeBodiesStayPut) {
  const BodyId kinematic = AddBody(Shape::Sphere(0.5f), {0, 5, 0}, {.isKinematic = true});
  const BodyId floating = AddBody(Shape::Sphere(0.5f), {3, 5, 0}, {.useGravity = false});
  Run(1.0f);
  EXPECT_EQ(Position(kinematic), glm::vec3(0, 5, 0));
  EXPECT_NEAR(Position(floating).y, 5.0f, 1e-5f);
  // Switching gravity on must take effect on a body that has hung still for a second. Half a
  // second of fall is about 1.28 m, which puts it near y 3.72.
  world.SetUseGravity(floating, true);
  Run(0.5f);
  EXPECT_LT(Position(floating).y, 4.0f);
}

TEST_F(BodyScene, ForcesAndImpulsesFollowTheirMode) {
  const BodyDesc still{.mass = 2.0f, .useGravity = false};
  struct Case {
    ForceMode mode;
    // Force and Impulse are divided by the mass, Force and Acceleration are scaled by the step:
    // 0.04, 0.08, 2 and 4 m/s in the order of the table.
    float expectedSpeed;  // after one step with (4, 0, 0) on a 2 kg body
  } cases[] = {{ForceMode::Force, 4.0f / 2 * kStep},
               {ForceMode::Acceleration, 4.0f * kStep},
               {ForceMode::Impulse, 4.0f / 2},
               {ForceMode::VelocityChange, 4.0f}};
  float z = 0.0f;
  for (const Case& c : cases) {
    // Earlier bodies stay in the world, so each new one is placed 2 m further along z. They all
    // move along x and never touch.
    const BodyId body = AddBody(Shape::Sphere(0.25f), {0, 5, z += 2.0f}, still);
    world.AddForce(body, {4, 0, 0}, c.mode);
    world.Step(kStep);
    EXPECT_NEAR(world.GetVelocity(body).x, c.expectedSpeed, 1e-4f) << int(c.mode);
    world.Step(kStep);  // a force lasts one step only
    EXPECT_NEAR(world.GetVelocity(body).x, c.expectedSpeed, 1e-4f) << int(c.mode);
  }
}

TEST_F(BodyScene, ConstraintsFreezeAxes) {
  const BodyId body = AddBody(Shape::Box({1, 1, 1}), {0, 5, 0},
                              {.useGravity = false,
                               .constraints = Constraints(kFreezePositionX | kFreezeRotation)});
  world.AddForce(body, {5, 5, 5}, ForceMode::VelocityChange);
  // The impulse acts 0.5 m off the centre in both x and y, which gives a turning effect of (5, -5,
  // 0). Without the rotation freeze the box would spin; its push along z is still allowed.
  world.AddForceAtPosition(body, {0, 0, 10}, {0.5f, 5.5f, 0}, ForceMode::Impulse);
  Run(0.5f);
  const Pose pose = world.GetPose(world.ColliderOf(body));
  EXPECT_NEAR(pose.position.x, 0.0f, 1e-5f);
  EXPECT_GT(pose.position.y, 6.0f);
  EXPECT_GT(pose.position.z, 2.0f);
  // The absolute value is taken because q and -q describe the same rotation, so w may be 1 or -1
  // for an unturned box.
  EXPECT_NEAR(std::abs(pose.rotation.w), 1.0f, 1e-5f);
  EXPECT_EQ(world.GetConstraints(body), Constraints(kFreezePositionX | kFreezeRotation));
}

TEST_F(BodyScene, AKinematicBodyMovedByMoveKinematicPushesDynamicOnes) {
  const BodyId pusher = AddBody(Shape::Box({1, 2, 4}), {-2, 1, 0}, {.isKinematic = true});
  const BodyId crate = AddBody(Shape::Box({1, 1, 1}), {0, 0.5f, 0});
  for (int i = 0; i < 50; ++i) {
    // The target is set afresh before every step, 0.05 m further on. The pusher's front face
    // starts at x -1.5 and meets the crate's near face at x -0.5 after 20 steps; after 50 the
    // pusher is at x 0.5.
    world.MoveKinematic(pusher, {-2 + 0.05f * float(i + 1), 1, 0}, {1, 0, 0, 0});
    world.Step(kStep);
  }
  EXPECT_NEAR(Position(pusher).x, 0.5f, 1e-5f);
  EXPECT_GT(Position(crate).x, 1.0f - 0.05f);  // shoved ahead of the pusher's face (x 1.0)
  // The pusher's speed comes from the distance moved per step, 0.05 / 0.02 = 2.5 m/s, although no
  // velocity was ever set on it.
  EXPECT_GT(world.GetVelocity(pusher).x, 2.0f);  // 0.05 per 0.02 s step
}

TEST_F(BodyScene, RemovingABodyLeavesAStillCollider) {
  const BodyId box = AddBody(Shape::Box({1, 1, 1}), {0, 5, 0});
  // Kept before the body is removed, since the body's handle is invalid afterwards and can no
  // longer lead to the collider.
  const ColliderId collider = world.ColliderOf(box);
  Run(0.2f);
  const glm::vec3 where = Position(box);
  world.RemoveBody(box);
  EXPECT_FALSE(world.IsValid(box));
  EXPECT_TRUE(world.BodyOf(collider).IsNull());
  Run(1.0f);
  // Compared exactly: with its body gone the collider must not take one more step of the fall it
  // was in.
  EXPECT_EQ(world.GetPose(collider).position, where);
}

TEST_F(BodyScene, QueriesFindBodiesWhereTheyAreNow) {
  const BodyId ball = AddBody(Shape::Sphere(0.5f), {0, 5, 0});
  const BodyId lift = AddBody(Shape::Box({1, 1, 1}), {4, 1, 0}, {.isKinematic = true});
  // Drops a ray from y 20 and turns the distance into a height. The floor is ignored so that a hit
  // can only be a body; a miss gives -1, which no expected height here equals.
  auto topOf = [&](float x) {
    const auto hit = world.Raycast({x, 20, 0}, {0, -1, 0}, kInfinity, {.ignore = floor});
    return hit ? 20.0f - hit->distance : -1.0f;
  };
  EXPECT_NEAR(topOf(0), 5.5f, 1e-4f);
  Run(0.5f);
  EXPECT_NEAR(topOf(0), Position(ball).y + 0.5f, 1e-4f);
  EXPECT_LT(topOf(0), 5.0f);
  world.MoveKinematic(lift, {4, 3, 0}, {1, 0, 0, 0});
  // The lift's new centre is y 3, so its top is at 3.5. Queries must see the target of
  // MoveKinematic without waiting for a step.
  EXPECT_NEAR(topOf(4), 3.5f, 1e-4f) << "before the next step";
  world.SetTrigger(world.ColliderOf(lift), true);
  // The floor is not ignored this time, so a ray that passes through the trigger ends on the
  // floor's top, exactly 20 m down.
  EXPECT_NEAR(world.Raycast({4, 20, 0}, {0, -1, 0}, kInfinity, {.hitTriggers = false})->distance,
              20.0f, 1e-4f);
  world.SetShape(world.ColliderOf(ball), Shape::Sphere(1.0f));
  EXPECT_NEAR(topOf(0), Position(ball).y + 1.0f, 1e-4f);
}

// ---- A ragdoll ----------------------------------------------------------------------------

// Pelvis, chest, head, two upper legs, two lower legs and two arms, joined as an enemy's bones
// are: cone-twist at the hips, shoulders and spine, hinges at the knees, a point at the neck.
struct Ragdoll {
  // Filled in creation order, and tests index into it: 0 is the pelvis, 1 the chest, 2 the head, 3
  // the left upper leg. In `joints`, 0 is the spine and 1 the neck. Adding a part or joint in the
  // middle would shift these.
  std::vector<BodyId> bodies;
  std::vector<JointId> joints;

  Ragdoll(PhysicsWorld& world, glm::vec3 base) {
    auto part = [&](const Shape& shape, glm::vec3 at, glm::quat rotation = {1, 0, 0, 0}) {
      ColliderDesc desc;
      desc.shape = shape;
      desc.pose.position = base + at;
      desc.pose.rotation = rotation;
      desc.layer = layer::kEnemy;
      // Bones start kinematic so that the figure holds its pose until a test calls SetKinematic
      // with false.
      BodyId body = world.AddBody(world.AddCollider(desc), {.mass = 5.0f, .isKinematic = true});
      bodies.push_back(body);
      return body;
    };
    // A quarter turn about z lays the arm capsules along x; the legs keep the unrotated, upright
    // direction.
    const glm::quat sideways = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
    const BodyId pelvis = part(Shape::Box({0.35f, 0.2f, 0.2f}), {0, 1.0f, 0});
    const BodyId chest = part(Shape::Box({0.4f, 0.5f, 0.25f}), {0, 1.37f, 0});
    const BodyId head = part(Shape::Sphere(0.12f), {0, 1.77f, 0});
    const BodyId upperLegL = part(Shape::Capsule(0.08f, 0.45f), {-0.1f, 0.67f, 0});
    const BodyId upperLegR = part(Shape::Capsule(0.08f, 0.45f), {0.1f, 0.67f, 0});
    const BodyId lowerLegL = part(Shape::Capsule(0.07f, 0.45f), {-0.1f, 0.22f, 0});
    const BodyId lowerLegR = part(Shape::Capsule(0.07f, 0.45f), {0.1f, 0.22f, 0});
    const BodyId armL = part(Shape::Capsule(0.06f, 0.5f), {-0.45f, 1.5f, 0}, sideways);
    const BodyId armR = part(Shape::Capsule(0.06f, 0.5f), {0.45f, 1.5f, 0}, sideways);
    auto joint = [&](JointType type, BodyId a, BodyId b, glm::vec3 anchor, glm::vec3 axis) {
      JointDesc desc;
      desc.type = type;
      desc.bodyA = a;
      desc.bodyB = b;
      // Anchors are given in the same space as the parts, so they only fit the pose built above.
      // The knee, for example, is where both capsules end: 0.67 - 0.225 = 0.22 + 0.225 = 0.445.
      desc.anchor = base + anchor;
      desc.axis = axis;
      desc.swingAxis = {0, 0, 1};
      // In degrees. A hinge gets a range that ends at 0, so a knee bends one way from the straight
      // leg and not the other.
      desc.lowLimit = type == JointType::Hinge ? -120.0f : -20.0f;
      desc.highLimit = type == JointType::Hinge ? 0.0f : 40.0f;
      joints.push_back(world.AddJoint(desc));
    };
    const glm::vec3 down(0, -1, 0), up(0, 1, 0), left(-1, 0, 0), right(1, 0, 0);
    joint(JointType::ConeTwist, pelvis, chest, {0, 1.1f, 0}, up);
    joint(JointType::Point, chest, head, {0, 1.64f, 0}, up);
    joint(JointType::ConeTwist, pelvis, upperLegL, {-0.1f, 0.9f, 0}, down);
    joint(JointType::ConeTwist, pelvis, upperLegR, {0.1f, 0.9f, 0}, down);
    joint(JointType::Hinge, upperLegL, lowerLegL, {-0.1f, 0.445f, 0}, right);
    joint(JointType::Hinge, upperLegR, lowerLegR, {0.1f, 0.445f, 0}, right);
    joint(JointType::ConeTwist, chest, armL, {-0.2f, 1.5f, 0}, left);
    joint(JointType::ConeTwist, chest, armR, {0.2f, 1.5f, 0}, right);
  }

  void SetKinematic(PhysicsWorld& world, bool kinematic) {
    for (BodyId b : bodies) {
      // Bones may have been removed by then: JointsGoWithTheirBodies takes away the head and chest
      // and still calls this for the rest.
      if (world.IsValid(b)) world.SetKinematic(b, kinematic);
    }
  }
  // Poses come in the order of `bodies`, so the same index in two snapshots is the same bone.
  // Unlike SetKinematic this does not skip removed bones, so call it while the figure is whole.
  std::vector<Pose> Poses(const PhysicsWorld& world) const {
    std::vector<Pose> poses;
    for (BodyId b : bodies) poses.push_back(world.GetPose(world.ColliderOf(b)));
    return poses;
  }
};

// Compares without a tolerance, so that the slightest drift of a frozen or sleeping bone counts as
// movement.
bool SamePoses(const std::vector<Pose>& a, const std::vector<Pose>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].rotation != b[i].rotation) return false;
  }
  return a.size() == b.size();
}

TEST_F(BodyScene, ARagdollFallsWhenReleasedAndFreezesWhenMadeKinematic) {
  Ragdoll ragdoll(world, {0, 0.05f, 0});
  const auto standing = ragdoll.Poses(world);
  Run(1.0f);
  EXPECT_TRUE(SamePoses(ragdoll.Poses(world), standing)) << "kinematic bones hold still";

  ragdoll.SetKinematic(world, false);
  // A push on the chest, so that it topples rather than standing balanced on its feet.
  world.AddForce(ragdoll.bodies[1], {0, 0, 2}, ForceMode::VelocityChange);
  Run(3.0f);
  const auto fallen = ragdoll.Poses(world);
  // The chest starts at y 1.42, so it has to end below 0.82.
  EXPECT_LT(fallen[1].position.y, standing[1].position.y - 0.6f) << "the chest came down";
  EXPECT_LT(fallen[2].position.y, 0.5f) << "the head lies near the floor";
  for (const Pose& p : fallen) EXPECT_GT(p.position.y, 0.0f) << "and nothing went through it";
  // The joints held: the head is still on the chest, the legs on the pelvis.
  EXPECT_LT(glm::distance(fallen[1].position, fallen[2].position), 0.55f);
  // In the built pose these centres are about 0.35 m apart, and chest and head 0.4 m. The limits
  // leave room for bending at the joint but not for a bone that has come loose.
  EXPECT_LT(glm::distance(fallen[0].position, fallen[3].position), 0.5f);

  ragdoll.SetKinematic(world, true);
  const auto frozen = ragdoll.Poses(world);
  Run(2.0f);
  EXPECT_TRUE(SamePoses(ragdoll.Poses(world), frozen)) << "kinematic again: frozen where it lay";
  for (BodyId b : ragdoll.bodies) EXPECT_EQ(world.GetVelocity(b), glm::vec3(0.0f));
}

// Still colliders join the simulation only as bodies come near them: a fast one must find the
// wall it flies at, however far from anything it started.
TEST_F(BodyScene, AFastBodyMeetsAStillWallItFliesAt) {
  const ColliderId wall = Add(Shape::Box({2, 4, 4}), {12, 2, 0});  // its face at x 11
  // At 30 m/s the ball covers 0.6 m in a step, twice its diameter. Even the slowest would reach x
  // 15 in 1.5 s if the wall were missed, so passing through shows at every speed.
  for (float speed : {10.0f, 20.0f, 30.0f}) {
    SCOPED_TRACE(speed);
    const BodyId ball = AddBody(Shape::Sphere(0.15f), {0, 2, 0},
                                {.useGravity = false, .velocity = {speed, 0, 0}});
    Run(1.5f);
    EXPECT_LT(Position(ball).x, 11.0f - 0.15f + 0.02f) << "stopped on the near side";
    // Removing the collider takes its body along, which clears the path for the next, faster ball.
    world.RemoveCollider(world.ColliderOf(ball));
  }
  EXPECT_TRUE(world.IsValid(wall));
}

// ---- Sleep ---------------------------------------------------------------------------------

TEST_F(BodyScene, ARestingBodySleepsAndAHitWakesIt) {
  const BodyId box = AddBody(Shape::Box({1, 1, 1}), {0, 2, 0});
  // After 25 steps the box has dropped 1.275 m of the 1.5 m to the floor, so it is still in the
  // air here.
  Run(0.5f);
  EXPECT_FALSE(world.IsSleeping(box)) << "falling";
  Run(4.0f);
  ASSERT_TRUE(world.IsSleeping(box));
  const glm::vec3 resting = Position(box);
  EXPECT_NEAR(resting.y, 0.5f, 2e-2f);
  Run(1.0f);
  EXPECT_EQ(Position(box), resting) << "asleep, it does not creep";

  world.AddForce(box, {3, 0, 0}, ForceMode::VelocityChange);
  // The push has to wake the box at once, before any step is run.
  EXPECT_FALSE(world.IsSleeping(box));
  Run(0.2f);
  EXPECT_GT(Position(box).x, resting.x + 0.2f);
  // A query finds it where it has got to.
  const auto hit = world.Raycast({Position(box).x, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, world.ColliderOf(box));
}

TEST_F(BodyScene, WhatASleepingBodyRestsOnChangingWakesIt) {
  struct Case {
    const char* name;
    void (*change)(PhysicsWorld&, ColliderId floor);
  };
  const Case cases[] = {
      {"floor removed", [](PhysicsWorld& w, ColliderId f) { w.RemoveCollider(f); }},
      {"floor disabled", [](PhysicsWorld& w, ColliderId f) { w.SetEnabled(f, false); }},
      {"floor moved down", [](PhysicsWorld& w, ColliderId f) {
         w.SetPose(f, {.position = {0, -3, 0}});
       }},
      {"floor made thinner", [](PhysicsWorld& w, ColliderId f) {
         w.SetShape(f, Shape::Box({40, 0.2f, 40}, {0, -0.4f, 0}));
       }},
      {"floor made a trigger", [](PhysicsWorld& w, ColliderId f) { w.SetTrigger(f, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world of its own for each case, because the change ruins the floor for the next one.
    PhysicsWorld w;
    const ColliderId ground = w.AddCollider({.shape = Shape::Box({40, 1, 40}),
                                             .pose = {.position = {0, -0.5f, 0}}});
    const BodyId box = w.AddBody(w.AddCollider({.shape = Shape::Box({1, 1, 1}),
                                                .pose = {.position = {0, 0.6f, 0}}}),
                                 {});
    for (int i = 0; i < 200; ++i) w.Step(kStep);
    // An assertion that stops the test: if the box had never slept, the check that it woke would
    // pass for no reason.
    ASSERT_TRUE(w.IsSleeping(box));
    c.change(w, ground);
    EXPECT_FALSE(w.IsSleeping(box));
    for (int i = 0; i < 25; ++i) w.Step(kStep);
    // It rested at y 0.5, so 0.3 is well below anything that settling or solver error could
    // explain.
    EXPECT_LT(w.GetPose(w.ColliderOf(box)).position.y, 0.3f) << "it fell";
  }
}

TEST_F(BodyScene, AMovedNeighbourWakesASleepingBody) {
  const BodyId box = AddBody(Shape::Box({1, 1, 1}), {0, 0.6f, 0});
  // A kinematic pusher, and a still wall teleported into the box.
  const BodyId pusher = AddBody(Shape::Box({1, 1, 1}), {-3, 0.5f, 0}, {.isKinematic = true});
  const ColliderId wall = Add(Shape::Box({0.2f, 1, 1}), {0, 0.5f, 5});
  Run(4.0f);
  ASSERT_TRUE(world.IsSleeping(box));
  // The pusher's front face reaches the box when x is -1.0, about 40 steps in, and the loop ends
  // with it some 0.45 m further on.
  for (float x = -3.0f; x < -0.5f; x += 0.05f) {
    world.MoveKinematic(pusher, {x, 0.5f, 0}, {1, 0, 0, 0});
    world.Step(kStep);
  }
  EXPECT_FALSE(world.IsSleeping(box));
  EXPECT_GT(Position(box).x, 0.05f) << "pushed along";

  Run(4.0f);
  ASSERT_TRUE(world.IsSleeping(box));
  const glm::vec3 before = Position(box);
  // Placed at the x the box was pushed to. The wall is 1 m deep in z, so it reaches back to z 0.05
  // and overlaps the box by about 0.45 m; z is the shortest way out, which is why the check looks
  // there.
  world.SetPose(wall, {.position = {before.x, 0.5f, 0.55f}});
  EXPECT_FALSE(world.IsSleeping(box));
  Run(0.5f);
  EXPECT_GT(std::abs(Position(box).z - before.z), 0.02f) << "shoved out of the wall";
}

TEST_F(BodyScene, ARagdollAtRestSleepsWholeAndOneHitWakesEveryBone) {
  Ragdoll ragdoll(world, {0, 0.05f, 0});
  ragdoll.SetKinematic(world, false);
  world.AddForce(ragdoll.bodies[1], {0, 0, 2}, ForceMode::VelocityChange);
  Run(8.0f);
  for (BodyId b : ragdoll.bodies) ASSERT_TRUE(world.IsSleeping(b));
  const auto lying = ragdoll.Poses(world);
  Run(1.0f);
  EXPECT_TRUE(SamePoses(ragdoll.Poses(world), lying));
  world.AddForce(ragdoll.bodies[2], {0, 3, 0}, ForceMode::VelocityChange);  // a shot to the head
  // One step is allowed for the wake to spread from the head through the joints to the other
  // bones.
  world.Step(kStep);
  for (BodyId b : ragdoll.bodies) EXPECT_FALSE(world.IsSleeping(b));
}

TEST_F(BodyScene, JointsGoWithTheirBodies) {
  Ragdoll ragdoll(world, {0, 0.05f, 0});
  const JointId neck = ragdoll.joints[1];
  EXPECT_TRUE(world.IsValid(neck));
  world.RemoveBody(ragdoll.bodies[2]);  // the head
  EXPECT_FALSE(world.IsValid(neck));
  EXPECT_TRUE(world.IsValid(ragdoll.joints[0]));
  // Removing a collider also removes its body, and with that the joints attached to it; removing
  // just the body, as for the head, ends the joints too.
  world.RemoveCollider(world.ColliderOf(ragdoll.bodies[1]));  // the chest and its joints
  EXPECT_FALSE(world.IsValid(ragdoll.joints[0]));
  EXPECT_FALSE(world.IsValid(ragdoll.bodies[1]));
  ragdoll.SetKinematic(world, false);
  Run(1.0f);  // what is left still simulates
  EXPECT_LT(world.GetPose(world.ColliderOf(ragdoll.bodies[0])).position.y, 1.0f);
}

TEST_F(BodyScene, ADisabledBodyLeavesTheSimulationWithItsJoints) {
  const BodyId a = AddBody(Shape::Sphere(0.2f), {0, 3, 0}, {.useGravity = false});
  const BodyId b = AddBody(Shape::Sphere(0.2f), {1, 3, 0});
  const JointId j = world.AddJoint({.type = JointType::Point, .bodyA = a, .bodyB = b,
                                    .anchor = {0.5f, 3, 0}});
  world.SetEnabled(world.ColliderOf(a), false);
  Run(0.5f);
  // The joint stays valid while one of its bodies is disabled; it merely stops acting, so b drops
  // about 1.28 m by itself.
  EXPECT_TRUE(world.IsValid(j));
  EXPECT_LT(Position(b).y, 2.0f);  // it fell alone
  EXPECT_EQ(Position(a), glm::vec3(0, 3, 0));
  world.SetEnabled(world.ColliderOf(a), true);
  Run(0.5f);  // joined again
  // The anchor was midway, 0.5 m from each centre, so a working joint keeps them at most about 1 m
  // apart. When a is enabled again they are about 1.6 m apart and must be drawn together.
  EXPECT_LT(glm::distance(Position(a), Position(b)), 1.1f);
}

}  // namespace
}  // namespace sr::physics
