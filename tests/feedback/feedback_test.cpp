#include <cmath>

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "feedback/message_text.h"
#include "feedback/score_feedback.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/fps/ammo.h"
#include "platform/ui/canvas_group.h"
#include "support/test_engine.h"

namespace sr::testing {

// Weapon entries hold the player framework's bank type, registered in its ammo.cpp; naming a
// function of that file links it in.
bool (fps::PlayerInventory::*volatile linkAmmoRecords)(const fps::AmmoBankType&, bool) =
    &fps::PlayerInventory::GiveBank;

namespace {

class FeedbackTest : public ::testing::Test {
 protected:
  FeedbackTest() {
    Application::Global().SetTargetFrameRate(-1);
    Resources& resources = test->resources();
    gm = test->CreateObject("GameManager").AddComponent<GameManager>([&](GameManager& m) {
      m.gss = resources.Load<GlobalGameSetting>("Options");
      m.gvars = std::make_shared<GlobalVariables>();
    });
  }
  // A message line at (0, 100) in red; started.
  MessageText* AddLine() {
    GameObject& object = test->CreateObject("Message");
    object.transform().set_localPosition({0, 100, 0});
    object.AddComponent<ui::Text>([](ui::Text& t) { t.color = {1, 0, 0, 1}; });
    MessageText* line = object.AddComponent<MessageText>();
    test.Step(1);
    return line;
  }
  static bool Shown(const MessageText& line) { return line.message->enabled(); }
  static float Alpha(const MessageText& line) { return line.message->color.a; }
  static float Y(const Component& c) { return c.transform().localPosition().y; }

  TestEngine test;
  GameManager* gm = nullptr;
};

TEST_F(FeedbackTest, MessageHoldsOnGameTimeAndFadesInOneRealSecond) {
  for (const float scale : {1.0f, 0.01f}) {
    SCOPED_TRACE(scale);
    MessageText* line = AddLine();
    EXPECT_FALSE(Shown(*line));  // hidden from the start
    // Real seconds at `scale`, held there every frame against the game's own recovery.
    auto runAt = [&](float seconds) {
      for (int i = static_cast<int>(std::ceil(seconds * 60.0f - 1e-4f)); i > 0; --i) {
        test->time().timeScale = scale;
        test.Step(1);
      }
    };
    test->time().timeScale = scale;
    line->Message("Find the keycard", 2.0f);
    EXPECT_TRUE(Shown(*line));
    EXPECT_EQ(line->message->text, "Find the keycard");
    runAt(2.0f / scale - 0.5f);  // most of the hold: 2 s of game time
    EXPECT_TRUE(Shown(*line));
    EXPECT_FLOAT_EQ(Alpha(*line), 1.0f);
    EXPECT_FLOAT_EQ(Y(*line), 100.0f);
    int frames = 0;  // to the fade's first frame (the game clock's rounding allows a little)
    while (Alpha(*line) == 1.0f && frames < 60) {
      runAt(1.0f / 60.0f);
      ++frames;
    }
    EXPECT_GE(frames, 15);
    EXPECT_LT(frames, 60);
    runAt(0.5f);  // half a real second into the fade, whatever the scale
    EXPECT_TRUE(Shown(*line));
    EXPECT_NEAR(Alpha(*line), 0.5f, 0.05f);
    EXPECT_NEAR(Y(*line), 100.0f + 15.0f, 2.0f);  // 30 units a real second
    EXPECT_FLOAT_EQ(line->message->color.r, 1.0f);  // its own colour, fading
    runAt(0.5f);
    EXPECT_FALSE(Shown(*line));
    test->Destroy(&line->gameObject());
  }
}

TEST_F(FeedbackTest, ASecondMessageReplacesTheFirstAndRestartsTheTiming) {
  MessageText* line = AddLine();
  line->Message("first", 2);
  test.RunFor(2.5f);  // the first is fading
  EXPECT_LT(Alpha(*line), 0.8f);
  line->Message("second", 2);
  EXPECT_EQ(line->message->text, "second");
  EXPECT_FLOAT_EQ(Alpha(*line), 1.0f);
  EXPECT_FLOAT_EQ(Y(*line), 100.0f);
  line->Message("third", 2);  // one second later in the test below; at once here
  test.RunFor(1.0f);
  line->Message("fourth", 2);
  test.RunFor(1.9f);
  EXPECT_FLOAT_EQ(Alpha(*line), 1.0f);  // held 2 s from "fourth", not from "third"
  test.RunFor(1.2f);
  EXPECT_FALSE(Shown(*line));
}

TEST_F(FeedbackTest, AMessageBeforeTheLineStartedStillShowsAndFades) {
  GameObject& object = test->CreateObject("Message");
  object.AddComponent<ui::Text>([](ui::Text& t) { t.color = {0, 1, 0, 1}; });
  MessageText* line = object.AddComponent<MessageText>();
  line->Message("early", 0.5f);  // before its first frame
  EXPECT_TRUE(Shown(*line));
  EXPECT_EQ(line->defColor, glm::vec4(0, 1, 0, 1));
  test.Step(1);
  EXPECT_TRUE(Shown(*line));  // the start does not hide it again
  test.RunFor(1.7f);
  EXPECT_FALSE(Shown(*line));
}

class OverlayTest : public FeedbackTest {
 protected:
  OverlayTest() {
    gm->score = 120;
    gm->headshots = 3;
    GameObject& banner = test->CreateObject("Banner");
    banner.transform().set_localPosition({0, 50, 0});
    banner.AddComponent<ui::CanvasGroup>();
    headshotUI = banner.AddComponent<HeadshotUI>();
    banner.SetActive(false);
    GameObject& overlay = test->CreateObject("Overlay");
    score = overlay.AddComponent<ui::Text>();
    GameObject& hs = test->CreateObject("Headshots");
    headshots = hs.AddComponent<ui::Text>();
    script = overlay.AddComponent<OverlayUIScript>([&](OverlayUIScript& o) {
      o.headshotUIGroup = Ref<GameObject>(&banner);
      o.scoreLabel = Ref<ui::Text>(score);
      o.headshotLabel = Ref<ui::Text>(headshots);
    });
  }
  GameObject& banner() { return headshotUI->gameObject(); }
  float bannerAlpha() { return banner().GetComponent<ui::CanvasGroup>()->alpha(); }

