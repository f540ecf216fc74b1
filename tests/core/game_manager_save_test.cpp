/*
 * Saves and loads the manager through a real file in the test's persistent directory, and checks
 * both what comes back and when nothing may be written or read. The round-trip tests follow one
 * path: FillState sets recognisable values, Save writes them, Scramble replaces them in memory,
 * Load reads the file and ExpectState compares. Tests of the file's own contents open a second
 * SaveStore on the same directory, which bypasses the manager. Focus and quit notices go through
 * the engine, so those tests also cover the manager's reaction to them.
 */
#include <gmock/gmock.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/save_store.h"
#include "game_manager_fixture.h"

namespace sr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Returns the raw content, so a test can show that a file was left alone. The callers change the
// score, or use a manager whose score is 0, before the second read, because a rewrite with equal
// values would not show.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A manager with a campaign of its own (the list changes between saving and loading here).
class GameManagerSave : public GameManagerTest {
 protected:
  GameManagerSave() {
    gm->levelDataAsset = std::make_shared<LevelDataAsset>();
    SetLevelCount(4);
  }

  // Shrinks from the back and grows with locked levels that have default rewards. Levels that stay
  // keep their objects and progress, so going from 2 to 3 leaves the first two as FillState set
  // them.
  void SetLevelCount(std::size_t count) {
    auto& levels = gm->levelDataAsset->levels;
    while (levels.size() > count) levels.pop_back();
    while (levels.size() < count) {
      auto level = std::make_shared<Level>(fmt::format("L{}", levels.size()), LevelsType::Levels, Status::Locked);
      level->levelReward = std::make_shared<LevelReward>();
      levels.push_back(level);
    }
  }
  std::shared_ptr<Level> At(std::size_t i) { return gm->levelDataAsset->levels.at(i); }

  // Everything Save writes, set to values none of which is a default.
  void FillState() {
    for (std::size_t i = 0; i < gm->levelDataAsset->levels.size(); ++i) {
      // Even levels are Unlocked and odd ones Cleared; Locked is left to Scramble, so a level that
      // was not restored stands out.
      At(i)->status = i % 2 ? Status::Cleared : Status::Unlocked;
      // Each field gets its own number, so swapped fields are noticed: level 2 has time 3.5, 5
      // kills, 3 headshots and score 207.
      At(i)->levelReward = std::make_shared<LevelReward>(
          LevelReward{1.5f + static_cast<float>(i), static_cast<int>(i) + 3, static_cast<int>(i) + 1, 100 * static_cast<int>(i) + 7});
    }
    gm->mainWeaponIds = {-1, 4, 2};
    gm->sideWeaponIds = {-1, 3};
    gm->score = 12345;
    gm->headshots = 77;
    gm->killCount = 9;
    gm->curWeaponId = 4;
    gm->curSideWeaponId = 3;
    gm->tutFinished = true;
    gm->firstTime = false;
    *gm->gss = GlobalGameSetting{false, 0.5f, 0.5f, true, 2, 4, false, 1.75f};
  }

  // Overwrites everything Load restores (the lists and rewards with other objects).
  void Scramble() {
    // New reward objects with default values, so a match after loading can only come from the
    // file.
    for (auto& level : gm->levelDataAsset->levels) {
      level->status = Status::Locked;
      level->levelReward = std::make_shared<LevelReward>();
    }
    // 8 is in neither list of FillState. A test can therefore tell a list that Load left alone
    // from one it restored.
    gm->mainWeaponIds = {8};
    gm->sideWeaponIds = {};
    gm->score = gm->headshots = gm->killCount = gm->curWeaponId = gm->curSideWeaponId = 0;
    gm->tutFinished = false;
    gm->firstTime = true;
    *gm->gss = GlobalGameSetting{true, 1, 1, false, 0, 0, true, 0};
  }

  // Repeats the formulas of FillState, so the two must be changed together. Levels from
  // restoredLevels on are not looked at; the caller checks those itself.
  void ExpectState(std::size_t restoredLevels) {
    for (std::size_t i = 0; i < restoredLevels; ++i) {
      SCOPED_TRACE("level " + std::to_string(i));
      EXPECT_EQ(At(i)->status, i % 2 ? Status::Cleared : Status::Unlocked);
      // A null reward ends only this helper, before the dereference below; the calling test runs
      // on.
      ASSERT_TRUE(At(i)->levelReward);
      EXPECT_EQ(*At(i)->levelReward, (LevelReward{1.5f + static_cast<float>(i), static_cast<int>(i) + 3,
                                                  static_cast<int>(i) + 1, 100 * static_cast<int>(i) + 7}));
    }
    EXPECT_THAT(gm->mainWeaponIds, ElementsAre(-1, 4, 2));
    EXPECT_THAT(gm->sideWeaponIds, ElementsAre(-1, 3));
    EXPECT_EQ(gm->score, 12345);
    EXPECT_EQ(gm->headshots, 77);
    EXPECT_EQ(gm->killCount, 9);
    EXPECT_EQ(gm->curWeaponId, 4);
    EXPECT_EQ(gm->curSideWeaponId, 3);
    EXPECT_TRUE(gm->tutFinished);
    EXPECT_FALSE(gm->firstTime);
    ExpectOptions();
  }

