// Hits on the hurt boxes: damage by body part, headshots, waking, hurt reactions, the death
// timeline and the drops.
#include "ai_fixture.h"
#include "platform/engine/math.h"
#include "platform/anim/animator.h"
#include "platform/engine/random.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace sr::testing {
namespace {

class Hits : public AiTest {};

// Expected results of one hit on a fresh enemy with 10 health; headshots, score and pushed are
// changes, not totals.
struct HitCase {
  const char* name;
  BodyPart part;
  float amount;
  float health;     // after the hit
  int headshots;    // booked by the hit
  int score;        // money earned by the hit
  float pushed;     // world units away from the player
  float hurtLoc;
  bool dead;
};

// Off the head, damage is taken as given, and health isn't clamped: 12 on the chest leaves 10 - 12
// = -2. On the head 0.1 × 100 = 10 leaves exactly 0, which already counts as dead, and 20 for the
// headshot plus 20 for the kill make 40.
TEST_F(Hits, ByBodyPartTable) {
  const std::vector<HitCase> cases = {
      {"chest", BodyPart::Chest, 4, 6, 0, 0, 0.1f, 1, false},
      {"head ×100, a headshot worth 20", BodyPart::Head, 0.02f, 8, 1, 20, 0.1f, 5, false},
      {"left arm", BodyPart::LeftArm, 3, 7, 0, 0, 0, 2, false},
      {"right arm", BodyPart::RightArm, 3, 7, 0, 0, 0, 4, false},
      {"legs", BodyPart::Legs, 3, 7, 0, 0, 0, 3, false},
      {"a killing head hit: headshot and kill", BodyPart::Head, 0.1f, 0, 1, 40, 0, 0, true},
      {"a killing chest hit", BodyPart::Chest, 12, -2, 0, 20, 0, 0, true},
  };
  float x = -30;
  for (const HitCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Enemies of earlier rows stay in the scene, so each new one stands 8 units further along x,
    // from -22 on.
    TestEnemy enemy = MakeEnemy({x += 8, 0, 0});
    test.Step(1);
    const glm::vec3 before = enemy.root->transform().position();
    const int headshots = gm->headshots;
    const int score = gm->score;
    const int levelScore = tally->score;
    Hit(enemy, k.part, k.amount);
    EXPECT_NEAR(enemy.health->health, k.health, 1e-4f);
    EXPECT_EQ(gm->headshots - headshots, k.headshots);
    EXPECT_EQ(gm->score - score, k.score);
    EXPECT_EQ(tally->score - levelScore, k.score) << "the level's score moves with the game's";
    // The direction is taken from the place before the hit, since the push itself moves the enemy.
    const glm::vec3 away = math::Normalize(before - player->transform().position());
    EXPECT_NEAR(glm::dot(enemy.root->transform().position() - before, away), k.pushed, 1e-4f);
    EXPECT_EQ(enemy.health->dead, k.dead);
    EXPECT_FLOAT_EQ(gm->dropRate, k.part == BodyPart::Head ? 0.65f : 0.35f);
    if (ParticleSystem* burst = enemy.parts[BodyPart::Head]->GetComponent<ParticleSystem>()) {
      EXPECT_EQ(burst->particleCount(), k.part == BodyPart::Head ? 20 : 0) << "a burst on head hits only";
    } else {
      ADD_FAILURE() << "the test head has a particle system";
    }
    if (!k.dead) {
      EXPECT_FLOAT_EQ(enemy.anim->GetFloat("HurtLoc"), k.hurtLoc);
      EXPECT_TRUE(enemy.health->gettingHurt);
      EXPECT_FLOAT_EQ(enemy.anim->GetLayerWeight(1), 1);
      EXPECT_FLOAT_EQ(enemy.health->hurtTime, enemy.parts[k.part]->time * 3);
    }
  }
}

TEST_F(Hits, AHitWakesADormantEnemyAndTheWakingKillIsAddedAndRemovedInOneCall) {
  TestEnemy first = MakeEnemy({0, 0, 0});
  TestEnemy second = MakeEnemy({5, 0, 0});
  test.Step(1);
  ASSERT_FALSE(first.npc->aiActive);
  Hit(first, BodyPart::Legs, 1);
  EXPECT_TRUE(first.npc->aiActive);
  EXPECT_FLOAT_EQ(first.npc->distanceToRun, 100) << "a woken enemy runs";
  ASSERT_EQ(gm->enemies.size(), 1u);
  EXPECT_EQ(gm->enemies[0].get(), first.npc);
  EXPECT_EQ(sound->calls, std::vector<std::string>{"tension"});

  Hit(first, BodyPart::Head, 1);  // first is killed: the list is empty again
  sound->calls.clear();
  // One head hit of 1 does 100 damage, so this call both wakes and kills the second enemy: it
  // joins the list and leaves it before the call returns, and the two music calls are what shows
  // it was there.
  Hit(second, BodyPart::Head, 1);
  EXPECT_TRUE(second.npc->aiActive);
  EXPECT_TRUE(gm->enemies.empty());
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"tension", "fade to menu"})) << "the music saw both";
  Hit(second, BodyPart::Head, 1);
  EXPECT_EQ(gm->headshots, 2) << "a dead enemy ignores hits";
}

