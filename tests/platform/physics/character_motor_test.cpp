// The character motor: steps, walls, slopes, landing, jumping, crouching.

#include "platform/physics/character_motor.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <memory>

namespace sr::physics {
namespace {

// Walks a CharacterMotor through small scenes and checks where its foot ends up, whether it is
// grounded, and which sides it reports touching. The fixture supplies the world and floor, and
// helpers build boxes, ramps and a settled motor. Each Update call takes the wanted velocity for
// one step and moves the capsule against the colliders in the world; position, velocity and flags
// are read afterwards. Walk also steps the world, while tests that need to look at the motor after
// every update call Update themselves. The motor works on a world it does not own, so it must not
// outlive the fixture.
constexpr float kStep = 0.02f;

// `world` comes first because the initialiser of `floor` adds a box to it. The floor's top is at y
// 0, so a standing motor's foot should read close to 0.
struct MotorScene : ::testing::Test {
  PhysicsWorld world;
  ColliderId floor = AddBox({0, -0.5f, 0}, {60, 1, 60});

  ColliderId AddBox(glm::vec3 position, glm::vec3 size,
                    glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    ColliderDesc desc;
    desc.shape = Shape::Box(size);
    desc.pose.position = position;
    desc.pose.rotation = rotation;
    return world.AddCollider(desc);
  }
  // A ramp surface (mesh) rising along +x from the floor at x = 1, `degrees` steep, 4 m long.
  ColliderId AddRamp(float degrees) {
    // The 4 m are measured along the ground, from x 1 to 5, so a 45 degree ramp rises 4 m.
    const float rise = 4.0f * std::tan(glm::radians(degrees));
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{1, 0, -5}, {1, 0, 5}, {5, rise, 5}, {5, rise, -5}};
    // Both triangles run clockwise seen from above. Keep them alike, so that the whole ramp faces
    // one way.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    ColliderDesc desc;
    desc.shape = Shape::Mesh(mesh);
    return world.AddCollider(desc);
  }
  std::unique_ptr<CharacterMotor> Motor(glm::vec3 foot = {0, 0, 0}) {
    auto motor = std::make_unique<CharacterMotor>(
        world, CharacterMotorDesc{.position = foot, .radius = 0.4f, .height = 1.8f,
                                  .stepOffset = 0.3f, .slopeLimit = 45.0f});
    // A motor placed on the ground can be expected to be grounded as soon as this returns. For one
    // placed in the air it is just the first step of the fall.
    motor->Update({}, kStep);  // settle onto the floor
    return motor;
  }
  // Walks with `velocity` for `seconds`, stepping the world as the engine does.
  void Walk(CharacterMotor& motor, glm::vec3 velocity, float seconds) {
    for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) {
      motor.Update({.velocity = velocity}, kStep);
      world.Step(kStep);
    }
  }
};

struct StepCase {
  float height;
  bool climbs;
};

TEST_F(MotorScene, ClimbsStepsUpToItsStepOffsetAndNoHigher) {
  // The heights 0.29 and 0.32 sit close on either side of the 0.3 step offset given in Motor.
  const StepCase cases[] = {{0.05f, true}, {0.15f, true}, {0.25f, true}, {0.29f, true},
                            {0.32f, false}, {0.4f, false}, {0.6f, false}, {1.0f, false}};
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.height);
    const ColliderId step = AddBox({3, c.height / 2, 0}, {2, c.height, 4});  // x 2..4
    auto motor = Motor();
    ASSERT_TRUE(motor->IsGrounded());
    // Three metres of walking would end near x 3, in the middle of the step's top. A blocked motor
    // stops one radius before the face, at x 1.6.
    Walk(*motor, {2, 0, 0}, 1.5f);
    const glm::vec3 foot = motor->Position();
    if (c.climbs) {
      EXPECT_GT(foot.x, 2.5f);
      EXPECT_NEAR(foot.y, c.height, 0.05f);
      EXPECT_TRUE(motor->IsGrounded());
    } else {
      EXPECT_NEAR(foot.x, 2.0f - 0.4f, 0.05f) << "stopped at the step's face";
      EXPECT_NEAR(foot.y, 0.0f, 0.05f);
      EXPECT_TRUE(Has(motor->Flags(), CollisionFlags::Sides));
    }
    motor.reset();
    world.RemoveCollider(step);
  }
}

