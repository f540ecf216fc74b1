// Choosing a level (the grid and the one-at-a-time selector of the main menu) and the loaders
// that move between scenes.
#include "level/game_init.h"
#include "level/level_data.h"
#include "level/level_selection.h"
#include "level/loading_controls.h"
#include "level/menu_flow.h"
#include "level_fixture.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sr::testing {
namespace {

// Works on the main menu scene. OpenMenu or OpenQuickPlay has to run before the lookups, since the
// buttons and the selector exist only after the menu has had its frames.
class LevelSelect : public LevelTest {
 protected:
  void OpenMenu() {
    ASSERT_TRUE(test.LoadScene("MainMenu"));
    test.Step(2);  // the grids build their buttons, the buttons take their state
  }
  // `n` counts from 1, as the cells are named. Gives null when the cell or its script is absent,
  // so callers assert before using it.
  LevelButtonScript* Button(const std::string& grid, int n) {
    GameObject* object = test.Find("Menu/Panels/" + grid + "/Grid/Level" + std::to_string(n));
    return object ? object->GetComponent<LevelButtonScript>() : nullptr;
  }
  // LevelData is there only once the QuickPlay tab has been opened, so Selector(), which
  // dereferences the instance unchecked, is valid only after this.
  void OpenQuickPlay() {
    OpenMenu();
    ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Tabs/QuickPlay").clicked);
    test.Step();
    ASSERT_TRUE(LevelData::instance());
  }
  LevelData& Selector() { return *LevelData::instance(); }
};

// The menu opens the save once, when its game manager is new; a return keeps what the manager
// holds (money earned since the last save included).
TEST_F(LevelSelect, TheMainMenuOpensTheSaveOnlyWhenItsManagerIsNew) {
  // Boot is not loaded first, so the menu's own manager is new and looks for a save, finding none.
  OpenMenu();
  EXPECT_TRUE(test.logs().Contains(log::Level::Info, "File not exist"));
  EXPECT_TRUE(gm().firstTime) << "first-run defaults";
  // 700 goes into the save and 950 stays in memory only. If the second visit read the save again,
  // the score would fall back to 700.
  gm().score = 700;
  ASSERT_TRUE(gm().Save());
  gm().score = 950;  // earned since
  // Drops the first visit's lines so that the check below speaks only of the return.
  test.logs().Clear();
  OpenMenu();
  EXPECT_FALSE(test.logs().Contains(log::Level::Info, "Game Loaded"));
  EXPECT_EQ(gm().score, 950);
  EXPECT_EQ(test.Find("Menu/Header/Money")->GetComponent<ui::Text>()->text, "$ 950");
  EXPECT_EQ(gm().currentEquipedWeapon->weaponName, "Carbine");
}

TEST_F(LevelSelect, TheCampaignGridHasAButtonPerLevelThenTheCard) {
  OpenMenu();
  auto* grid = test.Find("Menu/Panels/Campaign")->GetComponent<LevelSelection>();
  ASSERT_EQ(grid->buttonScripts.size(), 8u);
  Transform& cells = test.Find("Menu/Panels/Campaign/Grid")->transform();
  // Eight level buttons and the card make nine children; index 8 is the last, so the card closes
  // the grid.
  ASSERT_EQ(cells.childCount(), 9);
  EXPECT_EQ(cells.GetChild(8).gameObject().name(), "BossCard");
  LevelButtonScript* first = Button("Campaign", 1);
  LevelButtonScript* third = Button("Campaign", 3);
  ASSERT_TRUE(first && third);
  EXPECT_EQ(first->level->levelname, "Harbor");
  EXPECT_EQ(first->levelText->text, "Level 1");
  EXPECT_EQ(third->levelText->text, "Level 3");
  EXPECT_EQ(third->levelIcon->sprite, "level_checkpoint");
  EXPECT_TRUE(first->GetComponent<ui::Button>()->interactable);
  EXPECT_FALSE(first->lockIcon->gameObject().activeSelf());
  EXPECT_FALSE(third->GetComponent<ui::Button>()->interactable) << "a new game has only the first level open";
  EXPECT_TRUE(third->lockIcon->gameObject().activeSelf());
}

TEST_F(LevelSelect, TheTargetGridShowsTheTargetLevelsOwnPicturesAndRecords) {
  OpenMenu();
  // The record is written before the tab is clicked, because the target buttons are built and take
  // their state when the grid is first shown.
  auto& range = *gm().GetLevel("RangeTwo");
  range.status = Status::Cleared;
  range.levelReward = std::make_shared<LevelReward>(LevelReward{30, 10, 5, 200});
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Tabs/Targets").clicked);
  test.Step(2);  // the grid builds its buttons when it is first shown
  EXPECT_FALSE(Active("Menu/Panels/Campaign"));
  // Numbering starts again in each grid: RangeTwo is the second target level and reads "Level 2",
  // whatever the campaign holds.
  LevelButtonScript* second = Button("Targets", 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->level->levelname, "RangeTwo");
  EXPECT_EQ(second->levelText->text, "Level 2");
  EXPECT_EQ(second->levelIcon->sprite, "level_range");
  EXPECT_FLOAT_EQ(second->skullbar->fillAmount(), 0.5f) << "5 headshots of 10 kills";
}

// The skull bar: headshots over kills of a cleared level's record, else empty.
TEST_F(LevelSelect, SkullBarFill) {
  // An empty `record` leaves the level without a reward at all, which is a different case from a
  // reward with zero kills.
  struct Case {
    Status status;
    std::optional<LevelReward> record;
    float fill;
  };
  const std::vector<Case> cases = {
      {Status::Cleared, LevelReward{10, 10, 5, 0}, 0.5f},
      {Status::Cleared, LevelReward{10, 4, 4, 0}, 1.0f},
      {Status::Cleared, LevelReward{10, 0, 0, 0}, 0.0f},  // no kills: empty, not a division by 0
      {Status::Cleared, LevelReward{10, 0, 3, 0}, 0.0f},
      {Status::Cleared, std::nullopt, 0.0f},
      {Status::Unlocked, LevelReward{10, 10, 5, 0}, 0.0f},
  };
  // SkullFill is called directly on a bare level, so no menu or manager is needed. In the failure
  // message, -1 stands for a level without a record.
  for (const Case& c : cases) {
    Level level("L", LevelsType::Levels, c.status);
    if (c.record) level.levelReward = std::make_shared<LevelReward>(*c.record);
    EXPECT_FLOAT_EQ(LevelButtonScript::SkullFill(level), c.fill)
        << "status " << static_cast<int>(c.status) << ", " << (c.record ? c.record->headshots : -1) << " of "
        << (c.record ? c.record->killCount : -1);
  }
}

TEST_F(LevelSelect, AClickOnAnOpenLevelMakesItCurrentAndOpensTheWeaponShop) {
  OpenMenu();
  // Only `found` is asserted: the locked button must exist for the click to mean anything, but it
  // is not expected to respond.
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Panels/Campaign/Grid/Level3").found);
  test.Step();
  EXPECT_EQ(test->scenes().activeSceneName(), "MainMenu") << "a locked level does nothing";
  EXPECT_FALSE(gm().currentLevel);

  ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Panels/Campaign/Grid/Level1").clicked);
  // The current level is set during the click itself, a frame before the scene changes, so the
  // weapon shop can read it as it opens.
  EXPECT_EQ(gm().currentLevel->levelname, "Harbor");
  test.Step();
  EXPECT_EQ(test->scenes().activeSceneName(), "WeaponSelect");
  // One more frame lets the briefing fill in its texts before they are read.
  test.Step();
  EXPECT_EQ(test.Find("Briefing/Card/LevelName")->GetComponent<ui::Text>()->text, "Harbor");
  EXPECT_EQ(test.Find("Briefing/Card/Loadout/Main/Value")->GetComponent<ui::Text>()->text, "Carbine");
  EXPECT_EQ(test.Find("Briefing/Card/Loadout/Side/Value")->GetComponent<ui::Text>()->text, "Pistol");
}

TEST_F(LevelSelect, TheSelectorStopsAtBothEnds) {
  OpenQuickPlay();
  LevelData& selector = Selector();
  EXPECT_EQ(selector.GetCurrentLevel()->levelname, "Harbor");
  selector.DecrementLevel();
  EXPECT_EQ(selector.GetCurrentLevel()->levelname, "Harbor");
  // Seven increments reach the last of the eight levels from the first; twelve show that the extra
  // ones neither wrap round nor run past the end.
  for (int i = 0; i < 12; ++i) selector.IncrementLevel();
  EXPECT_EQ(selector.GetCurrentLevel()->levelname, "Bunker");
  selector.DecrementLevel();
  EXPECT_EQ(selector.GetCurrentLevel()->levelname, "Outskirts");

  // Indexes run from 0 to 7, so 8 is the first one out of range. It is refused with a warning and
  // the selection stays on Outskirts.
  selector.SetCurrentLevel(8);
  EXPECT_TRUE(test.logs().Contains(log::Level::Warning, "index is greator then array limit"));
  EXPECT_EQ(selector.GetCurrentLevel()->levelname, "Outskirts");
  // An unknown name gives null and logs an error, and does not move the selection.
  EXPECT_FALSE(selector.GetLevelByName("Atlantis"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "No level found with name Atlantis"));
  selector.SetCurrentLevel("Tunnels");
  EXPECT_EQ(selector.GetCurrentLevel()->levelname, "Tunnels");
}

TEST_F(LevelSelect, TheSelectorShowsPlayOrPadlockAndPlaysOnlyOpenLevels) {
  OpenQuickPlay();
  // Both lambdas look the widget up again on each call, so they read what is on the screen at that
  // moment.
  const auto picture = [&] { return test.Find("Menu/Panels/QuickPlay/Card/State")->GetComponent<ui::Image>()->sprite; };
  const auto title = [&] { return test.Find("Menu/Panels/QuickPlay/Card/Title")->GetComponent<ui::Text>()->text; };
  EXPECT_EQ(title(), "Harbor");
  EXPECT_EQ(picture(), "icon_play");
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Panels/QuickPlay/Card/Next").clicked);
  EXPECT_EQ(title(), "Warehouse");
  EXPECT_EQ(picture(), "icon_padlock");
  // The result is ignored on purpose: what counts is that no load has begun three frames later.
  ui::ClickWidget(test.engine(), "Menu/Panels/QuickPlay/Card/Play");
  test.Step(3);
  EXPECT_FALSE(Selector().load()) << "a locked level does not load";

  gm().GetLevel("Warehouse")->status = Status::Cleared;
  // The status was changed behind the selector's back, so the view has to be told to redraw.
  test.Find("Menu/Panels/QuickPlay/Card")->GetComponent<LevelSelector>()->UpdateView();
  EXPECT_EQ(picture(), "icon_play") << "a cleared level plays";
}

TEST_F(LevelSelect, TheSelectorsLoadWaitsForATapOnceReady) {
  OpenQuickPlay();
  Selector().PlayLevel("Yard");
  EXPECT_TRUE(test.Find("Menu/Loading"));
  test.Step(10);
  ASSERT_TRUE(Selector().load());
  // Progress rests at 0.9 while a finished load is held back; the remainder comes with the switch
  // of scene.
  EXPECT_FLOAT_EQ(Selector().load()->progress(), 0.9f);
  EXPECT_EQ(test->scenes().activeSceneName(), "MainMenu") << "held until a tap";
  EXPECT_TRUE(test.Find("Menu/Loading/Touch"));
  EXPECT_FALSE(test.Find("Menu/Loading/Bar"));
  // The tap also takes the mouse to the middle of the 1280 × 720 screen. StepUntil would return
  // its full limit of 600 if the tap were missed, so the bound of 2 also catches a load that never
  // ends.
  script.Next().MouseMoveTo({640, 360}).MouseDown();
  EXPECT_LE(StepUntil([&] { return test->scenes().activeSceneName() == "Yard"; }), 2);
  EXPECT_FALSE(gm().currentLevel) << "the selector's loads leave the current level alone";
}

// Leaving a level through its loader: the bar climbs in steps of 0.1 every 0.1 s of game time;
// the main menu waits for all nine, any other scene comes as soon as it is loaded.
TEST_F(LevelSelect, TheLevelLoaderHoldsTheMainMenuForNineStepsOfATenth) {
  for (const std::string scene : {"MainMenu", "EndScene"}) {
    SCOPED_TRACE(scene);
    // The second pass finds the manager still alive from the first, so Boot is loaded only once.
    if (!GameManager::Instance()) {
      ASSERT_TRUE(test.LoadScene("Boot"));
    }
    gm().currentLevel = gm().GetLevel("Harbor");
    ASSERT_TRUE(test.LoadScene("Yard"));
    test.Step();
    // The loading screen is still switched off here; the fixture's Find reaches it all the same.
    // The check for the HUD first avoids a null dereference when the rig is missing.
    const ui::Image* bar = test.Find("LevelRig/HUD") ? Find("LevelRig/Loading/Bar/Fill")->GetComponent<ui::Image>() : nullptr;
    ASSERT_TRUE(bar);
    GameInit::instance()->PlayeLevel(scene);
    EXPECT_TRUE(Active("LevelRig/Loading"));
    EXPECT_FALSE(Active("LevelRig/HUD"));
    std::vector<float> fills;
    int frames = 0;
    // `bar` belongs to the yard, so it is read only while that scene is active, before the step
    // that may destroy it. The cap of 200 frames ends the loop if the load never completes.
    while (test->scenes().activeSceneName() == "Yard" && frames < 200) {
      // Only changes are recorded, so the list holds the distinct fills in order, not one entry
      // per frame.
      if (fills.empty() || fills.back() != bar->fillAmount()) fills.push_back(bar->fillAmount());
      test.Step();
      ++frames;
    }
    EXPECT_EQ(test->scenes().activeSceneName(), scene);
    if (scene == "MainMenu") {
      // At 60 frames a second, nine waits of 0.1 s are 0.9 s or 54 frames. One frame of lateness
      // per wait adds at most nine, which gives the upper bound of 63.
      EXPECT_GE(frames, 54) << "at least 0.9 s";
      EXPECT_LE(frames, 63) << "nine waits of 0.1 s, each at most one frame late";
      // The loader's progress + 0.1 at each step: 0.1 at the start, 1 once the scene is built.
      EXPECT_EQ(fills, (std::vector<float>{0.1f, 1.0f}));
    } else {
      EXPECT_LE(frames, 4) << "as soon as it is loaded";
    }
  }
}

TEST_F(LevelSelect, TheLoaderRefusesASceneOutsideTheBuildListAndKeepsTheLevel) {
  StartLevel("Harbor");
  GameInit::instance()->PlayeLevel("Nowhere");
  // Five frames are more than the four within which a loader leaves for a scene other than the
  // menu, so a wrongly accepted load would show by now.
  test.Step(5);
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "scene 'Nowhere' is not in the build list"));
  EXPECT_TRUE(Active("LevelRig/HUD"));
  EXPECT_FALSE(Active("LevelRig/Loading"));
  EXPECT_EQ(test->scenes().activeSceneName(), "Yard");
}

