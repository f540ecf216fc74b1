// SimpleCrosshair: the autofire ray, picking and following an enemy, cover, the tracking probe,
// touch steering, and the painted image.
#include "crosshair_fixture.h"
#include "platform/engine/registry.h"
#include "platform/ui/ui_system.h"
#include "player/simple_crosshair.h"

namespace sr::testing {
namespace {

using player::SimpleCrosshair;

class SimpleCrosshairTest : public CrosshairTest {
 protected:
  SimpleCrosshair& Add(bool autofire, bool aimassist) {
    gss->autofire = autofire;
    gss->aimassist = aimassist;
    crosshair = player->AddComponent<SimpleCrosshair>([](SimpleCrosshair& c) {
      c.EnemyMask = LayerMask::Of({game::layer::kEnemy});
      c.m_ImageCrosshair = "Crosshair";
      c.onEnemyCrosshair = "CrosshairEnemy";
    });
    test.Step();
    return *crosshair;
  }
  // One physics step's probes, run by hand so that each test knows how many ran.
  void ProbeStep() {
    Physics::SyncTransforms();
    crosshair->EnemyCheck();
    crosshair->TrackEnemy();
  }
  SimpleCrosshair* crosshair = nullptr;
};

TEST_F(SimpleCrosshairTest, AutofireFiresAtAnEnemyWithinTenUnitsAndStopsWhenTheRayLeavesIt) {
  struct Case {
    float distance;  // to the near side of the enemy
    bool fires;
  };
  for (Case c : {Case{9.8f, true}, Case{10.2f, false}}) {
    SCOPED_TRACE(c.distance);
    Add(true, false);
    GameObject& enemy = AddEnemy({0, kEye.y, c.distance + 0.5f});
    test.Step(3);
    EXPECT_EQ(hub->Attack.Active(), c.fires);
    EXPECT_EQ(crosshair->onEnemy, c.fires);
    EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr) << "autofire never tracks";
    EXPECT_FLOAT_EQ(yaw(), 0) << "autofire never turns the view";
    enemy.transform().set_position({5, kEye.y, 5});
    test.Step(3);
    EXPECT_FALSE(hub->Attack.Active()) << "the ray left the enemy";
    test->Destroy(&enemy);
    test->Destroy(crosshair);
    test.Step();
  }
}

// The ray fires even with autofire off, but leaves the player's own fire alone.
TEST_F(SimpleCrosshairTest, WithAutofireOffTheRayStillFiresButNeverStopsThePlayersFire) {
  Add(false, false);
  hub->Attack.TryStart();  // the player holds the trigger at a wall
  AddWall({0, kEye.y, 6});
  test.Step(5);
  EXPECT_TRUE(hub->Attack.Active());
  hub->Attack.TryStop();
  GameObject& enemy = AddEnemy({0, kEye.y, 4});
  test.Step(2);
  EXPECT_TRUE(hub->Attack.Active());
  test->Destroy(&enemy);
  test.Step(3);
  EXPECT_FALSE(hub->Attack.Active());
}

TEST_F(SimpleCrosshairTest, PicksAndConfirmsInOneStepAndTurnsOnlyWithAimAssist) {
  for (bool assist : {false, true}) {
    SCOPED_TRACE(assist);
    Add(false, assist);
    crosshair->set_enabled(false);
    camera->SetLook({0, 0});
    GameObject& enemy = AddEnemy({0.6f, kEye.y, 15});
    ProbeStep();
    EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), &enemy.transform());
    EXPECT_TRUE(crosshair->m_Tracking());
    if (assist) {
      EXPECT_GT(yaw(), 0.05f) << "turned toward the enemy on the right";
      EXPECT_LT(yaw(), 2.3f) << "one step of 3 × 0.02 of the way";
    } else {
      EXPECT_FLOAT_EQ(yaw(), 0);
    }
    crosshair->StopTracking();
    EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr);
    EXPECT_FALSE(crosshair->m_Tracking());
    test->Destroy(&enemy);
    test->Destroy(crosshair);
    test.Step();
  }
}

TEST_F(SimpleCrosshairTest, AnEnemyBehindCoverIsNeverPicked) {
  Add(false, true);
  crosshair->set_enabled(false);
  AddEnemy({0, kEye.y, 12});
  AddWall({0, kEye.y, 6});
  ProbeStep();
  EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr);
  EXPECT_FALSE(crosshair->m_Tracking());
  EXPECT_FLOAT_EQ(yaw(), 0);
}

