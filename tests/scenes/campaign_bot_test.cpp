// The campaign bot over the real scenes from data/, as `stormreach --bot` runs it: from the main
// menu through the grid and the shop into the level and its goal; and the campaign maps' own
// promise that every level's objectives can be walked to from its start.
#include "app/campaign_bot.h"
#include "app/game_systems.h"
#include "core/level_data_asset.h"
#include "core/save_commands.h"
#include "level/level_group.h"
#include "mission/objective_target.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/touch/touch_control.h"
#include "player/touchpad_simulation.h"
#include "support/test_engine.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace sr::app {
namespace {

using sr::testing::SourceDir;
using sr::testing::TempDir;

// A fresh headless engine on the shipped data and the data folder given, the bot's input joined
// to the game's, at the main menu. Its log stays off the console.
struct BotWorld {
  explicit BotWorld(const std::filesystem::path& dataFolder) : engine(Options(dataFolder)), systems(InstallSystems(engine)) {
    systems.input.AddSource(script);
    EXPECT_TRUE(engine.scenes().LoadSceneNow("MainMenu"));
  }
  ~BotWorld() {
    engine.application().NotifyQuitting();
    engine.NotifyQuit();
  }
  static EngineOptions Options(const std::filesystem::path& dataFolder) {
    EngineOptions options;
    options.gameDataDir = SourceDir() / "data";
    options.persistentDir = dataFolder;
    options.seed = 7;
    options.headless = true;
    return options;
  }

  log::Capture log;
  input::ScriptedInputSource script;
  Engine engine;
  GameSystems systems;
};

// One bot run in a fresh engine on the shipped data, with the data folder given.
std::vector<BotLevelResult> PlayWithBot(const std::filesystem::path& dataFolder, std::vector<std::string> levels,
                                        bool* allCleared = nullptr, BotAim aim = BotAim::Manual,
                                        int* firePresses = nullptr) {
  BotWorld world(dataFolder);
  Engine& engine = world.engine;
  CampaignBot bot(engine, world.script, BotOptions{std::move(levels), 120.0f, aim});
  for (int frame = 0; frame < 60 * 60 * 10 && !bot.Done(); ++frame) {
    bot.BeforeFrame();
    engine.Frame(1.0f / 60.0f);
  }
  EXPECT_TRUE(bot.Done());
  if (allCleared) *allCleared = bot.AllCleared();
  if (firePresses) *firePresses = bot.firePresses();
  return bot.results();
}

nlohmann::json DumpSave(const std::filesystem::path& file) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunSaveDump(file.string(), out, err), 0) << err.str();
  return nlohmann::json::parse(out.str());
}

TEST(CampaignBot, ClearsTheFirstLevelFromAFreshDataFolderAndTheSaveKeepsIt) {
  TempDir folder;
  bool allCleared = false;
  const std::vector<BotLevelResult> rows = PlayWithBot(folder.path(), {"Harbor"}, &allCleared);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].level, "Harbor");
  EXPECT_EQ(rows[0].result, "cleared");
  EXPECT_TRUE(allCleared);
  EXPECT_GT(rows[0].time, 5.0f) << "the quay is some 60 m long at walking speed";
  EXPECT_LT(rows[0].time, 60.0f);
  EXPECT_EQ(rows[0].deaths, 0);
  // Both of Harbor's packs stand in the way: the bot shoots its way through, heads first.
  EXPECT_GE(rows[0].kills, 3);
  EXPECT_GE(rows[0].headshots, 1);
  // The packs bring the tension music in; the clear brings the calm track back.
  EXPECT_GE(rows[0].toTension, 1);
  EXPECT_GE(rows[0].toCalm, 1);
  EXPECT_LE(rows[0].toTension - rows[0].toCalm, 0) << "the level ends on the calm track";

  // The save: Harbor Cleared with the time the bot read off the clear screen, Warehouse open.
  const nlohmann::json save = DumpSave(folder / "Stormreach.save");
  const nlohmann::json& levels = save.at("slevels");
  ASSERT_GE(levels.size(), 2u);
  EXPECT_EQ(levels[0].at("status"), 2) << "Cleared";
  EXPECT_NEAR(levels[0].at("reward").at("time").get<float>(), rows[0].time, 1e-3f);
  EXPECT_EQ(levels[1].at("status"), 1) << "Unlocked";
  EXPECT_EQ(save.at("tutFinished"), true) << "the bot went through the first play's tutorial";
  EXPECT_EQ(save.at("firstTime"), false);
}

