// The crosshair as the campaign's player carries it, in Level1's Harbor: aim assist turns the
// view onto a woken walker, autofire shoots one dead with no fire input, the crates by the gate
// hide a walker from the picking probe, and the HUD shows one crosshair, the player's.
#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "app/game_systems.h"
#include "core/game_manager.h"
#include "platform/engine/math.h"
#include "platform/fps/ammo.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/fps/shooter.h"
#include "platform/fps/weapon_handler.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "player/in_game_menu.h"
#include "player/simple_crosshair.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

constexpr const char* kWalker1 = "Groups/Harbor/Enemies/A/Walker1";

class CampaignCrosshair : public ::testing::Test {
 protected:
  // Level1 with the options set as the main menu leaves them, the player at `foot` (world
  // units) with a loaded pistol.
  void Load(bool autofire, bool aimassist, glm::vec3 foot) {
    app::GameSystems systems = app::InstallSystems(test.engine());
    systems.input.AddSource(script);
    ASSERT_TRUE(test.LoadScene("Level1"));
    gm = GameManager::Instance();
    GameObject* player = test->FindWithTag("Player");
    ASSERT_TRUE(gm && gm->gss && player);
    gm->gss->autofire = autofire;
    gm->gss->aimassist = aimassist;
    hub = player->GetComponent<fps::PlayerEventHub>();
    camera = player->GetComponentInChildren<fps::PlayerCamera>();
    crosshair = player->GetComponent<player::SimpleCrosshair>();
    shooter = player->GetComponent<fps::Shooter>();
    ASSERT_TRUE(hub && camera && crosshair && shooter) << "the player carries a crosshair";
    crosshair->UpdateAutofire();
    crosshair->UpdateTargetAssist();
    test.Step(30);
    auto* inventory = player->GetComponent<fps::PlayerInventory>();
    const fps::WeaponSetup* pistol = player->GetComponent<fps::WeaponHandler>()->CurrentWeapon();
    ASSERT_TRUE(inventory && pistol && pistol->ammoBank);
    inventory->GiveBank(*pistol->ammoBank, true);
    inventory->GiveUnits(pistol->ammoBank->unitType, 120);
    hub->Position.Set(foot);
    test.Step(2);
    GameObject* object = test->Find(kWalker1);
    ASSERT_TRUE(object);
    walker = object->GetComponent<NPCController>();
    chest = walker->transform().Find("Body/Chest");
    ASSERT_TRUE(walker && chest);
  }

  glm::vec3 ChestCentre() const { return chest->position() + glm::vec3(0, 0.26f, 0); }
  // Degrees, pitch and yaw, from the view to `point`.
  glm::vec2 LookAt(glm::vec3 point) const {
    const glm::vec3 look = math::EulerAngles(math::LookRotation(point - camera->transform().position()));
    return {look.x > 180 ? look.x - 360 : look.x, look.y};
  }
  float YawOffFrom(glm::vec3 point) const {
    const float off = std::fmod(LookAt(point).y - hub->Rotation.Get().y + 540.0f, 360.0f) - 180.0f;
    return std::abs(off);
  }
  bool InClearSight(glm::vec3 point) const {
    return !Physics::Linecast(camera->transform().position(), point, LayerMask::AllBut({25, 2}), QueryTriggers::Ignore);
  }

  sr::testing::TestEngine test;
  input::ScriptedInputSource script;
  GameManager* gm = nullptr;
  fps::PlayerEventHub* hub = nullptr;
  fps::PlayerCamera* camera = nullptr;
  player::SimpleCrosshair* crosshair = nullptr;
  fps::Shooter* shooter = nullptr;
  NPCController* walker = nullptr;
  Transform* chest = nullptr;
};

class CampaignAimAssist : public CampaignCrosshair, public ::testing::WithParamInterface<bool> {};

// Standing in the pack's wake volume, 12 units short of it, the view 3 degrees to the side of
// the walker: with aim assist on the view comes round onto it; with it off the view stays.
TEST_P(CampaignAimAssist, TurnsTheViewOntoAWokenWalkerOnlyWhenOn) {
  const bool assist = GetParam();
  Load(false, assist, {1.5f, 0.02f, -21});
  ASSERT_TRUE(InClearSight(ChestCentre()));
  const glm::vec2 at = LookAt(ChestCentre());
  hub->Rotation.Set({at.x, at.y - 3.0f});
  test.Step(10);
  ASSERT_TRUE(walker->aiActive) << "the wake volume woke it";
  const float startYaw = hub->Rotation.Get().y;
  Transform* followed = nullptr;
  for (int frame = 0; frame < 45; ++frame) {
    test.Step();
    if (crosshair->m_Tracking()) followed = crosshair->m_CurrentTrackedEnemy();
  }
  ASSERT_TRUE(followed && followed->IsChildOf(walker->transform())) << "a part of the walker is followed";
  const Collider* part = followed->gameObject().GetComponent<Collider>();
  ASSERT_TRUE(part);
  if (assist) {
    EXPECT_LT(YawOffFrom(part->bounds().center), 0.5f) << "the view is on the walker's " << followed->gameObject().name();
  } else {
    EXPECT_NEAR(hub->Rotation.Get().y, startYaw, 1e-3f) << "the view was left alone";
  }
  EXPECT_EQ(shooter->shotsFired(), 0) << "out of the autofire ray's reach";
}

