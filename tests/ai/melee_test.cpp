// Melee: attack boxes opened by the attack clip's events touch the player once per opening.
#include "ai_fixture.h"
#include "core/game_layers.h"
#include "platform/engine/math.h"
#include "platform/engine/layers.h"
#include "platform/engine/registry.h"

namespace sr::testing {

// Hears every damage record that reaches the player's object, whatever the health does with it.
class DamageRecorder final : public Component {
 public:
  void OnDamage(const fps::DamageInfo& info) { records.push_back(info); }
  std::vector<fps::DamageInfo> records;
};
// Binds the handler to the message by name; without it, damage sent to the player's object would
// pass the recorder by.
SR_COMPONENT(DamageRecorder, Component) { type.Message("Damage", &DamageRecorder::OnDamage); }

namespace {

class Melee : public AiTest {
 protected:
  // The hand's box ends at z 0.5 + 0.15 = 0.65, within reach of the capsule centred at 0.9, so no
  // test has to move the player. The two frames let everything start while the box is still
  // closed.
  Melee() {
    enemy = MakeEnemy({0, 0, 0});
    // The hand's box stands at (0.35, 1.1, 0.5); the player's capsule (origin at its middle)
    // just overlaps it.
    player->transform().set_position({0.35f, 1.1f, 0.9f});
    hub->ForceImpact.Listen(this, [this](glm::vec3 force) { pushes.push_back(force); });
    hub->CameraShake.Listen(this, [this](float strength) { shakes.push_back(strength); });
    recorder = player->AddComponent<DamageRecorder>();
    test.Step(2);
  }
  TestEnemy enemy;
  DamageRecorder* recorder = nullptr;
  std::vector<glm::vec3> pushes;
  std::vector<float> shakes;
};

// The contact closes the box, so 30 frames of overlap give one record. The push is a sixteenth of
// the damage: 8 / 16 = 0.5 is cut to the cap of 0.2, and the shake is a tenth of that, 0.02.
// Opening the box again is enough for a second hit, without the player stepping out first.
TEST_F(Melee, AnOpenBoxHitsOnceWhileThePlayerStaysInside) {
  AttackBox* box = enemy.boxes->attack1.get();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->gameObject().layer(), game::layer::kEnemyAttack);
  EXPECT_FALSE(box->open()) << "closed until an attack opens it";
  enemy.boxes->EnableAttack1Hitbox(8);
  test.Step(30);
  ASSERT_EQ(recorder->records.size(), 1u);
  EXPECT_FLOAT_EQ(recorder->records[0].Damage, 8);
  EXPECT_EQ(recorder->records[0].Type, fps::DamageType::Impact);
  EXPECT_EQ(recorder->records[0].Source.get(), &player->transform()) << "the source is the touched player";
  EXPECT_FLOAT_EQ(hub->Health.Get(), 92);
  EXPECT_FALSE(box->open()) << "the contact closed it";
  EXPECT_FLOAT_EQ(box->attackAmmount, 0);
  ASSERT_EQ(pushes.size(), 1u);
  const glm::vec3 away = math::Normalize(player->transform().position() - enemy.root->transform().position());
  EXPECT_NEAR(glm::distance(pushes[0], away * 0.2f), 0, 1e-4f) << "pushed from the enemy's root, capped at 0.2";
  EXPECT_FLOAT_EQ(shakes.at(0), 0.02f);

  enemy.boxes->EnableAttack1Hitbox(1);
  test.Step(5);
  EXPECT_EQ(recorder->records.size(), 2u) << "each opening may hit once";
}

struct StrikeCase {
  const char* name;
  float mult;
  float amount;
  bool cheat;
  bool sent;      // a damage record reaches the player
  float damage;   // what it carries
  float push;
  float health;   // after the strike
};

// Health carries over from row to row: the first strike takes 2 × 1.5 = 3 from 100, and the later
// rows must leave the 97 alone, even the negative one, which may not heal. Reordering the rows
// would break these figures. The push for the first row is 3 / 16 = 0.1875.
TEST_F(Melee, StrikeTable) {
  const std::vector<StrikeCase> cases = {
      {"amount 2 × 1.5", 1.5f, 2, false, true, 3, 0.1875f, 97},
      {"amount 0 still touches and closes", 1, 0, false, true, 0, 0, 97},
      {"attackMult 0", 0, 5, false, true, 0, 0, 97},
      {"cheat mode: pushed and shaken, no damage", 1, 2, true, false, 0, 0.125f, 97},
      {"a negative amount: negative damage, no push", 1, -2, false, true, -2, 0, 97},
  };
  for (const StrikeCase& k : cases) {
    SCOPED_TRACE(k.name);
    recorder->records.clear();
    pushes.clear();
    shakes.clear();
    gm->cheatModeActivated = k.cheat;
    enemy.boxes->attackMult = k.mult;
    enemy.boxes->EnableAttack1Hitbox(k.amount);
    // The push is settled when the box opens, before any contact, so it can be read ahead of the
    // step.
    EXPECT_FLOAT_EQ(enemy.boxes->attack1->pushValue, k.push);
    test.Step(3);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NEAR(glm::length(pushes[0]), k.push, 1e-5f);
    EXPECT_NEAR(shakes.at(0), k.push / 10, 1e-6f);
    if (!k.sent) {
      EXPECT_TRUE(recorder->records.empty());
    } else {
      ASSERT_EQ(recorder->records.size(), 1u);
      EXPECT_FLOAT_EQ(recorder->records[0].Damage, k.damage);
    }
    EXPECT_FALSE(enemy.boxes->attack1->open());
    EXPECT_FLOAT_EQ(hub->Health.Get(), k.health);
  }
  gm->cheatModeActivated = false;
}

// The second box is unset, so calls for it have to be harmless, and the double calls must still
// work the first. Opening and closing with no frame between leaves no chance of contact, hence no
// record.
TEST_F(Melee, EventsNamingAnUnsetBoxDoNothingAndDoubleAttacksOpenBoth) {
  enemy.boxes->EnableAttack2Hitbox(3);  // no second box on this enemy
  enemy.boxes->DisableAttack2Hitbox();
  enemy.boxes->EnableDoubleAttack(3);
  EXPECT_TRUE(enemy.boxes->attack1->open());
  enemy.boxes->DisableDoubleAttack();
  EXPECT_FALSE(enemy.boxes->attack1->open());
  test.Step(3);
  EXPECT_TRUE(recorder->records.empty());
}

}  // namespace
}  // namespace sr::testing