// Trigger volumes (a wake zone, an enemy's own attack volume) are neither cover for the pick nor
// in the way of the autofire ray: shots pass through them too.
TEST_F(SimpleCrosshairTest, TriggerVolumesNeitherHideAnEnemyNorBlockTheAutofireRay) {
  for (int layer : {game::layer::kTrigger, game::layer::kEnemyAttack}) {
    SCOPED_TRACE(layer);
    Add(false, false);
    GameObject& enemy = AddEnemy({0, kEye.y, 8});
    GameObject& volume = AddWall({0, kEye.y, 4});
    volume.set_layer(layer);
    volume.GetComponent<BoxCollider>()->set_isTrigger(true);
    Physics::SyncTransforms();
    ProbeStep();
    EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), &enemy.transform());
    test.Step(2);
    EXPECT_TRUE(crosshair->onEnemy);
    EXPECT_TRUE(hub->Attack.Active());
    test->Destroy(&enemy);
    test->Destroy(&volume);
    test->Destroy(crosshair);
    test.Step();
    hub->Attack.TryStop();
  }
}

// Sideways from the view, after the enemy was picked: within the 2-unit probe it is still
// followed although the 1-unit probe lost it; beyond it, it is dropped in that same step.
TEST_F(SimpleCrosshairTest, AnEnemyLeavingTheTrackingProbeIsDroppedAtOnce) {
  struct Case {
    float sideways;  // of the enemy's surface from the view line
    bool followed;
  };
  for (Case c : {Case{1.6f, true}, Case{2.4f, false}}) {
    SCOPED_TRACE(c.sideways);
    Add(false, false);
    crosshair->set_enabled(false);
    GameObject& enemy = AddEnemy({0, kEye.y, 12});
    ProbeStep();
    ASSERT_TRUE(crosshair->m_Tracking());
    enemy.transform().set_position({c.sideways + 0.5f, kEye.y, 12});
    ProbeStep();
    EXPECT_EQ(crosshair->m_Tracking(), c.followed);
    EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), c.followed ? &enemy.transform() : nullptr);
    test->Destroy(&enemy);
    test->Destroy(crosshair);
    test.Step();
  }
}

// An enemy shot dead moves to the dead-enemy layer where it stands: the follow ends in that
// step and the view is no longer turned toward the body, though it is still in the probe.
TEST_F(SimpleCrosshairTest, AnEnemyThatDiesWhileFollowedIsLetGo) {
  Add(false, true);
  crosshair->set_enabled(false);
  GameObject& enemy = AddEnemy({0.3f, kEye.y, 12});
  ProbeStep();
  ASSERT_TRUE(crosshair->m_Tracking());
  enemy.set_layer(game::layer::kDeadEnemy);
  const glm::vec2 aim = hub->Rotation.Get();
  ProbeStep();
  EXPECT_FALSE(crosshair->m_Tracking());
  EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr);
  EXPECT_EQ(hub->Rotation.Get(), aim) << "no turn toward a dead body";
}

// Each of the enemy's colliders inside the tracking probe is one turn step.
TEST_F(SimpleCrosshairTest, TwoCollidersOfOneEnemyGiveTwoTurnSteps) {
  float turned[2] = {};
  for (int colliders : {1, 2}) {
    Add(false, true);
    crosshair->set_enabled(false);
    camera->SetLook({0, 0});
    GameObject& enemy = AddEnemy({0.6f, kEye.y, 15});
    if (colliders == 2) {
      enemy.AddComponent<SphereCollider>([](SphereCollider& s) {
        s.set_radius(0.3f);
        s.set_center({0, 0.6f, 0});
      });
    }
    ProbeStep();
    turned[colliders - 1] = yaw();
    test->Destroy(&enemy);
    test->Destroy(crosshair);
    test.Step();
  }
  EXPECT_GT(turned[0], 0);
  EXPECT_GT(turned[1], turned[0] * 1.5f);
}

