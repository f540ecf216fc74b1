/*
 * Runs the HUD and pause menu component on a small canvas built in code and checks what it writes
 * to the widgets, the time scale and the global pause. The fixture creates the widgets, hands them
 * to InGameMenu, adds a player whose event hub the HUD reads, and steps once before the test
 * begins. Tests then act through the component's methods, the hub's values or scripted input,
 * stepping a frame where the HUD has to notice a change by itself. The global pause is static, so
 * a test that sets it also clears it before ending.
 */
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/fps/global_pause.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "player/in_game_menu.h"
#include "player_fixture.h"

namespace sr::testing {
namespace {

using player::InGameMenu;

// The HUD with the widgets it fills, on the fixture's canvas, and a player to read.
class HudTest : public PlayerTest {
 protected:
  HudTest() {
    GameObject& root = Hud();
    auto child = [&](const std::string& name) -> GameObject& { return test->CreateObject(name, &root.transform()); };
    gauge = child("Gauge").AddComponent<ui::Image>();
    ammoText = child("Ammo").AddComponent<ui::Text>();
    health = child("Health").AddComponent<ui::Image>();
    promptText = child("PromptText").AddComponent<ui::Text>();
    prompt = &child("Prompt");
    // The prompt starts with the same sprite that m.crosshair names below, which is the one it
    // returns to after a prompt.
    prompt->AddComponent<ui::Image>([](ui::Image& i) { i.sprite = "hud_crosshair"; });
    fireA = child("FireA").AddComponent<ui::Image>();
    fireB = child("FireB").AddComponent<ui::Image>();
    fireLabel = test->CreateObject("Label", &fireA->transform()).AddComponent<ui::Text>([](ui::Text& t) {
      // An alpha of 0.9 differs from both the hidden 0 and the buttons' 0.25, so a test can tell
      // that the label got its own value back.
      t.color = {1, 1, 1, 0.9f};
    });
    menuObject = &child("PauseMenu");
    dim = &child("PauseDim");
    hud_ = root.AddComponent<InGameMenu>([&](InGameMenu& m) {
      m.slowmoFill = gauge;
      m.ammo = ammoText;
      m.healthabar = health;
      m.interactText = promptText;
      m.interact = prompt;
      m.crosshair = "hud_crosshair";
      m.button = {fireA, fireB};
      m.optionsMenu = menuObject;
      m.loadingUI = dim;
    });
    playerObject = &test->CreateObject("Player");
    hub = playerObject->AddComponent<fps::PlayerEventHub>();
    test.Step();
  }
  float Scale() { return test->time().timeScale; }

