/*
 * Runs components through a real engine frame by frame and checks the order of their callbacks.
 * Probe and LateOnly write labelled lines to a shared journal, and each Take returns the lines
 * since the last one and empties it. The tests cover activation, enabling, destruction, lookups,
 * transforms and messages, with most attention to changes made in the middle of a frame. Several
 * raise fixedDeltaTime to 1000 so that no physics step falls due and only the frame passes appear.
 */
#include "probe.h"
#include "support/test_engine.h"

#include "platform/engine/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sr::testing {
namespace {

using ::testing::ElementsAre;

// Overrides one pass only, and privately, as many game components do.
class LateOnly : public Component {
 public:
  std::string label = "late";

 private:
  void Start() override { Journal().push_back(label + ":Start"); }
  void LateUpdate() override { Journal().push_back(label + ":LateUpdate"); }
};
SR_COMPONENT(LateOnly, Component) {}

// Counts its Starts and Updates by the number it was given.
class Counted : public Component {
 public:
  int id = 0;
  // Shared by every Counted in the process and not reset by the fixture, so a test must clear it
  // and Updates before counting.
  static std::vector<int>& Started() {
    static std::vector<int> started;
    return started;
  }
  static int& Updates() {
    static int updates = 0;
    return updates;
  }
  void Start() override { Started().push_back(id); }
  void Update() override { ++Updates(); }
};
SR_COMPONENT(Counted, Component) {}

// Bit 0 stands for FixedUpdate, bit 1 for Update and bit 2 for LateUpdate. The engine can skip a
// component in passes whose bit is clear, so a wrong mask would silently drop callbacks.
static_assert(PassesOf<Probe>() == 0b0111, "FixedUpdate, Update and LateUpdate, not OnGUI");
static_assert(PassesOf<LateOnly>() == 0b0100, "a private override counts");
static_assert(PassesOf<Component>() == 0, "the base overrides nothing");

class Lifecycle : public ::testing::Test {
 protected:
  // The journal outlives each test, so lines left by an earlier one would break exact comparisons.
  void SetUp() override { Journal().clear(); }
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
  // The callback sets the label before Awake runs. Otherwise the Awake line of an active object
  // would be logged without it.
  Probe* AddProbe(GameObject& object, const std::string& label) {
    return object.AddComponent<Probe>([&](Probe& p) { p.label = label; });
  }
  TestEngine test;
};

TEST_F(Lifecycle, CreatedActiveAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
  GameObject& object = test->CreateObject("A");
  AddProbe(object, "a");
  EXPECT_THAT(Take(), ElementsAre("a:Awake", "a:OnEnable"));
  test.Step();  // 1/60 s: less than one physics step
  EXPECT_THAT(Take(), ElementsAre("a:Start", "a:Update", "a:LateUpdate"));
  test.Step();  // 2/60 s in all: one physics step is due
  EXPECT_THAT(Take(), ElementsAre("a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(Lifecycle, CreatedInactiveReceivesNothingUntilActivated) {
  GameObject& object = test->CreateObject("A");
  object.SetActive(false);
  AddProbe(object, "a");
  // Three whole frames pass to show that an inactive object gets neither Awake nor any pass.
  test.Step(3);
  EXPECT_TRUE(Take().empty());
  object.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("a:Awake", "a:OnEnable"));
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("a:OnDisable", "a:OnEnable"));  // Awake only once
  test.Step();
  EXPECT_THAT(Take(), ::testing::Contains("a:Start"));
}

TEST_F(Lifecycle, ChildOfInactiveParentWaitsForTheParent) {
  GameObject& parent = test->CreateObject("Parent");
  GameObject& child = test->CreateObject("Child", &parent.transform());
  parent.SetActive(false);
  AddProbe(child, "c");
  EXPECT_TRUE(Take().empty());
  // activeSelf is the object's own flag and stays true. activeInHierarchy also depends on the
  // parents, and it decides whether callbacks run.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("c:Awake", "c:OnEnable"));
}

TEST_F(Lifecycle, DeactivatedMidFrameStopsAtOnceAndActivatedMidFrameStartsNextFrame) {
  GameObject& a = test->CreateObject("A");
  GameObject& b = test->CreateObject("B");
  GameObject& c = test->CreateObject("C");
  c.SetActive(false);
  test->time().fixedDeltaTime = 1000;  // keep physics steps out of the journal
  Probe* first = AddProbe(a, "a");
  AddProbe(b, "b");
  AddProbe(c, "c");
  test.Step();
  // Drops the lines of the first frame, so that the checks below see only the frame that makes the
  // changes.
  Take();
  first->onUpdate = [&](Probe&) {
    b.SetActive(false);
    c.SetActive(true);
  };
  test.Step();
  // b is switched off before its turn and gets no Update. c wakes at once, but its Start, Update
  // and LateUpdate all wait for the next frame.
  EXPECT_THAT(Take(), ElementsAre("a:Update", "b:OnDisable", "c:Awake", "c:OnEnable", "a:LateUpdate"));
  first->onUpdate = nullptr;
  test.Step();
  EXPECT_THAT(Take(), ElementsAre("c:Start", "a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate"));
}

TEST_F(Lifecycle, DestroyedMidFrameIsFreedAtTheEndOfThatFrame) {
  GameObject& a = test->CreateObject("A");
  GameObject& b = test->CreateObject("B");
  test->time().fixedDeltaTime = 1000;  // keep physics steps out of the journal
  Probe* killer = AddProbe(a, "a");
  AddProbe(b, "b");
  test.Step();
  Take();
  // The Ref turns false once its object is freed, so it can be tested at a time when a plain
  // pointer would dangle.
  Ref<GameObject> victim(&b);
  bool validDuringFrame = false;
  killer->onUpdate = [&](Probe& self) {
    // Destroy only marks b. The object stays valid for the rest of the frame, so code that still
    // holds it can finish.
    self.engine().Destroy(&b);
    validDuringFrame = static_cast<bool>(victim);
  };
  test.Step();
  EXPECT_TRUE(validDuringFrame);
  EXPECT_FALSE(victim);
  // b's Update is skipped once it is marked; its hooks run when the queue is flushed.
  EXPECT_THAT(Take(), ElementsAre("a:Update", "a:LateUpdate", "b:OnDisable", "b:OnDestroy"));
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
  GameObject& a = test->CreateObject("A");
  Ref<GameObject> ref(&a);
  test->Destroy(&a, 0.5f);
  // 0.45 s is short of the 0.5 s delay. The further 0.1 s brings the total to 0.55 s, past it.
  test.RunFor(0.45f);
  EXPECT_TRUE(ref);
  test.RunFor(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
  GameObject& a = test->CreateObject("A");
  Probe* probe = AddProbe(a, "a");
  Ref<Probe> ref(probe);
  test->Destroy(probe);
  EXPECT_TRUE(ref);
  // A component marked for destruction is hidden from GetComponent at once, although the Ref stays
  // valid until the next step frees it.
  EXPECT_EQ(a.GetComponent<Probe>(), nullptr);  // already gone for lookups
  test.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(a.components().size(), 1u);  // the transform
}

TEST_F(Lifecycle, LookupsByTagTypePathAndHierarchy) {
  GameObject& root = test->CreateObject("Groups");
  GameObject& group = test->CreateObject("Group1", &root.transform());
  GameObject& spawn = test->CreateObject("SpawnPoint", &group.transform());
  spawn.set_tag("Respawn");
  Probe* probe = AddProbe(spawn, "s");
  EXPECT_EQ(test->Find("Groups/Group1/SpawnPoint"), &spawn);
  // A bare name finds an object at any depth, not just at the root.
  EXPECT_EQ(test->Find("SpawnPoint"), &spawn);
  EXPECT_EQ(test->FindWithTag("Respawn"), &spawn);
  EXPECT_EQ(test->FindObjectOfType<Probe>(), probe);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), probe);
  EXPECT_EQ(spawn.GetComponentInParent<Transform>(), &spawn.transform());
  // Switching off the middle object hides everything below it from lookups, unless the caller asks
  // for inactive objects.
  group.SetActive(false);
  EXPECT_EQ(test->FindWithTag("Respawn"), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(/*includeInactive=*/true), probe);
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
  GameObject& parent = test->CreateObject("P");
  GameObject& child = test->CreateObject("C", &parent.transform());
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_eulerAngles({0, 90, 0});  // yaw right: local +z becomes world +x
  child.transform().set_localPosition({0, 0, 2});
  // The child's local (0, 0, 2) turns into world (2, 0, 0), and adding the parent's 10 gives x =
  // 12.
  EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(child.transform().position().z, 0.0f, 1e-4f);
  EXPECT_NEAR(child.transform().forward().x, 1.0f, 1e-4f);
  child.transform().SetParent(nullptr);  // world pose stays
  // With no parent, local and world position are the same, so the old world x of 12 must now be
  // stored as the local one.
  EXPECT_NEAR(child.transform().localPosition().x, 12.0f, 1e-4f);
  EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST_F(Lifecycle, MessagesReachHandlersOfTheMatchingArgument) {
  GameObject& a = test->CreateObject("A");
  Probe* probe = AddProbe(a, "a");
  a.SendMessage("Damage", 12.5f);
  a.SendMessage("Damage", 3);  // converted to float
  // 12.5 from the float plus 3 from the converted int. If the int were not converted, the sum
  // would stay at 12.5.
  EXPECT_FLOAT_EQ(probe->damageTaken, 15.5f);
  a.SendMessage("NoSuchMessage", {}, SendMessageOptions::DontRequireReceiver);
  EXPECT_FALSE(test.logs().Contains(log::Level::Error, "NoSuchMessage"));
  a.SendMessage("NoSuchMessage", {}, SendMessageOptions::RequireReceiver);
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "NoSuchMessage"));
}