// The follow keeps the candidate's colliders between steps: one it gains is a second turn step
// at once, and one it loses is neither probed nor turned for.
TEST_F(SimpleCrosshairTest, TheFollowSeesCollidersTheCandidateGainsAndLoses) {
  Add(false, true);
  crosshair->set_enabled(false);
  camera->SetLook({0, 0});
  GameObject& enemy = AddEnemy({0.6f, kEye.y, 15});
  auto turnOfOneStep = [&] {
    const float before = yaw();
    ProbeStep();
    return yaw() - before;
  };
  const float one = turnOfOneStep();
  ASSERT_GT(one, 0);
  auto* extra = enemy.AddComponent<SphereCollider>([](SphereCollider& s) {
    s.set_radius(0.3f);
    s.set_center({0, 0.6f, 0});
  });
  Physics::SyncTransforms();
  const float two = turnOfOneStep();
  EXPECT_GT(two, one * 1.5f) << "the gained collider gives a second turn step";
  test->Destroy(extra);
  test.Step();
  const float again = turnOfOneStep();
  EXPECT_GT(again, 0);
  EXPECT_LT(again, two * 0.75f) << "the lost collider gives no step";
  EXPECT_TRUE(crosshair->m_Tracking());
}

// A shot's recoil kicks the camera for a moment; the assist turns the aim, so the kick is not
// folded into it (else every shot would walk the view off the enemy it holds).
TEST_F(SimpleCrosshairTest, TheAssistTurnsTheAimNotTheRecoilKick) {
  Add(false, true);
  crosshair->set_enabled(false);
  camera->SetLook({0, 0});
  AddEnemy({0, kEye.y, 15});
  hub->RecoilKick.Send(0.0f, 3.0f);
  camera->SetLook({0, 0});  // applies the kick to the camera
  for (int step = 0; step < 20; ++step) ProbeStep();
  ASSERT_TRUE(crosshair->m_Tracking());
  const glm::vec2 look = hub->Rotation.Get();
  EXPECT_NEAR(std::fmod(look.x + 180.0f, 360.0f) - 180.0f, 0.0f, 0.05f) << "the aim stays on the enemy";
  EXPECT_NEAR(std::fmod(look.y + 180.0f, 360.0f) - 180.0f, 0.0f, 0.05f);
}

TEST_F(SimpleCrosshairTest, TouchSteeringStopsTheTurnButNotTheTracking) {
  Add(false, true);
  crosshair->set_enabled(false);
  AddEnemy({0.6f, kEye.y, 15});
  player::LookSteering::touchpad = {0.0f, -0.2f};
  ProbeStep();
  EXPECT_TRUE(crosshair->m_Tracking());
  EXPECT_FLOAT_EQ(yaw(), 0);
}

TEST_F(SimpleCrosshairTest, ADeadPlayerNeitherProbesNorTurns) {
  Add(false, true);
  crosshair->set_enabled(false);
  AddEnemy({0.6f, kEye.y, 15});
  hub->Dead.Start();
  ProbeStep();
  EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr);
  EXPECT_FLOAT_EQ(yaw(), 0);
}

// Frames and physics steps run the probes themselves; the options come from the game manager
// at creation and again when asked.
TEST_F(SimpleCrosshairTest, OptionsAreReadAtCreationAndOnRequest) {
  Add(false, true);
  EXPECT_TRUE(crosshair->AssistedTargeting);
  EXPECT_FALSE(crosshair->autofire);
  AddEnemy({0.6f, kEye.y, 15});
  test.Step(6);
  EXPECT_TRUE(crosshair->m_Tracking());
  EXPECT_GT(yaw(), 0.1f);
  gss->autofire = true;
  gss->aimassist = false;
  EXPECT_FALSE(crosshair->autofire) << "held until asked";
  crosshair->UpdateAutofire();
  crosshair->UpdateTargetAssist();
  EXPECT_TRUE(crosshair->autofire);
  EXPECT_FALSE(crosshair->AssistedTargeting);
  test.Step(3);
  EXPECT_FALSE(crosshair->m_Tracking()) << "under autofire nothing is followed, nor tinted as followed";
  EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr);
}

TEST_F(SimpleCrosshairTest, TheCrosshairImageIsTheHubsValueWhileActive) {
  Add(false, false);
  EXPECT_EQ(hub->CrosshairImage.Get(), "Crosshair");
  hub->CrosshairImage.Set("Dot");
  EXPECT_EQ(crosshair->m_ImageCrosshair, "Dot");
  crosshair->set_enabled(false);
  EXPECT_FALSE(hub->CrosshairImage.Provided());
}

}  // namespace
}  // namespace sr::testing
