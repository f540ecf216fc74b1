// The campaign maps' enemies: every level group has its packs, more of them level by level
// through a chapter, each enemy dormant at the start, standing on the navigation mesh with a
// way to the player's start, and woken by a volume of its own group.
#include "ai/npc_controller.h"
#include "ai/wake_zone.h"
#include "level/level_group.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sr
