/*
 * Drives AnimatorPlayback with controllers built from YAML and checks what an Update leaves
 * behind: the state of a layer, its normalized time, the clip events fired and the float
 * parameters that curves write. A test sets parameters first and then updates, because transitions
 * are decided inside Update. Frame lengths are chosen so that points in time fall inside, between
 * or exactly on frames, as the results must not depend on how time is cut up. EventLog gathers the
 * events as text, so that order and arguments can be compared as one list.
 */
#include "platform/anim/animator_playback.h"

#include "anim_test_util.h"
#include "platform/engine/log.h"
#include "support/test_paths.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace sr {
namespace {

using testing::ParseController;

// Records each event as "Function" or "Function(argument)".
struct EventLog {
  std::vector<std::string> calls;

  // The handler keeps a pointer to this log, so the log must not move or go away while the
  // playback is still updated.
  void Attach(AnimatorPlayback& playback) {
    playback.SetEventHandler([this](const ClipEvent& event) {
      std::string argument;
      // The argument is a variant, so at most one of these three tests succeeds; an event without
      // one leaves the text empty and is logged by its name alone. Floats get two decimals: Mid
      // with 2.5 becomes Mid(2.50).
      if (const float* f = std::get_if<float>(&event.argument)) argument = fmt::format("{:.2f}", *f);
      if (const int* i = std::get_if<int>(&event.argument)) argument = std::to_string(*i);
      if (const std::string* s = std::get_if<std::string>(&event.argument)) argument = *s;
      calls.push_back(argument.empty() ? event.function : fmt::format("{}({})", event.function, argument));
    });
  }
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// The events sit on the awkward spots: Start at the very beginning of a looping pass, where the
// end of one pass is the start of the next, and End exactly at the length of a clip that does not
// loop.
constexpr const char* kEventController = R"(
clips:
  - name: Loop
    length: 1
    loop: true
    events:
      - {time: 0, function: Start}
      - {time: 0.5, function: Mid, float: 2.5}
  - name: Once
    length: 1
    events:
      - {time: 0.25, function: Quarter, int: 7}
      - {time: 1, function: End, string: done}
layers:
  - name: Base
    states:
      - {name: Looping, clip: Loop}
      - {name: OneShot, clip: Once}
)";

struct EventCase {
  const char* name;
  const char* state;
  std::vector<float> frames;  ///< Seconds per update.
  std::vector<std::string> expected;
};

TEST(AnimatorPlayback, EventFiresOncePerPassWhateverTheFrames) {
  auto controller = ParseController(kEventController);
  ASSERT_TRUE(controller);
  // 7 x 0.1 s is 0.7 s and 50 / 60 s is about 0.83 s: both run past Mid at 0.5 s and stop before
  // the next Start at 1 s.
  const std::vector<float> tenths(7, 0.1f);
  const std::vector<float> sixtieths(50, 1.0f / 60.0f);
  // A point in time fires once, even if a frame ends exactly on it. One frame of 3.2 s must fire
  // Start at 0, 1, 2 and 3 s and Mid at 0.5, 1.5 and 2.5 s, seven events in time order. The last
  // case reaches Quarter by 0.3 s and End at 1.0 s, and 4 more seconds at the end of the clip add
  // nothing.
  const EventCase cases[] = {
      {"short frames", "Looping", tenths, {"Start", "Mid(2.50)"}},
      {"60 Hz frames", "Looping", sixtieths, {"Start", "Mid(2.50)"}},
      {"one frame over the event", "Looping", {0.6f}, {"Start", "Mid(2.50)"}},
      {"frame ending exactly on it", "Looping", {0.5f, 0.25f}, {"Start", "Mid(2.50)"}},
      {"pass boundary on a frame end", "Looping", {0.5f, 0.5f, 0.1f}, {"Start", "Mid(2.50)", "Start"}},
      {"one frame over several passes",
       "Looping",
       {3.2f},
       {"Start", "Mid(2.50)", "Start", "Mid(2.50)", "Start", "Mid(2.50)", "Start"}},
      {"zero frame at entry", "Looping", {0.0f, 0.0f, 0.1f}, {"Start"}},
      {"non-looping clip, long frame", "OneShot", {5.0f}, {"Quarter(7)", "End(done)"}},
      {"non-looping clip holds at its end", "OneShot", {0.2f, 0.1f, 0.7f, 1.0f, 3.0f}, {"Quarter(7)", "End(done)"}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    AnimatorPlayback playback(controller);
    EventLog log;
    log.Attach(playback);
    playback.Play(c.state);
    for (float dt : c.frames) playback.Update(dt);
    EXPECT_EQ(log.calls, c.expected);
  }
}

TEST(AnimatorPlayback, EventCountMatchesPassesOverIrregularFrames) {
  auto controller = ParseController(kEventController);
  ASSERT_TRUE(controller);
  AnimatorPlayback playback(controller);
  EventLog log;
  log.Attach(playback);
  // Frames from a millisecond to 2.5 s, in a fixed irregular order.
  double total = 0.0;
  // A fixed seed gives the same frames on every run, and unsigned arithmetic wraps around without
  // undefined behaviour.
  unsigned state = 12345u;
  for (int i = 0; i < 2000; ++i) {
    state = state * 1103515245u + 12345u;
    const float dt = 0.001f + static_cast<float>((state >> 8) % 2500u) / 1000.0f;
    total += dt;
    playback.Update(dt);
  }
  // Passes whose point lies within [0, total]: k with 0.5 + k <= total, and k with k <= total.
  const int mids = static_cast<int>(std::floor(total - 0.5)) + 1;
  // With total = 3.2, mids is floor(2.7) + 1 = 3 and starts is floor(3.2) + 1 = 4. The + 1 counts
  // the first pass, k = 0.
  const int starts = static_cast<int>(std::floor(total)) + 1;
  EXPECT_NEAR(log.Count("Mid(2.50)"), mids, 1);  // float rounding may move the last point across the end
  EXPECT_NEAR(log.Count("Start"), starts, 1);
  // Normalized time keeps counting passes instead of returning to 0; the clip is 1 s long, so it
  // equals the seconds played. The tolerance grows with total because float rounding can add up
  // over 2000 updates.
  EXPECT_NEAR(playback.NormalizedTime(0), total, 1e-3 * total);
  // And they interleave: never two of the same in a row.
  for (size_t i = 1; i < log.calls.size(); ++i) ASSERT_NE(log.calls[i], log.calls[i - 1]) << "at call " << i;
}

// One transition from "From" to "To" on a single condition.
std::string ConditionController(const std::string& condition) {
  // The text goes inside the brackets of a YAML list, so condition may hold several entries
  // separated by commas. The transition has no exit time, so nothing but the conditions can move
  // From to To.
  return R"(
parameters:
  - {name: F, type: float, default: 1}
  - {name: I, type: int, default: 2}
  - {name: B, type: bool}
  - {name: T, type: trigger}
layers:
  - name: Base
    states:
      - name: From
        clip: {length: 1, loop: true}
        transitions:
          - to: To
            conditions: [)" +
         condition + R"(]
      - {name: To, clip: {length: 1, loop: true}}
)";
}

struct ConditionCase {
  const char* condition;
  std::function<void(AnimatorPlayback&)> set;
  bool taken;
};

TEST(AnimatorPlayback, TransitionsOnEachConditionKind) {
  // Values on and just beyond a threshold fix the comparisons: greater and less are strict, so 1.5
  // against a threshold of 1.5 does not pass. The last two cases differ in the mode for B alone
  // and show that all conditions must hold, not just one.
  const ConditionCase cases[] = {
      {"{parameter: F, mode: greater, threshold: 1.5}", [](AnimatorPlayback& p) { p.SetFloat("F", 1.6f); }, true},
      {"{parameter: F, mode: greater, threshold: 1.5}", [](AnimatorPlayback& p) { p.SetFloat("F", 1.5f); }, false},
      {"{parameter: F, mode: less, threshold: 0.5}", [](AnimatorPlayback& p) { p.SetFloat("F", 0.4f); }, true},
      {"{parameter: F, mode: less, threshold: 0.5}", [](AnimatorPlayback& p) { p.SetFloat("F", 0.5f); }, false},
      {"{parameter: I, mode: greater, threshold: 2}", [](AnimatorPlayback& p) { p.SetInteger("I", 3); }, true},
      {"{parameter: I, mode: less, threshold: 2}", [](AnimatorPlayback& p) { p.SetInteger("I", 2); }, false},
      {"{parameter: I, mode: equals, threshold: 3}", [](AnimatorPlayback& p) { p.SetInteger("I", 3); }, true},
      {"{parameter: I, mode: equals, threshold: 3}", [](AnimatorPlayback& p) { p.SetInteger("I", 4); }, false},
      {"{parameter: I, mode: notEqual, threshold: 2}", [](AnimatorPlayback& p) { p.SetInteger("I", 4); }, true},
      {"{parameter: I, mode: notEqual, threshold: 2}", [](AnimatorPlayback&) {}, false},
      {"{parameter: F, mode: equals, threshold: 1}", [](AnimatorPlayback&) {}, true},
      {"{parameter: B, mode: if}", [](AnimatorPlayback& p) { p.SetBool("B", true); }, true},
      {"{parameter: B, mode: if}", [](AnimatorPlayback&) {}, false},
      {"{parameter: B, mode: ifNot}", [](AnimatorPlayback&) {}, true},
      {"{parameter: B, mode: ifNot}", [](AnimatorPlayback& p) { p.SetBool("B", true); }, false},
      {"{parameter: T, mode: if}", [](AnimatorPlayback& p) { p.SetTrigger("T"); }, true},
      {"{parameter: T, mode: if}", [](AnimatorPlayback& p) { p.SetTrigger("T"); p.ResetTrigger("T"); }, false},
      {"{parameter: F, mode: greater, threshold: 0}, {parameter: B, mode: if}", [](AnimatorPlayback&) {}, false},
      {"{parameter: F, mode: greater, threshold: 0}, {parameter: B, mode: ifNot}", [](AnimatorPlayback&) {}, true},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.condition);
    auto controller = ParseController(ConditionController(c.condition));
    ASSERT_TRUE(controller);
    AnimatorPlayback playback(controller);
    c.set(playback);
    playback.Update(0.1f);
    EXPECT_EQ(playback.CurrentStateName(0), c.taken ? "To" : "From");
  }
}

