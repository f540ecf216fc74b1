// The first level's tutorial: a second's wait, the move hint paused, the half of the screen
// that resumes each phase, and no hints once finished.
#include "core/game_manager.h"
#include "menus/tutorial.h"
#include "platform/engine/game_object.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/screen.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <functional>

namespace sr::testing {
namespace {

using menus::Phase;
using menus::TutClick;
using menus::Tutorial;

// Googletest builds a new fixture for each test, so the engine, the scripted input and the
// GameManager start afresh. A test calls Make to build the tutorial, then moves time on with
// RunFor or Step and gives input through script for the next step.
class TutorialTest : public ::testing::Test {
 protected:
  TutorialTest() {
    auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
    inputs.input().AddSource(script);
    test->CreateObject("Game").AddComponent<GameManager>([this](GameManager& g) {
      g.gss = std::make_shared<GlobalGameSetting>();
      g.tutFinished = finished;
      g.firstTime = true;
    });
  }
  // Sets the finished flag before the tutorial exists, then builds root with a hint panel for each
  // phase and a TutClick under each panel. It may run again in one test: the pointers then refer
  // to the newest tree.
  void Make(bool alreadyFinished) {
    GameManager::Instance()->tutFinished = alreadyFinished;
    root = &test->CreateObject("Tutorial");
    // The tree stays inactive while it is put together and is switched on last, so the tutorial
    // comes up with both hint references and the flag already set.
    root->SetActive(false);
    move = &test->CreateObject("MoveHint", &root->transform());
    look = &test->CreateObject("LookHint", &root->transform());
    move->SetActive(false);
    look->SetActive(false);
    catcher = &test->CreateObject("Catcher", &move->transform());
    catcher->AddComponent<TutClick>();
    test->CreateObject("Catcher", &look->transform()).AddComponent<TutClick>();
    tutorial = root->AddComponent<Tutorial>([&](Tutorial& t) {
      t.moveTut = Ref<GameObject>(move);
      t.lookTut = Ref<GameObject>(look);
    });
    root->SetActive(true);
  }
  void Press(float x) {
    // Down and up go into separate frames. The height is fixed at 300; callers vary x alone, as a
    // share of the screen width.
    script.Next().MouseMoveTo({x, 300}).MouseDown(0);
    test.Step();
    script.Next().MouseUp(0);
    test.Step();
  }
  bool paused() const { return fps::GlobalPause::IsPaused(); }

