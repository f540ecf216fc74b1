/*
 * Exercises fades on a small component that has a single float, and the easing curves apart from
 * any engine. Fades start in FadeTo(), advance as the test engine is stepped, and are judged by
 * the value and by the returned Tween handle. Frames last 1/60 s, so most step counts run one
 * frame past the duration to allow for rounding.
 */
#include "platform/tween/tween.h"

#include "platform/engine/registry.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr::testing {
namespace {

// Something with a volume, as an audio source has.
class Dial : public Component {
 public:
  float value = 1.0f;
  Tween FadeTo(float to, float seconds, TweenOptions options = {}) {
    // Both lambdas hold a bare `this`, so the fade must end before the dial is freed. The "value"
    // key is what IsFading() looks up and what makes a second fade replace the first.
    return Fade(*this, "value", [this] { return value; }, [this](float v) { value = v; }, to, seconds,
                std::move(options));
  }
};

SR_COMPONENT(Dial, Component) { type.Field("value", &Dial::value); }

class Tweens : public ::testing::Test {
 protected:
  // Must be declared before `dial`, whose initializer already uses the engine.
  TestEngine test;
  Dial* dial = test->CreateObject("Music").AddComponent<Dial>();
};

// Frames of 1/60 s until the fade of `seconds` has arrived: never early, at most a frame late.
TEST_F(Tweens, ReachTheTargetAtTheirDuration) {
  for (float seconds : {0.5f, 1.0f, 3.0f, 5.0f}) {
    SCOPED_TRACE(seconds);
    dial->value = 1.0f;
    int completions = 0;
    Tween tween = dial->FadeTo(0.0f, seconds, {.onComplete = [&] { ++completions; }});
    EXPECT_EQ(dial->value, 1.0f) << "starts from the current value";
    const int frames = static_cast<int>(std::lround(seconds * 60));
    // For 0.5 s, `frames` is 30: 15 steps to the middle, 14 more to stop one frame short, then 2
    // to reach frame 31, past the end.
    test.Step(frames / 2);
    EXPECT_NEAR(dial->value, 0.5f, 0.02f) << "linear: half way at half time";
    test.Step(frames - frames / 2 - 1);
    EXPECT_GT(dial->value, 0.0f);
    EXPECT_TRUE(tween.active());
    test.Step(2);
    EXPECT_EQ(dial->value, 0.0f);
    EXPECT_TRUE(tween.completed());
    EXPECT_FALSE(tween.active());
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(Tweens, GameTimeFadesHoldWhilePausedAndRealTimeOnesGoOn) {
  Tween game = dial->FadeTo(0.0f, 1.0f);
  Dial* other = test->CreateObject("Menu").AddComponent<Dial>();
  Tween real = other->FadeTo(0.0f, 1.0f, {.clock = TweenClock::RealTime});
  test->time().timeScale = 0;
  test.Step(61);
  EXPECT_EQ(dial->value, 1.0f);
  EXPECT_EQ(other->value, 0.0f);
  EXPECT_TRUE(real.completed());
  test->time().timeScale = 1;
  test.Step(61);
  EXPECT_TRUE(game.completed());
}

TEST_F(Tweens, ANewFadeReplacesTheRunningOneAndCancelStopsIt) {
  int firstDone = 0;
  Tween first = dial->FadeTo(0.0f, 1.0f, {.onComplete = [&] { ++firstDone; }});
  test.Step(30);
  Tween second = dial->FadeTo(1.0f, 1.0f);
  EXPECT_FALSE(first.active());
  EXPECT_TRUE(second.active());
  const float from = dial->value;
  // The first fade left about 0.5, so a quarter of the new one should lift it to about 0.625; the
  // old fade would pull it down.
  test.Step(15);
  EXPECT_GT(dial->value, from) << "only the new fade drives the value";
  test.Step(60);
  EXPECT_EQ(dial->value, 1.0f);
  EXPECT_EQ(firstDone, 0) << "a replaced fade never completes";

  Tween third = dial->FadeTo(0.0f, 2.0f);
  test.Step(30);
  third.Cancel();
  const float held = dial->value;
  test.Step(200);
  EXPECT_EQ(dial->value, held);
  EXPECT_FALSE(third.completed());
  EXPECT_FALSE(IsFading(*dial, "value"));
}

TEST_F(Tweens, EndWithTheirOwnerAndMayChainFromTheirCallback) {
  Tween chained;
  // The callback starts a fade on the same key while the finished one is still reporting, and that
  // new fade must survive.
  dial->FadeTo(0.0f, 0.5f, {.onComplete = [&] { chained = dial->FadeTo(1.0f, 0.5f); }});
  test.Step(31);
  EXPECT_TRUE(chained.active());
  test.Step(31);
  EXPECT_EQ(dial->value, 1.0f);

  Tween orphan = dial->FadeTo(0.0f, 1.0f);
  dial->gameObject().SetActive(false);
  EXPECT_FALSE(orphan.active()) << "stopped with its object";
  // An inactive object gets a handle that is never active.
  Tween refused = dial->FadeTo(0.0f, 1.0f);
  EXPECT_FALSE(refused.active());
  test->Destroy(&dial->gameObject());
  test.Step(70);  // nothing touches the freed dial

  Dial* instant = test->CreateObject("Now").AddComponent<Dial>();
  // With no duration the fade completes inside the call, before any frame is stepped.
  EXPECT_TRUE(instant->FadeTo(0.25f, 0.0f).completed());
  EXPECT_EQ(instant->value, 0.25f);
}

TEST(Easing, CurvesRunFromZeroToOne) {
  for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad}) {
    EXPECT_EQ(ApplyEase(ease, 0.0f), 0.0f);
    EXPECT_EQ(ApplyEase(ease, 1.0f), 1.0f);
  }
  EXPECT_LT(ApplyEase(Ease::InQuad, 0.5f), 0.5f);
  EXPECT_GT(ApplyEase(Ease::OutQuad, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(ApplyEase(Ease::InOutQuad, 0.5f), 0.5f);
}

}  // namespace
}  // namespace sr::testing