TEST(AnimatorPlayback, TriggerIsConsumedByTheTransitionThatUsesIt) {
  // Go is wanted by A, by B and by the upper layer, so the text can show both how far one trigger
  // reaches and where it stops. Upper has weight 0 and still changes state.
  auto controller = ParseController(R"(
parameters:
  - {name: Go, type: trigger}
  - {name: Other, type: trigger}
layers:
  - name: Base
    states:
      - name: A
        clip: {length: 1, loop: true}
        transitions: [{to: B, conditions: [{parameter: Go, mode: if}]}]
      - name: B
        clip: {length: 1, loop: true}
        transitions: [{to: C, conditions: [{parameter: Go, mode: if}]}]
      - {name: C, clip: {length: 1, loop: true}}
  - name: Upper
    weight: 0
    states:
      - name: Rest
        clip: {length: 1, loop: true}
        transitions: [{to: Moved, conditions: [{parameter: Go, mode: if}]}]
      - {name: Moved, clip: {length: 1, loop: true}}
)");
  ASSERT_TRUE(controller);
  AnimatorPlayback playback(controller);
  playback.SetTrigger("Go");
  playback.SetTrigger("Other");
  EXPECT_TRUE(playback.GetBool("Go"));
  playback.Update(0.1f);
  // One trigger moves each layer once: B does not go on to C with the same trigger.
  EXPECT_EQ(playback.CurrentStateName(0), "B");
  EXPECT_EQ(playback.CurrentStateName(1), "Moved");
  EXPECT_FALSE(playback.GetBool("Go"));
  // A trigger no transition uses stays set.
  EXPECT_TRUE(playback.GetBool("Other"));
  playback.Update(5.0f);
  EXPECT_EQ(playback.CurrentStateName(0), "B");
  EXPECT_TRUE(playback.GetBool("Other"));
  playback.SetTrigger("Go");
  playback.Update(0.1f);
  EXPECT_EQ(playback.CurrentStateName(0), "C");
}