INSTANTIATE_TEST_SUITE_P(Option, CampaignAimAssist, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "On" : "Off"; });

// Autofire on, the view on a walker 8.5 units away: the crosshair shoots it dead by itself, and
// stops once the body falls out of the ray.
TEST_F(CampaignCrosshair, AutofireShootsAWokenWalkerDeadWithNoFireInput) {
  Load(true, false, {1.5f, 0.02f, -17.5f});
  ASSERT_TRUE(InClearSight(ChestCentre()));
  const glm::vec2 at = LookAt(ChestCentre());
  hub->Rotation.Set(at);
  auto* health = walker->GetComponent<HealthScript>();
  ASSERT_TRUE(health);
  for (int frame = 0; frame < 60 * 3 && !health->dead; ++frame) test.Step();
  EXPECT_TRUE(walker->aiActive);
  ASSERT_TRUE(health->dead) << "shots fired: " << shooter->shotsFired();
  EXPECT_GT(shooter->shotsFired(), 0);
  EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr) << "autofire never tracks";
  test.Step(30);
  EXPECT_FALSE(hub->Attack.Active() && crosshair->onEnemy) << "the ray no longer sees the body";
}

// Behind the stacked containers on the quay's west side the walker is in the probe's path but
// wholly out of sight: it is never picked, and the view does not turn toward it.
TEST_F(CampaignCrosshair, ContainersHideTheWalkerFromThePick) {
  Load(false, true, {-12.5f, 0.02f, -16});
  for (const Collider* part : walker->gameObject().GetComponentsInChildren<Collider>()) {
    ASSERT_FALSE(InClearSight(part->bounds().center)) << part->gameObject().name() << " in sight";
  }
  hub->Rotation.Set(LookAt(ChestCentre()));
  test.Step(2);
  const float yaw = hub->Rotation.Get().y;
  for (int frame = 0; frame < 60; ++frame) {
    test.Step();
    EXPECT_EQ(crosshair->m_CurrentTrackedEnemy(), nullptr);
  }
  EXPECT_NEAR(hub->Rotation.Get().y, yaw, 1e-3f);
}

// The player's crosshair is the HUD's: the prompt's own crosshair stays hidden while the
// player's is drawn, and the fire buttons follow the autofire option.
TEST_F(CampaignCrosshair, TheHudShowsOneCrosshairAndHidesTheFireButtonsUnderAutofire) {
  Load(true, false, {5, 0.02f, -29});
  auto* hud = test->FindObjectOfType<player::InGameMenu>();
  ASSERT_TRUE(hud && hud->interact);
  EXPECT_EQ(hub->CrosshairImage.Get(), "hud_crosshair");
  EXPECT_EQ(hud->crosshair, hub->CrosshairImage.Get()) << "the same picture";
  auto* resting = hud->interact->GetComponent<ui::Image>();
  ASSERT_TRUE(resting);
  EXPECT_FALSE(resting->enabled()) << "not a second crosshair";
  hud->UpdateText();
  for (const Ref<ui::Image>& button : hud->button) {
    ASSERT_TRUE(button);
    EXPECT_EQ(button->color.a, 0.0f);
  }
}

// The pause menu's two switches: each change reaches the player's crosshair at once, and the
// fire buttons follow the autofire one.
TEST_F(CampaignCrosshair, ThePauseMenuSwitchesActOnTheCrosshairAtOnce) {
  Load(false, false, {5, 0.02f, -29});
  auto* hud = test->FindObjectOfType<player::InGameMenu>();
  ASSERT_TRUE(hud);
  script.Next().KeyDown(input::Key::Escape);
  test.Step();
  script.Next().KeyUp(input::Key::Escape);
  test.Step(3);
  ASSERT_TRUE(hud->optionsMenu->activeSelf());

  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelRig/HUD/PauseMenu/AimAssist").clicked);
  test.Step();
  EXPECT_TRUE(gm->gss->aimassist);
  EXPECT_TRUE(crosshair->AssistedTargeting) << "at once, not at the next level";
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelRig/HUD/PauseMenu/AimAssist").clicked);
  test.Step();
  EXPECT_FALSE(crosshair->AssistedTargeting);

  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelRig/HUD/PauseMenu/Autofire").clicked);
  test.Step();
  EXPECT_TRUE(gm->gss->autofire);
  EXPECT_TRUE(crosshair->autofire);
  for (const Ref<ui::Image>& button : hud->button) EXPECT_EQ(button->color.a, 0.0f);
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelRig/HUD/PauseMenu/Autofire").clicked);
  test.Step();
  EXPECT_FALSE(crosshair->autofire);
  for (const Ref<ui::Image>& button : hud->button) EXPECT_FLOAT_EQ(button->color.a, 0.25f);
}

}  // namespace
}  // namespace sr
