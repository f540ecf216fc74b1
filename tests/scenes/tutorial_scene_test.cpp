// The first level's tutorial, played in the real Level1 scene: the move hint a second after the
// start, the look hint a few steps on, both resumed by what their card asks of the device in use,
// and no hints on the next visit once the save has them finished.
#include "core/game_manager.h"
#include "menus/tutorial.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/physics_system.h"
#include "platform/render/screen.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <functional>

namespace sr::testing {
namespace {

using input::Key;

constexpr const char* kTutorial = "Groups/Harbor/Tutorial";

class HarborTutorial : public ::testing::Test {
 protected:
  HarborTutorial() {
    auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
    inputs.input().AddSource(script);
    in = &inputs.input();
    test->AddSystem<ui::UiSystem>(test.engine(), &inputs.input());
    test->AddSystem<PhysicsSystem>();
  }
  void Open() {
    ASSERT_TRUE(test.LoadScene("Level1"));
    test.Step();
    ASSERT_TRUE(GameManager::Instance());
    ASSERT_TRUE(test.Find(kTutorial)) << "the tutorial stands in Harbor's group";
    ASSERT_TRUE(test.Find(kTutorial)->activeInHierarchy()) << "Harbor is the level played";
  }
  bool Shows(const char* panel) {
    GameObject* object = test.Find(std::string(kTutorial) + "/" + panel);
    return object && object->activeInHierarchy();
  }
  std::string Body(const char* panel) {
    GameObject* body = test.Find(std::string(kTutorial) + "/" + panel + "/Card/Body");
    return body ? body->GetComponent<ui::Text>()->text : "";
  }
  bool paused() const { return fps::GlobalPause::IsPaused(); }
  int StepUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    for (; !done() && frames < limit; ++frames) test.Step();
    return frames;
  }
  float Foot() const { return fps::PlayerEventHub::Local()->Position.Get().z; }
  void Touch(float x) {
    script.Next().TouchBegin(0, {x, 300});
    test.Step();
    script.Next().TouchEnd(0);
    test.Step(2);
  }

  input::ScriptedInputSource script;
  TestEngine test;
  input::Input* in = nullptr;
};

TEST_F(HarborTutorial, WalkedThroughWithKeysAndMouseItFinishesAndDoesNotComeBack) {
  Open();
  GameManager& gm = *GameManager::Instance();
  ASSERT_FALSE(gm.tutFinished) << "a fresh data folder: the first play";
  gm.firstTime = true;  // as the main menu leaves it when it starts the first campaign level
  test.Step(50);
  EXPECT_FALSE(Shows("MoveHint")) << "not before a second has passed";
  EXPECT_LT(StepUntil([&] { return Shows("MoveHint"); }, 30), 30);
  EXPECT_TRUE(paused());
  EXPECT_EQ(Body("MoveHint"), "Press W A S D to walk and hold Shift to run");

  // Phase one: W, as the card asks, resumes; the player walks on into the look hint.
  const float start = Foot();
  test.Step(5);
  EXPECT_NEAR(Foot(), start, 1e-4f) << "paused: no walking yet";
  script.Next().KeyDown(Key::W);
  EXPECT_LT(StepUntil([&] { return !paused(); }, 5), 5) << "W resumes";
  EXPECT_LT(StepUntil([&] { return paused(); }, 600), 600) << "the look hint pauses again";
  script.Next().KeyUp(Key::W);
  test.Step();
  EXPECT_GT(Foot(), start + 1.0f);
  EXPECT_FALSE(Shows("MoveHint"));
  EXPECT_TRUE(Shows("LookHint"));
  EXPECT_EQ(Body("LookHint"), "Move the mouse to look around and aim");
  EXPECT_TRUE(gm.tutFinished) << "finished as the look hint opens";
  EXPECT_TRUE(gm.firstTime);

  // Phase two: a mouse movement resumes; the card stays until the player walks on.
  script.Next().MouseMoveBy({30, 0});
  test.Step(2);
  EXPECT_FALSE(paused());
  EXPECT_TRUE(Shows("LookHint"));
  EXPECT_FALSE(Shows("LookHint/Catcher")) << "the catcher goes at the first input that counts";
  script.Next().KeyDown(Key::W);
  EXPECT_LT(StepUntil([&] { return !Shows("LookHint"); }, 600), 600);
  script.Next().KeyUp(Key::W);
  EXPECT_FALSE(paused());
  EXPECT_FALSE(gm.firstTime) << "the first campaign start is done";

  // The save keeps it: the next visit starts without hints.
  ASSERT_TRUE(gm.Save());
  Open();
  GameManager::Instance()->tutFinished = false;
  ASSERT_TRUE(GameManager::Instance()->Load());
  EXPECT_TRUE(GameManager::Instance()->tutFinished);
  script.Next().KeyDown(Key::W);
  test.Step(240);
  EXPECT_FALSE(Shows("MoveHint"));
  EXPECT_FALSE(Shows("LookHint"));
  EXPECT_FALSE(paused());
}

TEST_F(HarborTutorial, ByTouchOnlyTheHalfTheHintLightsResumes) {
  in->SetTouchMode(true);
  Open();
  ASSERT_LT(StepUntil([&] { return Shows("MoveHint"); }, 90), 90);
  EXPECT_EQ(Body("MoveHint"), "Touch the left half of the screen and drag to walk");
  const float width = static_cast<float>(Screen::width());
  Touch(width * 0.75f);
  script.Next().KeyDown(Key::W);
  test.Step(3);
  script.Next().KeyUp(Key::W);
  test.Step(3);
  EXPECT_TRUE(paused()) << "neither the look half nor a key resumes the move hint by touch";
  Touch(width * 0.25f);
  EXPECT_FALSE(paused());

  GameManager::Instance()->tutFinished = false;
  test.Find(kTutorial)->GetComponent<menus::Tutorial>()->LookTut();
  test.Step();
  EXPECT_EQ(Body("LookHint"), "Touch the right half of the screen and drag to look around");
  Touch(width * 0.25f);
  EXPECT_TRUE(paused());
  Touch(width * 0.75f);
  EXPECT_FALSE(paused());
}

}  // namespace
}  // namespace sr::testing