TEST_F(Hits, ASecondHitDuringAReactionFiresHurt2AndTheClockRunsOn) {
  TestEnemy enemy = MakeEnemy({0, 0, 0});
  test.Step(1);
  Hit(enemy, BodyPart::Legs, 1);  // time 0.3: a 0.9 s reaction
  test.Step(12);
  EXPECT_EQ(enemy.anim->CurrentStateName(1), "Hurt1");
  const float timer = enemy.health->timer;
  EXPECT_GT(timer, 0.15f);
  Hit(enemy, BodyPart::LeftArm, 1);  // time 0.1: the reaction now lasts 0.3 s
  EXPECT_FLOAT_EQ(enemy.health->timer, timer) << "the second hit restarts nothing";
  test.Step(3);
  EXPECT_EQ(enemy.anim->CurrentStateName(1), "Hurt2");
  EXPECT_TRUE(enemy.root->GetComponent<NavAgent>()->isStopped()) << "held still while hurt";
  test.Step(10);
  EXPECT_FALSE(enemy.health->gettingHurt) << "over once the timer passes the new hurtTime";
  EXPECT_FLOAT_EQ(enemy.anim->GetLayerWeight(1), 0);
  EXPECT_FLOAT_EQ(enemy.anim->GetFloat("HurtLoc"), 0);
  EXPECT_FALSE(enemy.root->GetComponent<NavAgent>()->isStopped());
}

// The waits add up to 1.4, 1.55, 5.55, 10.45 and 10.65 s after the hits, so the checks sit close
// to the steps at 1.5, 5.5 and 10.5 s.
TEST_F(Hits, TheDeathTimeline) {
  TestEnemy legs = MakeEnemy({0, 0, 0});
  TestEnemy chest = MakeEnemy({5, 0, 0});
  test.Step(1);
  // The attack box is opened before the hit so that its closing with the death can be seen further
  // down; the player is too far off to close it by contact.
  chest.boxes->EnableAttack1Hitbox(2);
  Hit(chest, BodyPart::Chest, 20);
  Hit(legs, BodyPart::Legs, 20);
  EXPECT_FLOAT_EQ(legs.anim->GetFloat("DeathLoc"), 2);
  EXPECT_FLOAT_EQ(chest.anim->GetFloat("DeathLoc"), 1);
  for (const auto& [part, box] : chest.parts) {
    EXPECT_EQ(box->gameObject().layer(), 20) << "out of reach of the crosshair's probes";
  }
  std::vector<Rigidbody*> bodies = chest.root->GetComponentsInChildren<Rigidbody>();
  ASSERT_EQ(bodies.size(), 2u);

  test.RunFor(1.4f);
  EXPECT_EQ(gm->killCount, 0) << "not counted at the hit";
  EXPECT_TRUE(bodies[0]->isKinematic());
  EXPECT_TRUE(chest.npc->enabled());
  test.RunFor(0.15f);
  EXPECT_EQ(gm->killCount, 2) << "counted 1.5 s after it";
  EXPECT_EQ(tally->enemyKilled, 2);
  EXPECT_FALSE(bodies[0]->isKinematic()) << "the ragdoll falls";
  EXPECT_FALSE(chest.npc->aiActive);
  EXPECT_FALSE(chest.npc->enabled());
  EXPECT_FALSE(chest.anim->enabled());
  EXPECT_FALSE(chest.root->GetComponent<NavAgent>()->enabled());
  EXPECT_FLOAT_EQ(chest.boxes->attack1->attackAmmount, 0) << "the attack box closes";

  test.RunFor(4.0f);
  EXPECT_TRUE(bodies[0]->isKinematic()) << "frozen at +5.5 s";
  // A Ref turns empty when its object is removed, where the raw pointer would dangle; bodies must
  // not be used after that either.
  Ref<GameObject> root(chest.root);
  test.RunFor(4.9f);
  EXPECT_TRUE(root) << "still there at +10.4 s";
  test.RunFor(0.2f);
  EXPECT_FALSE(root) << "removed at +10.5 s";
}