// A leaves before its own event at 0.9. B plays a 0.5 s clip at speed 2 and so lasts 0.25 s. C may
// leave halfway through a pass, but not without Ready.
constexpr const char* kExitController = R"(
parameters:
  - {name: Ready, type: bool}
clips:
  - name: Swing
    length: 1
    events:
      - {time: 0.9, function: SwingLate}
  - name: Short
    length: 0.5
    events:
      - {time: 0, function: ShortStart}
  - name: Loop
    length: 1
    loop: true
    events:
      - {time: 0.75, function: LoopLate}
layers:
  - name: Base
    states:
      - name: A
        clip: Swing
        transitions: [{to: B, exitTime: 0.8}]
      - name: B
        clip: Short
        speed: 2
        transitions: [{to: C, exitTime: 1}]
      - name: C
        clip: Loop
        transitions: [{to: D, exitTime: 0.5, conditions: [{parameter: Ready, mode: if}]}]
      - {name: D, clip: Loop}
)";

TEST(AnimatorPlayback, ExitTimeTransitionsHappenWhenDueEvenWithinOneFrame) {
  auto controller = ParseController(kExitController);
  ASSERT_TRUE(controller);
  {
    AnimatorPlayback playback(controller);
    EventLog log;
    log.Attach(playback);
    playback.Update(0.5f);
    EXPECT_EQ(playback.CurrentStateName(0), "A");
    playback.Update(0.4f);  // A leaves at 0.8: its event at 0.9 never fires
    EXPECT_EQ(playback.CurrentStateName(0), "B");
    // 0.5 + 0.4 = 0.9 s, of which 0.1 s falls to B. At speed 2 that is 0.2 s of a 0.5 s clip, so
    // the normalized time is 0.4.
    EXPECT_NEAR(playback.NormalizedTime(0), 0.1f * 2 / 0.5f, 1e-5);
    EXPECT_EQ(log.calls, std::vector<std::string>{"ShortStart"});
  }
  {
    // A (0.8 s) then B (0.5 s clip at speed 2: 0.25 s) then 0.45 s into C, in one frame.
    AnimatorPlayback playback(controller);
    EventLog log;
    log.Attach(playback);
    playback.Update(1.5f);
    EXPECT_EQ(playback.CurrentStateName(0), "C");
    EXPECT_NEAR(playback.NormalizedTime(0), 0.45f, 1e-5);
    EXPECT_EQ(log.calls, std::vector<std::string>{"ShortStart"});
  }
  {
    // A looping state's exit time below 1 is met only as each pass crosses it.
    AnimatorPlayback playback(controller);
    playback.Play("C", 0, 0.0f);
    playback.Update(0.6f);
    playback.SetBool("Ready", true);
    playback.Update(0.3f);  // 0.9: past this pass's 0.5
    EXPECT_EQ(playback.CurrentStateName(0), "C");
    playback.Update(0.7f);  // 1.6: crossed 1.5
    EXPECT_EQ(playback.CurrentStateName(0), "D");
    // C is left at 1.5, and the remaining 0.1 s goes into D.
    EXPECT_NEAR(playback.NormalizedTime(0), 0.1f, 1e-5);
  }
}

