/*
 * Builds the fixture that the GameManager tests start from: an engine with one GameManager object
 * whose settings, level list and weapon catalogues are loaded by name. The fakes are declared as
 * components here, under the base types they stand in for. Tests add enemies through
 * AddEnemyObject as they need them.
 */
#include "game_manager_fixture.h"

#include "platform/engine/application.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/fps/ammo.h"
#include "platform/fps/global_pause.h"

namespace sr::testing {

// Weapon entries hold the player framework's bank type, registered for data in its ammo.cpp;
// naming a function of that file links it into these tests.
bool (fps::PlayerInventory::*volatile linkAmmoRecords)(const fps::AmmoBankType&, bool) =
    &fps::PlayerInventory::GiveBank;

SR_COMPONENT(FakeSound, SoundCues) {}
SR_COMPONENT(FakeTally, LevelTally) {}
SR_COMPONENT(FakeEnemy, EnemyAgent) {}
SR_COMPONENT(FakeHealth, EnemyHealth) {}
SR_COMPONENT(FakeMessage, MessageLine) {}
SR_COMPONENT(FakePrompt, InteractionPrompt) {}
SR_COMPONENT(FakeQuality, QualityChoice) {}

GameManagerTest::GameManagerTest() {
  // These settings belong to a global object, so they are set again for each test instead of
  // keeping what an earlier one left.
  Application::Global().SetTargetFrameRate(-1);
  Application::Global().SetVSyncCount(1);
  Resources& resources = test->resources();
  GameObject& object = test->CreateObject("GameManager");
  // The assets are assigned in the callback, so the fields are filled by the time AddComponent
  // returns.
  gm = object.AddComponent<GameManager>([&](GameManager& m) {
    m.gss = resources.Load<GlobalGameSetting>("Options");
    m.gvars = resources.Load<GlobalVariables>("GlobalVariables");
    m.levelDataAsset = resources.Load<LevelDataAsset>("LevelData");
    m.mainWeapons = resources.Load<WeaponsInventory>("MainWeapons");
    m.sideWeapons = resources.Load<WeaponsInventory>("SideWeapons");
  });
}

GameManagerTest::~GameManagerTest() = default;

FakeEnemy* GameManagerTest::AddEnemyObject(bool withHealth, bool dead) {
  // The counter rises before it is used, so the names run Enemy1, Enemy2 and do not repeat within
  // a test.
  GameObject& object = test->CreateObject("Enemy" + std::to_string(++enemiesMade_));
  // `dead` matters only together with `withHealth`; without a health component it is ignored.
  if (withHealth) object.AddComponent<FakeHealth>([dead](FakeHealth& h) { h.dead = dead; });
  return object.AddComponent<FakeEnemy>();
}

}  // namespace sr::testing