TEST_F(MotorScene, StopsAtAWallAndSlidesAlongIt) {
  AddBox({3, 1.5f, 0}, {1, 3, 20});  // face at x 2.5
  auto motor = Motor();
  Walk(*motor, {3, 0, 0}, 1.0f);
  EXPECT_NEAR(motor->Position().x, 2.5f - 0.4f, 0.05f);
  // Strictly less: the capsule keeps a small gap and must not end up touching the wall or inside
  // it.
  EXPECT_LT(motor->Position().x, 2.5f - 0.4f);
  EXPECT_TRUE(Has(motor->Flags(), CollisionFlags::Sides));
  // Velocity reports the motion that was achieved, not the 3 m/s that was asked for.
  EXPECT_NEAR(motor->Velocity().x, 0.0f, 1e-3f);

  // Into the wall at 45°: the motion along the wall survives.
  Walk(*motor, {2, 0, 2}, 1.0f);
  EXPECT_NEAR(motor->Position().x, 2.5f - 0.4f, 0.05f);
  EXPECT_NEAR(motor->Position().z, 2.0f, 0.1f);
  EXPECT_NEAR(motor->Velocity().z, 2.0f, 0.05f);
  EXPECT_NEAR(motor->Position().y, 0.0f, 0.03f);
}

TEST_F(MotorScene, SlidesAlongTwoWallsIntoTheirCorner) {
  AddBox({3, 1.5f, 0}, {1, 3, 20});   // face at x 2.5
  AddBox({0, 1.5f, 3}, {20, 3, 1});   // face at z 2.5
  auto motor = Motor();
  // The x wall is reached after about 0.7 s and the z wall after about 2.1 s. The motor slides
  // along the first until the second stops it too, one radius from both faces.
  Walk(*motor, {3, 0, 1}, 3.0f);
  EXPECT_NEAR(motor->Position().x, 2.1f, 0.05f);
  EXPECT_NEAR(motor->Position().z, 2.1f, 0.05f);
  EXPECT_LT(glm::length(motor->Velocity()), 0.05f);
}

struct SlopeCase {
  float degrees;
  bool climbs;
};

TEST_F(MotorScene, WalksUpSlopesUnderItsLimitAndNotSteeperOnes) {
  // The limit set in Motor is 45 degrees, so 40 and 50 are the cases nearest to it.
  const SlopeCase cases[] = {{10, true}, {30, true}, {40, true}, {50, false}, {60, false},
                             {75, false}};
  for (const SlopeCase& c : cases) {
    SCOPED_TRACE(c.degrees);
    const ColliderId ramp = AddRamp(c.degrees);
    auto motor = Motor();
    Walk(*motor, {2, 0, 0}, 2.5f);
    const glm::vec3 foot = motor->Position();
    if (c.climbs) {
      EXPECT_GT(foot.x, 3.0f);
      // The round bottom touches the slope uphill of the foot, so the foot rides above the
      // surface: by r (1 / cos θ − 1), and the skin's width measured along the normal.
      const float cosine = std::cos(glm::radians(c.degrees));
      // At 30 degrees this is 0.4 * 0.155 + 0.02 / 0.866, about 0.085 m above the ramp line at the
      // foot's x.
      EXPECT_NEAR(foot.y - (foot.x - 1.0f) * std::tan(glm::radians(c.degrees)),
                  0.4f * (1.0f / cosine - 1.0f) + 0.02f / cosine, 0.02f);
      EXPECT_TRUE(motor->IsGrounded());
    } else {
      // The round bottom meets the ramp before the foot gets to its base: touching floor and slope
      // at once puts the foot at 1 - 0.4 tan(θ / 2), about x 0.81 at 50 degrees.
      EXPECT_LT(foot.x, 1.2f);
      EXPECT_LT(foot.y, 0.05f);
    }
    motor.reset();
    world.RemoveCollider(ramp);
  }
}

TEST_F(MotorScene, SteepGroundIsSlidOff) {
  AddRamp(60.0f);
  auto motor = Motor({3.5f, 4.0f, 0});  // above the ramp's steep face
  // No velocity is asked for during these 3 s, so whatever carries the motor down the slope comes
  // from the motor itself.
  for (int i = 0; i < 150; ++i) motor->Update({}, kStep);
  EXPECT_LT(motor->Position().x, 1.0f) << "slid down to the foot of the ramp";
  EXPECT_NEAR(motor->Position().y, 0.0f, 0.05f);
  EXPECT_TRUE(motor->IsGrounded());
}

