/*
 * Exercises the hub through which player components share activities, values and events, and the
 * static global events beside it. Activities are started and stopped by try calls that ask their
 * conditions and then run their callbacks; values are read from and written to the latest
 * provider, or kept by the hub itself. Each binding can carry an owner's address as its key, and
 * removing that owner takes its bindings away. The tests bind small lambdas, directly or through
 * HubProbe, and record which of them run.
 */
#include "platform/engine/registry.h"
#include "platform/fps/global_events.h"
#include "platform/fps/player_event_hub.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr::fps {

// A player component whose hub bindings the tests choose.
class HubProbe : public PlayerComponent {
 public:
  // Has to be set in the AddComponent callback: binding happens while the component is being
  // added, and a later assignment would miss it.
  std::function<void(PlayerEventHub&)> bind;

 protected:
  void BindToHub(PlayerEventHub& hub) override {
    // A probe may be added without bindings, and calling an empty std::function would throw.
    if (bind) bind(hub);
  }
};

SR_COMPONENT(HubProbe, PlayerComponent) {}

namespace {

using sr::testing::TestEngine;

class Hub : public ::testing::Test {
 protected:
  Hub() : player(test->CreateObject("Player")), hub(*player.AddComponent<PlayerEventHub>()) {}
  HubProbe* AddProbe(std::function<void(PlayerEventHub&)> bind, GameObject* on = nullptr) {
    // The parameter is captured by reference and moved from, which works because the callback runs
    // before AddComponent returns.
    return (on ? *on : player).AddComponent<HubProbe>([&](HubProbe& p) { p.bind = std::move(bind); });
  }
  TestEngine test;
  GameObject& player;
  PlayerEventHub& hub;
};

TEST_F(Hub, ConditionsBlockStartsAndStopsAndCallbacksRunInOrder) {
  bool canZoom = false;
  bool canUnzoom = true;
  std::vector<std::string> calls;
  AddProbe([&](PlayerEventHub& h) {
    // The flags are captured by reference, so a test can flip them between tries without binding
    // again.
    h.Zoom.AddStartCondition(nullptr, [&] { return canZoom; });
    h.Zoom.AddStopCondition(nullptr, [&] { return canUnzoom; });
    h.Zoom.AddStartCallback(nullptr, [&] { calls.push_back("start1"); });
    h.Zoom.AddStopCallback(nullptr, [&] { calls.push_back("stop"); });
  });
  AddProbe([&](PlayerEventHub& h) { h.Zoom.AddStartCallback(nullptr, [&] { calls.push_back("start2"); }); });

  EXPECT_FALSE(hub.Zoom.TryStart());
  EXPECT_FALSE(hub.Zoom.Active());
  EXPECT_TRUE(calls.empty());

  canZoom = true;
  EXPECT_TRUE(hub.Zoom.TryStart());
  EXPECT_FALSE(hub.Zoom.TryStart()) << "a second start while active is refused";
  canUnzoom = false;
  EXPECT_FALSE(hub.Zoom.TryStop());
  EXPECT_TRUE(hub.Zoom.Active());
  canUnzoom = true;
  EXPECT_TRUE(hub.Zoom.TryStop());
  EXPECT_FALSE(hub.Zoom.TryStop()) << "stopping an inactive activity is refused";
  // Refused tries call nothing, so each callback appears once, and the start callbacks run in the
  // order they were added.
  EXPECT_EQ(calls, (std::vector<std::string>{"start1", "start2", "stop"}));
}

TEST_F(Hub, DeactivatingAComponentRemovesEverythingItAdded) {
  int starts = 0;
  HubProbe* owned = AddProbe({});
  // The bindings below are keyed by the probe itself, so disabling it is what removes them.
  hub.Run.AddStartCondition(owned, [] { return false; });
  hub.Run.AddStartCallback(owned, [&] { ++starts; });
  hub.Health.Provide(owned, [] { return 7.0f; });
  EXPECT_FALSE(hub.Run.TryStart());
  EXPECT_FLOAT_EQ(hub.Health.Get(), 7.0f);

  owned->set_enabled(false);
  EXPECT_FALSE(hub.IsRegistered(owned));
  EXPECT_TRUE(hub.Run.TryStart()) << "the condition left with its owner";
  EXPECT_EQ(starts, 0) << "so did the callback";
  hub.Health.Set(3.0f);
  EXPECT_FLOAT_EQ(hub.Health.Get(), 3.0f) << "without a provider the hub keeps the value";

  owned->set_enabled(true);
  EXPECT_TRUE(hub.IsRegistered(owned));
}

TEST_F(Hub, ValuesGoToTheLatestProviderAndFallBackWhenItLeaves) {
  float a = 10, b = 20;
  // The addresses of a and b serve only as owner keys here; the lambdas do the reading and
  // writing.
  hub.MaxHealth.Provide(&a, [&] { return a; }, [&](const float& v) { a = v; });
  hub.MaxHealth.Provide(&b, [&] { return b; });  // read-only
  EXPECT_FLOAT_EQ(hub.MaxHealth.Get(), 20.0f);
  hub.MaxHealth.Set(99.0f);
  EXPECT_FLOAT_EQ(b, 20.0f) << "a provider without a setter ignores writes";
  // With b gone the earlier provider answers again, and the next write goes through its setter
  // into a.
  hub.MaxHealth.Withdraw(&b);
  hub.MaxHealth.Set(30.0f);
  EXPECT_FLOAT_EQ(a, 30.0f);
  EXPECT_FLOAT_EQ(hub.MaxHealth.Get(), 30.0f);
  EXPECT_TRUE(hub.InputAllowed.Get()) << "gameplay input is allowed until someone forbids it";
  EXPECT_TRUE(hub.IsFirstPerson.Get());
}

TEST_F(Hub, SetStartCallbackReplacesEarlierOnesAndLaterAddsStay) {
  std::vector<std::string> calls;
  hub.Dead.AddStartCallback(&hub, [&] { calls.push_back("framework"); });
  // Clears the start callbacks added so far, including those of other owners, before adding its
  // own.
  hub.Dead.SetStartCallback(&calls, [&] { calls.push_back("death handler"); });
  hub.Dead.AddStartCallback(&hub, [&] { calls.push_back("radio"); });
  hub.Dead.TryStart();
  EXPECT_EQ(calls, (std::vector<std::string>{"death handler", "radio"}));
}

TEST_F(Hub, TimingRulesOnGameTime) {
  hub.Jump.minPause = 0.5f;
  hub.Reload.autoDuration = 1.0f;
  hub.Crouch.minDuration = 0.25f;

  ASSERT_TRUE(hub.Jump.TryStart());
  ASSERT_TRUE(hub.Jump.TryStop());
  // Frames are 1/60 s: 6 of them stay inside the 0.5 s pause, and 30 more bring the total to 0.6
  // s, past it.
  test.Step(6);  // 0.1 s
  EXPECT_FALSE(hub.Jump.TryStart()) << "within the pause after a stop";
  test.Step(30);
  EXPECT_TRUE(hub.Jump.TryStart());

  int reloadStops = 0;
  hub.Reload.AddStopCallback(&hub, [&] { ++reloadStops; });
  ASSERT_TRUE(hub.Reload.TryStart());
  test.Step(54);  // 0.9 s
  EXPECT_TRUE(hub.Reload.Active());
  // 54 + 7 = 61 frames are about 1.017 s, just over the automatic duration of 1 s.
  test.Step(7);
  EXPECT_FALSE(hub.Reload.Active()) << "stops by itself after its duration";
  EXPECT_EQ(reloadStops, 1);

  // A start callback may set a length of its own.
  hub.Attack.AddStartCallback(&hub, [&] { hub.Attack.StopAfter(0.2f); });
  hub.Attack.TryStart();
  // 13 frames are about 0.217 s, just over the 0.2 s that the callback asked for while the start
  // was still in progress.
  test.Step(13);
  EXPECT_FALSE(hub.Attack.Active());

  ASSERT_TRUE(hub.Crouch.TryStart());
  EXPECT_FALSE(hub.Crouch.TryStop()) << "too soon after the start";
  // 16 frames are about 0.267 s, past the minimum duration of 0.25 s.
  test.Step(16);
  EXPECT_TRUE(hub.Crouch.TryStop());

  // With time stopped, automatic stops wait.
  hub.Reload.TryStart();
  test->time().timeScale = 0;
  // Two real seconds, twice the reload's duration, pass without any game time.
  test.Step(120);
  EXPECT_TRUE(hub.Reload.Active());
}

TEST_F(Hub, ACallbackMayRemoveItselfOrOthersWhileTheListRuns) {
  int first = 0, second = 0;
  int owner1 = 0, owner2 = 0;
  // Removes the next callback in line and then itself while it is still executing, so the hub must
  // neither call the removed one in this pass nor destroy the running one too early.
  hub.Interact.AddStartCallback(&owner1, [&] {
    ++first;
    hub.Unregister(&owner2);
    hub.Unregister(&owner1);
  });
  hub.Interact.AddStartCallback(&owner2, [&] { ++second; });
  hub.Interact.TryStart();
  // The stop is needed because a start is refused while active; the second start then shows that
  // both removals lasted.
  hub.Interact.TryStop();
  hub.Interact.TryStart();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(Hub, LocalPlayerAndMessagesSentToThePlayerObject) {
  EXPECT_EQ(PlayerEventHub::Local(), &hub);
  GameObject& child = test->CreateObject("Collider", &player.transform());
  // The lookup also works from a child object and finds the hub on its parent.
  EXPECT_EQ(PlayerEventHub::Of(child), &hub);

  std::vector<glm::vec3> pushes;
  std::vector<float> shakes;
  hub.ForceImpact.Listen(&hub, [&](glm::vec3 f) { pushes.push_back(f); });
  hub.CameraShake.Listen(&hub, [&](float s) { shakes.push_back(s); });
  player.SendMessage("ForceImpact", glm::vec3(0, 0, 2));
  // The message name differs from the hub's event: CameraBombShake arrives at CameraShake.
  player.SendMessage("CameraBombShake", 0.5f);
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0], glm::vec3(0, 0, 2));
  EXPECT_EQ(shakes, std::vector<float>{0.5f});