  ui::Image* gauge = nullptr;
  ui::Text* ammoText = nullptr;
  ui::Image* health = nullptr;
  ui::Text* promptText = nullptr;
  GameObject* prompt = nullptr;
  ui::Image* fireA = nullptr;
  ui::Image* fireB = nullptr;
  ui::Text* fireLabel = nullptr;
  GameObject* menuObject = nullptr;
  GameObject* dim = nullptr;
  InGameMenu* hud_ = nullptr;
};

TEST_F(HudTest, ThePowerLastsNineSecondsOfRealTimeThroughAPauseAndEndsAtFullSpeed) {
  // SlowDown works only with a full gauge and empties it, so each test that uses the power fills
  // it by hand first.
  gauge->set_fillAmount(1);
  hud_->SlowDown();
  EXPECT_EQ(gauge->fillAmount(), 0.0f);
  EXPECT_TRUE(gm->slowMotion);
  test.Step();
  EXPECT_FLOAT_EQ(Scale(), 0.1f);

  test.RunFor(3);
  hud_->ToggleMenu();
  EXPECT_EQ(Scale(), 0.0f);
  // The nine seconds run out 6 s into this wait, since 3 have already passed. On scaled time the
  // power would never end here, because the scale is 0, and the gauge would reach only about 0.003
  // instead of 0.1.
  test.RunFor(7);  // the power ends while the game is paused...
  EXPECT_FALSE(gm->slowMotion);
  EXPECT_EQ(Scale(), 0.0f) << "...and the paused game stays stopped";
  hud_->ResumeGame();
  EXPECT_EQ(Scale(), 1.0f) << "it resumes at full speed, not in slow motion";

  // The gauge filled on real time all along: 10 s of 100.
  EXPECT_NEAR(gauge->fillAmount(), 0.1f, 0.002f);
}

TEST_F(HudTest, APressBeforeTheGaugeRefillsDoesNothing) {
  gauge->set_fillAmount(1);
  hud_->SlowDown();
  // This is past the power's nine seconds, so the speed is normal again, but the gauge stands at
  // 9.5 / 100 = 0.095. The second press is therefore refused because of the gauge and not because
  // the power is still running.
  test.RunFor(9.5f);
  ASSERT_EQ(Scale(), 1.0f);
  hud_->SlowDown();
  EXPECT_FALSE(gm->slowMotion);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_NEAR(gauge->fillAmount(), 0.095f, 0.002f) << "the refused press leaves the gauge filling";

  // Skips the remaining 90 seconds or so of filling. Another 0.2 s adds 0.002, which would make
  // 1.001, so the exact 1 below also shows that the gauge stops at full.
  gauge->set_fillAmount(0.999f);
  test.RunFor(0.2f);
  EXPECT_EQ(gauge->fillAmount(), 1.0f);
  hud_->SlowDown();
  EXPECT_TRUE(gm->slowMotion) << "full again, it works";
}

TEST_F(HudTest, AmmunitionHealthAndFireButtons) {
  struct Case {
    int loaded, spare;
    const char* text;
  } cases[] = {{12, 60, "12/60"}, {0, 0, "0/0"}, {30, 120, "30/120"}};
  for (const Case& c : cases) {
    hub->CurrentWeaponAmmo.Set(c.loaded);
    hub->CurrentWeaponSpareAmmo.Set(c.spare);
    test.Step();
    EXPECT_EQ(ammoText->text, c.text);
  }
  hub->MaxHealth.Set(150);
  hub->Health.Set(30);
  test.Step();
  // The bar shows the share of the maximum: 30 / 150 = 0.2.
  EXPECT_FLOAT_EQ(health->fillAmount(), 0.2f);

  gm->gss->autofire = true;
  // Called directly, without a step, so the colours have to change inside this call.
  hud_->UpdateText();
  EXPECT_EQ(fireA->color, glm::vec4(0, 0, 0, 0));
  EXPECT_EQ(fireB->color, glm::vec4(0, 0, 0, 0));
  EXPECT_EQ(fireLabel->color.a, 0.0f) << "the label goes with its button";
  gm->gss->autofire = false;
  hud_->UpdateText();
  // The fixture gives the button images no colour, so white at 0.25 is the look the HUD applies to
  // them, while the label returns to the alpha it was created with.
  EXPECT_EQ(fireB->color, glm::vec4(1, 1, 1, 0.25f));
  EXPECT_FLOAT_EQ(fireLabel->color.a, 0.9f) << "and comes back as designed";
}

// A crosshair component drawing the player's crosshair: the prompt's own stays hidden, stands
// in while a prompt is up (the player's is put away) and hands back when it goes; the pause
// menu, any other pause and a faded HUD put the player's away as well.
TEST_F(HudTest, ThePlayersCrosshairIsPutAwayForThePromptThePauseAndAFadedHud) {
  auto* image = prompt->GetComponent<ui::Image>();
  test.Step();
  EXPECT_TRUE(image->enabled()) << "no other crosshair: the prompt's shows";
  std::string drawn = "hud_crosshair";
  int owner = 0;
  // Stands in for a crosshair component: the HUD reads the sprite name through the first lambda
  // and changes it through the second, so drawn shows what the player's crosshair would display.
  // The address of owner is only a key, which Withdraw must repeat at the end.
  hub->CrosshairImage.Provide(&owner, [&] { return drawn; }, [&](const std::string& s) { drawn = s; });
  test.Step();
  EXPECT_FALSE(image->enabled()) << "one crosshair on screen";

  hud_->TurnOnInteract("Open", "hud_use");
  test.Step();
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->sprite, "hud_use");
  EXPECT_EQ(drawn, "") << "the player's crosshair is put away";