TEST_F(MotorScene, FallsAndLands) {
  // Built directly, as Motor would already run one update and the test wants the state before any.
  auto motor = std::make_unique<CharacterMotor>(world, CharacterMotorDesc{.position = {0, 3, 0}});
  EXPECT_FALSE(motor->IsGrounded());
  // Stays -1 if the motor never lands within 2 s, which the time check below then rejects.
  int landedAt = -1;
  CollisionFlags landing = CollisionFlags::None;
  for (int i = 0; i < 100 && landedAt < 0; ++i) {
    const CollisionFlags flags = motor->Update({}, kStep);
    if (motor->IsGrounded()) {
      landedAt = i;
      // The flags of the landing update itself are kept, since that is the one that must report
      // contact below.
      landing = flags;
    }
  }
  // From 3 m: about √(2·3/9.81) = 0.78 s.
  EXPECT_NEAR(landedAt * kStep, 0.78f, 0.06f);
  EXPECT_TRUE(Has(landing, CollisionFlags::Below));
  EXPECT_NEAR(motor->Position().y, 0.0f, 0.05f);
  EXPECT_GE(motor->Position().y, 0.0f);
  EXPECT_EQ(motor->VerticalSpeed(), 0.0f);
  for (int i = 0; i < 50; ++i) motor->Update({}, kStep);
  EXPECT_TRUE(motor->IsGrounded()) << "stays grounded while standing";
  EXPECT_NEAR(motor->Position().y, 0.0f, 0.05f);
}

TEST_F(MotorScene, JumpsWhenGroundedOnly) {
  auto motor = Motor();
  float apex = 0.0f;
  motor->Update({.jump = true, .jumpSpeed = 5.0f}, kStep);
  EXPECT_FALSE(motor->IsGrounded());
  // Counts the take-off update above. The limit of 200 ends the loop if the motor never comes
  // down.
  int airborne = 1;
  while (!motor->IsGrounded() && airborne < 200) {
    motor->Update({.jump = true, .jumpSpeed = 5.0f}, kStep);  // held: no double jump
    apex = std::max(apex, motor->Position().y);
    ++airborne;
  }
  // The apex is v² / 2g = 1.27 m and the time in the air 2v / g = 1.02 s. A second jump in mid-air
  // would break both.
  EXPECT_NEAR(apex, 25.0f / (2 * 9.81f), 0.08f);
  EXPECT_NEAR(airborne * kStep, 2 * 5.0f / 9.81f, 0.06f);
}

TEST_F(MotorScene, ACeilingEndsAJump) {
  AddBox({0, 2.5f, 0}, {4, 0.2f, 4});  // underside at 2.4
  auto motor = Motor();
  CollisionFlags all = CollisionFlags::None;
  float top = 0.0f;
  // 6 m/s would lift the foot 1.83 m, but a 1.8 m tall capsule has just 0.6 m of room under the
  // ceiling.
  motor->Update({.jump = true, .jumpSpeed = 6.0f}, kStep);
  for (int i = 0; i < 100; ++i) {
    // The flags are gathered over all updates because the ceiling may be touched in only one of
    // them.
    all |= motor->Update({}, kStep);
    top = std::max(top, motor->Position().y + motor->Height());
  }
  EXPECT_TRUE(Has(all, CollisionFlags::Above));
  EXPECT_LT(top, 2.4f);
  EXPECT_GT(top, 2.3f);
  EXPECT_TRUE(motor->IsGrounded());
}

TEST_F(MotorScene, CrouchesAndRefusesToStandUpUnderACeiling) {
  AddBox({4, 1.6f, 0}, {2, 0.2f, 4});  // a low roof from x 3 to 5, underside at 1.5
  auto motor = Motor();
  Walk(*motor, {2, 0, 0}, 1.0f);
  EXPECT_LT(motor->Position().x, 3.0f - 0.35f) << "too tall to pass under the roof";
  ASSERT_TRUE(motor->SetHeight(1.0f));
  EXPECT_EQ(motor->Height(), 1.0f);
  EXPECT_NEAR(motor->Position().y, 0.0f, 0.03f) << "the foot stays put";
  Walk(*motor, {2, 0, 0}, 1.0f);
  EXPECT_GT(motor->Position().x, 3.5f);
  // The motor is near x 4 here, under the roof, and 1.8 m does not fit below 1.5. A refused change
  // must leave the old height in force.
  EXPECT_FALSE(motor->SetHeight(1.8f)) << "standing up under the roof";
  EXPECT_EQ(motor->Height(), 1.0f);
  Walk(*motor, {2, 0, 0}, 1.0f);
  // The roof ends at x 5, so with a radius of 0.4 the capsule is clear of it from x 5.4 on.
  EXPECT_GT(motor->Position().x, 5.5f);
  EXPECT_TRUE(motor->SetHeight(1.8f));
  EXPECT_EQ(motor->Height(), 1.8f);
  // The new height has to reach the collider too, or queries would go on seeing a crouched
  // capsule.
  EXPECT_EQ(world.GetShape(motor->Collider()).height, 1.8f);
}

