/*
 * Builds worlds from in-memory YAML and checks what loading, switching and copying leave behind.
 * The fixture hands the engine a build list with two scenes, and a test may add or replace entries
 * before it loads. Loads requested through the scene manager are followed by a Step before their
 * result is read, while the test engine's own LoadScene is checked straight away. Keeper and
 * Numbered leave their traces in static members, which outlive a single engine and have to be
 * reset between uses.
 */
#include "probe.h"
#include "support/test_engine.h"

#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sr::testing {
namespace {

// A single-instance manager: the first survives scene loads, later copies remove themselves.
class Keeper : public Component {
 public:
  // Shared by all engines in the process, so the fixture clears it after each test; otherwise the
  // next test's Keeper would take itself for a second copy.
  static inline Keeper* instance = nullptr;
  int visits = 0;
  void Awake() override {
    // A later copy asks for its own object's removal and returns before it touches instance, so
    // the first one stays in place.
    if (instance && instance != this) {
      engine().Destroy(&gameObject());
      return;
    }
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
  }
  void OnDestroy() override {
    // The rejected copy is destroyed as well; without this check its OnDestroy would clear the
    // pointer to the survivor.
    if (instance == this) instance = nullptr;
  }
};

SR_COMPONENT(Keeper, Component) { type.Field("visits", &Keeper::visits); }

// Notes its number when destroyed.
class Numbered : public Component {
 public:
  // Points at a vector local to a test. OnDestroy uses it without a check, so it must be set while
  // Numbered objects can still be destroyed.
  static inline std::vector<int>* destroyed = nullptr;
  int id = 0;
  void OnDestroy() override { destroyed->push_back(id); }
};

SR_COMPONENT(Numbered, Component) {}

// The order of the build list gives the indices: Menu is 0 and Level1 is 1. Other names and
// indices load nothing.
const std::map<std::string, std::string> kScenes = {
    {"build.yaml", "scenes: [Menu, Level1]\n"},
    {"scenes/Menu.yaml", R"(
objects:
  - name: Manager
    components:
      - type: Keeper
  - name: Title
    components:
      - type: Probe
        label: title
)"},
    {"scenes/Level1.yaml", R"(
objects:
  - name: Ground
  - name: Groups
    children:
      - name: Group1
        children:
          - name: SpawnPoint
            position: [1, 2, 3]
  - name: Switch
    components:
      - type: Probe
        label: switch
      - type: Tuning
        speed: 7.5
        count: -2
        armed: true
        title: Gate
        offset: [1, 2, 3]
        mood: Hostile
        mask: [Probes, 27]
        waves: [3, 5, 8]
        target: Groups/Group1/SpawnPoint
        probe: {object: Switch, component: Probe}
        onUse:
          - {object: Switch, component: Probe, call: Ping}
          - {object: Ground, call: SetActive, arg: false}
)"},
};

class Scenes : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so the pointer is already null when
  // the engine goes.
  void TearDown() override { Keeper::instance = nullptr; }
  TestEngine test{kScenes};
};

