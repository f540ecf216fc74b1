/*
 * Drives the main menu's pad handling through a scripted B press, and checks that it hides the
 * objects listed in Menus and moves the UI selection to the new-game button.
 */
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_system.h"
#include "player/main_menu_joypad_control.h"
#include "player_fixture.h"

namespace sr::testing {
namespace {

TEST_F(PlayerTest, CancelClosesTheSubMenusAndSelectsNewGame) {
  GameObject& shop = test->CreateObject("Options", &Hud().transform());
  GameObject& levels = test->CreateObject("Levels", &Hud().transform());
  GameObject& newGame = test->CreateObject("NewGame", &Hud().transform());
  newGame.AddComponent<ui::RectLayout>();
  auto* button = newGame.AddComponent<ui::Button>();
  test->CreateObject("Menu").AddComponent<player::MainMenuJoypadControl>([&](auto& c) {
    c.Menus = {&shop, &levels};
    c.newGameButton = button;
  });
  test.Step(2);
  EXPECT_TRUE(shop.activeSelf()) << "nothing happens before Cancel";
  // The pad is connected and its button pressed in the same scripted frame, so one step is enough
  // for Cancel to be seen.
  script.Next().PadAdded(1, "Pad").PadButtonDown(1, input::PadButton::B);
  test.Step();
  EXPECT_FALSE(shop.activeSelf());
  EXPECT_FALSE(levels.activeSelf());
  EXPECT_EQ(test->GetSystem<ui::UiSystem>()->selected(), button);
}

}  // namespace
}  // namespace sr::testing
