// Trigger pairs found after each step: enter once, exit once, and what ends a pair early.

#include "platform/physics/character_motor.h"
#include "platform/physics/physics_world.h"
#include "test_layers.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace sr::physics {
namespace {

// Runs a PhysicsWorld in fixed 20 ms steps and checks the trigger pairs it reports after each. The
// TriggerScene fixture puts one still trigger volume at the origin; the tests then drop, drive,
// disable or remove colliders around it and step through a Recorder. The Recorder turns each
// step's exits and enters into lines of text, so a test compares one whole log and catches a
// missing, repeated or misordered event alike. Names travel through the colliders' user pointers,
// so each logged collider needs a std::string that is still alive when the step is recorded.
constexpr float kStep = 0.02f;

// Size is the full edge length, so {2, 2, 2} at the origin spans -1 to 1 on each axis. The result
// is a collider without a body, which stays still until a test hands it to AddBody. A non-null
// user must point to a std::string, because Describe casts it back to one.
ColliderId AddBox(PhysicsWorld& world, glm::vec3 position, glm::vec3 size, bool trigger,
                  int layer = layer::kTriggerVolume, void* user = nullptr) {
  ColliderDesc desc;
  desc.shape = Shape::Box(size);
  desc.pose.position = position;
  desc.isTrigger = trigger;
  desc.layer = layer;
  desc.user = user;
  return world.AddCollider(desc);
}

// Steps the world, keeping a log of "enter"/"exit" lines with the step they came in.
struct Recorder {
  // Borrowed, not owned: the world has to outlive the recorder.
  PhysicsWorld& world;
  std::vector<std::string> log;
  int step = 0;

  // Reads the world's lists after each single step rather than once at the end, since a later step
  // no longer reports an earlier step's enters and exits. Exits are logged first, so if one step
  // brings both, the exit line precedes the enter line.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      world.Step(kStep);
      ++step;
      for (const TriggerPair& p : world.TriggerExits()) log.push_back("exit " + Describe(p));
      for (const TriggerPair& p : world.TriggerEnters()) log.push_back("enter " + Describe(p));
    }
  }
  static std::string Describe(const TriggerPair& p) {
    // A null user prints as "(gone)", which is how the removal tests see that an owner was
    // dropped. A collider added without a name would print the same, so tests that log a pair must
    // name both sides.
    auto name = [](void* user) { return user ? *static_cast<std::string*>(user) : "(gone)"; };
    return name(p.triggerUser) + "/" + name(p.otherUser);
  }
};

struct TriggerScene : ::testing::Test {
  PhysicsWorld world;
  std::string volumeName = "volume", ballName = "ball", wallName = "wall";
  // Members initialise in declaration order, and this initialiser uses both the world and
  // volumeName, so it must stay below them.
  ColliderId volume = AddBox(world, {0, 0, 0}, {2, 2, 2}, true, layer::kTriggerVolume,
                             &volumeName);
  Recorder recorder{world};

  // A dynamic ball dropped from above the volume, with no floor: it falls through.
  BodyId DropBall(glm::vec3 from = {0, 4, 0}) {
    ColliderDesc desc;
    desc.shape = Shape::Sphere(0.25f);
    desc.pose.position = from;
    desc.user = &ballName;
    return world.AddBody(world.AddCollider(desc), {});
  }
};

// With a radius of 0.25 the ball touches the volume from y = 1.25 down to y = -1.25. The 100
// steps, two seconds, leave it time to fall well clear, so the exit falls within the run.
TEST_F(TriggerScene, ABodyPassingThroughEntersOnceAndExitsOnce) {
  const BodyId ball = DropBall();
  int enteredAt = -1, exitedAt = -1;
  for (int i = 0; i < 100; ++i) {
    recorder.Step();
    if (!world.TriggerEnters().empty()) enteredAt = recorder.step;
    if (!world.TriggerExits().empty()) exitedAt = recorder.step;
  }
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/ball", "exit volume/ball"}));
  EXPECT_GT(enteredAt, 0);
  EXPECT_GT(exitedAt, enteredAt);
  EXPECT_LT(world.GetPose(world.ColliderOf(ball)).position.y, -5.0f);  // nothing stopped it
  EXPECT_TRUE(world.TriggerOverlaps().empty());
}