TEST_F(Lifecycle, APassOnlyVisitsComponentsThatOverrideItAndStartStillComesFirst) {
  test->time().fixedDeltaTime = 1000;  // keep physics steps out of the journal
  GameObject& a = test->CreateObject("A");
  a.AddComponent<LateOnly>();
  AddProbe(test->CreateObject("B"), "b");
  Take();
  test.Step();
  // LateOnly has no Update, yet its Start still runs before any Update of the frame. Within each
  // pass, components run in the order they were added.
  EXPECT_THAT(Take(), ElementsAre("late:Start", "b:Start", "b:Update", "late:LateUpdate", "b:LateUpdate"));
}

TEST_F(Lifecycle, ReenabledComponentRejoinsAtTheEndOfEachPassWithoutASecondStart) {
  test->time().fixedDeltaTime = 1000;
  Probe* a = AddProbe(test->CreateObject("A"), "a");
  Probe* b = AddProbe(test->CreateObject("B"), "b");
  test.Step();
  Take();
  a->onUpdate = [&](Probe&) {
    b->set_enabled(false);
    b->set_enabled(true);  // listed again, past this pass's end
  };
  test.Step();
  // b has left its old place in the Update pass, and its new one lies past the end fixed when the
  // pass began, so it misses this Update but joins LateUpdate.
  EXPECT_THAT(Take(), ElementsAre("a:Update", "b:OnDisable", "b:OnEnable", "a:LateUpdate", "b:LateUpdate"));
  a->onUpdate = nullptr;
  test.Step();
  EXPECT_THAT(Take(), ElementsAre("a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"));
}