// With aim assist the bot only aims roughly and fires once the crosshair rests on an enemy;
// with autofire it never presses fire. Either way the crosshair carries it through Harbor.
TEST(CampaignBot, ClearsTheFirstLevelWithAimAssistAndWithAutofire) {
  for (BotAim aim : {BotAim::AimAssist, BotAim::Autofire}) {
    SCOPED_TRACE(static_cast<int>(aim));
    TempDir folder;
    int presses = -1;
    const std::vector<BotLevelResult> rows = PlayWithBot(folder.path(), {"Harbor"}, nullptr, aim, &presses);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, "cleared");
    EXPECT_GE(rows[0].kills, 3);
    if (aim == BotAim::Autofire) {
      EXPECT_EQ(presses, 0) << "the crosshair did all the firing";
    } else {
      EXPECT_GT(presses, 0);
    }
  }
}

// By touch: the bot's fingers on the on-screen stick, the right half and the buttons carry it
// through Harbor, and nothing else moves the player: the keys' and the mouse's axes stay at
// rest the whole run while the stick is pushed, and the hands never used keys or mouse.
TEST(CampaignBot, ClearsTheFirstLevelByTouchAlone) {
  TempDir folder;
  BotWorld world(folder.path());
  Engine& engine = world.engine;
  GameSystems& systems = world.systems;
  BotOptions botOptions{{"Harbor"}, 120.0f};
  botOptions.touchLevels = {"Harbor"};
  CampaignBot bot(engine, world.script, botOptions);
  int stickFrames = 0;
  int lookFrames = 0;
  float keyAxes = 0.0f;
  for (int frame = 0; frame < 60 * 60 * 3 && !bot.Done(); ++frame) {
    bot.BeforeFrame();
    engine.Frame(1.0f / 60.0f);
    const input::Input& in = systems.input;
    keyAxes += std::abs(in.GetAxisRaw("Vertical")) + std::abs(in.GetAxisRaw("Horizontal")) + glm::length(in.MouseDelta());
    if (Ref<touch::TouchControl> stick = touch::TouchControls::Find("Joystick0"); stick && glm::length(stick->Value()) > 0.5f) {
      ++stickFrames;
    }
    if (player::TouchpadSimulation::MouseX != 0.0f) ++lookFrames;
  }
  ASSERT_TRUE(bot.Done());
  ASSERT_EQ(bot.results().size(), 1u);
  EXPECT_EQ(bot.results()[0].result, "cleared");
  EXPECT_TRUE(systems.input.TouchMode());
  EXPECT_EQ(keyAxes, 0.0f) << "no key or mouse moved the player";
  EXPECT_EQ(bot.handCounts().keysAndMouse, 0);
  EXPECT_GT(stickFrames, 300) << "the walk to the goal was on the stick";
  EXPECT_GT(lookFrames, 60) << "the view turned by dragging on the right half";
  EXPECT_GT(bot.handCounts().fingerTaps, 5) << "menus and buttons were tapped";
}

// The window losing the focus mid-level opens the pause menu: the bot resumes and plays on.
TEST(CampaignBot, ResumesWhenTheLevelPausesForALostFocus) {
  TempDir folder;
  BotWorld world(folder.path());
  Engine& engine = world.engine;
  CampaignBot bot(engine, world.script, BotOptions{{"Harbor"}, 120.0f});
  int focusLostAt = -1;
  for (int frame = 0; frame < 60 * 60 * 3 && !bot.Done(); ++frame) {
    bot.BeforeFrame();
    engine.Frame(1.0f / 60.0f);
    if (focusLostAt < 0 && engine.scenes().activeSceneName() == "Level1" && frame % 600 == 0) {
      focusLostAt = frame;
      engine.NotifyFocus(false);
      engine.NotifyFocus(true);
    }
  }
  EXPECT_GE(focusLostAt, 0);
  int resumes = 0;
  for (const log::Line& line : world.log.Lines()) resumes += line.text == "Bot: resume from the pause menu";
  EXPECT_EQ(resumes, 1) << "the pause menu came up once and the bot took it";
  ASSERT_EQ(bot.results().size(), 1u);
  EXPECT_EQ(bot.results()[0].result, "cleared");
}

TEST(CampaignBot, TheSameSeedPlaysTheSameRun) {
  TempDir first;
  TempDir second;
  const auto a = PlayWithBot(first.path(), {"Harbor"});
  const auto b = PlayWithBot(second.path(), {"Harbor"});
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].result, b[0].result);
  EXPECT_EQ(a[0].time, b[0].time) << "to the frame";
}