  hud_->TurnOffInteract();
  // No step comes between the call and this check: TurnOffInteract hands the crosshair back itself
  // and does not leave it to the next frame.
  EXPECT_EQ(drawn, "hud_crosshair");
  EXPECT_FALSE(image->enabled());
  EXPECT_EQ(prompt->transform().localScale(), glm::vec3(0.3f));

  // Paused, and with the HUD faded out (a level's clear), the player's crosshair is away too.
  hud_->ToggleMenu();
  EXPECT_EQ(drawn, "");
  hud_->ResumeGame();
  EXPECT_EQ(drawn, "hud_crosshair");
  // A pause of another screen's (the controls list, a tutorial card) as well.
  fps::GlobalPause::SetPaused(true);
  // ToggleMenu acted at once, but a pause set from outside is noticed only when the HUD next
  // updates, hence the step after each change from here on.
  test.Step();
  EXPECT_EQ(drawn, "");
  fps::GlobalPause::SetPaused(false);
  test.Step();
  EXPECT_EQ(drawn, "hud_crosshair");
  // The group is added long after the HUD started, so the HUD must not depend on having found one
  // at start-up.
  auto* group = hud_->gameObject().AddComponent<ui::CanvasGroup>();
  group->set_alpha(0.1f);
  test.Step();
  EXPECT_EQ(drawn, "");
  group->set_alpha(1.0f);
  test.Step();
  EXPECT_EQ(drawn, "hud_crosshair");