TEST_F(Hits, ADisabledHealthScriptOrHurtBoxStopsTheTimeline) {
  TestEnemy enemy = MakeEnemy({0, 0, 0});
  test.Step(1);
  enemy.parts[BodyPart::Chest]->set_enabled(false);
  Hit(enemy, BodyPart::Chest, 20);
  EXPECT_FALSE(enemy.health->dead) << "a disabled hurt box lets the hit through";
  Hit(enemy, BodyPart::Legs, 20);
  // The legs hit has killed, but the steps due 1.5 s later are still to come. Disabling the script
  // now has to stop them, so after 2 s the kill is uncounted and the body still kinematic.
  enemy.health->set_enabled(false);
  test.RunFor(2);
  EXPECT_EQ(gm->killCount, 0);
  EXPECT_TRUE(enemy.root->GetComponentInChildren<Rigidbody>()->isKinematic());
}

// item holds the log lines allowed for a drop, joined by a bar; a line passes if it occurs
// anywhere in that text.
struct DropCase {
  const char* name;
  int spareAmmo;
  BodyPart part;
  float rate;
  const char* item;  // what drops
};

TEST_F(Hits, DropRateOver3000SeededKills) {
  const std::vector<DropCase> cases = {
      {"body kills drop money at 0.35", 500, BodyPart::Chest, 0.35f, "Drop DropCurrency|Drop DropGoldbar"},
      {"head kills drop money at 0.65", 500, BodyPart::Head, 0.65f, "Drop DropCurrency|Drop DropGoldbar"},
      {"short of ammunition: ammunition at 0.8", 100, BodyPart::Chest, 0.8f, "Drop DropAmmo"},
  };
  // A fixed seed makes the rates repeatable. The rows draw from one running sequence, so adding or
  // reordering them changes the numbers a row sees.
  Random::Global().Seed(1234);
  for (const DropCase& k : cases) {
    SCOPED_TRACE(k.name);
    hub->CurrentWeaponSpareAmmo.Set(k.spareAmmo);
    test.logs().Clear();
    const int scoreBefore = gm->score;
    constexpr int kKills = 3000;
    TestEnemy enemy = MakeEnemy({0, 0, 0});
    for (int i = 0; i < kKills; ++i) {
      enemy.health->Hurt(k.part, 0.1f, 50);
      ASSERT_TRUE(enemy.health->dead);
      // Reuse the body: a kill is the killing hit's bookkeeping, not its timeline.
      enemy.health->dead = false;
      enemy.health->health = 10;
      // Cancels the delayed steps this kill scheduled, so that 3000 deaths don't play out on one
      // body once the engine steps again.
      enemy.health->CancelInvoke();
    }
    int drops = 0;
    std::string items = k.item;
    for (const auto& line : test.logs().Lines()) {
      if (line.text.rfind("Drop ", 0) != 0) continue;
      ++drops;
      EXPECT_NE(items.find(line.text), std::string::npos) << line.text;
    }
    // Over 3000 kills the standard deviation is about 0.009 at a rate of 0.35, so the tolerance is
    // a little over two of them.
    EXPECT_NEAR(static_cast<float>(drops) / kKills, k.rate, 0.02f);
    EXPECT_GE(gm->score - scoreBefore, 20 * kKills) << "the kill pays whether or not it drops";
    for (GameObject* dropped : test->FindGameObjectsWithTag("Untagged")) {
      if (dropped->name().rfind("Drop", 0) == 0) test->Destroy(dropped);
    }
    test.Step(1);
  }
}

}  // namespace
}  // namespace sr::testing

namespace sr::testing {
namespace {

// Deadbody sits on the parent and has to reach the rigid body on the child. The first frame plus
// 1.9 s is just short of two seconds, and another 0.2 s is past it.
TEST_F(Hits, APlacedCorpseFreezesTwoSecondsAfterItStarts) {
  GameObject& corpse = test->CreateObject("Corpse");
  GameObject& limb = test->CreateObject("Limb", &corpse.transform());
  limb.AddComponent<BoxCollider>();
  Rigidbody* body = limb.AddComponent<Rigidbody>();
  corpse.AddComponent<Deadbody>();
  test.Step(1);
  EXPECT_FALSE(body->isKinematic()) << "it settles first";
  test.RunFor(1.9f);
  EXPECT_FALSE(body->isKinematic());
  test.RunFor(0.2f);
  EXPECT_TRUE(body->isKinematic());
}

}  // namespace
}  // namespace sr::testing
