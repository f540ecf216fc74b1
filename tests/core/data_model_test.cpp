/*
 * Loads the shipped assets by name and checks the rules their contents must keep, such as unique
 * names and ids, starting states and filled references. It then gives the loader small broken
 * files and checks that the log names the place and the cause. The shipped cases share a fixture
 * that also fails on logged errors, while the broken ones build their own engines because errors
 * are what they expect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/asset_references.h"
#include "core/data_model.h"
#include "core/global_game_setting.h"
#include "core/global_variables.h"
#include "core/level_data_asset.h"
#include "core/weapons_inventory.h"
#include "platform/engine/data_check.h"
#include "platform/engine/resources.h"
#include "support/test_engine.h"

namespace sr::testing {
namespace {

using ::testing::HasSubstr;

class ShippedData : public ::testing::Test {
 protected:
  // Runs after the case body, so an error logged while loading fails the case even if the object
  // that came back looks right.
  void TearDown() override { EXPECT_EQ(test.logs().Count(log::Level::Error, ""), 0); }
  template <class T>
  std::shared_ptr<T> Load(const char* name) {
    auto asset = test->resources().Load<T>(name);
    // ASSERT cannot be used in a function that returns a value, so a failed load is recorded here
    // and null goes back. Callers must test the pointer before using it.
    EXPECT_TRUE(asset) << name;
    return asset;
  }
  TestEngine test;
};

TEST_F(ShippedData, LevelListsFormAPlayableCampaign) {
  auto data = Load<LevelDataAsset>("LevelData");
  ASSERT_TRUE(data);
  ASSERT_GE(data->levels.size(), 8u);
  std::set<Group> chapters;
  std::set<std::string> names;
  for (std::size_t i = 0; i < data->levels.size(); ++i) {
    const auto& level = data->levels[i];
    // Stops the case at a null entry, because the lines below read through the pointer.
    ASSERT_TRUE(level);
    SCOPED_TRACE(level->levelname);
    EXPECT_EQ(level->type, LevelsType::Levels);
    // Just the first level is open at the start; an unlocked level further on would let a new
    // player skip ahead.
    EXPECT_EQ(level->status, i == 0 ? Status::Unlocked : Status::Locked);
    EXPECT_GT(level->sceneIdx, 0);
    EXPECT_TRUE(level->levelReward);
    EXPECT_EQ(level->levelname.find(' '), std::string::npos) << "names begin analytics event names";
    chapters.insert(level->group);
    names.insert(level->levelname);
  }
  // Comparing whole sets asks for both chapters and rejects others, whatever the order of the
  // levels.
  EXPECT_EQ(chapters, (std::set<Group>{Group::FirstChapter, Group::SecondChapter}));
  // An empty list must stop the case here, because tLevels[0] is read at the end.
  ASSERT_FALSE(data->tLevels.empty());
  ASSERT_FALSE(data->sLevels.empty());
  for (const auto& level : data->tLevels) {
    EXPECT_EQ(level->type, LevelsType::TargetLevels);
    EXPECT_TRUE(level->levelReward);
    names.insert(level->levelname);
  }
  for (const auto& level : data->sLevels) {
    EXPECT_EQ(level->type, LevelsType::SurvivalLevels);
    EXPECT_TRUE(level->levelReward);
    names.insert(level->levelname);
  }
  // A set drops repeats, so the sizes match only if no name occurs twice within a list or across
  // the three. Lists of 8, 2 and 2 levels with one repeated name would give 11 instead of 12.
  EXPECT_EQ(names.size(), data->levels.size() + data->tLevels.size() + data->sLevels.size()) << "names are unique";
  EXPECT_EQ(data->tLevels[0]->targets, 10);
}

TEST_F(ShippedData, WeaponCataloguesStartWithTheStarterAndHaveUniqueIds) {
  struct Catalogue {
    const char* name;
    std::size_t atLeast;
  };
  for (const Catalogue& c : {Catalogue{"MainWeapons", 6}, Catalogue{"SideWeapons", 4}}) {
    SCOPED_TRACE(c.name);
    auto catalogue = Load<WeaponsInventory>(c.name);
    ASSERT_TRUE(catalogue);
    ASSERT_GE(catalogue->weaponsData.size(), c.atLeast);
    EXPECT_EQ(catalogue->weaponsData.front()->id, -1);
    std::set<int> ids;
    for (const auto& weapon : catalogue->weaponsData) {
      SCOPED_TRACE(weapon->weaponName);
      EXPECT_FALSE(weapon->weaponName.empty());
      // insert returns false in `second` when the id is already in the set, which is how a repeat
      // shows up.
      EXPECT_TRUE(ids.insert(weapon->id).second);
      // A fatal check, since the next three lines read through unitBank.
      ASSERT_TRUE(weapon->unitBank);
      EXPECT_FALSE(weapon->unitBank->unitType.empty());
      EXPECT_GT(weapon->unitBank->capacity, 0);
      EXPECT_TRUE(weapon->unitBank->reloadable);
      EXPECT_TRUE(weapon->weaponInvView);
      EXPECT_GT(weapon->accuracy, 0);
      EXPECT_GT(weapon->damage, 0);
      // Strictly above 0, because a recoil of 0 would make the bar a division by zero.
      EXPECT_GT(weapon->recoil, 0) << "the grip bar is 1 / recoil";
      EXPECT_GE(weapon->price, 0);
    }
  }
}

TEST_F(ShippedData, OptionsGlobalsAndReferences) {
  auto options = Load<GlobalGameSetting>("Options");
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->dynamicLighting);
  EXPECT_FLOAT_EQ(options->musicVolume, 1);
  EXPECT_FLOAT_EQ(options->SfxVolume, 1);
  EXPECT_FALSE(options->autofire);
  EXPECT_EQ(options->QualitSettingIdx, 2) << "a new game starts on the High graphics preset";
  EXPECT_FALSE(options->aimassist);

  auto globals = Load<GlobalVariables>("GlobalVariables");
  ASSERT_TRUE(globals);
  EXPECT_EQ(globals->killcount, 0);

  auto refs = Load<AssetReferences>("References");
  ASSERT_TRUE(refs);
  EXPECT_EQ(refs->dropAmmo->name(), "DropAmmo");
  EXPECT_EQ(refs->dropHealth->name(), "DropHealth");
  EXPECT_EQ(refs->dropGoldbar->name(), "DropGoldbar");
  EXPECT_EQ(refs->dropCurrency->name(), "DropCurrency");
  // Compares pointers, not contents: the reference and a direct load must give the same template
  // object.
  EXPECT_EQ(refs->dropAmmo, test->resources().LoadTemplate("DropAmmo")) << "templates are shared";
}

TEST_F(ShippedData, AnAssetIsOneObjectForEveryHolder) {
  auto first = Load<LevelDataAsset>("LevelData");
  auto second = Load<LevelDataAsset>("LevelData");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  // Writes through one pointer and reads through the other. A status changed by one holder is
  // therefore seen by the others, and code that needs its own state must make a copy.
  first->levels[3]->status = Status::Cleared;
  EXPECT_EQ(second->levels[3]->status, Status::Cleared);
}

TEST(BrokenDesignerData, NamesTheFileLineAndField) {
  struct Case {
    const char* text;
    const char* where;  // line:column and field
    const char* what;
  };
  const Case cases[] = {
      {"type: LevelDataAsset\nlevels:\n  - levelname: A\n    status: Finished\n", "Broken.yaml:4:13: levels[0].status",
       "unknown value 'Finished'"},
      {"type: WeaponsInventory\nweaponsData:\n  - id: -1\n    unitBank: {capacity: lots}\n",
       "Broken.yaml:4:26: weaponsData[0].unitBank.capacity", "expected a whole number"},
      {"type: WeaponsInventory\nweaponsData:\n  - weaponInvView: NoSuchView\n", "Broken.yaml:3:20: weaponsData[0].weaponInvView",
       "no template 'NoSuchView'"},
      // "type" names a record's kind in data, so a level's list type is not written there.
      {"type: LevelDataAsset\nlevels:\n  - {levelname: A, type: TargetLevels}\n", "Broken.yaml:3:26: levels[0]",
       "unknown record type 'TargetLevels'"},
  };
  for (const Case& c : cases) {
    // A new engine for each text keeps the messages of one case out of the log of the next. The
    // text is supplied from memory under the path that the name Broken resolves to.
    TestEngine test(std::map<std::string, std::string>{{"assets/Broken.yaml", c.text}});
    // The asset type is a template argument and cannot come from the table, so the type line of
    // the text picks the branch.
    if (std::string(c.text).find("LevelDataAsset") != std::string::npos) {
      EXPECT_FALSE(test->resources().Load<LevelDataAsset>("Broken")) << c.text;
    } else {
      EXPECT_FALSE(test->resources().Load<WeaponsInventory>("Broken")) << c.text;
    }
    const auto lines = test.logs().Lines();
    // The lines are joined so that the place and the cause may stand in one log line or in two.
    std::string all;
    for (const auto& line : lines) all += line.text + "\n";
    EXPECT_THAT(all, HasSubstr(c.where)) << c.text;
    EXPECT_THAT(all, HasSubstr(c.what)) << c.text;
  }
}

}  // namespace
}  // namespace sr::testing
