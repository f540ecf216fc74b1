// The level start: which group serves the current level, where the player starts and with how
// much health, and what is reported and handed over.
#include <set>

#include "level/game_init.h"
#include "level/level_group.h"
#include "level_fixture.h"
#include "platform/engine/math.h"
#include "platform/fps/ammo.h"
#include "platform/fps/damage_handler.h"
#include "platform/engine/random.h"

namespace sr::testing {
namespace {

class LevelStart : public LevelTest {};

TEST_F(LevelStart, SwitchesOnTheGroupOfTheCurrentLevelAndPlacesAndHealsThePlayer) {
  StartLevel("Warehouse");
  EXPECT_TRUE(Active("Groups/Warehouse"));
  EXPECT_FALSE(Active("Groups/Harbor"));
  EXPECT_FALSE(Active("Groups/RangeOne"));
  EXPECT_TRUE(Active("Enemies/Warehouse"));
  EXPECT_FALSE(Active("Enemies/Harbor"));
  EXPECT_EQ(level().currentLevelGroup()->gameObject().name(), "Warehouse");

  // The tolerance leaves room for small movement in the first frame after the player is placed.
  EXPECT_NEAR(glm::distance(player().Position.Get(), glm::vec3(10, 0.02f, -10)), 0.0f, 0.05f);
  EXPECT_FALSE(player().Pause.Get());
  // Warehouse is the second campaign level: one point more than the player's 100.
  EXPECT_FLOAT_EQ(player().MaxHealth.Get(), 101.0f);
  // Checked apart from the maximum: raising only the maximum would leave the player at 100 of 101.
  EXPECT_FLOAT_EQ(player().Health.Get(), 101.0f);

  EXPECT_EQ(Count("Analytics event: Warehouse__Started"), 1);
  EXPECT_TRUE(test.logs().Contains(log::Level::Info, "Level group 'Warehouse' chosen for level 'Warehouse'"));
  ASSERT_TRUE(level().LevelClearUi());
  EXPECT_FALSE(level().LevelClearUi()->activeSelf()) << "the clear screen waits, hidden";
  EXPECT_EQ(level().LevelClearUi()->name(), "LevelClear");
}

TEST_F(LevelStart, HandsTheTargetsToTheArrowInOrderAndRaisesTheStartEvent) {
  StartLevel("Harbor");
  auto* arrow = dynamic_cast<FakeArrow*>(ObjectiveTargets::Instance());
  ASSERT_TRUE(arrow);
  // The order is that of the group's `targets` list in the yard, Goal before Spawn, not the order
  // of the child objects, where Spawn comes first.
  ASSERT_EQ(arrow->targets.size(), 2u);
  EXPECT_EQ(arrow->targets[0]->gameObject().name(), "Goal");
  EXPECT_EQ(arrow->targets[1]->gameObject().name(), "Spawn");
  EXPECT_FALSE(Find("Groups/Harbor/Gate")->activeSelf()) << "the designer's start call ran";
}

TEST_F(LevelStart, TheStartLookIsTheSpawnPointsRotationMadePositive) {
  StartLevel("Harbor");
  // x is the pitch and y the yaw. The pitch of 10 is already positive and stays; the yaw becomes
  // -90 + 360 = 270.
  const glm::vec2 look = player().Rotation.Get();
  EXPECT_NEAR(look.x, 10.0f, 0.01f);
  EXPECT_NEAR(look.y, 270.0f, 0.01f) << "-90 yaw starts as 270";
}

// The n-th campaign level (from 0) gives n extra points of health.
TEST_F(LevelStart, HealthGrowsWithTheCampaignPosition) {
  StartLevel("Harbor");
  // Rooftops and Bunker have no group in the yard, so the first group plays, yet the health still
  // follows the current level: Bunker, at position 7, gives 107.
  const std::vector<std::pair<std::string, float>> cases = {{"Harbor", 0}, {"Warehouse", 1}, {"Rooftops", 4}, {"Bunker", 7}};
  for (const auto& [name, extra] : cases) {
    SCOPED_TRACE(name);
    // The manager is still alive from StartLevel, so changing its level and reloading the yard is
    // enough to start each case.
    gm().currentLevel = gm().GetLevel(name);
    ASSERT_TRUE(test.LoadScene("Yard"));
    test.Step();
    EXPECT_FLOAT_EQ(player().MaxHealth.Get(), 100.0f + extra);
    EXPECT_FLOAT_EQ(player().Health.Get(), 100.0f + extra);
  }
}

// RangeOne's group names no spawn point of its own, so one of the three PlayerSpawnPoint children
// is drawn at random, with the last left out.
TEST_F(LevelStart, AGroupOfAnotherKindNeverStartsThePlayerAtTheLastSpawnPoint) {
  StartLevel("RangeOne");
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    // Seeded before the load because the draw happens while the level starts. Fixed seeds make the
    // run repeatable, and 24 of them are enough to meet both A and B.
    Random::Global().Seed(seed);
    ASSERT_TRUE(test.LoadScene("Yard"));
    test.Step();
    // The three points differ only in x (-4, 0 and 4), so the rounded x tells which one was used
    // and drops any slight drift.
    seen.insert(static_cast<int>(std::lround(player().Position.Get().x)));
  }
  EXPECT_EQ(seen, (std::set<int>{-4, 0})) << "spawn points A and B, never C";
}

TEST_F(LevelStart, WithASingleSpawnPointThatOneIsUsed) {
  std::string yard = YardScene();
  // Cuts from the start of B's line up to the Enemies object, which removes B and C and leaves A
  // alone. With the last point left out of the draw, a single point would leave nothing to choose
  // from, hence this case. Should the text not be found, erase throws instead of testing the wrong
  // scene.
  const std::size_t from = yard.find("          - {name: B");
  yard.erase(from, yard.find("  - name: Enemies") - from);
  // Replaces the yard given by the constructor, so it has to happen before StartLevel loads the
  // scene.
  test.AddData("scenes/Yard.yaml", yard);
  StartLevel("RangeOne");
  EXPECT_NEAR(player().Position.Get().x, -4.0f, 0.05f);
}

TEST_F(LevelStart, TwoGroupsForOneLevelBothComeOnAndTheLastOneServes) {
  // Changing the level name alone leaves the Warehouse group with its own spawn point and enemies,
  // which is how the checks below tell the two groups apart.
  std::string yard = YardScene();
  // The Warehouse group serves Harbor too.
  yard.replace(yard.find("Level: {levelname: Warehouse}"), 29, "Level: {levelname: Harbor}   ");
  test.AddData("scenes/Yard.yaml", yard);
  StartLevel("Harbor");
  EXPECT_TRUE(Active("Groups/Harbor"));
  EXPECT_TRUE(Active("Groups/Warehouse"));
  EXPECT_EQ(level().currentLevelGroup()->gameObject().name(), "Warehouse");
  EXPECT_NEAR(player().Position.Get().x, 10.0f, 0.05f) << "the second group's spawn point";
  EXPECT_TRUE(Active("Enemies/Warehouse"));
  EXPECT_FALSE(Active("Enemies/Harbor")) << "only the serving group's enemies";
}

TEST_F(LevelStart, ALevelNoGroupServesLogsAnErrorAndPlaysTheFirstGroup) {
  // Checkpoint is in the manager's list, so StartLevel accepts it; it is only the yard that has no
  // group for it.
  StartLevel("Checkpoint");
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "no level group serves level 'Checkpoint'"));
  EXPECT_TRUE(Active("Groups/Harbor"));
  EXPECT_EQ(level().currentLevelGroup()->gameObject().name(), "Harbor");
  EXPECT_NEAR(player().Position.Get().x, -10.0f, 0.05f) << "placed, not left where the scene put it";
  // The event names the level that was asked for, not the Harbor group that stands in for it.
  EXPECT_EQ(Count("Analytics event: Checkpoint__Started"), 1);
}