  ui::Text* score = nullptr;
  ui::Text* headshots = nullptr;
  HeadshotUI* headshotUI = nullptr;
  OverlayUIScript* script = nullptr;
};

TEST_F(OverlayTest, LabelsFollowEveryRewardFromCreation) {
  EXPECT_EQ(score->text, "120");
  EXPECT_EQ(headshots->text, "3");
  gm->AddScore(20);
  GameManager::UpdateScoreUI.Raise();
  EXPECT_EQ(score->text, "140");
  gm->HeadshotTaken(10);
  EXPECT_EQ(score->text, "160");
  EXPECT_EQ(headshots->text, "4");
  EXPECT_TRUE(banner().activeSelf());
  script->set_enabled(false);  // disabled: deaf, and the banner hidden
  EXPECT_FALSE(banner().activeSelf());
  gm->AddScore(20);
  GameManager::UpdateScoreUI.Raise();
  EXPECT_EQ(score->text, "160");
}

TEST_F(OverlayTest, TheBannerRisesAfterOneRealSecondEvenInSlowMotion) {
  gm->HeadshotTaken(10);  // the time scale drops to 0.01 for the frame
  gm->slowMotion = true;  // and the slow-motion power holds it at 0.1
  test->time().timeScale = 0.1f;
  test.RunFor(0.95f);
  EXPECT_TRUE(banner().activeSelf());
  EXPECT_FLOAT_EQ(Y(*headshotUI), 50.0f);
  EXPECT_FLOAT_EQ(bannerAlpha(), 1.0f);
  test.RunFor(0.3f);
  EXPECT_GT(Y(*headshotUI), 65.0f);  // 100 units a real second
  EXPECT_LT(bannerAlpha(), 0.65f);   // 2 a real second
  test.RunFor(0.35f);
  EXPECT_FALSE(banner().activeSelf());
  EXPECT_LT(test->time().time, 0.3f);  // all within a fifth of a second of game time
  EXPECT_FLOAT_EQ(headshotUI->t, 0.0f);
  gm->HeadshotTaken(10);  // shown again: back in place, opaque
  EXPECT_FLOAT_EQ(Y(*headshotUI), 50.0f);
  EXPECT_FLOAT_EQ(bannerAlpha(), 1.0f);
}

TEST_F(FeedbackTest, FloatingScoresRiseFadeAndAreReused) {
  GameObject& pool = test->CreateObject("Scores");
  std::vector<Ref<GameObject>> entries;
  for (int i = 0; i < 2; ++i) {
    GameObject& s = test->CreateObject("S" + std::to_string(i));
    s.AddComponent<ui::Text>([](ui::Text& t) { t.color = {1, 0.5f, 0, 1}; });
    s.AddComponent<ScoreOnDamage>();
    s.SetActive(false);
    entries.emplace_back(&s);
  }
  ScoreOnKill* onKill = pool.AddComponent<ScoreOnKill>([&](ScoreOnKill& k) { k.scores = entries; });
  onKill->OnDamage(2);
  onKill->OnDamage(0.4f);
  onKill->OnDamage(2);  // both busy: nothing
  GameObject& first = *entries[0];
  ASSERT_TRUE(first.activeSelf());
  EXPECT_EQ(first.GetComponent<ui::Text>()->text, "20");
  EXPECT_EQ(entries[1]->GetComponent<ui::Text>()->text, "04");
  const glm::vec3 start = first.transform().localPosition();
  EXPECT_LE(std::abs(start.x), 20.0f);
  test.RunFor(0.5f);
  EXPECT_NEAR(first.transform().localPosition().y - start.y, 10.0f, 0.5f);
  EXPECT_NEAR(first.GetComponent<ui::Text>()->color.a, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(first.GetComponent<ui::Text>()->color.g, 1.0f);  // white by now
  test.RunFor(0.55f);
  EXPECT_FALSE(first.activeSelf());
  EXPECT_EQ(first.GetComponent<ui::Text>()->color, glm::vec4(1.0f));
  onKill->OnDamage(3);
  EXPECT_TRUE(first.activeSelf());
  EXPECT_EQ(first.GetComponent<ui::Text>()->text, "30");
}

TEST_F(FeedbackTest, KillEventsDriveTheCounterOncePerKill) {
  GameObject& label = test->CreateObject("Kills");
  label.AddComponent<ui::Text>();
  label.AddComponent<ScoreText>();
  KilleCounter* counter = label.AddComponent<KilleCounter>();
  KillEvents* events = label.AddComponent<KillEvents>();
  events->onKill.AddListener([counter] { counter->KillCountUpdate(); });
  test.Step(1);
  gm->killCount += 2;  // two kills in one frame
  test.Step(1);
  EXPECT_EQ(label.GetComponent<ui::Text>()->text, "Kill : 2");
  gm->killCount = 0;  // a new level
  test.Step(1);
  gm->killCount = 1;
  test.Step(1);
  EXPECT_EQ(label.GetComponent<ui::Text>()->text, "Kill : 3");  // the global count goes on
  EXPECT_EQ(gm->gvars->killcount, 3);
}

TEST_F(FeedbackTest, PopUIAnimWaitsForItsDelayThenBreathes) {
  GameObject& object = test->CreateObject("Pulse");
  PopUIAnim* pop = object.AddComponent<PopUIAnim>();
  test.Step(1);
  EXPECT_EQ(object.transform().localScale(), glm::vec3(0.85f));
  test.RunFor(0.9f);
  EXPECT_EQ(object.transform().localScale(), glm::vec3(0.85f));  // delay 1: still
  test.RunFor(4.0f);
  float low = 1, high = 0;
  for (int i = 0; i < 600; ++i) {
    test.Step(1);
    low = std::min(low, object.transform().localScale().x);
    high = std::max(high, object.transform().localScale().x);
  }
  EXPECT_GT(low, 0.795f);
  EXPECT_LT(high, 0.905f);
  EXPECT_GT(high - low, 0.06f);
  EXPECT_FLOAT_EQ(pop->delay, 1.0f);
}

TEST_F(FeedbackTest, FadeImageFadesOverOneSecondThenDisables) {
  GameObject& object = test->CreateObject("Flash");
  ui::Image* image = object.AddComponent<ui::Image>();
  object.AddComponent<FadeImage>();
  test.RunFor(0.5f);
  EXPECT_NEAR(image->color.a, 0.5f, 0.03f);
  EXPECT_TRUE(image->enabled());
  test.RunFor(0.55f);
  EXPECT_FALSE(image->enabled());
}

}  // namespace
}  // namespace sr::testing