  hub->CrosshairImage.Withdraw(&owner);
  test.Step();
  EXPECT_TRUE(image->enabled()) << "the crosshair component gone: the prompt's shows again";
}

TEST_F(HudTest, ThePromptPulsesWhileUpAndRestsSmallAfter) {
  EXPECT_FALSE(promptText->gameObject().activeSelf());
  hud_->TurnOnInteract("Plant bomb", "hud_use");
  auto* image = prompt->GetComponent<ui::Image>();
  EXPECT_EQ(image->sprite, "hud_use");
  EXPECT_TRUE(image->raycastTarget);
  EXPECT_TRUE(promptText->gameObject().activeSelf());
  EXPECT_EQ(promptText->text, "Plant bomb");
  for (int i = 0; i < 40; ++i) {
    test.Step();
    const float s = prompt->transform().localScale().x;
    EXPECT_GE(s, 1.4f - 1e-4f);
    EXPECT_LE(s, 1.6f + 1e-4f);
    // The scale follows 1.5 + 0.1 × cos(5t) on the engine's time, which keeps it between 1.4 and
    // 1.6. The check runs right after the step, so it uses the same time as the HUD did in that
    // frame.
    EXPECT_NEAR(s, 1.5f + 0.1f * std::cos(5.0f * test->time().time), 1e-4f);
  }
  hud_->TurnOffInteract();
  // The extra frames make sure that the pulse does not write the scale again once the prompt is
  // down.
  test.Step(3);
  EXPECT_EQ(prompt->transform().localScale(), glm::vec3(0.3f));
  EXPECT_EQ(image->sprite, "hud_crosshair");
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_FALSE(promptText->gameObject().activeSelf());
}

TEST_F(HudTest, PausingSavesOnceAndTheSecondPressDoesNothing) {
  hud_->ToggleMenu();
  // ToggleMenu does not resume a paused game; it returns without a second save, and only
  // ResumeGame or a key press closes the menu.
  hud_->ToggleMenu();
  EXPECT_EQ(hud_->saves(), 1);
  EXPECT_EQ(test.logs().Count(log::Level::Info, "Game Saved"), 1);
  EXPECT_TRUE(menuObject->activeSelf());
  EXPECT_TRUE(dim->activeSelf());
  EXPECT_TRUE(fps::GlobalPause::IsPaused());

  hud_->ResumeGame();
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
  EXPECT_FALSE(menuObject->activeSelf());
  EXPECT_FALSE(dim->activeSelf());

  // Escape pauses and resumes; while paused it saves no more.
  script.Next().KeyDown(input::Key::Escape);
  test.Step();
  EXPECT_TRUE(hud_->paused());
  script.Next().KeyUp(input::Key::Escape);
  // The release is played in the next frame and this press in the one after, because a key has to
  // go up before it can count as pressed again. Step(2) runs both.
  script.At(script.LastPolledFrame() + 2).KeyDown(input::Key::Escape);
  test.Step(2);
  EXPECT_FALSE(hud_->paused());
  // One save comes from the ToggleMenu call and one from the first Escape. The Escape that resumed
  // added none.
  EXPECT_EQ(test.logs().Count(log::Level::Info, "Game Saved"), 2);

  // A pause held by something else (a game-over screen) is not the menu's to show.
  fps::GlobalPause::SetPaused(true);
  hud_->ToggleMenu();
  EXPECT_FALSE(menuObject->activeSelf());
  // Cleared by hand because the menu never took this pause over and so would not release it.
  fps::GlobalPause::SetPaused(false);
}

TEST_F(HudTest, HintsFollowTheDeviceAndTheStickShowsOnlyForTouch) {
  GameObject& controls = test->CreateObject("VControl", &Hud().transform());
  auto* hints = test->CreateObject("Hints", &Hud().transform()).AddComponent<ui::Text>();
  // The fixture leaves these two fields unset, and they are filled here after the HUD has already
  // run a frame.
  hud_->hints = hints;
  hud_->touchControls = &controls;
  script.Next().KeyDown(input::Key::W);
  test.Step();
  EXPECT_NE(hints->text.find("[WASD]"), std::string::npos);
  EXPECT_FALSE(controls.activeSelf());

  // W is never released, yet the device must change to the gamepad: the newest input decides, not
  // a key that is still held.
  script.Next().PadAdded(1, "Pad").PadButtonDown(1, input::PadButton::A);
  test.Step();
  EXPECT_EQ(hud_->device(), player::InputDevice::Gamepad);
  EXPECT_NE(hints->text.find("[RT] fire"), std::string::npos);

  // The pad's release and the touch fall in the same frame, and the touch has to win.
  script.Next().PadButtonUp(1, input::PadButton::A).TouchBegin(1, {100, 100});
  test.Step();
  EXPECT_EQ(hud_->device(), player::InputDevice::Touch);
  EXPECT_TRUE(controls.activeSelf());
}

TEST_F(HudTest, LosingTheFocusPausesUnderTheMenuAndThePadsBClosesIt) {
  test->NotifyFocus(false);
  EXPECT_TRUE(hud_->paused());
  EXPECT_TRUE(menuObject->activeSelf());
  EXPECT_TRUE(fps::GlobalPause::IsPaused());
  test->NotifyFocus(true);  // coming back leaves the menu up: the player resumes
  // Losing the focus again while the menu is up neither closes it nor saves again, so the count
  // below stays at 1.
  test->NotifyFocus(false);
  EXPECT_TRUE(hud_->paused());
  EXPECT_EQ(hud_->saves(), 1);

  script.Next().PadAdded(1, "Pad").PadButtonDown(1, input::PadButton::B);
  test.Step();
  EXPECT_FALSE(hud_->paused());
  EXPECT_FALSE(menuObject->activeSelf());
  EXPECT_FALSE(fps::GlobalPause::IsPaused());

  // After a level clear (input frozen) the clear screen is left alone.
  gm->freezeInput = true;
  // Focus changes are handled inside NotifyFocus, so the checks need no step. With input frozen
  // the same call must leave both the menu and the global pause alone.
  test->NotifyFocus(false);
  EXPECT_FALSE(hud_->paused());
  EXPECT_FALSE(fps::GlobalPause::IsPaused());
}

}  // namespace
}  // namespace sr::testing