TEST_F(LevelStart, ALevelSceneOpenedOnItsOwnPlaysItsFirstGroupWithTheStarterWeapons) {
  ASSERT_TRUE(test.LoadScene("Yard"));  // no menus before it: the scene's own game manager serves
  test.Step();
  EXPECT_TRUE(test.logs().Contains(log::Level::Warning, "no current level; playing 'Harbor' of the first level group"));
  ASSERT_TRUE(gm().currentLevel);
  // Compares identity, not names: a separate copy called Harbor would fail here.
  EXPECT_EQ(gm().currentLevel, gm().GetLevel("Harbor")) << "the level of the list, so its record is shared";
  EXPECT_NEAR(player().Position.Get().x, -10.0f, 0.05f);
  EXPECT_EQ(player().GetComponent<fps::PlayerInventory>()->UnitCount("RifleRound"), GameInit::kSpareRounds);
}

TEST_F(LevelStart, TheInitialiserResetsTheLevelStateAndArmsBothWeapons) {
  // StartLevel is not used because the manager has to be filled with leftovers between the two
  // loads.
  ASSERT_TRUE(test.LoadScene("Boot"));
  GameManager* manager = GameManager::Instance();
  // Leftovers of an earlier level; without them the zero and the empty list below would prove
  // nothing.
  manager->killCount = 7;
  manager->runtimeInv.push_back(std::make_shared<Item>());
  // The first main weapon fires RifleRound with a bank of 30, the first side weapon PistolRound
  // with a bank of 12, as the table below expects.
  manager->currentEquipedWeapon = manager->mainWeapons->weaponsData.front();
  manager->currentSideWeapon = manager->sideWeapons->weaponsData.front();
  manager->currentLevel = manager->GetLevel("Harbor");
  ASSERT_TRUE(test.LoadScene("Yard"));
  test.Step();

  EXPECT_EQ(manager->killCount, 0);
  EXPECT_TRUE(manager->runtimeInv.empty());
  EXPECT_TRUE(manager->enemies.empty());
  // The instance must be the one in the scene just loaded.
  EXPECT_EQ(GameInit::instance(), Find("LevelRig/GameInit")->GetComponent<GameInit>());
  auto* inventory = player().GetComponent<fps::PlayerInventory>();
  ASSERT_TRUE(inventory);
  for (const auto& [unit, capacity] : std::vector<std::pair<std::string, int>>{{"RifleRound", 30}, {"PistolRound", 12}}) {
    SCOPED_TRACE(unit);
    // The bank and the spare rounds are counted apart, so filling the bank takes nothing from the
    // 500.
    EXPECT_EQ(inventory->BankCount(unit), capacity) << "a full bank";
    EXPECT_EQ(inventory->UnitCount(unit), GameInit::kSpareRounds) << "and 500 spare rounds";
  }
}

}  // namespace
}  // namespace sr::testing