TEST(CampaignBot, LevelsItCannotPlayAreReportedAndFailTheRun) {
  struct Case {
    std::vector<std::string> levels;
    std::vector<std::string> results;
  };
  const Case cases[] = {
      {{"Warehouse"}, {"locked"}},           // a fresh save opens only the first level
      {{"Nowhere", "Harbor"}, {"unknown", "cleared"}},  // a bad name does not stop the rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.levels));
    TempDir folder;
    bool allCleared = true;
    const auto rows = PlayWithBot(folder.path(), c.levels, &allCleared);
    ASSERT_EQ(rows.size(), c.results.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].result, c.results[i]) << rows[i].level;
    EXPECT_FALSE(allCleared);
  }
}

// Every level group of the campaign maps: a goal volume that clears, and a walk on the mesh from
// the spawn point through each objective in turn that reaches each one.
TEST(CampaignMaps, EveryLevelsObjectivesCanBeWalkedFromItsStart) {
  for (const char* scene : {"Level1", "Level2"}) {
    SCOPED_TRACE(scene);
    sr::testing::TestEngine test;
    test->AddSystem<PhysicsSystem>();
    test->AddSystem<NavMeshSystem>();
    ASSERT_TRUE(test.LoadScene(scene));
    ASSERT_TRUE(Navigation::mesh());
    const auto groups = test->FindObjectsOfType<LevelGroup>(true);
    ASSERT_EQ(groups.size(), 4u);
    for (const LevelGroup* group : groups) {
      ASSERT_TRUE(group->Level);
      SCOPED_TRACE(group->Level->levelname);
      ASSERT_TRUE(group->playerSpawnPoint);
      ASSERT_FALSE(group->targets.empty());
      const Ref<Transform>& goal = group->targets.back();
      ASSERT_TRUE(goal);
      EXPECT_TRUE(goal->gameObject().GetComponent<ObjectiveTarget>()) << "the last objective is the goal volume";
      const Collider* volume = goal->gameObject().GetComponent<Collider>();
      ASSERT_TRUE(volume);
      EXPECT_TRUE(volume->isTrigger());

      glm::vec3 from = group->playerSpawnPoint->position();
      ASSERT_TRUE(Navigation::SamplePosition(from, 0.5f)) << "the spawn point stands on the mesh";
      for (std::size_t i = 0; i < group->targets.size(); ++i) {
        const glm::vec3 to = group->targets[i]->position();
        const NavPath path = Navigation::CalculatePath(from, to);
        EXPECT_EQ(path.status, NavPathStatus::Complete) << "objective " << i + 1;
        if (!path.corners.empty()) {
          EXPECT_LT(glm::length(glm::vec2(path.corners.back().x - to.x, path.corners.back().z - to.z)), 0.6f)
              << "objective " << i + 1 << " is on the mesh";
        }
        from = to;
      }
    }
  }
}

// The build list and the level lists agree: every level's scene is a level scene that has a
// group serving it.
TEST(CampaignMaps, EveryLevelHasAGroupInTheSceneItsRecordNames) {
  sr::testing::TestEngine test;
  const auto& build = test->scenes().buildList();
  ASSERT_GE(build.size(), 7u);
  const std::vector<std::string> expected = {"MainMenu", "WeaponSelect", "EndScene", "Level1", "Level2", "TargetRange",
                                             "Survival"};
  EXPECT_EQ(std::vector<std::string>(build.begin(), build.begin() + 7), expected);

  const auto asset = test->resources().Load<LevelDataAsset>("LevelData");
  ASSERT_TRUE(asset);
  std::vector<std::shared_ptr<Level>> all(asset->levels.begin(), asset->levels.end());
  all.insert(all.end(), asset->tLevels.begin(), asset->tLevels.end());
  all.insert(all.end(), asset->sLevels.begin(), asset->sLevels.end());
  for (const auto& level : all) {
    SCOPED_TRACE(level->levelname);
    ASSERT_GE(level->sceneIdx, 3);
    ASSERT_LT(level->sceneIdx, static_cast<int>(build.size()));
    sr::testing::TestEngine scene;
    scene->AddSystem<PhysicsSystem>();
    ASSERT_TRUE(scene.LoadScene(build[static_cast<std::size_t>(level->sceneIdx)]));
    int serving = 0;
    for (const LevelGroup* group : scene->FindObjectsOfType<LevelGroup>(true)) {
      serving += group->Level && group->Level->levelname == level->levelname;
    }
    EXPECT_EQ(serving, 1);
  }
}

}  // namespace
}  // namespace sr::app
