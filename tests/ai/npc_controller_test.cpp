// The controller's own motion: the leap on "JumpCurve" and the head turn toward the target.
#include "ai_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/math.h"
#include "platform/nav/nav_agent.h"

namespace sr::testing {
namespace {

class Controller : public AiTest {
 protected:
  Controller() {
    enemy = MakeEnemy({0, 0, 0}, "    headBone: Chest/Head\n");
    idle = std::make_shared<PluggableAI::State>();
    enemy.npc->currentState = idle;
    enemy.npc->aiActive = true;
    test.Step(1);
  }
  TestEnemy enemy;
  std::shared_ptr<PluggableAI::State> idle;
};

TEST_F(Controller, TheLeapRisesByTheCurveAndClosesOnTheTarget) {
  struct Case {
    const char* name;
    float jump;
    glm::vec3 target;
    glm::vec3 expected;  // after one frame of 1/60 s from the origin
  };
  const float f = 0.2f * 2 / 60;
  const std::vector<Case> cases = {
      {"no curve: never moved", 0, {0, 0, 10}, {0, 0, 0}},
      {"rising: up 0.2 and 0.2 × 2 / 60 of the way", 0.2f, {0, 0, 10}, {0, 0.2f * (1 - f), 10 * f}},
      {"within the stopping distance: only up", 0.2f, {0, 0.5f, 0.5f}, {0, 0.2f, 0}},
      {"falling: only down", -0.1f, {0, 0, 10}, {0, -0.1f, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    enemy.root->transform().set_position({0, 0, 0});
    player->transform().set_position(k.target);
    enemy.anim->set_enabled(false);  // hold the parameter where the test puts it
    enemy.anim->SetFloat("JumpCurve", k.jump);
    enemy.npc->Update();
    EXPECT_NEAR(glm::distance(enemy.root->transform().position(), k.expected), 0, 1e-5f);
  }
}

TEST_F(Controller, TheHeadTurnsTowardATargetInFrontOfTheShoulders) {
  Transform& head = enemy.root->transform().Find("Chest/Head")->gameObject().transform();
  struct Case {
    const char* name;
    float bearing;  // degrees from the enemy's forward
    bool turns;
  };
  const std::vector<Case> cases = {{"ahead", 0, true}, {"at 89°", 89, true}, {"at 90°", 90, false}, {"behind", 150, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const glm::quat rest = math::QuatFromEuler(0, 0, 33);
    head.set_rotation(rest);
    const glm::vec3 direction = math::AngleAxis(k.bearing, math::kUp) * glm::vec3(0, 0, 1);
    player->transform().set_position(direction * 6.0f);
    enemy.npc->LateUpdate();
    if (k.turns) {
      // Looking along the flat direction with the body's right as up, then a quarter turn about x:
      // the head bone's own up axis points at the target.
      EXPECT_NEAR(glm::dot(head.up(), direction), 1, 1e-4f);
    } else {
      EXPECT_NEAR(math::Angle(head.rotation(), rest), 0, 1e-3f) << "left to the animation";
    }
  }
  enemy.npc->simplified = true;
  head.set_rotation(math::kIdentity);
  player->transform().set_position({0, 0, 6});
  enemy.npc->LateUpdate();
  EXPECT_NEAR(math::Angle(head.rotation(), math::kIdentity), 0, 1e-3f) << "simplified enemies keep their heads";
}

}  // namespace
}  // namespace sr::testing

namespace sr::testing {
namespace {

TEST_F(Controller, GrowlsReplaceAPlayingClipAndTheDeathCryCutsIn) {
  auto clip = [](const char* name, int frames) {
    return AudioClip::FromSamples(name, 8000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(frames), 900));
  };
  NPCController& npc = *enemy.npc;
  npc.growlIDle = clip("idle", 8000);    // a second long
  npc.growlChase = clip("chase", 8000);
  npc.growlDeath = clip("death", 16000);
  AudioSource& source = npc.Source();
  EXPECT_FLOAT_EQ(source.spatialBlend(), 1) << "fully positional";
  EXPECT_FALSE(source.loop());

  npc.StartChase();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.clip(), npc.growlIDle);
  test.RunFor(0.3f);
  npc.Run();  // while the idle growl plays: the clip changes, nothing restarts
  EXPECT_EQ(source.clip(), npc.growlChase);
  EXPECT_TRUE(source.isPlaying());
  test.RunFor(0.8f);
  EXPECT_FALSE(source.isPlaying()) << "the idle growl ran out at its own length";
  npc.Run();
  EXPECT_TRUE(source.isPlaying()) << "silent: the chase growl plays";

  npc.Death();
  EXPECT_TRUE(source.isPlaying());
  test.RunFor(1.2f);
  EXPECT_TRUE(source.isPlaying()) << "the two-second cry, not the chase growl's one";
}

}  // namespace
}  // namespace sr::testing