TEST_F(TriggerScene, PairsCarryBothCollidersAndTheirOwners) {
  const BodyId ball = DropBall({0, 0.5f, 0});
  // Without gravity the ball hangs at y = 0.5 inside the volume, so the pair lasts until the test
  // itself ends it.
  world.SetUseGravity(ball, false);
  recorder.Step();
  ASSERT_EQ(world.TriggerEnters().size(), 1u);
  const TriggerPair& pair = world.TriggerEnters()[0];
  EXPECT_EQ(pair.trigger, volume);
  EXPECT_EQ(pair.other, world.ColliderOf(ball));
  EXPECT_EQ(pair.triggerUser, &volumeName);
  EXPECT_EQ(pair.otherUser, &ballName);
  recorder.Step(10);
  EXPECT_EQ(recorder.log.size(), 1u);  // staying inside enters nothing more
  EXPECT_EQ(world.TriggerOverlaps().size(), 1u);
}

// A disabled collider still exists, so unlike after a removal both names appear in the exit. The
// last three steps also show that the exit is not repeated while the collider stays disabled.
TEST_F(TriggerScene, DisablingEitherSideEndsThePairAndEnablingStartsItAgain) {
  const BodyId ball = DropBall({0, 0.5f, 0});
  world.SetUseGravity(ball, false);
  recorder.Step();
  world.SetEnabled(volume, false);
  recorder.Step();
  world.SetEnabled(volume, true);
  recorder.Step();
  world.SetEnabled(world.ColliderOf(ball), false);
  recorder.Step(3);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/ball", "exit volume/ball",
                                                    "enter volume/ball", "exit volume/ball"}));
}

// The exit comes with the step after the removal and has a null user for the removed side only;
// the surviving side keeps its name.
TEST_F(TriggerScene, RemovingTheOtherColliderReportsAnExitWithoutItsOwner) {
  const BodyId ball = DropBall({0, 0.5f, 0});
  world.SetUseGravity(ball, false);
  recorder.Step();
  const ColliderId gone = world.ColliderOf(ball);
  world.RemoveCollider(gone);
  recorder.Step(2);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/ball", "exit volume/(gone)"}));
  recorder.log.clear();
  // And removing the trigger itself.
  const BodyId again = DropBall({0, 0.5f, 0});
  world.SetUseGravity(again, false);
  recorder.Step();
  world.RemoveCollider(volume);
  recorder.Step();
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/ball", "exit (gone)/ball"}));
}

// The pair has to outlast both removals until the next step reports its exit, with neither owner
// left to point at.
TEST_F(TriggerScene, RemovingBothSidesBeforeTheNextStepLeavesNoOwnerInTheExit) {
  const BodyId ball = DropBall({0, 0.5f, 0});
  world.SetUseGravity(ball, false);
  recorder.Step();
  world.RemoveCollider(volume);
  world.RemoveCollider(world.ColliderOf(ball));  // as when a scene with both unloads
  recorder.Step();
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/ball", "exit (gone)/(gone)"}));
}

// The box spans x from 0 to 1, well inside the volume, but neither collider has a body, so the
// overlap makes no pair.
TEST_F(TriggerScene, TwoStillCollidersNeverPair) {
  AddBox(world, {0.5f, 0, 0}, {1, 1, 1}, false, layer::kDefault, &wallName);
  recorder.Step(5);
  EXPECT_TRUE(recorder.log.empty());
}

TEST_F(TriggerScene, TheCollisionMatrixDecidesWhichLayersPair) {
  world.SetLayerCollision(layer::kTriggerVolume, layer::kDefault, false);
  // Asked with the layers the other way round from the call above: the matrix is symmetric.
  EXPECT_FALSE(world.LayersCollide(layer::kDefault, layer::kTriggerVolume));
  EXPECT_FALSE(world.CollisionMask(layer::kTriggerVolume).Contains(layer::kDefault));
  const BodyId ball = DropBall({0, 0.5f, 0});
  world.SetUseGravity(ball, false);
  recorder.Step(2);
  EXPECT_TRUE(recorder.log.empty());
  world.SetLayerCollision(layer::kTriggerVolume, layer::kDefault, true);
  // The ball has not moved; allowing the layers is enough for the next step to report the overlap
  // as an enter.
  recorder.Step();
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/ball"}));
  world.SetLayer(world.ColliderOf(ball), layer::kEnemy);  // still touching: no new pair
  recorder.Step();
  EXPECT_EQ(recorder.log.size(), 1u);
}

