// The campaign maps' enemies: every level group has its packs, more of them level by level
// through a chapter, each enemy dormant at the start, standing on the navigation mesh with a
// way to the player's start, and woken by a volume of its own group.
#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "ai/wake_zone.h"
#include "app/campaign_bot.h"
#include "app/game_systems.h"
#include "core/game_manager.h"
#include "level/level_group.h"
#include "level/level_manager.h"
#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template.h"
#include "platform/fps/ammo.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/player_event_hub.h"
#include "platform/fps/weapon_handler.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include "support/test_paths.h"

#include <algorithm>

namespace sr {
namespace {

TEST(CampaignEnemies, EachGroupHasDormantPacksOnTheMeshMoreLevelByLevel) {
  for (const char* scene : {"Level1", "Level2"}) {
    SCOPED_TRACE(scene);
    sr::testing::TestEngine test;
    test->AddSystem<PhysicsSystem>();
    test->AddSystem<NavMeshSystem>();
    ASSERT_TRUE(test.LoadScene(scene));
    std::vector<LevelGroup*> groups = test->FindObjectsOfType<LevelGroup>(true);
    std::sort(groups.begin(), groups.end(), [](auto* a, auto* b) { return a->levelIndex < b->levelIndex; });
    ASSERT_EQ(groups.size(), 4u);
    std::size_t previous = 0;
    for (LevelGroup* group : groups) {
      SCOPED_TRACE(group->gameObject().name());
      ASSERT_TRUE(group->enemyGroup && group->playerSpawnPoint);
      const auto enemies = group->enemyGroup->GetComponentsInChildren<NPCController>(true);
      EXPECT_GT(enemies.size(), previous) << "more enemies than the level before";
      previous = enemies.size();
      const auto wakes = group->gameObject().GetComponentsInChildren<WakeZone>(true);
      for (const NPCController* enemy : enemies) {
        SCOPED_TRACE(enemy->transform().parent()->gameObject().name() + "/" + enemy->gameObject().name());
        EXPECT_FALSE(enemy->aiActive) << "dormant until the player comes";
        const glm::vec3 at = enemy->transform().position();
        const auto on = Navigation::SamplePosition(at, 0.5f);
        ASSERT_TRUE(on) << "stands on the mesh at " << at.x << ", " << at.z;
        const NavPath path = Navigation::CalculatePath(on->position, group->playerSpawnPoint->position());
        EXPECT_EQ(path.status, NavPathStatus::Complete) << "can reach the player's start";
        const bool woken = std::any_of(wakes.begin(), wakes.end(), [&](const WakeZone* wake) {
          return wake->group && enemy->transform().IsChildOf(wake->group->transform());
        });
        EXPECT_TRUE(woken) << "a wake volume of its group covers its pack";
      }
    }
  }
}

// The bot at close quarters: a walker comes at it from a few metres while it is hurt and its
// pistol is empty. It reloads, gives ground while the walker is in reach, aims at the head and
// kills it with a headshot.
TEST(CampaignEnemies, TheBotReloadsBacksOffWhenHurtAndShootsForTheHead) {
  sr::testing::TempDir folder;
  log::Capture quiet;
  EngineOptions options;
  options.gameDataDir = sr::testing::SourceDir() / "data";
  options.persistentDir = folder.path();
  options.seed = 7;
  Engine engine(options);
  app::GameSystems systems = app::InstallSystems(engine);
  input::ScriptedInputSource script;
  systems.input.AddSource(script);
  ASSERT_TRUE(engine.scenes().LoadSceneNow("MainMenu"));
  app::CampaignBot bot(engine, script, app::BotOptions{{"Harbor"}, 120.0f});
  auto frame = [&] {
    bot.BeforeFrame();
    engine.Frame(1.0f / 60.0f);
  };
  // Into the level, and a second on the quay.
  int frames = 0;
  while (!(LevelManager::Instance() && fps::PlayerEventHub::Local()) && frames++ < 60 * 20) frame();
  for (int i = 0; i < 60; ++i) frame();
  fps::PlayerEventHub* hub = fps::PlayerEventHub::Local();
  ASSERT_TRUE(hub);
  GameObject& player = hub->gameObject();

  // Hurt, empty, and a walker 3 m ahead, awake.
  player.GetComponent<fps::DamageHandler>()->CurrentHealth = 35;
  auto* inventory = player.GetComponent<fps::PlayerInventory>();
  const fps::WeaponSetup* weapon = player.GetComponent<fps::WeaponHandler>()->CurrentWeapon();
  ASSERT_TRUE(inventory && weapon && weapon->ammoBank);
  while (inventory->UseUnit(weapon->ammoBank->unitType)) {
  }
  ASSERT_EQ(hub->CurrentWeaponAmmo.Get(), 0);
  const glm::vec3 foot = player.transform().position();
  const glm::vec3 ahead = math::Normalize(glm::vec3(player.transform().forward().x, 0, player.transform().forward().z));
  auto source = engine.resources().LoadTemplate("Walker");
  ASSERT_TRUE(source);
  GameObject* walker = engine.Instantiate(*source, foot + ahead * 3.0f, math::LookRotation(-ahead));
  ASSERT_TRUE(walker);
  frame();
  WakeEnemy(*walker->GetComponent<NPCController>());
  const HealthScript* health = walker->GetComponent<HealthScript>();
  const int headshots = GameManager::Instance()->headshots;

  bool reloaded = false;
  float farthest = 0;
  for (int i = 0; i < 60 * 8 && !health->dead; ++i) {
    frame();
    reloaded = reloaded || hub->CurrentWeaponAmmo.Get() > 0;
    farthest = std::max(farthest, glm::distance(player.transform().position(), foot));
  }
  EXPECT_TRUE(reloaded);
  EXPECT_TRUE(health->dead) << "the walker is shot dead";
  EXPECT_GT(farthest, 0.8f) << "the bot gave ground while hurt and in reach";
  EXPECT_EQ(GameManager::Instance()->headshots, headshots + 1) << "one shot, to the head";
  EXPECT_FALSE(hub->Dead.Active());
}

}  // namespace
}  // namespace sr