TEST(AnimatorPlayback, CrossFadeKeepsTheOldStatesEventsUntilItEnds) {
  auto controller = ParseController(R"(
parameters:
  - {name: Go, type: trigger}
clips:
  - name: Old
    length: 1
    loop: true
    events: [{time: 0.12, function: OldEvent}]
  - name: New
    length: 1
    loop: true
    events: [{time: 0.35, function: NewEvent}]
layers:
  - name: Base
    states:
      - name: A
        clip: Old
        transitions: [{to: B, duration: 0.2, conditions: [{parameter: Go, mode: if}]}]
      - name: B
        clip: New
        transitions: [{to: A, conditions: [{parameter: Go, mode: if}]}]
)");
  ASSERT_TRUE(controller);
  AnimatorPlayback playback(controller);
  EventLog log;
  log.Attach(playback);
  playback.Update(0.05f);
  playback.SetTrigger("Go");
  // The fade starts at 0.05 s of A and this update takes A on to 0.15, past OldEvent at 0.12,
  // while B reaches 0.1. During the fade B already counts as the current state and A as the fading
  // one.
  playback.Update(0.1f);
  EXPECT_EQ(playback.CurrentStateName(0), "B");
  EXPECT_EQ(playback.FadingStateName(0), "A");
  EXPECT_TRUE(playback.IsInTransition(0));
  EXPECT_EQ(log.calls, std::vector<std::string>{"OldEvent"});
  // No transition is taken during a fade; the trigger waits for its end.
  playback.SetTrigger("Go");
  playback.Update(0.05f);
  EXPECT_EQ(playback.CurrentStateName(0), "B");
  EXPECT_TRUE(playback.GetBool("Go"));
  playback.Update(0.1f);  // the fade ends at 0.2 s into B, then B -> A at once
  EXPECT_FALSE(playback.IsInTransition(0));
  EXPECT_EQ(playback.CurrentStateName(0), "A");
  EXPECT_FALSE(playback.GetBool("Go"));
}