  // The two volumes are left out because the file does not hold them.
  void ExpectOptions() {
    const GlobalGameSetting& o = *gm->gss;
    EXPECT_FALSE(o.dynamicLighting);
    EXPECT_TRUE(o.autofire);
    EXPECT_FALSE(o.aimassist);
    EXPECT_EQ(o.resolutionSettingIdx, 2);
    EXPECT_EQ(o.QualitSettingIdx, 4);
    EXPECT_FLOAT_EQ(o.sensitivity, 1.75f);
  }
};

TEST_F(GameManagerSave, RoundTripRestoresEveryLevelAndValue) {
  FillState();
  ASSERT_TRUE(gm->Save());
  EXPECT_TRUE(test.logs().Contains(log::Level::Info, "Game Saved"));
  Scramble();
  ASSERT_TRUE(gm->Load());
  EXPECT_TRUE(test.logs().Contains(log::Level::Info, "Game Loaded"));
  ExpectState(4);
  // The volume was 0.5 when saved and Scramble made it 1, so 1 means that Load did not touch it.
  EXPECT_FLOAT_EQ(gm->gss->musicVolume, 1.0f) << "volumes are not saved";
}

TEST_F(GameManagerSave, LevelsAddedSinceTheSaveKeepTheirOwnProgress) {
  SetLevelCount(2);
  FillState();
  ASSERT_TRUE(gm->Save());
  SetLevelCount(3);
  At(2)->status = Status::Unlocked;
  // Kept as a pointer: the last check wants the very same object, not an equal one.
  const auto ownReward = At(2)->levelReward;
  Scramble();
  // Scramble has just reset all three levels, so the third gets its own progress back before the
  // load.
  At(2)->status = Status::Unlocked;
  At(2)->levelReward = ownReward;
  ASSERT_TRUE(gm->Load());
  ExpectState(2);
  EXPECT_EQ(At(2)->status, Status::Unlocked);
  EXPECT_EQ(At(2)->levelReward, ownReward);
}

TEST_F(GameManagerSave, LevelWithoutRewardComesBackWithANewZeroReward) {
  FillState();
  At(1)->levelReward = nullptr;
  ASSERT_TRUE(gm->Save());
  SaveStore::LoadResult file = SaveStore(test.persistentDir().string()).Load();
  ASSERT_EQ(file.status, SaveStore::LoadStatus::Loaded);
  // The missing reward is stored as null, not as a reward full of zeros.
  EXPECT_EQ(file.data.slevels->at(1)->reward, nullptr);
  Scramble();
  // Scramble gave this level a reward. Without this line the test could not tell whether Load
  // creates one where there is none.
  At(1)->levelReward = nullptr;
  ASSERT_TRUE(gm->Load());
  ASSERT_TRUE(At(1)->levelReward);
  EXPECT_EQ(*At(1)->levelReward, LevelReward{});
  EXPECT_EQ(At(1)->status, Status::Cleared);
}

TEST_F(GameManagerSave, EmptyWeaponListsAreWrittenAsEmptyArrays) {
  gm->mainWeaponIds.clear();
  gm->sideWeaponIds.clear();
  ASSERT_TRUE(gm->Save());
  SaveStore::LoadResult file = SaveStore(test.persistentDir().string()).Load();
  ASSERT_EQ(file.status, SaveStore::LoadStatus::Loaded);
  // An absent list and an empty one are different values in the file data; only the second is
  // accepted here.
  ASSERT_TRUE(file.data.mainWeaponIds.has_value());
  ASSERT_TRUE(file.data.sideWeaponIds.has_value());
  EXPECT_THAT(*file.data.mainWeaponIds, IsEmpty());
  // Puts something in the list, so that finding it empty afterwards proves the load replaced it.
  gm->mainWeaponIds = {5};
  ASSERT_TRUE(gm->Load());
  EXPECT_THAT(gm->mainWeaponIds, IsEmpty());
  EXPECT_EQ(file.data.slevels->size(), 4u);
}