TEST_F(LevelSelect, TheFakeLoadingScreenPulsesAndFinishesAfterThreeSeconds) {
  ASSERT_TRUE(test.LoadScene("Boot"));
  GameObject& screen = test->CreateObject("Loading");
  auto* glow = screen.AddComponent<ui::Image>();
  // A counter rather than a flag, so a second completion call would be noticed too.
  int completed = 0;
  auto* loading = screen.AddComponent<DummyLoading>([&](DummyLoading& d) {
    d.loadingGlow = Ref<ui::Image>(glow);
    d.onCompleteLoading.AddListener([&] { ++completed; });
  });
  // 2.9 s and then 0.2 s more put the three-second finish between the two checks.
  test.RunFor(2.9f);
  EXPECT_EQ(completed, 0);
  // The alpha is |sin(2t)|, which stays within 0 to 1 and repeats about every 1.57 s. The t is the
  // engine's running time, not the time since the screen appeared.
  EXPECT_NEAR(glow->color.a, std::fabs(std::sin(2.0f * test->time().time)), 1e-4f);
  EXPECT_FLOAT_EQ(glow->color.r, 1.0f);
  test.RunFor(0.2f);
  EXPECT_EQ(completed, 1);
  (void)loading;
}

TEST_F(LevelSelect, TheNextButtonLoadsItsSceneBehindItsLoadingScreen) {
  ASSERT_TRUE(test.LoadScene("Boot"));
  GameObject& shown = test->CreateObject("Shown");
  shown.SetActive(false);
  GameObject& hidden = test->CreateObject("Hidden");
  // The script sits on the very object it switches off, so the load must carry on although its own
  // button is no longer active.
  auto* next = hidden.AddComponent<NextbuttonScript>([&](NextbuttonScript& n) {
    n.levelname = "EndScene";
    n.loadingscreen = Ref<GameObject>(&shown);
    n.uiToDisable = Ref<GameObject>(&hidden);
  });
  // Called directly with empty event data, so neither a laid-out button nor a pointer is needed.
  next->OnPointerDown({});
  EXPECT_TRUE(shown.activeSelf());
  EXPECT_FALSE(hidden.activeSelf());
  test.Step(4);
  EXPECT_EQ(test->scenes().activeSceneName(), "EndScene");
  test.Step();
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "End/Card/OK").clicked);
  test.Step();
  // Index 0 is Boot, the first entry of the build list.
  EXPECT_EQ(test->scenes().activeSceneBuildIndex(), 0) << "the closing screen returns to the first scene";
}

}  // namespace
}  // namespace sr::testing
