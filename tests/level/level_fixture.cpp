/*
 * Sets up the shared ground for the level tests: it registers the fakes, holds the scene texts as
 * YAML and implements the fixture's steps. The constructor gives those texts to the test engine
 * and adds the input, UI and physics systems, with the UI reading the same input object that the
 * script feeds. A test then usually calls StartLevel, which loads Boot for a game manager, picks
 * the current level from it and only then loads Yard, because the yard chooses its group by that
 * level. From there tests step frames by hand or through StepUntil.
 */
#include "level_fixture.h"

#include "platform/engine/application.h"
#include "platform/engine/registry.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui_system.h"

namespace sr::testing {

// Registered by type name, so the scene texts below can write `type: FakeSound` and `type:
// FakeArrow`.
SR_COMPONENT(FakeSound, SoundCues) {}
SR_COMPONENT(FakeArrow, ObjectiveTargets) {}

namespace {

// The order sets the build indexes: Boot is 0, which the closing-screen test relies on. The level
// loader refuses a scene that is not in this list.
const char* kBuild = R"(scenes: [Boot, WeaponSelect, EndScene, Yard, MainMenu]
)";

const char* kBoot = R"(objects:
  - template: GameManager
  - name: Sound
    components: [{type: FakeSound}]
)";

}  // namespace

// `extra` is pasted after the last root object, so its entries need the same two-space indent as
// the roots here. Several tests cut or replace pieces of this text by searching for exact strings,
// so a change of wording or spacing here can break them.
std::string YardScene(const std::string& extra) {
  return R"(objects:
  - template: GameManager
  - template: LevelRig
  - template: Player
  - name: Arrow
    components: [{type: FakeArrow}]
  - name: LevelManager
    components:
      - type: LevelManager
        levelGroups: [Groups/Harbor, Groups/Warehouse, Groups/RangeOne]
        levelClearUI: LevelClear
        mask: [Enemy]
  - name: Groups
    children:
      - name: Harbor
        components:
          - type: LevelGroup
            levelsType: Levels
            Level: {levelname: Harbor}
            playerSpawnPoint: Groups/Harbor/Spawn
            targets: [Groups/Harbor/Goal, Groups/Harbor/Spawn]
            enemyGroup: Enemies/Harbor
            levelStart: [{object: Groups/Harbor/Gate, call: SetActive, arg: false}]
        children:
          - {name: Spawn, position: [-10, 0.02, -10], rotation: [10, -90, 0]}
          - {name: Gate}
          - name: Goal
            position: [-10, 1, 10]
            components: [{type: BoxCollider, size: [4, 2, 2]}, {type: MeshRenderer}, {type: ObjectiveTarget}]
      - name: Warehouse
        components:
          - type: LevelGroup
            levelsType: Levels
            Level: {levelname: Warehouse}
            playerSpawnPoint: Groups/Warehouse/Spawn
            targets: [Groups/Warehouse/Goal]
            enemyGroup: Enemies/Warehouse
        children:
          - {name: Spawn, position: [10, 0.02, -10]}
          - name: Goal
            position: [10, 1, 10]
            components: [{type: BoxCollider, size: [4, 2, 2]}, {type: ObjectiveTarget}]
      - name: RangeOne
        components:
          - type: LevelGroup
            levelsType: TargetLevels
            Level: {levelname: RangeOne}
        children:
          - {name: A, position: [-4, 0.02, 20], components: [{type: PlayerSpawnPoint}]}
          - {name: B, position: [0, 0.02, 20], components: [{type: PlayerSpawnPoint}]}
          - {name: C, position: [4, 0.02, 20], components: [{type: PlayerSpawnPoint}]}
  - name: Enemies
    children:
      - {name: Harbor}
      - {name: Warehouse}
  - name: Ground
    position: [0, -0.5, 0]
    scale: [80, 1, 80]
    components: [{type: BoxCollider}]
)" + extra;
}

LevelTest::LevelTest()
    : test({{"build.yaml", kBuild}, {"scenes/Boot.yaml", kBoot}, {"scenes/Yard.yaml", YardScene()}}) {
  // Input goes in first because the UI system below takes the address of its input object.
  auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
  inputs.input().AddSource(script);
  test->AddSystem<ui::UiSystem>(test.engine(), &inputs.input());
  test->AddSystem<PhysicsSystem>();
}

// The application settings are global to the process, so they are put back here; otherwise a frame
// rate set during one test would carry over into the next.
LevelTest::~LevelTest() {
  Application::Global().SetTargetFrameRate(-1);
  Application::Global().SetVSyncCount(1);
}

LocalAds& LevelTest::AddAds() {
  GameObject& object = test->CreateObject("AdsManager");
  return *object.AddComponent<LocalAds>();
}

// A failed ASSERT leaves only this function, so the calling test carries on; a null `sound` or a
// missing level then shows up there as well.
void LevelTest::StartLevel(const std::string& name, bool withAds) {
  ASSERT_TRUE(test.LoadScene("Boot"));
  sound = dynamic_cast<FakeSound*>(SoundCues::Instance());
  ASSERT_TRUE(sound && GameManager::Instance());
  // Must come before the yard is loaded: the load drops Boot's objects, and `sound` would point at
  // a destroyed component.
  test->DontDestroyOnLoad(*test.Find("Sound"));
  if (withAds) AddAds();
  gm().currentLevel = gm().GetLevel(name);
  ASSERT_TRUE(gm().currentLevel) << name;
  ASSERT_TRUE(test.LoadScene("Yard"));
  test.Step();
}

// The condition is tested before each frame, so one that already holds gives 0. A result equal to
// `limit` means a timeout or success on the very last frame, so callers compare against something
// smaller.
int LevelTest::StepUntil(const std::function<bool()>& done, int limit) {
  int frames = 0;
  while (!done() && frames < limit) {
    test.Step();
    ++frames;
  }
  return frames;
}

}  // namespace sr::testing