// Both sides are triggers, yet one pair is expected, with the still volume as its trigger and the
// moving box as the other. They touch while x is between 1.25 and -1.25, and the run from 5 to
// -4.75 starts and ends clear of that.
TEST_F(TriggerScene, AKinematicTriggerMovedIntoAnotherTriggerPairsOnce) {
  std::string boxName = "attack";
  const ColliderId attack = AddBox(world, {5, 0, 0}, {0.5f, 0.5f, 0.5f}, true,
                                   layer::kEnemyAttack, &boxName);
  const BodyId body = world.AddBody(attack, {.isKinematic = true});
  for (float x = 5.0f; x > -5.0f; x -= 0.25f) {
    // The quaternion is written w first, so {1, 0, 0, 0} means no rotation.
    world.MoveKinematic(body, {x, 0, 0}, {1, 0, 0, 0});
    recorder.Step();
  }
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/attack", "exit volume/attack"}));
}

// Kinematic bodies and still colliders make no contacts with each other, unless one of the
// two is a trigger: then the pair is reported as ever.
TEST_F(TriggerScene, AKinematicBodyPairsWithStillCollidersOnlyWhereATriggerIsInvolved) {
  struct Case {
    const char* name;
    bool moverIsTrigger;
    bool stillIsTrigger;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"kinematic box through a still trigger", false, true,
       {"enter still/mover", "exit still/mover"}},
      {"kinematic trigger through a still wall", true, false,
       {"enter mover/still", "exit mover/still"}},
      {"kinematic trigger through a still trigger", true, true,
       {"enter still/mover", "exit still/mover"}},
      {"kinematic box through a still wall", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, because the fixture's volume at the origin would pair with the
    // mover too.
    PhysicsWorld w;
    std::string stillName = "still", moverName = "mover";
    // Both boxes share one layer, so the cases differ only in which side is a trigger.
    AddBox(w, {0, 0, 0}, {2, 2, 2}, c.stillIsTrigger, layer::kDefault, &stillName);
    const ColliderId mover =
        AddBox(w, {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, c.moverIsTrigger, layer::kDefault, &moverName);
    const BodyId body = w.AddBody(mover, {.isKinematic = true});
    Recorder r{w};
    for (float x = -3.0f; x < 3.0f; x += 0.25f) {
      w.MoveKinematic(body, {x, 0, 0}, {1, 0, 0, 0});
      r.Step();
    }
    EXPECT_EQ(r.log, c.expected);
  }
}

// A trigger pairs with the shape itself, not with its bounds: each mover stands by the volume's
// edge (x = 1, y = 1) where the bounds of the two overlap, first 1 cm clear of the volume, then
// 1 cm into it.
TEST_F(TriggerScene, ATriggerPairsWithWhatTouchesItNotWithWhatItsBoundsReach) {
  const float root2 = std::sqrt(2.0f);
  struct Case {
    const char* name;
    Shape shape;
    glm::quat rotation;
    float reach;  ///< from the shape's centre to its surface, toward the edge
  };
  const glm::quat upright{1, 0, 0, 0};
  const glm::quat quarterAboutZ = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
  // A capsule's own axis is y; a quarter turn about x lays it along z, parallel to the volume's
  // edge.
  const glm::quat lyingAlongZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  const Case cases[] = {
      {"sphere", Shape::Sphere(0.25f), upright, 0.25f},
      {"capsule lying along the edge", Shape::Capsule(0.25f, 1.5f), lyingAlongZ, 0.25f},
      {"box turned a face toward the edge", Shape::Box({1, 1, 1}), quarterAboutZ, 0.5f},
  };
  for (const Case& c : cases) {
    for (const float gap : {0.01f, -0.01f}) {
      SCOPED_TRACE(std::string(c.name) + (gap > 0 ? ", clear" : ", touching"));
      PhysicsWorld w;
      std::string volumeLabel = "volume", moverLabel = "mover";
      AddBox(w, {0, 0, 0}, {2, 2, 2}, true, layer::kTriggerVolume, &volumeLabel);
      // The centre sits on the diagonal out from the edge, reach + gap away, and dividing by root
      // 2 splits that distance evenly over x and y. For the clear sphere, 0.26 / 1.414 is about
      // 0.184: its centre is at 1.184 and its bounds begin at 0.934, inside the volume's 1, though
      // its surface stays 1 cm off.
      const float along = (c.reach + gap) / root2;  // along each of x and y
      ColliderDesc desc;
      desc.shape = c.shape;
      desc.pose = {.position = {1 + along, 1 + along, 0}, .rotation = c.rotation};
      desc.user = &moverLabel;
      // Kinematic, so gravity does not carry the shape away from the gap under test.
      w.AddBody(w.AddCollider(desc), {.isKinematic = true});
      Recorder r{w};
      r.Step(2);
      EXPECT_EQ(r.log, gap > 0 ? std::vector<std::string>{}
                               : std::vector<std::string>{"enter volume/mover"});
    }
  }
}

// A kinematic body waits outside Bullet's world until a dynamic body comes near; its trigger
// pairs are found without Bullet meanwhile and carry on unbroken when it joins, and the body
// it joined for lands on it.
TEST_F(TriggerScene, AKinematicBodyInATriggerStaysPairedWhenABodyComesToRestOnIt) {
  std::string boxName = "box";
  const BodyId box = world.AddBody(AddBox(world, {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, false,
                                          layer::kDefault, &boxName),
                                   {.isKinematic = true});
  for (int i = 0; i < 5; ++i) {
    world.MoveKinematic(box, {0.5f - 0.1f * float(i), 0, 0}, {1, 0, 0, 0});
    recorder.Step();
  }
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/box"}));
  const BodyId ball = DropBall({0.1f, 1.6f, 0});  // onto the box, inside the volume
  for (int i = 0; i < 60; ++i) {
    // The box is driven to the spot where it already stands, so it stays put as a support while
    // the ball falls.
    world.MoveKinematic(box, {0.1f, 0, 0}, {1, 0, 0, 0});
    recorder.Step();
  }
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/box", "enter volume/ball"}));
  // The box's top is at y = 0.25 and the ball's radius is 0.25, so at rest its centre is at 0.5.
  EXPECT_NEAR(world.GetPose(world.ColliderOf(ball)).position.y, 0.5f, 0.02f) << "on the box";
  EXPECT_EQ(world.TriggerOverlaps().size(), 2u);
}

TEST_F(TriggerScene, AWallTurnedTriggerAroundAKinematicBodyPairsWithIt) {
  std::string boxName = "box";
  const BodyId box = world.AddBody(AddBox(world, {6, 0, 0}, {0.5f, 0.5f, 0.5f}, false,
                                          layer::kDefault, &boxName),
                                   {.isKinematic = true});
  // The wall encloses the box at x = 6, far from the fixture's volume, so only these two can pair.
  const ColliderId wall = AddBox(world, {6, 0, 0}, {2, 2, 2}, false, layer::kDefault, &wallName);
  recorder.Step(2);
  EXPECT_TRUE(recorder.log.empty());
  // Neither collider moves; changing the flag alone must start the pair, and clearing it must end
  // it.
  world.SetTrigger(wall, true);
  recorder.Step();
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter wall/box"}));
  world.SetTrigger(wall, false);
  recorder.Step();
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter wall/box", "exit wall/box"}));
  EXPECT_FALSE(world.IsSleeping(box));
}

TEST_F(TriggerScene, ABodyAsleepInATriggerStaysPaired) {
  // The floor's top is at y = -1, level with the volume's lower face, so the ball comes to rest
  // with its centre near -0.75, still inside the volume.
  AddBox(world, {0, -1.5f, 0}, {10, 1, 10}, false, layer::kDefault, &wallName);  // floor
  const BodyId ball = DropBall({0, 0, 0});
  recorder.Step(250);  // five seconds: it has settled and gone to sleep
  // Asserted rather than expected, since the checks below mean nothing about sleeping bodies if
  // the ball is awake.
  ASSERT_TRUE(world.IsSleeping(ball));
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/ball"}));
  EXPECT_EQ(world.TriggerOverlaps().size(), 1u);
  // Moving the volume off it wakes nothing by contact (a trigger pushes nothing), yet the pair
  // ends.
  world.SetPose(volume, {.position = {0, 6, 0}});
  recorder.Step(2);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/ball", "exit volume/ball"}));
}

TEST_F(TriggerScene, ACharacterWalkingThroughEntersAndExits) {
  AddBox(world, {0, -1.5f, 0}, {40, 1, 40}, false, layer::kDefault, &wallName);  // floor
  std::string playerName = "player";
  CharacterMotor player(world, {.position = {-4, -1, 0}, .user = &playerName});
  for (int i = 0; i < 150; ++i) {
    // The motor moves before the world steps, both by kStep. At 4 m/s, 150 steps cover about 12 m,
    // from x = -4 to near 8, well past the volume's far face at x = 1.
    player.Update({.velocity = {4, 0, 0}}, kStep);
    recorder.Step();
  }
  EXPECT_GT(player.Position().x, 4.0f);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"enter volume/player", "exit volume/player"}));
}

}  // namespace
}  // namespace sr::physics