TEST_F(MotorScene, WalksDownStepsWithoutLeavingTheGround) {
  AddBox({-10, 0.1f, 0}, {20, 0.2f, 4});  // a platform 0.2 high ending at x 0
  auto motor = Motor({-2, 0.2f, 0});
  ASSERT_TRUE(motor->IsGrounded());
  bool alwaysGrounded = true;
  for (int i = 0; i < 50; ++i) {
    motor->Update({.velocity = {3, 0, 0}}, kStep);
    // A single update off the ground fails the test. Gravity alone would lower the foot by about 4
    // mm in the first step past the edge, so the motor has to be brought down the 0.2 m drop to
    // stay grounded.
    alwaysGrounded = alwaysGrounded && motor->IsGrounded();
  }
  EXPECT_GT(motor->Position().x, 0.5f);
  EXPECT_NEAR(motor->Position().y, 0.0f, 0.03f);
  EXPECT_TRUE(alwaysGrounded);
}

TEST_F(MotorScene, ExternalVelocityPushesTheCharacter) {
  auto motor = Motor();
  glm::vec3 push(4, 0, 0);
  for (int i = 0; i < 100; ++i) {
    motor->Update({.externalVelocity = push}, kStep);
    push *= 0.9f;  // the caller decays it
  }
  // The pushes form a geometric series: 4 * 0.02 = 0.08 m in the first step, times 1 / (1 - 0.9),
  // gives 0.8 m. What is left after 100 steps is negligible.
  EXPECT_NEAR(motor->Position().x, 4.0f * kStep / (1 - 0.9f), 0.05f);
  EXPECT_NEAR(motor->Position().y, 0.0f, 0.03f);
}

TEST_F(MotorScene, ItsCapsuleIsACollider) {
  int player = 0;
  CharacterMotor motor(world, {.position = {5, 0, 0}, .layer = 8, .user = &player});
  const auto hit = world.Raycast({0, 1, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, motor.Collider());
  EXPECT_EQ(hit->user, &player);
  // The ray starts at x 0 and meets the capsule's side at 5 - 0.4. No update or step has been run,
  // so the collider exists from construction on.
  EXPECT_NEAR(hit->distance, 4.6f, 1e-3f);
  EXPECT_FALSE(world.Raycast({0, 1, 0}, {1, 0, 0}, kInfinity,
                             {.mask = kAllLayers & ~LayerBit(8)}));
  motor.Teleport({0, 0, 5});
  // The teleport must move the collider at once; the capsule is now 5 m off the ray's line.
  EXPECT_FALSE(world.Raycast({0, 1, 0}, {1, 0, 0}));
}

TEST_F(MotorScene, IgnoresTriggersAndLayersItDoesNotTouch) {
  ColliderDesc volume;
  volume.shape = Shape::Box({1, 3, 4});
  volume.pose.position = {2, 1.5f, 0};
  volume.isTrigger = true;
  world.AddCollider(volume);
  ColliderDesc glass;
  glass.shape = Shape::Box({1, 3, 4});
  glass.pose.position = {5, 1.5f, 0};
  glass.layer = 9;
  world.AddCollider(glass);
  world.SetLayerCollision(0, 9, false);
  auto motor = Motor();
  Walk(*motor, {3, 0, 0}, 3.0f);
  // Both boxes stand across the path and are too tall to step onto, so getting past x 5.5 means
  // neither one stopped the motor.
  EXPECT_GT(motor->Position().x, 7.0f);
}

TEST_F(MotorScene, IsPushedOutOfWhatMovesIntoIt) {
  auto motor = Motor();
  // Added after the motor has settled, so the overlap appears around a standing character. The way
  // out is to x 0.2 - 0.4 = -0.2.
  AddBox({0.5f, 1, 0}, {0.6f, 2, 2});  // face at x 0.2: 0.2 into the capsule
  motor->Update({}, kStep);
  EXPECT_NEAR(motor->Position().x, -0.2f, 0.01f);
  EXPECT_LE(motor->Position().x, -0.2f);
  // The floor is left out because the motor stands on it; only overlap with the box matters here.
  EXPECT_TRUE(world.Penetrations(motor->Collider(), {.mask = kAllLayers, .hitTriggers = false,
                                                      .ignore = floor})
                  .empty());
}

}  // namespace
}  // namespace sr::physics