TEST_F(GameManagerSave, NullLevelProgressRestoresOptionsMoneyAndFlagsOnly) {
  FillState();
  ASSERT_TRUE(gm->Save());
  SaveStore store(test.persistentDir().string());
  SaveStore::LoadResult file = store.Load();
  ASSERT_EQ(file.status, SaveStore::LoadStatus::Loaded);
  // Takes the level progress out of an otherwise complete save and writes it back under the same
  // path.
  file.data.slevels.reset();
  store.Save(file.data);

  Scramble();
  const auto rewardBefore = At(0)->levelReward;
  ASSERT_TRUE(gm->Load());
  EXPECT_EQ(gm->score, 12345);
  EXPECT_EQ(gm->headshots, 77);
  EXPECT_TRUE(gm->tutFinished);
  EXPECT_EQ(gm->curWeaponId, 4);
  ExpectOptions();
  EXPECT_EQ(At(0)->status, Status::Locked);
  EXPECT_EQ(At(0)->levelReward, rewardBefore);
  // The file still holds both weapon lists, yet they are not applied: Load restores them only
  // together with the level progress. The current weapon ids do not depend on it.
  EXPECT_THAT(gm->mainWeaponIds, ElementsAre(8));
  EXPECT_THAT(gm->sideWeaponIds, IsEmpty());
}

TEST_F(GameManagerSave, LongerLevelProgressIsAppliedAsFarAsTheListGoesWithAWarning) {
  // Five levels are saved and three remain. Load applies the first three, reports both counts and
  // still succeeds.
  SetLevelCount(5);
  FillState();
  ASSERT_TRUE(gm->Save());
  SetLevelCount(3);
  Scramble();
  ASSERT_TRUE(gm->Load());
  ExpectState(3);
  EXPECT_TRUE(test.logs().Contains(log::Level::Warning, "progress for 5 levels but the level list has 3"));
}

TEST_F(GameManagerSave, CheatModeNeitherWritesNorReads) {
  FillState();
  ASSERT_TRUE(gm->Save());
  const auto saved = Bytes(SavePath());
  gm->cheatModeActivated = true;
  gm->score = 50000;
  // Save reports success in cheat mode although it writes nothing, so its result does not prove
  // that a file was written.
  EXPECT_TRUE(gm->Save());
  test->NotifyFocus(false);
  EXPECT_EQ(Bytes(SavePath()), saved);
  gm->score = 3;
  EXPECT_TRUE(gm->Load());
  // The file holds 12345; a score still at 3 shows that it was not read.
  EXPECT_EQ(gm->score, 3);
  std::filesystem::remove(SavePath());
  // The first-run defaults would turn autofire on and set firstTime, so both values reveal whether
  // they were applied.
  gm->gss->autofire = false;
  EXPECT_TRUE(gm->Load());
  EXPECT_FALSE(gm->firstTime) << "no first-run defaults either";
  EXPECT_FALSE(gm->gss->autofire);
  EXPECT_EQ(test.logs().Count(log::Level::Info, "Game Saved"), 1);
  EXPECT_FALSE(test.logs().Contains("Game Loaded"));
  EXPECT_FALSE(test.logs().Contains("File not exist"));
}