TEST(AnimatorPlayback, CurveDrivesItsFloatParameter) {
  // Leap raises JumpCurve from 0 to 1 and back within one second, while Lean is held at 1 by a
  // single key in a layer of weight 0.5.
  auto controller = ParseController(R"(
parameters:
  - {name: Jump, type: trigger}
  - {name: JumpCurve, type: float, default: 0}
  - {name: Lean, type: float, default: -1}
clips:
  - name: Leap
    length: 1
    curves: [{parameter: JumpCurve, keys: [[0, 0], [0.5, 1], [1, 0]]}]
  - name: Hold
    length: 1
    loop: true
    curves: [{parameter: Lean, keys: [[0, 1]]}]
layers:
  - name: Base
    states:
      - name: Idle
        clip: {length: 1, loop: true}
        transitions: [{to: Leap, conditions: [{parameter: Jump, mode: if}]}]
      - name: Leap
        clip: Leap
        transitions: [{to: Idle, exitTime: 1}]
  - name: Upper
    weight: 0.5
    states:
      - {name: Hold, clip: Hold}
)");
  ASSERT_TRUE(controller);
  AnimatorPlayback playback(controller);
  playback.Update(0.1f);
  EXPECT_EQ(playback.GetFloat("JumpCurve"), 0.0f);
  // Lean: default -1 overridden by the upper layer's 1 at weight 0.5.
  EXPECT_FLOAT_EQ(playback.GetFloat("Lean"), 0.0f);
  // The layer's weight mixes its value with the default: at 1 the curve's 1 replaces it, and at 0
  // the default -1 is left.
  playback.SetLayerWeight(1, 1.0f);
  playback.Update(0.1f);
  EXPECT_FLOAT_EQ(playback.GetFloat("Lean"), 1.0f);
  playback.SetLayerWeight(1, 0.0f);
  playback.Update(0.1f);
  EXPECT_FLOAT_EQ(playback.GetFloat("Lean"), -1.0f);

  playback.SetTrigger("Jump");
  // The values at 0.25, 0.5 and 0.75 s of Leap. The trigger is taken at the start of the first
  // update, so all of its 0.25 s counts for Leap.
  const float expected[] = {0.5f, 1.0f, 0.5f};
  for (float value : expected) {
    playback.Update(0.25f);
    EXPECT_NEAR(playback.GetFloat("JumpCurve"), value, 1e-5);
  }
  // A value written by game code lasts until the next update rewrites it.
  playback.SetFloat("JumpCurve", 9.0f);
  EXPECT_EQ(playback.GetFloat("JumpCurve"), 9.0f);
  // Leap is now at 0.875 s; on the way from 1 down to 0 that is 0.125 / 0.5 = 0.25.
  playback.Update(0.125f);
  EXPECT_NEAR(playback.GetFloat("JumpCurve"), 0.25f, 1e-5);
  // Back in Idle no clip animates it: the default again.
  playback.Update(0.25f);
  EXPECT_EQ(playback.CurrentStateName(0), "Idle");
  EXPECT_EQ(playback.GetFloat("JumpCurve"), 0.0f);
}