TEST_F(Scenes, DesignerFieldsAndReferencesAreReadFromData) {
  ASSERT_TRUE(test.LoadScene("Level1"));
  EXPECT_EQ(test->scenes().activeSceneName(), "Level1");
  EXPECT_EQ(test->scenes().activeSceneBuildIndex(), 1);
  auto* tuning = test.Find("Switch")->GetComponent<Tuning>();
  ASSERT_NE(tuning, nullptr);
  EXPECT_FLOAT_EQ(tuning->speed, 7.5f);
  EXPECT_EQ(tuning->count, -2);
  EXPECT_TRUE(tuning->armed);
  EXPECT_EQ(tuning->title, "Gate");
  EXPECT_EQ(tuning->offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(tuning->mood, Mood::Hostile);
  // The mask list mixes a layer name with a number: Probes stands for layer 25, so [Probes, 27]
  // sets bits 25 and 27.
  EXPECT_EQ(tuning->mask, LayerMask::Of({25, 27}));
  EXPECT_EQ(tuning->waves, (std::vector<int>{3, 5, 8}));
  // The data names the target by its path from a scene root, and the loaded reference leads to the
  // object itself.
  EXPECT_EQ(tuning->target.get(), test.Find("Groups/Group1/SpawnPoint"));
  EXPECT_EQ(tuning->probe.get(), test.Find("Switch")->GetComponent<Probe>());

  // Fires both calls listed in the data in one go: Ping on the Probe, and SetActive with false on
  // Ground.
  tuning->onUse.Invoke();
  EXPECT_EQ(tuning->probe->pings, 1);
  EXPECT_FALSE(test.Find("Ground"));  // switched off
}

TEST_F(Scenes, UnsetFieldsKeepTheirClassDefaults) {
  // Replaces the fixture's Level1 before it is loaded; this Tuning lists no fields at all.
  test.AddData("scenes/Level1.yaml", "objects:\n  - name: T\n    components:\n      - type: Tuning\n");
  ASSERT_TRUE(test.LoadScene("Level1"));
  auto* tuning = test.Find("T")->GetComponent<Tuning>();
  EXPECT_FLOAT_EQ(tuning->speed, 2.5f);
  EXPECT_EQ(tuning->mask, kDefaultRaycastLayers);
  EXPECT_FALSE(tuning->target);
}

TEST_F(Scenes, SurvivorsKeepTheirStateAndSecondCopiesRemoveThemselves) {
  ASSERT_TRUE(test.LoadScene("Menu"));
  Keeper* first = Keeper::instance;
  ASSERT_NE(first, nullptr);
  first->visits = 4;
  // A Ref turns false when its object is destroyed, which a plain pointer could not show.
  Ref<GameObject> title(test.Find("Title"));
  ASSERT_TRUE(title);

  test->scenes().LoadScene("Level1");
  // The load is only requested above; this frame carries it out.
  test.Step();
  EXPECT_FALSE(title);  // the menu's own objects are gone
  EXPECT_EQ(Keeper::instance, first);
  EXPECT_EQ(first->visits, 4);

  test->scenes().LoadScene("Menu");  // brings a second Keeper, which removes itself
  // Two frames cover the load itself and the removal that the new copy requests from its Awake.
  test.Step(2);
  EXPECT_EQ(Keeper::instance, first);
  EXPECT_EQ(test->FindObjectsOfType<Keeper>().size(), 1u);
}

// A scene of 300,000 root objects (a large generated level) is quit: each root is destroyed
// once, in the scene's order, and what the next scene brings is all that remains.
TEST_F(Scenes, QuittingASceneOfManyRootsDestroysEachOnceInSceneOrder) {
  ASSERT_TRUE(test.LoadScene("Menu"));
  std::vector<int> destroyed;
  Numbered::destroyed = &destroyed;
  constexpr int kRoots = 300'000;
  for (int i = 0; i < kRoots; ++i) {
    // The callback writes the id as the component is added, so ids follow the order in which the
    // roots are made.
    test->CreateObject("R").AddComponent<Numbered>([i](Numbered& n) { n.id = i; });
  }
  ASSERT_TRUE(test.LoadScene("Level1"));
  // By now the load has destroyed all the numbered objects, so nothing will use the pointer before
  // the local vector goes out of scope.
  Numbered::destroyed = nullptr;
  ASSERT_EQ(destroyed.size(), static_cast<std::size_t>(kRoots));
  EXPECT_TRUE(std::is_sorted(destroyed.begin(), destroyed.end()));
  EXPECT_EQ(destroyed.back(), kRoots - 1);
  EXPECT_EQ(test->activeScene().roots().size(), 3u);  // Ground, Groups, Switch
}

TEST_F(Scenes, AHeldBackgroundLoadStopsAtNineTenthsUntilReleased) {
  ASSERT_TRUE(test.LoadScene("Menu"));
  auto load = test->scenes().LoadSceneAsync("Level1");
  ASSERT_NE(load, nullptr);
  // Has to be cleared before the next frame, or the new scene could take over during the steps
  // below.
  load->allowSceneActivation = false;
  test.Step(10);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(test->scenes().activeSceneName(), "Menu");
  load->allowSceneActivation = true;
  // One frame after the release is enough to finish the load and switch scenes.
  test.Step();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(test->scenes().activeSceneName(), "Level1");
}

TEST_F(Scenes, NamesAndIndicesOutsideTheBuildListLoadNothing) {
  ASSERT_TRUE(test.LoadScene("Menu"));
  // A name must equal an entry of the build list; it is not treated as a path, so "scenes/Menu"
  // fails although that data exists.
  for (const std::string name : {"Nowhere", "../Menu", "scenes/Menu", ""}) {
    EXPECT_EQ(test->scenes().LoadScene(name), nullptr) << name;
  }
  // The list has two entries, so 2 is the first index past its end.
  EXPECT_EQ(test->scenes().LoadScene(2), nullptr);
  EXPECT_EQ(test->scenes().LoadScene(-1), nullptr);
  test.Step();
  EXPECT_EQ(test->scenes().activeSceneName(), "Menu");
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "'Nowhere' is not in the build list"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "build index 2"));
}

TEST_F(Scenes, TemplatesAreCopiedWithTheirOwnReferences) {
  // The target path starts at the template's own root, and a probe reference without an object
  // means the object that holds the component.
  test.AddData("templates/Turret.yaml", R"(
name: Turret
components:
  - type: Tuning
    target: Barrel/Muzzle
    probe: {component: Probe}
  - type: Probe
children:
  - name: Barrel
    children:
      - name: Muzzle
)");
  // The placed entry changes only what it lists: the Tuning here is merged into the template's,
  // which keeps its target while speed becomes 9.
  test.AddData("scenes/Level1.yaml", R"(
objects:
  - template: Turret
    name: T1
    position: [5, 0, 0]
    components:
      - type: Tuning
        speed: 9
)");
  ASSERT_TRUE(test.LoadScene("Level1"));
  GameObject* placed = test.Find("T1");
  ASSERT_NE(placed, nullptr);
  EXPECT_FLOAT_EQ(placed->GetComponent<Tuning>()->speed, 9.0f);
  EXPECT_EQ(placed->GetComponent<Tuning>()->target.get(), test.Find("T1/Barrel/Muzzle"));

  auto source = test->resources().LoadTemplate("Turret");
  ASSERT_NE(source, nullptr);
  // glm's quaternion constructor takes w first, so this is the identity rotation.
  GameObject* copy = test->Instantiate(*source, glm::vec3(0, 0, 9), glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  // The reference must lead to the copy's own Muzzle, not to the one under T1 or in the template.
  EXPECT_EQ(copy->GetComponent<Tuning>()->target.get(), &copy->transform().Find("Barrel/Muzzle")->gameObject());
  EXPECT_EQ(copy->GetComponent<Tuning>()->probe.get(), copy->GetComponent<Probe>());
  // The speed of 9 belonged to the placed object alone; the template sets none, so the copy has
  // the class default.
  EXPECT_FLOAT_EQ(copy->GetComponent<Tuning>()->speed, 2.5f);
  EXPECT_FLOAT_EQ(copy->transform().position().z, 9.0f);
}

}  // namespace
}  // namespace sr::testing
