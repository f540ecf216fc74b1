/*
 * Checks timelines: keyed tracks that move transforms, and timed events that call operations on
 * components. A YAML timeline is parsed into an asset, a player on an object resolves its targets,
 * and each engine step advances the playback time, poses the targets and fires the events passed.
 * The test component records its calls in a shared list, which shows what fired and in which
 * order. The last tests cover faults in the data, reported when parsing, and targets or operations
 * not found, reported when playing.
 */
#include "platform/render/timeline_player.h"

#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "support/test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sr::testing {
namespace {

// Records the timeline's calls in order.
class Cue : public Component {
 public:
  // Shared by every Cue and kept between tests, so the fixture clears it in SetUp.
  static inline std::vector<std::string> calls;
  void Ping() { calls.push_back(gameObject().name() + ":Ping"); }
  void Count(int n) { calls.push_back(gameObject().name() + ":Count" + std::to_string(n)); }
  // Stops the player on its own object from within an event, while that player is still working
  // through the frame's events.
  void Halt() {
    calls.push_back("Halt");
    if (auto* player = GetComponent<TimelinePlayer>()) player->Stop();
  }
};

// Timeline files name operations as text, so a method must be registered here before an event can
// call it.
SR_COMPONENT(Cue, Component) {
  type.Operation("Ping", &Cue::Ping).Operation("Count", &Cue::Count).Operation("Halt", &Cue::Halt);
}

// In Arrival, Body is found among the player's children, while Gate reaches Door through the
// player's bindings. An event without a target goes to the player's own object, so the first Ping
// is recorded by Heli.
const std::map<std::string, std::string> kData = {
    {"build.yaml", "scenes: [Yard]\n"},
    {"timelines/Arrival.yaml", R"(
duration: 4
tracks:
  - target: Body
    position: [[0, [0, 10, 0]], [2, [0, 0, 0]]]
    rotation: [[0, [0, 0, 0]], [2, [0, 90, 0]]]
  - target: Gate
    space: world
    position: [[1, [5, 0, 0]], [3, [5, 4, 0]]]
events:
  - {time: 0, call: Ping}
  - {time: 1.5, target: Body, component: Cue, call: Count, arg: 3}
  - {time: 3, target: Gate, call: SetActive, arg: false}
)"},
    {"timelines/Stopper.yaml", R"(
events:
  - {time: 0.5, call: Halt}
  - {time: 0.5, call: Ping}
)"},
    {"scenes/Yard.yaml", R"(
objects:
  - name: Heli
    components:
      - {type: TimelinePlayer, timeline: Arrival, playOnAwake: false, bindings: [{name: Gate, object: Door}]}
      - {type: Cue}
    children:
      - name: Body
        components: [{type: Cue}]
  - name: Door
    position: [9, 9, 9]
)"}};

class Timelines : public ::testing::Test {
 protected:
  void SetUp() override {
    Cue::calls.clear();
    ASSERT_TRUE(test.LoadScene("Yard"));
    player = test.Find("Heli")->GetComponent<TimelinePlayer>();
    body = &test.Find("Heli/Body")->transform();
    door = test.Find("Door");
  }
  // Returns the calls since the last Take and empties the list, so each check sees only what is
  // new.
  std::vector<std::string> Take() { return std::exchange(Cue::calls, {}); }
  TestEngine test{kData};
  TimelinePlayer* player = nullptr;
  Transform* body = nullptr;
  GameObject* door = nullptr;
};

TEST_F(Timelines, MoveTransformsAlongTheirKeys) {
  EXPECT_FLOAT_EQ(player->duration(), 4.0f);
  EXPECT_FALSE(player->playing());
  player->Play();
  EXPECT_EQ(body->localPosition(), glm::vec3(0, 10, 0)) << "the start pose applies at Play";
  EXPECT_EQ(door->transform().position(), glm::vec3(5, 0, 0)) << "held before its first key";
  test.Step(60);  // 1 s: half way down
  EXPECT_NEAR(body->localPosition().y, 5.0f, 1e-3f);
  EXPECT_NEAR(body->localEulerAngles().y, 45.0f, 1e-2f);
  test.Step(60);
  // At 2 s Body is at its last key, while Door, keyed from 1 s to 3 s, is half way up its 4 units.
  EXPECT_NEAR(body->localPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(door->transform().position().y, 2.0f, 1e-3f);
  // 239 frames come to 3.98 s, just short of the end at 4. Two more pass it, so the result does
  // not hang on rounding at exactly 4 s.
  test.Step(119);
  EXPECT_TRUE(player->playing());
  test.Step(2);
  EXPECT_FALSE(player->playing()) << "None stops at the end";
  EXPECT_EQ(player->playbackTime(), 0.0f);
  EXPECT_NEAR(body->localEulerAngles().y, 90.0f, 1e-2f) << "the end pose stays";
}

TEST_F(Timelines, EventsFireOncePerPassEvenWhenAFrameSkipsThem) {
  player->Play();
  EXPECT_TRUE(Take().empty()) << "events wait for the first update";
  test.Step();
  EXPECT_THAT(Take(), ::testing::ElementsAre("Heli:Ping"));
  test.Step(1, 2.0f);  // one long frame (capped at 1/3 s of game time)
  // The cap on a frame's time is raised so that the next long steps count in full.
  test->time().maximumDeltaTime = 10;
  test.Step(1, 3.0f);  // 1/60 + 1/3 + 3 s: past 1.5 and 3
  EXPECT_THAT(Take(), ::testing::ElementsAre("Body:Count3"));
  EXPECT_FALSE(door->activeSelf());
  test.Step(120);
  EXPECT_TRUE(Take().empty());

  // The event at 3 s switched Door off, so it is put back before the next run.
  door->SetActive(true);
  player->wrapMode = TimelineWrapMode::Loop;
  player->Play();
  // 9 s over a length of 4 is two passes and 1 s: the third pass has fired only its event at 0.
  // The SetActive events leave no entry in the list, as no Cue handles them.
  test.Step(1, 9.0f);  // two whole passes, then a second into the third
  EXPECT_THAT(Take(), ::testing::ElementsAre("Heli:Ping", "Body:Count3", "Heli:Ping", "Body:Count3", "Heli:Ping"));
  EXPECT_TRUE(player->playing());
  EXPECT_NEAR(player->playbackTime(), 1.0f, 1e-4f);
}

TEST_F(Timelines, HoldStaysAtTheEndAndStopRewinds) {
  player->wrapMode = TimelineWrapMode::Hold;
  player->Play();
  test->time().maximumDeltaTime = 10;
  test.Step(1, 5.0f);
  Take();
  EXPECT_TRUE(player->playing());
  // The 5 s step is held at the length of 4, and the player still counts as playing.
  EXPECT_FLOAT_EQ(player->playbackTime(), 4.0f);
  test.Step(10);
  EXPECT_TRUE(Take().empty()) << "nothing fires again while holding";
  player->Pause();
  EXPECT_FALSE(player->playing());
  EXPECT_TRUE(player->paused());
  player->Stop();
  EXPECT_EQ(player->playbackTime(), 0.0f);
  player->Play();
  test.Step();
  EXPECT_THAT(Take(), ::testing::ElementsAre("Heli:Ping")) << "a new pass from the start";
}

TEST_F(Timelines, ACallThatStopsThePlayerSkipsTheFramesLaterEvents) {
  player->SetTimeline(test->resources().Load<TimelineAsset>("Stopper"));
  player->Play();
  // 40 frames are 0.67 s, so the time of 0.5 shared by both events has passed. Halt is listed
  // first and runs first, and the Ping after it is dropped.
  test.Step(40);
  EXPECT_THAT(Take(), ::testing::ElementsAre("Halt"));
  EXPECT_FALSE(player->playing());
}

TEST(TimelineData, FaultsNameTheirPlace) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each text holds one fault, paired with a part of its message. Two keys at the same time
  // already break the rule that times increase, and a given duration may not end before the last
  // event.
  const Case cases[] = {
      {"tracks:\n  - position: [[1, [0, 0, 0]], [1, [1, 1, 1]]]\n", "increase"},
      {"tracks:\n  - position: [[0, [0, 0]]]\n", "[time, [x, y, z]]"},
      {"tracks:\n  - target: A\n", "needs position or rotation"},
      {"events:\n  - {time: 1, component: Nope, call: Ping}\n", "unknown component 'Nope'"},
      {"events:\n  - {time: 1, component: Cue, call: Pong}\n", "has no operation 'Pong'"},
      {"events:\n  - {time: 1, component: Cue, call: Count, arg: soon}\n", "argument"},
      {"events:\n  - {time: 1, call: SetActive}\n", "SetActive needs"},
      {"events:\n  - {call: Ping}\n", "needs a time"},
      {"duration: 1\nevents:\n  - {time: 2, call: Ping}\n", "shorter than the last"},
      {"tracks: []\nspeed: 2\n", "unknown key 'speed'"},
      {"tracks: [\n", "malformed"},
  };
  for (const Case& c : cases) {
    LoadContext context(nullptr, "timelines/T.yaml");
    EXPECT_EQ(TimelineAsset::Parse(c.text, "T", context), nullptr) << c.text;
    // Has to hold before the first error is read below.
    ASSERT_FALSE(context.errors().empty()) << c.text;
    EXPECT_THAT(context.errors()[0].ToString(), ::testing::HasSubstr(c.message)) << c.text;
    EXPECT_THAT(context.errors()[0].ToString(), ::testing::HasSubstr("timelines/T.yaml:")) << c.text;
  }
}

TEST(TimelineData, UnresolvedTargetsAreLoggedAndSkipped) {
  // No object is called Ghost and P has no component with a Ping, so both the track and the event
  // must be logged without halting the engine. The only key and the only event are at 0, which
  // gives the timeline a length of 0.
  TestEngine test(std::map<std::string, std::string>{
      {"build.yaml", "scenes: [S]\n"},
      {"timelines/Lost.yaml", "tracks:\n  - {target: Ghost, position: [[0, [1, 1, 1]]]}\nevents:\n  - {time: 0, call: Ping}\n"},
      {"scenes/S.yaml", "objects:\n  - name: P\n    components: [{type: TimelinePlayer, timeline: Lost}]\n"}});
  ASSERT_TRUE(test.LoadScene("S"));
  test.Step(3);
  EXPECT_TRUE(test.logs().Contains("no track target 'Ghost'"));
  EXPECT_TRUE(test.logs().Contains("operation 'Ping'"));
  EXPECT_FALSE(test.Find("P")->GetComponent<TimelinePlayer>()->playing()) << "a timeline of length 0 ends at once";
}

}  // namespace
}  // namespace sr::testing