// Many components leave before their first frame (a scene full of spawns torn down at once):
// the ones left start once each, in the order they (last) became enabled, and the rest never.
TEST_F(Lifecycle, ComponentsRemovedBeforeTheirFirstFrameNeverStartAndTheRestStartInOrder) {
  Counted::Started().clear();
  Counted::Updates() = 0;
  // The loop below splits these by i % 4 into four groups of 2,500: object destroyed, component
  // destroyed, switched off and on, and left alone.
  constexpr int kCount = 10'000;
  std::vector<Counted*> all;
  for (int i = 0; i < kCount; ++i) {
    all.push_back(test->CreateObject("C").AddComponent<Counted>([i](Counted& c) { c.id = i; }));
  }
  std::vector<int> expected;
  std::vector<int> reenabled;
  for (int i = 0; i < kCount; ++i) {
    switch (i % 4) {
      case 0: test->Destroy(&all[i]->gameObject()); break;
      case 1: test->Destroy(all[i]); break;
      case 2: all[i]->set_enabled(false); all[i]->set_enabled(true); reenabled.push_back(i); break;
      default: expected.push_back(i); break;
    }
  }
  // Switching off and on moves a component behind those left alone, so the Starts run 3, 7, ...
  // 9999 and then 2, 6, ... 9998.
  expected.insert(expected.end(), reenabled.begin(), reenabled.end());
  test.Step();
  EXPECT_EQ(Counted::Started(), expected);
  // Two of the four groups survive, so each frame adds 5,000 Updates. The second frame brings the
  // total to 10,000, with no new Starts.
  EXPECT_EQ(Counted::Updates(), kCount / 2);
  test.Step();
  EXPECT_EQ(Counted::Started().size(), expected.size());
  EXPECT_EQ(Counted::Updates(), kCount);
}

}  // namespace
}  // namespace sr::testing