TEST_F(GameManagerSave, LosingFocusSavesAndRegainingItDoesNot) {
  gm->score = 42;
  test->NotifyFocus(false);
  EXPECT_TRUE(std::filesystem::exists(SavePath()));
  EXPECT_EQ(SaveStore(test.persistentDir().string()).Load().data.score, 42);
  // With the file gone, a save on regaining focus would have to create it again.
  std::filesystem::remove(SavePath());
  test->NotifyFocus(true);
  EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

// A desktop window is closed (or Ctrl+Q pressed) without losing the focus first: quitting saves
// the same way, and cheat mode keeps the file as it was.
TEST_F(GameManagerSave, QuittingSavesAsLosingFocusDoesExceptInCheatMode) {
  gm->score = 42;
  test->NotifyQuit();
  EXPECT_EQ(SaveStore(test.persistentDir().string()).Load().data.score, 42);

  // The file now holds a score of 42. The second quit, with 50000 in memory, must leave these
  // bytes as they are.
  const auto saved = Bytes(SavePath());
  gm->cheatModeActivated = true;
  gm->score = 50000;
  test->NotifyQuit();
  EXPECT_EQ(Bytes(SavePath()), saved);
  EXPECT_EQ(test.logs().Count(log::Level::Info, "Game Saved"), 1);
}

// The player's progress is on disk but this run never loaded it (focus lost in the first
// frames, a scene started without the main menu): that save wins and nothing is written.
TEST_F(GameManagerSave, LosingFocusBeforeAnyLoadKeepsTheSaveOnDisk) {
  FillState();
  ASSERT_TRUE(gm->Save());
  const auto saved = Bytes(SavePath());

  // The next run: a new manager, which has read nothing.
  auto levels = gm->levelDataAsset;
  // A second manager gives way to a living one, so the old one has to be gone before the next is
  // created. From here on gm points to a destroyed object and the test works through fresh.
  test->Destroy(&gm->gameObject());
  test.Step();
  ASSERT_EQ(GameManager::Instance(), nullptr);
  GameManager* fresh = test->CreateObject("GameManager").AddComponent<GameManager>([&](GameManager& m) {
    m.gss = std::make_shared<GlobalGameSetting>();
    m.levelDataAsset = levels;
  });
  ASSERT_EQ(GameManager::Instance(), fresh);
  ASSERT_EQ(fresh->score, 0);
  // The new manager's score is 0, so a save at this point would replace the stored progress with
  // an empty one.
  test->NotifyFocus(false);
  EXPECT_EQ(Bytes(SavePath()), saved);
  EXPECT_TRUE(test.logs().Contains(log::Level::Warning, "has not loaded"));
  EXPECT_EQ(test.logs().Count(log::Level::Info, "Game Saved"), 1) << "only the first run's save";

  ASSERT_TRUE(fresh->Load());
  EXPECT_EQ(fresh->score, 12345);
  fresh->score = 12400;
  test->NotifyFocus(false);
  EXPECT_EQ(SaveStore(test.persistentDir().string()).Load().data.score, 12400) << "after a load, saves go through";
}

TEST_F(GameManagerSave, UnreadableFileIsReportedAndChangesNothing) {
  {
    // The inner block closes the stream, so the text is on disk before Load opens the file.
    std::ofstream out(SavePath(), std::ios::binary);
    out << "not a save file at all";
  }
  FillState();
  gm->firstTime = true;
  // The first-run defaults turn autofire on, so false shows that a damaged file is not treated
  // like a missing one.
  gm->gss->autofire = false;
  EXPECT_FALSE(gm->Load());
  EXPECT_THAT(gm->loadError(), ::testing::HasSubstr("Stormreach.save"));
  EXPECT_TRUE(gm->firstTime);
  EXPECT_FALSE(gm->gss->autofire);
  // Back to the values of FillState, which ExpectState needs to check everything else.
  gm->gss->autofire = true;
  gm->firstTime = false;
  ExpectState(4);
  EXPECT_FALSE(test.logs().Contains("Game Loaded"));
  EXPECT_FALSE(test.logs().Contains("File not exist"));

  // The next save keeps the player's damaged file aside instead of overwriting it.
  ASSERT_TRUE(gm->Save());
  EXPECT_TRUE(std::filesystem::exists(SavePath() + ".unreadable.1"));
  // The save has put a readable file in place, and a successful load also clears the earlier error
  // text.
  EXPECT_TRUE(gm->Load());
  EXPECT_TRUE(gm->loadError().empty());
}

TEST_F(GameManagerSave, NoFileAppliesTheFirstRunDefaultsOnly) {
  FillState();
  // Both flags are set to the opposite of the first-run defaults. Score and level progress have no
  // such default and must survive.
  gm->firstTime = false;
  gm->tutFinished = true;
  EXPECT_TRUE(gm->Load());
  EXPECT_TRUE(test.logs().Contains(log::Level::Info, "File not exist"));
  EXPECT_TRUE(gm->firstTime);
  EXPECT_FALSE(gm->tutFinished);
  EXPECT_TRUE(gm->gss->autofire);
  EXPECT_FALSE(gm->gss->aimassist);
  EXPECT_EQ(gm->score, 12345);
  EXPECT_EQ(At(1)->status, Status::Cleared);
}

TEST_F(GameManagerSave, DeletSaveRemovesTheFileAndMindsNoMissingOne) {
  ASSERT_TRUE(gm->Save());
  EXPECT_TRUE(gm->DeletSave());
  EXPECT_FALSE(std::filesystem::exists(SavePath()));
  // A missing file counts as deleted, so a second call succeeds as well.
  EXPECT_TRUE(gm->DeletSave());
}

}  // namespace
}  // namespace sr::testing
