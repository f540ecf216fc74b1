// A fight played headless on the real scenes, templates, AI graphs and animation: a walker woken
// as a wake volume would wake it comes round the cover between it and the player, from the side
// for the last metres, strikes once it is in reach, is shot and dies into a ragdoll that falls,
// freezes and is removed. In the enemy arena (round its middle wall) and in Level1's Harbor
// (round the crates by the gate, the player waiting short of the pack's wake volume).
#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "ai/wake_zone.h"
#include "app/game_systems.h"
#include "core/game_manager.h"
#include "platform/engine/math.h"
#include "platform/fps/ammo.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

struct FightCase {
  const char* scene;
  const char* walker;   // path of the walker to wake
  glm::vec3 playerFoot; // where the player waits, the cover between them
};

class EnemyFight : public ::testing::TestWithParam<FightCase> {
 protected:
  void SetUp() override {
    app::GameSystems systems = app::InstallSystems(test.engine());
    systems.input.AddSource(script);
    ASSERT_TRUE(test.LoadScene(GetParam().scene));
    if (GameManager* gm = GameManager::Instance()) gm->tutFinished = true;  // no tutorial pauses the fight
    player = test->FindWithTag("Player");
    ASSERT_TRUE(player);
    hub = player->GetComponent<fps::PlayerEventHub>();
    camera = player->GetComponentInChildren<fps::PlayerCamera>();
    test.Step(30);
    // A loaded pistol, as the level's start (or the arena's loadout) gives it.
    auto* inventory = player->GetComponent<fps::PlayerInventory>();
    const fps::WeaponSetup* pistol = player->GetComponent<fps::WeaponHandler>()->CurrentWeapon();
    ASSERT_TRUE(inventory && pistol && pistol->ammoBank);
    inventory->GiveBank(*pistol->ammoBank, true);
    inventory->GiveUnits(pistol->ammoBank->unitType, 120);
    hub->Position.Set(GetParam().playerFoot);
    test.Step(10);
  }

  void AimAt(const glm::vec3& point) {
    const glm::vec3 look = math::EulerAngles(math::LookRotation(point - camera->transform().position()));
    hub->Rotation.Set({look.x > 180 ? look.x - 360 : look.x, look.y});
  }

  sr::testing::TestEngine test;
  input::ScriptedInputSource script;
  GameObject* player = nullptr;
  fps::PlayerEventHub* hub = nullptr;
  fps::PlayerCamera* camera = nullptr;
};

TEST_P(EnemyFight, AWokenWalkerFlanksRoundTheCoverStrikesIsShotAndBecomesARagdoll) {
  GameManager* gm = GameManager::Instance();
  ASSERT_TRUE(gm && hub && camera);
  GameObject* walkerObject = test->Find(GetParam().walker);
  ASSERT_TRUE(walkerObject) << GetParam().walker;
  auto* walker = walkerObject->GetComponent<NPCController>();
  auto* health = walker->GetComponent<HealthScript>();
  ASSERT_TRUE(walker && health);
  for (auto* npc : test->FindObjectsOfType<NPCController>()) EXPECT_FALSE(npc->aiActive) << "dormant at the start";

  // The cover: a straight line from the walker to the player meets the scenery.
  const glm::vec3 start = walker->transform().position();
  const glm::vec3 foot = player->transform().position();
  const auto blocked = Physics::Linecast(start + glm::vec3(0, 0.5f, 0), foot + glm::vec3(0, 0.5f, 0),
                                         kDefaultRaycastLayers, QueryTriggers::Ignore);
  ASSERT_TRUE(blocked && blocked->collider && blocked->collider->navigationStatic()) << "cover between them";
  const glm::vec2 line = glm::normalize(glm::vec2(foot.x - start.x, foot.z - start.z));

  WakeEnemy(*walker);
  EXPECT_EQ(gm->enemies.size(), 1u);
  bool flanked = false;
  float wide = 0;  // how far from the straight line it went
  const float startHealth = hub->Health.Get();
  for (int frame = 0; frame < 60 * 30 && hub->Health.Get() >= startHealth; ++frame) {
    test.Step();
    const glm::vec3 at = walker->transform().position();
    const glm::vec2 off(at.x - start.x, at.z - start.z);
    wide = std::max(wide, std::abs(off.x * line.y - off.y * line.x));
    // Inside distanceToFlank the destination stands beside the player, not on it.
    const glm::vec3 now = player->transform().position();
    if (glm::distance(at, now) <= walker->distanceToFlank && glm::distance(walker->chaseTarget(), now) > 1.5f) {
      flanked = true;
    }
  }
  EXPECT_GT(wide, 0.8f) << "it went round the cover";
  EXPECT_TRUE(flanked) << "the last metres come from the side";
  ASSERT_LT(hub->Health.Get(), startHealth) << "the walker struck within 30 s";
  EXPECT_NEAR(startHealth - hub->Health.Get(), 10, 1e-3f) << "one swipe of the walker";
  EXPECT_EQ(walker->currentState->name, "WalkerAttack");

  // Shot in the chest until it falls.
  Transform& chest = *walker->transform().Find("Body/Chest");
  for (int shot = 0; shot < 6 && !health->dead; ++shot) {
    AimAt(chest.position() + glm::vec3(0, 0.25f, 0));
    test.Step();
    script.Next().PressButton("Fire1");
    test.Step(16);
  }
  ASSERT_TRUE(health->dead);
  EXPECT_TRUE(gm->enemies.empty());
  std::vector<Rigidbody*> bodies = walker->gameObject().GetComponentsInChildren<Rigidbody>();
  ASSERT_EQ(bodies.size(), 7u);
  const float standing = chest.position().y;
  const int kills = gm->killCount;
  test.RunFor(1.6f);
  EXPECT_EQ(gm->killCount, kills + 1);
  EXPECT_FALSE(bodies[1]->isKinematic()) << "a ragdoll at +1.5 s";
  test.RunFor(2.0f);
  EXPECT_LT(chest.position().y, standing - 0.4f) << "it fell";
  test.RunFor(2.1f);
  EXPECT_TRUE(bodies[1]->isKinematic()) << "frozen at +5.5 s";
  const glm::vec3 lying = chest.position();
  test.RunFor(1.0f);
  EXPECT_NEAR(glm::distance(chest.position(), lying), 0, 1e-4f);
  Ref<GameObject> body(&walker->gameObject());
  test.RunFor(5.0f);
  EXPECT_FALSE(body) << "removed at +10.5 s";
}

INSTANTIATE_TEST_SUITE_P(Scenes, EnemyFight,
                         ::testing::Values(FightCase{"EnemyArena", "Enemies/WalkerA", {0, 0.02f, -14}},
                                           FightCase{"Level1", "Groups/Harbor/Enemies/A/Walker1", {3, 0.02f, -28.5f}}),
                         [](const auto& param) { return std::string(param.param.scene); });

}  // namespace
}  // namespace sr
