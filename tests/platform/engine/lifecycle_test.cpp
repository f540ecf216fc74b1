#include "probe.h"
#include "support/test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sr::testing {
namespace {

using ::testing::ElementsAre;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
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
  Take();
  first->onUpdate = [&](Probe&) {
    b.SetActive(false);
    c.SetActive(true);
  };
  test.Step();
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
  Ref<GameObject> victim(&b);
  bool validDuringFrame = false;
  killer->onUpdate = [&](Probe& self) {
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
  EXPECT_EQ(test->Find("SpawnPoint"), &spawn);
  EXPECT_EQ(test->FindWithTag("Respawn"), &spawn);
  EXPECT_EQ(test->FindObjectOfType<Probe>(), probe);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), probe);
  EXPECT_EQ(spawn.GetComponentInParent<Transform>(), &spawn.transform());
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
  EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(child.transform().position().z, 0.0f, 1e-4f);
  EXPECT_NEAR(child.transform().forward().x, 1.0f, 1e-4f);
  child.transform().SetParent(nullptr);  // world pose stays
  EXPECT_NEAR(child.transform().localPosition().x, 12.0f, 1e-4f);
  EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST_F(Lifecycle, MessagesReachHandlersOfTheMatchingArgument) {
  GameObject& a = test->CreateObject("A");
  Probe* probe = AddProbe(a, "a");
  a.SendMessage("Damage", 12.5f);
  a.SendMessage("Damage", 3);  // converted to float
  EXPECT_FLOAT_EQ(probe->damageTaken, 15.5f);
  a.SendMessage("NoSuchMessage", {}, SendMessageOptions::DontRequireReceiver);
  EXPECT_FALSE(test.logs().Contains(log::Level::Error, "NoSuchMessage"));
  a.SendMessage("NoSuchMessage", {}, SendMessageOptions::RequireReceiver);
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "NoSuchMessage"));
}

}  // namespace
}  // namespace sr::testing