TEST(AnimatorPlayback, CurveBlendsAcrossACrossFade) {
  auto controller = ParseController(R"(
parameters:
  - {name: Go, type: bool}
  - {name: Height, type: float, default: 0}
layers:
  - name: Base
    states:
      - name: Up
        clip: {length: 1, loop: true, curves: [{parameter: Height, keys: [[0, 2]]}]}
        transitions: [{to: Down, duration: 1, conditions: [{parameter: Go, mode: if}]}]
      - {name: Down, clip: {length: 1, loop: true}}
)");
  ASSERT_TRUE(controller);
  AnimatorPlayback playback(controller);
  playback.Update(0.1f);
  EXPECT_FLOAT_EQ(playback.GetFloat("Height"), 2.0f);
  playback.SetBool("Go", true);
  playback.Update(0.25f);
  // A quarter of the fade has passed: 0.75 x 2 from Up plus 0.25 x 0, the default, as Down has no
  // curve for Height.
  EXPECT_FLOAT_EQ(playback.GetFloat("Height"), 1.5f);
  playback.Update(1.0f);
  EXPECT_FLOAT_EQ(playback.GetFloat("Height"), 0.0f);
}

TEST(AnimatorPlayback, LayerWeightGatesEventsAndTheBaseLayerStaysFull) {
  auto controller = ParseController(R"(
layers:
  - name: Base
    states: [{name: S, clip: {length: 1, loop: true, events: [{time: 0.5, function: BaseEvent}]}}]
  - name: Top
    weight: 0
    states: [{name: S, clip: {length: 1, loop: true, events: [{time: 0.5, function: TopEvent}]}}]
)");
  ASSERT_TRUE(controller);
  AnimatorPlayback playback(controller);
  EventLog log;
  log.Attach(playback);
  // The write to the base layer has no effect; its weight stays 1.
  playback.SetLayerWeight(0, 0.0f);
  EXPECT_EQ(playback.GetLayerWeight(0), 1.0f);
  // Both layers pass 0.5 s, but Top has weight 0, so its event is dropped, not saved up: the later
  // list has TopEvent once.
  playback.Update(1.0f);
  EXPECT_EQ(log.calls, std::vector<std::string>{"BaseEvent"});
  playback.SetLayerWeight(1, 3.0f);
  EXPECT_EQ(playback.GetLayerWeight(1), 1.0f);
  playback.Update(1.0f);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"BaseEvent", "BaseEvent", "TopEvent"}));
}

TEST(AnimatorPlayback, DisabledPlaybackStandsStillAndPlayRestartsAState) {
  auto controller = ParseController(kEventController);
  ASSERT_TRUE(controller);
  AnimatorPlayback playback(controller);
  EventLog log;
  log.Attach(playback);
  playback.Update(0.25f);
  playback.SetEnabled(false);
  // Time given while disabled is lost, not made up later: once enabled again, play goes on from
  // 0.25 to 0.75 s and passes Mid once.
  playback.Update(1.0f);
  EXPECT_FLOAT_EQ(playback.NormalizedTime(0), 0.25f);
  EXPECT_EQ(log.calls, std::vector<std::string>{"Start"});
  playback.SetEnabled(true);
  playback.Update(0.5f);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"Start", "Mid(2.50)"}));

  log.calls.clear();
  // The third argument is a normalized time; with a clip of 1 s it is also 0.25 s, right on
  // Quarter.
  playback.Play("OneShot", 0, 0.25f);
  EXPECT_EQ(playback.CurrentStateName(0), "OneShot");
  EXPECT_FLOAT_EQ(playback.ClipTime(0), 0.25f);
  playback.Update(0.0f);  // the event at the start time fires on the next update
  EXPECT_EQ(log.calls, std::vector<std::string>{"Quarter(7)"});
  log::Capture capture;
  // A state that does not exist costs a warning and leaves the current state in place.
  playback.Play("Nowhere");
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "no state named 'Nowhere'"));
  EXPECT_EQ(playback.CurrentStateName(0), "OneShot");
}

