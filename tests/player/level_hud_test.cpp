#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/fps/global_pause.h"
#include "platform/physics/physics_system.h"
#include "player/in_game_menu.h"
#include "player_fixture.h"

namespace sr::testing {
namespace {

// The HUD as the first campaign level ships it: Escape opens the pause menu over the level
// and closes it again; the on-screen controls stay hidden for a keyboard player.
TEST_F(PlayerTest, TheShippedLevelHudPausesOnEscape) {
  test->AddSystem<PhysicsSystem>();
  ASSERT_TRUE(test.LoadScene("Level1"));
  test.Step(5);
  auto* hud = test->FindObjectOfType<player::InGameMenu>();
  ASSERT_TRUE(hud);
  GameObject* menu = hud->optionsMenu.get();
  GameObject* controls = hud->touchControls.get();
  ASSERT_TRUE(menu && controls);
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_FALSE(menu->activeSelf());

  script.Next().KeyDown(input::Key::Escape);
  test.Step();
  script.Next().KeyUp(input::Key::Escape);
  test.Step(3);
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_TRUE(fps::GlobalPause::IsPaused());

  script.Next().KeyDown(input::Key::Escape);
  test.Step();
  script.Next().KeyUp(input::Key::Escape);
  test.Step(3);
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
}

}  // namespace
}  // namespace sr::testing
