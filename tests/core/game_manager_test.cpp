/*
 * Drives the manager as a running game would and checks the effects on time scale, score, enemy
 * list, drops, lookups and HUD. Fakes stand in for sound, level tally, HUD and menu and record the
 * calls they receive; those for sound and tally must be set as the current instance before the
 * manager is called. The time-scale tests advance the engine frame by frame, because the recovery
 * happens in the manager's own update. The last test builds its own engine from scene text, since
 * it is about what happens when scenes are loaded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game_manager_fixture.h"
#include "platform/engine/application.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"

namespace sr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

float Scale(TestEngine& test) { return test->time().timeScale; }

// ---- Time-scale recovery --------------------------------------------------------------------------

// From 0.1 the scale climbs by (1 / 1.5) per second of real time: 1/90 per 1/60 s frame, so it
// is back at 1 after 81 frames (1.35 s).
TEST_F(GameManagerTest, HeadshotDropsTheScaleForOneFrameThenItClimbsBackIn1_35Seconds) {
  test.Step();
  gm->HeadshotTaken(10);
  EXPECT_FLOAT_EQ(Scale(test), 0.01f);
  // The first frame after the shot lifts 0.01 to the lower limit of 0.1 and logs a warning; the
  // climb starts one frame later.
  test.Step();
  EXPECT_FLOAT_EQ(Scale(test), 0.1f);
  EXPECT_TRUE(test.logs().Contains(log::Level::Warning, "clamped"));
  test.Step(40);
  EXPECT_NEAR(Scale(test), 0.1f + 40.0f / 90.0f, 1e-4);
  // 79 climbing frames give 0.1 + 79/90 = 0.978, still below 1. Three more would give 1.011, which
  // is capped at 1. Frame 81 itself is not tested because rounding could decide it either way.
  test.Step(39);
  EXPECT_LT(Scale(test), 1.0f);
  test.Step(3);
  EXPECT_FLOAT_EQ(Scale(test), 1.0f);
}

TEST_F(GameManagerTest, SecondHeadshotRestartsTheRecoveryFromTheBottom) {
  test.Step();
  gm->HeadshotTaken(10);
  // One frame to reach 0.1 and 29 frames of climbing: 0.1 + 29/90 = 0.422. The second headshot
  // below gets the same number of frames and must arrive at the same value.
  test.Step(30);
  const float climbed = Scale(test);
  EXPECT_GT(climbed, 0.4f);
  gm->HeadshotTaken(10);
  EXPECT_FLOAT_EQ(Scale(test), 0.01f);
  test.Step();
  EXPECT_FLOAT_EQ(Scale(test), 0.1f);
  test.Step(29);
  EXPECT_FLOAT_EQ(Scale(test), climbed);
}

TEST_F(GameManagerTest, HeadshotDuringSlowMotionHoldsTheUtilityMinimumUntilThePowerEnds) {
  test.Step();
  gm->slowMotion = true;
  test->time().timeScale = 0.1f;  // what the HUD's power sets
  gm->HeadshotTaken(10);
  EXPECT_FLOAT_EQ(Scale(test), 0.01f);
  test.Step();
  EXPECT_FLOAT_EQ(Scale(test), 0.1f);
  // Longer than the 81 frames a recovery takes, so a scale still at 0.1 means that slowMotion
  // holds it there.
  test.Step(120);
  EXPECT_FLOAT_EQ(Scale(test), 0.1f);
  gm->slowMotion = false;  // the power ends and puts the scale back
  test->time().timeScale = 1;
  // A recovery that went on from 0.1 would be at about 0.16 after five frames. The manager must
  // accept the 1 that was set from outside.
  test.Step(5);
  EXPECT_FLOAT_EQ(Scale(test), 1.0f);
}

TEST_F(GameManagerTest, PauseStopsTheRecoveryAndResumingGoesOnFromWhereItStood) {
  test.Step();
  gm->HeadshotTaken(10);
  // One frame to reach 0.1 and nine of climbing, so the scale stands at about 0.2.
  test.Step(10);
  const float before = Scale(test);
  fps::GlobalPause::SetPaused(true);
  // The recovery counts real time, which goes on while the scale is 0. Without a stop during the
  // pause, these two seconds would be enough to finish it.
  test.Step(120);
  EXPECT_FLOAT_EQ(Scale(test), 0.0f);
  fps::GlobalPause::SetPaused(false);
  // Resuming puts back the scale from before the pause, not 1; the next frame then adds the usual
  // 1/90.
  EXPECT_FLOAT_EQ(Scale(test), before);
  test.Step();
  EXPECT_NEAR(Scale(test), before + 1.0f / 90.0f, 1e-5);
}

// ---- Score and headshots --------------------------------------------------------------------------

TEST_F(GameManagerTest, HeadshotIsBookedHereAndInTheLevelAndHeardOnce) {
  auto* sound = test->CreateObject("Sound").AddComponent<FakeSound>();
  SoundCues::SetInstance(sound);
  auto* tally = test->CreateObject("Level").AddComponent<FakeTally>();
  LevelTally::SetInstance(tally);
  int raised = 0;
  Subscription watch = GameManager::OnHeadshot.Subscribe([&] { ++raised; });
  gm->score = 100;

  // A headshot is worth twice its argument, here 20. With the 5 from the next call the score goes
  // from 100 to 125, while the tally, which started at 0, has 25.
  gm->HeadshotTaken(10);
  gm->HeadshotTaken(2.75f);  // worth 2·2.75 = 5.5, truncated to 5
  EXPECT_EQ(gm->score, 125);
  EXPECT_EQ(gm->headshots, 2);
  EXPECT_EQ(tally->score, 25);
  EXPECT_EQ(tally->headshots, 2);
  EXPECT_EQ(raised, 2);
  EXPECT_THAT(sound->calls, ElementsAre("sfx", "sfx"));
  EXPECT_EQ(sound->clips[0], gm->refs->headshot);

  tally->enemyKilled = 8;
  // Two headshots for eight kills make 25 percent.
  EXPECT_FLOAT_EQ(gm->Accuracy(), 25.0f);
  tally->enemyKilled = 0;
  // With no kills the result is not finite; it is not replaced by 0.
  EXPECT_FALSE(std::isfinite(gm->Accuracy()));
}

TEST_F(GameManagerTest, AddScoreTruncatesTowardZeroAndSaturates) {
  gm->AddScore(12.9);
  EXPECT_EQ(gm->score, 12);
  // The amount is truncated before it is added: -3.7 becomes -3 and 12 - 3 = 9. Truncating the sum
  // 8.3 instead would give 8.
  gm->AddScore(-3.7);
  EXPECT_EQ(gm->score, 9);
  // Far beyond the range of the score, which stops at its maximum instead of wrapping around.
  gm->AddScore(1e12);
  EXPECT_EQ(gm->score, INT32_MAX);
  gm->AddScore(std::nan(""));
  EXPECT_EQ(gm->score, INT32_MAX);
}

// ---- Enemies in play ------------------------------------------------------------------------------

TEST_F(GameManagerTest, TensionMusicStartsWithTheFirstEnemyAndFadesWhenTheListEmpties) {
  auto* sound = test->CreateObject("Sound").AddComponent<FakeSound>();
  SoundCues::SetInstance(sound);
  FakeEnemy* a = AddEnemyObject();
  FakeEnemy* b = AddEnemyObject(true, false);

  gm->AddEnemy(a);
  gm->AddEnemy(b);
  gm->AddEnemy(a);  // listed already
  // Three calls start the music once: the second enemy joins a list that is no longer empty, and
  // the repeated one is neither added nor heard.
  EXPECT_THAT(sound->calls, ElementsAre("tension"));
  ASSERT_EQ(gm->enemies.size(), 2u);
  EXPECT_EQ(gm->enemies[0], a);

  gm->RemoveEnemy(a);
  // b is still listed, so removing a does not ask for a fade.
  EXPECT_THAT(sound->calls, ElementsAre("tension"));
  gm->RemoveEnemy(b);
  gm->RemoveEnemy(b);  // not listed, but the list is empty: the fade is asked for again
  EXPECT_THAT(sound->calls, ElementsAre("tension", "fade to menu", "fade to menu"));
  EXPECT_THAT(gm->enemies, IsEmpty());
}

TEST_F(GameManagerTest, DeadEnemyStartsTheMusicButIsNotListed) {
  auto* sound = test->CreateObject("Sound").AddComponent<FakeSound>();
  SoundCues::SetInstance(sound);
  gm->AddEnemy(AddEnemyObject(true, true));
  // The music starts before the enemy is found to be dead, so tension can play while the list is
  // empty.
  EXPECT_THAT(sound->calls, ElementsAre("tension"));
  EXPECT_THAT(gm->enemies, IsEmpty());
}

TEST_F(GameManagerTest, UpdateEnemiesListDropsDestroyedEnemiesInOrder) {
  FakeEnemy* a = AddEnemyObject();
  FakeEnemy* b = AddEnemyObject();
  FakeEnemy* c = AddEnemyObject();
  for (FakeEnemy* e : {a, b, c}) gm->AddEnemy(e);
  test->Destroy(&b->gameObject());
  test.Step();
  // Removes the entry of the destroyed enemy and closes the gap; the others keep their order.
  gm->UpdateEnemiesList();
  ASSERT_EQ(gm->enemies.size(), 2u);
  EXPECT_EQ(gm->enemies[0], a);
  EXPECT_EQ(gm->enemies[1], c);
}

TEST_F(GameManagerTest, EnemyAlivedAsksEveryActiveControllerNotOnlyListedOnes) {
  FakeEnemy* a = AddEnemyObject();
  // The enemy is never passed to AddEnemy, so the answer comes from the controllers in the scene.
  // It counts only while its AI is active and its object is active too.
  EXPECT_FALSE(gm->EnemyAlived());
  a->aiActive = true;
  EXPECT_TRUE(gm->EnemyAlived());
  a->gameObject().SetActive(false);
  EXPECT_FALSE(gm->EnemyAlived());
}

// ---- Drops ----------------------------------------------------------------------------------------

TEST_F(GameManagerTest, GetPickableAtTheBoundaries) {
  const auto& refs = *gm->refs;
  // The four drops must exist, because two null pointers would compare as equal and the checks
  // below would prove nothing.
  ASSERT_TRUE(refs.dropAmmo && refs.dropHealth && refs.dropCurrency && refs.dropGoldbar);
  gm->dropRate = 0.35f;
  // Without a player there is no ammo or health to look at, so the pick is money and dropRate
  // stays as it is.
  const auto withoutPlayer = gm->GetPickable();
  EXPECT_TRUE(withoutPlayer == refs.dropCurrency || withoutPlayer == refs.dropGoldbar);
  EXPECT_FLOAT_EQ(gm->dropRate, 0.35f);

  auto* player = test->CreateObject("Player").AddComponent<fps::PlayerEventHub>();
  // GetPickable takes no argument and finds the player by itself, so this hub has to be the local
  // one.
  ASSERT_EQ(fps::PlayerEventHub::Local(), player);
  player->MaxHealth.Set(100);
  enum class Drop { Ammo, Health, Money };
  struct Case {
    int spare;
    float health;
    Drop drop;
  };
  // Ammo is asked first: 149 spare rounds are too few even at full health, and with 0 rounds ammo
  // wins although health is 1. From 150 rounds on health decides, where 19.99 of 100 is low and
  // exactly 20 is not. Otherwise the pick is money.
  for (const Case& c : {Case{149, 100, Drop::Ammo}, Case{0, 1, Drop::Ammo}, Case{150, 19.99f, Drop::Health},
                        Case{150, 20, Drop::Money}, Case{150, 100, Drop::Money}}) {
    player->CurrentWeaponSpareAmmo.Set(c.spare);
    player->Health.Set(c.health);
    // Set again for each case, because an ammo or health drop leaves 0.8 behind.
    gm->dropRate = 0.35f;
    const auto picked = gm->GetPickable();
    const std::string label = std::to_string(c.spare) + " rounds, health " + std::to_string(c.health);
    switch (c.drop) {
      case Drop::Ammo:
        EXPECT_EQ(picked, refs.dropAmmo) << label;
        EXPECT_FLOAT_EQ(gm->dropRate, 0.8f) << label;
        break;
      case Drop::Health:
        EXPECT_EQ(picked, refs.dropHealth) << label;
        EXPECT_FLOAT_EQ(gm->dropRate, 0.8f) << label;
        break;
      case Drop::Money:
        EXPECT_TRUE(picked == refs.dropCurrency || picked == refs.dropGoldbar) << label;
        EXPECT_FLOAT_EQ(gm->dropRate, 0.35f) << label;
        break;
    }
  }
}

TEST_F(GameManagerTest, MoneyDropIsCurrencyOrGoldBarWithEqualChance) {
  // A fixed seed makes the draws repeatable. No player is created, so each pick is money and the
  // count only measures the split between the two kinds.
  Random::Global().Seed(7);
  int currency = 0;
  constexpr int kDraws = 2000;
  for (int i = 0; i < kDraws; ++i) currency += gm->GetPickable() == gm->refs->dropCurrency ? 1 : 0;
  // The limits are 900 and 1100 of 2000. An even split has a standard deviation of about 22, so
  // they leave room for chance but not for a clear bias.
  EXPECT_GT(currency, kDraws * 45 / 100);
  EXPECT_LT(currency, kDraws * 55 / 100);
}

// ---- Lookups and ownership ------------------------------------------------------------------------

struct Lists {
  std::shared_ptr<LevelDataAsset> asset = std::make_shared<LevelDataAsset>();
  Lists() {
    // Twin is in the first two lists and C in the last two, so a lookup that uses the wrong list
    // or the wrong order returns a different object.
    for (const char* name : {"A", "B", "Twin"}) asset->levels.push_back(std::make_shared<Level>(name, LevelsType::Levels, Status::Locked));
    for (const char* name : {"Twin", "C", "D"}) asset->tLevels.push_back(std::make_shared<TargetLevel>(name, LevelsType::TargetLevels, Status::Locked));
    for (const char* name : {"C", "E", "F"}) asset->sLevels.push_back(std::make_shared<SurvivalLevel>(name, LevelsType::SurvivalLevels, Status::Locked));
  }
};

TEST_F(GameManagerTest, GetNextLevelWalksTheCurrentLevelsOwnList) {
  Lists lists;
  gm->levelDataAsset = lists.asset;
  const auto& a = *lists.asset;
  struct Case {
    std::shared_ptr<Level> current;
    std::shared_ptr<Level> next;
  };
  const auto stranger = [](LevelsType type) { return std::make_shared<Level>("Nowhere", type, Status::Locked); };
  const auto misfiled = std::make_shared<Level>("E", LevelsType::TargetLevels, Status::Locked);  // E is a survival level
  // The type of the current level selects the list: Twin is last among the levels and has no
  // successor, but the target level Twin leads on to C. A level that its list does not contain
  // gives null, as does the end of a list or no current level.
  for (const Case& c : {Case{a.levels[0], a.levels[1]}, Case{a.levels[2], nullptr}, Case{a.tLevels[0], a.tLevels[1]},
                        Case{a.tLevels[2], nullptr}, Case{a.sLevels[1], a.sLevels[2]}, Case{a.sLevels[2], nullptr},
                        Case{stranger(LevelsType::Levels), nullptr}, Case{misfiled, nullptr}, Case{nullptr, nullptr}}) {
    gm->currentLevel = c.current;
    EXPECT_EQ(gm->GetNextLevel(), c.next) << (c.current ? c.current->levelname : "none");
  }
  // The campaign as shipped: its first level leads on, its last leads nowhere.
  gm->levelDataAsset = test->resources().Load<LevelDataAsset>("LevelData");
  const auto& shipped = gm->levelDataAsset->levels;
  gm->currentLevel = shipped.front();
  EXPECT_EQ(gm->GetNextLevel(), shipped[1]);
  gm->currentLevel = shipped.back();
  EXPECT_EQ(gm->GetNextLevel(), nullptr);
}

TEST_F(GameManagerTest, GetLevelTakesTheFirstMatchInLevelsThenTargetThenSurvival) {
  Lists lists;
  gm->levelDataAsset = lists.asset;
  const auto& a = *lists.asset;
  // The name also exists among the target levels, and the one in the first list wins. In the same
  // way C is found as a target level before the survival level of that name.
  EXPECT_EQ(gm->GetLevel("Twin"), a.levels[2]);
  EXPECT_EQ(gm->GetLevel("C"), a.tLevels[1]);
  EXPECT_EQ(gm->GetLevel("F"), a.sLevels[2]);
  EXPECT_EQ(gm->GetLevel("twin"), nullptr);
  EXPECT_EQ(gm->GetLevel(""), nullptr);
}

TEST_F(GameManagerTest, OwnedWeaponsAndHeldItems) {
  gm->AddMainWeapon(-1);
  gm->AddMainWeapon(3);
  // An id that is already owned is not added a second time.
  gm->AddMainWeapon(-1);
  gm->AddSideWeapon(2);
  EXPECT_THAT(gm->mainWeaponIds, ElementsAre(-1, 3));
  EXPECT_TRUE(gm->IsWeaponPurchased(3, false));
  // The flag chooses the list, true for side weapons, so main weapon 3 does not count as a side
  // weapon.
  EXPECT_FALSE(gm->IsWeaponPurchased(3, true));
  EXPECT_TRUE(gm->IsWeaponPurchased(2, true));

  // Id -1 gives the first entry of the table. An unknown id or a missing table gives null.
  EXPECT_EQ(gm->GetWeapon(-1, gm->mainWeapons), gm->mainWeapons->weaponsData.front());
  EXPECT_EQ(gm->GetWeapon(3, gm->sideWeapons), gm->sideWeapons->weaponsData[3]);
  EXPECT_EQ(gm->GetWeapon(99, gm->mainWeapons), nullptr);
  EXPECT_EQ(gm->GetWeapon(-1, nullptr), nullptr);

  gm->runtimeInv.push_back(std::make_shared<Item>(Item{"Keycard", 4, ""}));
  EXPECT_TRUE(gm->ItemContains(4));
  EXPECT_TRUE(gm->ItemContains("Keycard"));
  // Names are compared with upper and lower case kept apart.
  EXPECT_FALSE(gm->ItemContains("keycard"));
  EXPECT_FALSE(gm->ItemContains(5));
}

// ---- HUD forwarding and options -------------------------------------------------------------------

TEST_F(GameManagerTest, ForwardsToTheHudAndReadsTheMenusQuality) {
  gm->ShowMessage("nobody listens", 5);  // no HUD yet: nothing happens
  auto* line = test->CreateObject("Message").AddComponent<FakeMessage>();
  auto* prompt = test->CreateObject("Hud").AddComponent<FakePrompt>();
  auto* quality = test->CreateObject("Menu").AddComponent<FakeQuality>();
  gm->messageText = line;
  gm->inGameMenu = prompt;
  gm->menuHandler = quality;

  gm->ShowMessage("Find the keycard", 7);
  EXPECT_THAT(line->shown, ElementsAre("Find the keycard"));
  // The 7 seconds passed in do not reach the line; the message is shown for 2.
  EXPECT_FLOAT_EQ(line->lastSeconds, 2.0f);
  gm->TurnOnInteract("Open", "hand");
  gm->TurnOffInteract();
  EXPECT_THAT(prompt->calls, ElementsAre("on Open hand", "off"));

  quality->selected = 3;
  // Copies the menu's selection to two places, the running application and the options that Save
  // writes.
  gm->QualitySet();
  EXPECT_EQ(Application::Global().qualityLevel(), 3);
  EXPECT_EQ(gm->gss->QualitSettingIdx, 3);
  // The application object is shared by the whole process, so level 3 would otherwise carry over
  // into later tests.
  Application::Global().SetQualityLevel(0);
}

// ---- One manager for the whole game ---------------------------------------------------------------

TEST(GameManagerInstance, SecondMainMenuLoadKeepsTheFirstManagerAndItsState) {
  // Both values differ from the 60 and 0 expected below, so the manager itself must have set them.
  Application::Global().SetTargetFrameRate(-1);
  Application::Global().SetVSyncCount(1);
  TestEngine test({{"build.yaml", "scenes: [MainMenu, Level1]"},
                   {"scenes/MainMenu.yaml", R"(objects:
  - name: Managers
    components:
      - type: GameManager
        gss: Options
        gvars: GlobalVariables
        levelDataAsset: LevelData
        mainWeapons: MainWeapons
        sideWeapons: SideWeapons
)"},
                   {"scenes/Level1.yaml", "objects: [{name: Ground}]"}});
  ASSERT_TRUE(test.LoadScene("MainMenu"));
  GameManager* first = GameManager::Instance();
  ASSERT_NE(first, nullptr);
  // Being persistent is what carries the manager through the loading of Level1 further down.
  EXPECT_TRUE(test->IsPersistent(first->gameObject()));
  EXPECT_EQ(Application::Global().targetFrameRate(), 60);
  EXPECT_EQ(Application::Global().vSyncCount(), 0);
  // The scene text names no refs, so the manager has to obtain them on its own.
  ASSERT_TRUE(first->refs);
  EXPECT_TRUE(first->refs->dropAmmo);

  // Values that a newly created manager would not have; they show at the end which of the two
  // survived.
  first->score = 750;
  first->AddMainWeapon(4);
  first->currentLevel = first->GetLevel("Tunnels");
  ASSERT_TRUE(first->currentLevel);

  ASSERT_TRUE(test.LoadScene("Level1"));
  EXPECT_EQ(GameManager::Instance(), first);
  // Creates a second Managers object from the scene. Its manager finds the first one in place and
  // removes only itself.
  ASSERT_TRUE(test.LoadScene("MainMenu"));
  test.Step();

  EXPECT_EQ(GameManager::Instance(), first);
  EXPECT_EQ(test->FindObjectsOfType<GameManager>().size(), 1u);
  GameObject* copyObject = nullptr;
  test->ForEachObject([&](GameObject& o) {
    // Both objects have the same name; only the copy from the scene is not persistent.
    if (o.name() == "Managers" && !test->IsPersistent(o)) copyObject = &o;
  });
  ASSERT_NE(copyObject, nullptr) << "the copy's object stays";
  EXPECT_EQ(copyObject->GetComponent<GameManager>(), nullptr);
  EXPECT_EQ(first->score, 750);
  EXPECT_THAT(first->mainWeaponIds, ElementsAre(4));
  EXPECT_EQ(first->currentLevel->levelname, "Tunnels");
}

}  // namespace
}  // namespace sr::testing
