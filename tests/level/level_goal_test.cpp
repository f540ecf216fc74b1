// The goal volume that clears a level when the player walks in, and the scripted ending.
#include "level/level_clear_script.h"
#include "level_fixture.h"
#include "platform/fps/player_camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

namespace sr::testing {
namespace {

class LevelGoal : public LevelTest {};

// The goal is 2 deep around z = 10, so its near face is at z = 9. The player is put at z = 6
// facing along +z, and has about 3 units to walk within 120 frames, which is 2 seconds.
TEST_F(LevelGoal, WalkingIntoTheGoalClearsTheLevel) {
  StartLevel("Harbor");
  GameObject* goal = Find("Groups/Harbor/Goal");
  EXPECT_TRUE(goal->GetComponent<Collider>()->isTrigger());
  EXPECT_FALSE(goal->GetComponent<MeshRenderer>()->enabled()) << "the volume is invisible";
  player().Position.Set({-10, 0.02f, 6});
  player().Rotation.Set({0, 0});
  // Standing outside for five frames shows that the move itself does not clear the level.
  test.Step(5);
  EXPECT_EQ(Lines("Cleared"), 0);
  // The axis stays pushed until ClearAxis, so the player keeps walking while StepUntil runs.
  script.Next().SetAxis("Vertical", 1);
  EXPECT_LT(StepUntil([&] { return Lines("Cleared") > 0; }, 120), 120) << "walked in";
  script.Next().ClearAxis("Vertical");
  EXPECT_EQ(Lines("Cleared"), 1);
  EXPECT_FALSE(player().InputAllowed.Get());
}

// A body dropped into the goal clears the level only when it carries the player's tag.
TEST_F(LevelGoal, OnlyThePlayerClearsTheLevel) {
  for (const std::string tag : {"Untagged", "Enemy", "Player"}) {
    SCOPED_TRACE(tag);
    // Lines counts the whole log, so each pass starts from an empty one.
    test.logs().Clear();
    // Only the first pass needs Boot; the manager then survives each reload of the yard.
    if (!GameManager::Instance()) {
      ASSERT_TRUE(test.LoadScene("Boot"));
    }
    gm().currentLevel = gm().GetLevel("Harbor");
    ASSERT_TRUE(test.LoadScene("Yard"));
    test.Step();
    GameObject& crate = test->CreateObject("Crate");
    crate.set_tag(tag);
    // The goal spans y from 0 to 2, so the crate begins inside the volume and needs no long fall
    // to be noticed.
    crate.transform().set_position({-10, 1.5f, 10});
    crate.AddComponent<SphereCollider>();
    crate.AddComponent<Rigidbody>();
    test.RunFor(0.5f);
    EXPECT_EQ(Lines("Cleared"), tag == "Player" ? 1 : 0);
  }
}

TEST_F(LevelGoal, TheScriptedEndingShowsItsScreenASecondLaterAndFreezesThePlayer) {
  StartLevel("Harbor");
  GameObject& ending = test->CreateObject("Ending");
  GameObject& screen = test->CreateObject("Screen");
  screen.SetActive(false);
  // This local `script` hides the fixture's input source of the same name.
  auto* script = ending.AddComponent<LevelClearScript>([&](LevelClearScript& s) {
    s.player = Ref<fps::PlayerEventHub>(&player());
    s.levelClearUI = Ref<GameObject>(&screen);
  });
  script->ClearLevel();
  // The two runs bracket the one-second delay: still hidden at 0.9 s, shown by 1.1 s.
  test.RunFor(0.9f);
  EXPECT_FALSE(screen.activeSelf());
  test.RunFor(0.2f);
  EXPECT_TRUE(screen.activeSelf());
  EXPECT_FALSE(Active("LevelRig/HUD"));
  EXPECT_FALSE(player().InputAllowed.Get());
  EXPECT_EQ(player().gameObject().GetComponentInChildren<fps::PlayerCamera>()->state().name, "Freeze");
  EXPECT_EQ(gm().GetLevel("Warehouse")->status, Status::Locked) << "this ending unlocks nothing";
}

}  // namespace
}  // namespace sr::testing