  TestEngine test;
  input::ScriptedInputSource script;
  bool finished = false;
  GameObject *root = nullptr, *move = nullptr, *look = nullptr, *catcher = nullptr;
  Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, TheMoveHintPausesAfterASecondAndOnlyTheLeftHalfResumes) {
  Make(false);
  // 0.9 s is still inside the wait; 0.9 + 0.2 = 1.1 s is past it.
  test.RunFor(0.9f);
  EXPECT_FALSE(move->activeSelf());
  test.RunFor(0.2f);
  EXPECT_TRUE(move->activeSelf());
  EXPECT_TRUE(paused());
  EXPECT_EQ(tutorial->phase, Phase::one);
  Press(Screen::width() * 0.75f);
  EXPECT_TRUE(paused()) << "the right half is not the move half";
  EXPECT_TRUE(catcher->activeSelf());
  Press(Screen::width() * 0.25f);
  EXPECT_FALSE(paused());
  EXPECT_FALSE(catcher->activeSelf());
  EXPECT_TRUE(move->activeSelf()) << "the panel waits for UnPaused";
  tutorial->UnPaused();
  EXPECT_FALSE(move->activeSelf());
}

// Away from touch, each hint also takes what its card asks of keys, mouse or pad, but only input
// that starts after the hint opened: a key already held when it comes up does not skip it.
TEST_F(TutorialTest, KeysMouseAndPadResumeTheHintThatAsksForThem) {
  using Give = std::function<void(input::ScriptedInputSource::FrameScript&)>;
  struct Case {
    const char* what;
    bool lookPhase;
    Give give;
    bool resumes;
  };
  const Case cases[] = {
      {"W in the move hint", false, [](auto& f) { f.KeyDown(input::Key::W); }, true},
      {"the left stick in the move hint", false, [](auto& f) { f.SetAxis("Horizontal", -0.6f); }, true},
      {"a mouse movement in the move hint", false, [](auto& f) { f.MouseMoveBy({40, 0}); }, false},
      {"a mouse movement in the look hint", true, [](auto& f) { f.MouseMoveBy({40, 0}); }, true},
      {"the right stick in the look hint", true, [](auto& f) { f.SetAxis("Mouse Y", 0.5f); }, true},
      {"W in the look hint", true, [](auto& f) { f.KeyDown(input::Key::W); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(false);
    // LookTut opens the look hint at once, while the move hint has to be waited for.
    if (c.lookPhase) {
      tutorial->LookTut();
    } else {
      test.RunFor(1.1f);
    }
    ASSERT_TRUE(paused());
    // Two steps without input come first, so what the case gives counts as started after the hint
    // opened.
    test.Step(2);
    auto frame = script.Next();
    c.give(frame);
    test.Step(2);
    EXPECT_EQ(paused(), !c.resumes);
    // Input is released and the old tree switched off, so neither a held key nor the last case's
    // tutorial can reach the next case. UnPaused is also called for cases that did not resume, or
    // the pause would carry over.
    script.Next().KeyUp(input::Key::W).ClearAxis("Horizontal").ClearAxis("Mouse Y");
    tutorial->UnPaused();
    root->SetActive(false);
    test.Step(2);
    GameManager::Instance()->tutFinished = false;
  }
}

TEST_F(TutorialTest, AKeyHeldAsTheMoveHintOpensDoesNotSkipIt) {
  Make(false);
  script.Next().KeyDown(input::Key::W);
  // W is still down when the hint opens at the one-second mark. Letting go does not pass the hint
  // either; it takes a second press.
  test.RunFor(1.3f);
  EXPECT_TRUE(move->activeSelf());
  EXPECT_TRUE(paused()) << "still held from before the hint";
  script.Next().KeyUp(input::Key::W);
  test.Step(2);
  EXPECT_TRUE(paused());
  script.Next().KeyDown(input::Key::W);
  test.Step(2);
  EXPECT_FALSE(paused());
}

TEST_F(TutorialTest, APauseMenuResumedOverTheHintLeavesTheGamePausedForIt) {
  Make(false);
  test.RunFor(1.1f);
  ASSERT_TRUE(paused());
  fps::GlobalPause::SetPaused(false);  // the pause menu's Resume
  // One step is enough for the waiting hint to pause the game again.
  test.Step();
  EXPECT_TRUE(paused()) << "the hint still waits";
  Press(Screen::width() * 0.25f);
  EXPECT_FALSE(paused());
  test.Step(5);
  EXPECT_FALSE(paused()) << "once passed, the hint holds nothing";
}

TEST_F(TutorialTest, TheLookHintFinishesTheTutorialAsItOpens) {
  Make(false);
  tutorial->LookTut();
  EXPECT_TRUE(look->activeSelf());
  EXPECT_TRUE(paused());
  EXPECT_EQ(tutorial->phase, Phase::two);
  EXPECT_TRUE(GameManager::Instance()->tutFinished);
  tutorial->UnPaused();
  EXPECT_FALSE(paused());
  // The fixture sets firstTime to true, so the check below shows that Completed clears it.
  tutorial->Completed();
  EXPECT_FALSE(GameManager::Instance()->firstTime);
}

TEST_F(TutorialTest, AFinishedTutorialShowsNothing) {
  Make(true);
  test.RunFor(1.5f);
  EXPECT_FALSE(move->activeSelf());
  EXPECT_FALSE(paused());
  // A direct call is turned down too, not just the timed start.
  tutorial->LookTut();
  EXPECT_FALSE(look->activeSelf());
}

TEST_F(TutorialTest, SwitchedOffWithinTheFirstSecondItNeverStarts) {
  Make(false);
  test.RunFor(0.5f);
  root->SetActive(false);
  root->SetActive(true);  // a new second starts from here
  // 0.5 + 0.7 = 1.2 s have passed in total, but just 0.7 s since the restart, so a wait that
  // carried on from before would fail here.
  test.RunFor(0.7f);
  EXPECT_FALSE(move->activeSelf());
  root->SetActive(false);
  test.RunFor(1.0f);
  EXPECT_FALSE(move->activeSelf());
  EXPECT_FALSE(paused());
}

}  // namespace
}  // namespace sr::testing