  // The local player follows activation at once, with no frame in between.
  player.SetActive(false);
  EXPECT_EQ(PlayerEventHub::Local(), nullptr);
  player.SetActive(true);
  EXPECT_EQ(PlayerEventHub::Local(), &hub);
}

TEST_F(Hub, DisablingGameplayInputStopsTheHeldActivities) {
  hub.Attack.TryStart();
  hub.Run.TryStart();
  hub.InputMoveVector.Set({0, 1});
  hub.DisableGameplayInput();
  EXPECT_FALSE(hub.InputAllowed.Get());
  EXPECT_FALSE(hub.Attack.Active());
  EXPECT_FALSE(hub.Run.Active());
  EXPECT_EQ(hub.InputMoveVector.Get(), glm::vec2(0));
}

TEST(GlobalEventsTest, HandlersAndAnswersLiveWhileTheirOwnersAreRegistered) {
  // The registry is static and outlives a single test, so entries left by earlier ones are dropped
  // first.
  GlobalEvents::Clear();
  int crosshair = 0, other = 0;
  std::vector<bool> shown;
  // any_cast throws if the payload has another type, so whatever is sent under this name has to be
  // a bool.
  GlobalEvents::Listen("Display Crosshair", &crosshair, [&](const std::any& a) { shown.push_back(std::any_cast<bool>(a)); });
  GlobalEvents::Answer("Tracking Enemy", &crosshair, [] { return std::any(true); });
  GlobalEvents::Send("Display Crosshair", false);
  GlobalEvents::Send("Nobody Listens", 1);
  EXPECT_EQ(shown, std::vector<bool>{false});
  EXPECT_EQ(GlobalEvents::AskAs<bool>("Tracking Enemy"), true);
  EXPECT_FALSE(GlobalEvents::AskAs<int>("Tracking Enemy").has_value()) << "wrong type reads as no answer";

  GlobalEvents::Answer("Tracking Enemy", &other, [] { return std::any(false); });
  EXPECT_EQ(GlobalEvents::AskAs<bool>("Tracking Enemy"), false) << "the later answer replaces";
  // Takes the listener away, so the next send leaves shown at one entry.
  GlobalEvents::Withdraw(&crosshair);
  GlobalEvents::Send("Display Crosshair", true);
  EXPECT_EQ(shown.size(), 1u);
  // Removes the last answer. With both owners withdrawn, the static registry holds no lambda that
  // refers to this test's locals.
  GlobalEvents::Withdraw(&other);
  EXPECT_FALSE(GlobalEvents::Ask("Tracking Enemy").has_value());
}

}  // namespace
}  // namespace sr::fps