TEST(AnimatorPlayback, ParameterAccessConvertsNumbersAndWarnsOnFaults) {
  auto controller = ParseController(R"(
parameters:
  - {name: HurtLoc, type: float, default: 5}
  - {name: Count, type: int}
  - {name: Armed, type: bool, default: true}
  - {name: Fire, type: trigger}
layers: [{name: Base, states: [{name: S, clip: {length: 1}}]}]
)");
  ASSERT_TRUE(controller);
  AnimatorPlayback playback(controller);
  EXPECT_EQ(playback.GetFloat("HurtLoc"), 5.0f);
  EXPECT_TRUE(playback.GetBool("Armed"));
  playback.SetInteger("HurtLoc", 1);
  EXPECT_EQ(playback.GetFloat("HurtLoc"), 1.0f);
  // Rounded to the nearest whole number; cutting off would give 2.
  playback.SetFloat("Count", 2.6f);
  EXPECT_EQ(playback.GetInteger("Count"), 3);
  // An id stands in for the name in later calls, and the same conversion between numbers applies.
  const int id = playback.ParameterId("Count");
  playback.SetInteger(id, -4);
  EXPECT_EQ(playback.GetFloat(id), -4.0f);
  // SetBool is accepted for a trigger, while SetTrigger on a bool is warned about further down.
  playback.SetBool("Fire", true);
  EXPECT_TRUE(playback.GetBool("Fire"));

  log::Capture capture;
  // The write and the read both use the unknown name, yet together they log one warning, not one
  // per call. The read gives 0.
  playback.SetFloat("Missing", 1.0f);
  EXPECT_EQ(playback.GetFloat("Missing"), 0.0f);
  EXPECT_EQ(capture.Count(log::Level::Warning, "no parameter named 'Missing'"), 1);
  playback.SetBool("HurtLoc", true);
  EXPECT_EQ(playback.GetFloat("HurtLoc"), 1.0f);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "parameter 'HurtLoc' is a float, not a bool"));
  playback.SetTrigger("Armed");
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "parameter 'Armed' is a bool, not a trigger"));
}

TEST(AnimatorPlayback, EnemyControllerLeapsStrikesAndReactsToHurt) {
  AnimatorControllerLoad load = AnimatorController::Load(testing::SourceDir() / "data/anim/enemy.yaml");
  ASSERT_TRUE(load);
  AnimatorPlayback playback(load.controller);
  EventLog log;
  log.Attach(playback);
  const float dt = 1.0f / 60.0f;

  // Held for the first frame alone, so the attack starts once and the 90 frames, 1.5 s, end back
  // in Idle.
  playback.SetBool("Attack2", true);
  float highest = 0.0f, lowest = 0.0f, risen = 0.0f;
  for (int frame = 0; frame < 90; ++frame) {
    playback.Update(dt);
    if (frame == 0) playback.SetBool("Attack2", false);
    const float jump = playback.GetFloat("JumpCurve");
    highest = std::max(highest, jump);
    lowest = std::min(lowest, jump);
    // JumpCurve is taken as a step per frame, so the sum of its values is the height at the end.
    risen += jump;
  }
  EXPECT_GT(highest, 0.02f);
  EXPECT_LT(lowest, -0.02f);
  EXPECT_NEAR(risen, 0.0f, 0.05f);  // the leap lands where it took off
  EXPECT_EQ(log.Count("EnableDoubleAttack(1.50)"), 1);
  EXPECT_EQ(log.Count("DisableDoubleAttack"), 1);
  EXPECT_EQ(playback.CurrentStateName(0), "Idle");
  EXPECT_EQ(playback.GetFloat("JumpCurve"), 0.0f);

  // The hurt layer's events fire only while its weight is up.
  playback.SetTrigger("Hurt");
  for (int frame = 0; frame < 60; ++frame) playback.Update(dt);
  EXPECT_EQ(log.Count("BodyPartAnim2"), 0);
  // Same trigger and same 60 frames as before; the weight is the one thing changed.
  playback.SetLayerWeight(1, 1.0f);
  playback.SetTrigger("Hurt");
  for (int frame = 0; frame < 60; ++frame) playback.Update(dt);
  EXPECT_EQ(log.Count("BodyPartAnim2"), 1);

  playback.SetFloat("DeathLoc", 2.0f);
  playback.SetTrigger("Death");
  // One update is enough to reach DeathLegs, because DeathLoc and Death are both set before it.
  playback.Update(dt);
  EXPECT_EQ(playback.CurrentStateName(0), "DeathLegs");
}

}  // namespace
}  // namespace sr
