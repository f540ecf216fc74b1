// The chase: straight at the target from afar, from the side inside distanceToFlank, closing
// the side offset tick by tick.
#include "ai/actions.h"
#include "ai_fixture.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_agent.h"

namespace sr::testing {
namespace {

using PluggableAI::ComputeFlankStep;
using PluggableAI::FlankStep;

constexpr glm::vec3 kTarget{0, 0, 0};
constexpr float kFlank = 10;
constexpr float kRun = 7;
// The chase test puts this into its expected dec as well, so it has to match the interval a
// template enemy starts with.
constexpr float kInterval = 0.2f;

// One call of ComputeFlankStep: dist is the side offset passed in, distAfter the one handed back
// for the next tick.
struct FlankCase {
  const char* name;
  glm::vec3 enemy;
  glm::vec3 forward;  // the target's
  glm::vec3 right;
  float dist;
  glm::vec3 destination;
  float distAfter;
  bool run;
};

TEST(Flank, GeometryTable) {
  const glm::vec3 f{0, 0, 1}, r{1, 0, 0};
  // dec = interval × speed 2 × 6 / dist = 0.24 at dist 10
  const std::vector<FlankCase> cases = {
      {"beyond distanceToFlank: straight at the target", {0, 0, -15}, f, r, 10, kTarget, 10, false},
      {"inside, on the target's left", {-6, 0, 0}, f, r, 10, {-10, 0, 0}, 9.76f, true},
      {"inside, on the target's right", {6, 0, 0}, f, r, 10, {10, 0, 0}, 9.76f, true},
      {"inside, walking (beyond distanceToRun)", {-8, 0, 2}, f, r, 10, {-10, 0, 0}, 9.76f, false},
      {"exactly behind: the target's right", {0, 0, -6}, f, r, 10, {10, 0, 0}, 9.76f, true},
      {"exactly in front: the target's left", {0, 0, 6}, f, r, 10, {-10, 0, 0}, 9.76f, true},
      {"offset below 1: the target itself", {-6, 0, 0}, f, r, 0.9f, kTarget, 0.9f, true},
      {"the target turned round: the same enemy is now on its right", {-6, 0, 0}, -f, -r, 10, {-10, 0, 0}, 9.76f, true},
      {"the target turned a quarter, its back to the enemy: its right", {-6, 0, 0}, r, -f, 10, {0, 0, -10}, 9.76f, true},
  };
  for (const FlankCase& k : cases) {
    SCOPED_TRACE(k.name);
    const FlankStep step = ComputeFlankStep(k.enemy, kTarget, k.forward, k.right, k.dist, kFlank, kRun, 2, kInterval);
    EXPECT_NEAR(glm::distance(step.destination, k.destination), 0, 1e-4f)
        << step.destination.x << " " << step.destination.z;
    EXPECT_NEAR(step.dist, k.distAfter, 1e-4f);
    EXPECT_EQ(step.run, k.run);
  }
}

// Feeds each step's offset and speed into the next while the enemy stands still. At offset 10 and
// speed 2 the shrink is 0.2 × 2 × 6 / 10 = 0.24; the enemy is 6 away, inside kRun, so the next
// tick uses speed 4 and takes 0.2 × 4 × 6 / 9.76, about 0.49.
TEST(Flank, TheOffsetShrinksFasterAndFasterUntilTheTargetItself) {
  float dist = kFlank;
  float speed = 2;
  float lastDec = 0;
  int ticks = 0;
  // The tick limit ends the loop should the offset stop shrinking.
  while (dist >= 1 && ticks < 100) {
    const FlankStep step = ComputeFlankStep({-6, 0, 0}, kTarget, {0, 0, 1}, {1, 0, 0}, dist, kFlank, kRun, speed, kInterval);
    EXPECT_NEAR(step.destination.x, -dist, 1e-4f) << "beside the target by the offset of this tick";
    EXPECT_GT(step.dec, lastDec) << "the shrink grows as the offset shrinks";
    lastDec = step.dec;
    dist = step.dist;
    speed = step.run ? 4.0f : 2.0f;
    ++ticks;
  }
  EXPECT_LT(dist, 1);
  EXPECT_LT(ticks, 20);
  const FlankStep last = ComputeFlankStep({-6, 0, 0}, kTarget, {0, 0, 1}, {1, 0, 0}, dist, kFlank, kRun, speed, kInterval);
  EXPECT_EQ(last.destination, kTarget);
  EXPECT_EQ(last.dist, dist) << "below 1 the offset stays";
}

class Chase : public AiTest {};

TEST_F(Chase, DormantItDoesNothingAwakeItReleasesTheAgentAndClearsTheAttacks) {
  TestEnemy enemy = MakeEnemy({0, 0, 0});
  test.Step(1);
  NavAgent* agent = enemy.root->GetComponent<NavAgent>();
  enemy.anim->SetBool("Attack", true);
  agent->set_isStopped(true);
  // 3.5 is neither the running 4 nor the walking 2, so the dec checked below shows which speed
  // went into it.
  agent->set_speed(3.5f);
  PluggableAI::ChaseAction chase;
  chase.Act(*enemy.npc);
  EXPECT_TRUE(enemy.anim->GetBool("Attack")) << "dormant: not even the attack flags";
  EXPECT_TRUE(agent->isStopped());

  enemy.npc->aiActive = true;
  player->transform().set_position({0, 0, 5});
  chase.Act(*enemy.npc);
  EXPECT_FALSE(enemy.anim->GetBool("Attack"));
  EXPECT_FALSE(agent->isStopped());
  EXPECT_FLOAT_EQ(agent->speed(), 4) << "runs inside distanceToRun";
  EXPECT_FLOAT_EQ(enemy.npc->dec, kInterval * 3.5f * 6 / enemy.npc->distanceToFlank) << "from the speed before the tick";

  player->transform().set_position({0, 0, 30});
  chase.Act(*enemy.npc);
  EXPECT_FLOAT_EQ(agent->speed(), 2) << "walks outside it";
}

}  // namespace
}  // namespace sr::testing
