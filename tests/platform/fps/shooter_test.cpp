/*
 * Fires the player's and a mounted gun at simple targets and points the player's view at
 * interactable objects, checking rounds, damage, rate of fire, recoil, sounds and prompts. The
 * fixture builds an armed player whose pistol is already wielded, and each test adds what stands
 * in front of it. Sounds and prompts are observed by replacing the engine's framework hooks with
 * recorders. Time passes only through Step, at 60 frames a second, so waits are written as frame
 * counts.
 */
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/fps/audio_utility.h"
#include "platform/fps/framework_hooks.h"
#include "platform/fps/interactable.h"
#include "platform/fps/interaction_system.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/shooter.h"
#include "platform/fps/weapon_handler.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sr::fps {
namespace {

using sr::testing::TestEngine;

// Something to shoot at: "Damage" takes health; at 0 it is down and takes no more hits.
class ShotTarget final : public Component {
 public:
  float MaxHealth = 40;
  int hits() const { return hits_; }
  float damageTaken() const { return damageTaken_; }
  bool down() const { return health_ <= 0; }
  // Restores health only; the hit and damage counts run on.
  void StandUp() { health_ = MaxHealth; }
  void Damage(float amount) {
    // A hit on a downed target leaves the counts alone. With 40 health and hits of 20, two are
    // counted and a third is not.
    if (down()) return;
    ++hits_;
    damageTaken_ += amount;
    health_ -= amount;
  }
  void Awake() override { StandUp(); }

 private:
  // Zero until Awake, so a target that has not awoken counts as down.
  float health_ = 0;
  int hits_ = 0;
  float damageTaken_ = 0;
};
// The tests never call Damage themselves; the hits they count come in through this named message.
SR_COMPONENT(ShotTarget, Component) { type.Message("Damage", &ShotTarget::Damage); }

// A player standing at the origin looking along +z: hub, inventory with the shipped pistol and
// rifle, shooter and interaction system, and a camera child at eye height. No body: the aim
// is the camera's.
class Range : public ::testing::Test {
 protected:
  Range() {
    test->AddSystem<PhysicsSystem>();
    player = &test->CreateObject("Player");
    player->set_tag("Player");
    hub = player->AddComponent<PlayerEventHub>();
    inventory = player->AddComponent<PlayerInventory>();
    handler = player->AddComponent<WeaponHandler>([&](WeaponHandler& h) {
      h.weapons = {test->resources().Load<WeaponSetup>("Pistol"), test->resources().Load<WeaponSetup>("Rifle")};
    });
    player->AddComponent<Reloader>();
    shooter = player->AddComponent<Shooter>();
    interaction = player->AddComponent<InteractionSystem>();
    // A child of the player, so the aim starts 1.6 above the player's origin. Targets and switches
    // for the player are placed at that height to lie on the line of sight.
    GameObject& eye = test->CreateObject("Eye", &player->transform());
    eye.transform().set_localPosition({0, 1.6f, 0});
    eye.AddComponent<Camera>();
    camera = eye.AddComponent<PlayerCamera>();
    // The components get their first frame, in which the start weapon is wielded, before any
    // ammunition is handed out.
    test.Step();
    pistol = handler->weapons[0];
    // The bank arrives full with 12 rounds; the 24 units given next are the spares.
    inventory->GiveBank(*pistol->ammoBank);
    inventory->GiveUnits("PistolRound", 24);
    test.Step(20);  // the pistol's wield time
  }
  FrameworkHooks& hooks() { return FrameworkHooks::Of(test.engine()); }

  ShotTarget* AddTarget(glm::vec3 at, int layer = 0) {
    GameObject& t = test->CreateObject("Target");
    t.set_layer(layer);
    t.transform().set_position(at);
    t.AddComponent<BoxCollider>([](BoxCollider& b) { b.set_size({1, 2, 0.2f}); });
    return t.AddComponent<ShotTarget>();
  }
  Interactable* AddSwitch(glm::vec3 at, int layer, const std::string& text = "Lights") {
    GameObject& s = test->CreateObject("Switch " + std::to_string(layer));
    s.set_layer(layer);
    s.transform().set_position(at);
    s.AddComponent<BoxCollider>([](BoxCollider& b) { b.set_size({0.5f, 0.5f, 0.2f}); });
    return s.AddComponent<Interactable>([&](Interactable& i) { i.InteractText = text; });
  }

  TestEngine test;
  GameObject* player = nullptr;
  PlayerEventHub* hub = nullptr;
  PlayerInventory* inventory = nullptr;
  WeaponHandler* handler = nullptr;
  Shooter* shooter = nullptr;
  InteractionSystem* interaction = nullptr;
  PlayerCamera* camera = nullptr;
  std::shared_ptr<WeaponSetup> pistol;
};

TEST_F(Range, EachShotUsesARoundAndDamagesTheTarget) {
  ShotTarget* target = AddTarget({0, 1.6f, 8});
  // Changing MaxHealth does not touch the current health, so StandUp has to follow.
  target->MaxHealth = 60;
  target->StandUp();
  test.Step();
  // The first shot leaves 11 rounds, one hit and 20 damage; the third leaves 9 rounds, three hits
  // and 60 damage.
  for (int shot = 1; shot <= 3; ++shot) {
    ASSERT_TRUE(shooter->RequestFire()) << shot;
    EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 12 - shot);
    EXPECT_EQ(target->hits(), shot);
    EXPECT_FLOAT_EQ(target->damageTaken(), pistol->damage * shot);
    EXPECT_TRUE(shooter->muzzleFlashOn());
    test.Step(15);  // 0.25 s, the pistol's interval
  }
  EXPECT_FALSE(shooter->muzzleFlashOn()) << "the flash lasts its duration only";
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), 24) << "spares are untouched until a reload";
  EXPECT_TRUE(target->down()) << "60 health, three hits of 20";

  ASSERT_TRUE(hub->Reload.TryStart());
  test.Step(80);  // 1.3 s
  // Three rounds were missing, so the reload moves 3 spares: 9 + 3 = 12 and 24 - 3 = 21.
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 12);
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), 21);
}

TEST_F(Range, ShotsFasterThanTheRateOfFireAreRefused) {
  ShotTarget* target = AddTarget({0, 1.6f, 8});
  // Enough health that the target never goes down, so its hits can be compared with the shots
  // fired.
  target->MaxHealth = 1e6f;
  target->StandUp();
  int fired = 0;
  for (int frame = 0; frame < 60; ++frame) {  // one second of asking every frame
    fired += shooter->RequestFire() ? 1 : 0;
    test.Step();
  }
  // Shots fall on frames 0, 15, 30 and 45. The other 56 requests are refused, and 12 - 4 = 8
  // rounds are left.
  EXPECT_EQ(fired, 4) << "0.25 s between pistol shots";
  EXPECT_EQ(shooter->shotsRefused(), 56);
  EXPECT_EQ(target->hits(), 4);
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 8);

  // Held fire with the rifle keeps its rate too: 0.1 s a shot.
  inventory->GiveBank(*handler->weapons[1]->ammoBank);
  hub->SwitchWeapon.TryStart(1);
  // Leaves the rifle time to be wielded before the attack starts.
  test.Step(40);
  hub->Attack.TryStart();
  // One frame short of a second, so an eleventh shot, due 1.0 s after the first, cannot slip in.
  // Ten shots take the bank from 30 to 20.
  test.Step(59);
  hub->Attack.TryStop();
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 20) << "ten shots in one second";
}

TEST_F(Range, RecoilAndSoundsGoThroughTheHooks) {
  std::vector<std::string> sounds;
  hooks().playSound = [&](GameObject&, const std::string& clip, float) { sounds.push_back(clip); };
  std::vector<glm::vec2> kicks;
  hub->RecoilKick.Listen(this, [&](float x, float y) { kicks.emplace_back(x, y); });
  ASSERT_TRUE(shooter->RequestFire());
  EXPECT_EQ(kicks, (std::vector<glm::vec2>{pistol->recoil}));
  EXPECT_GT(camera->kick().y, 0.0f) << "the view kicks up";
  ASSERT_EQ(sounds.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // which of the numbered clips was played does not matter.
  EXPECT_EQ(sounds[0].rfind("pistol_fire_", 0), 0u);

  // Asks for more than the 24 spares there are, which takes them all, so that no reload can refill
  // the bank.
  inventory->TakeUnits("PistolRound", 100);
  // One round is already gone, so 11 more shots empty the bank of 12. The Step before each shot
  // waits out the shot interval.
  for (int i = 0; i < 11; ++i) {
    test.Step(15);
    ASSERT_TRUE(shooter->RequestFire());
  }
  // Without this wait the refusal could come from the rate of fire and not from the empty bank.
  test.Step(15);
  EXPECT_FALSE(shooter->RequestFire()) << "empty bank, no spares";
  EXPECT_EQ(sounds.back(), "dry_fire");
}

TEST_F(Range, AMountedGunShootsAlongItsOwnTransformOnRequest) {
  ShotTarget* target = AddTarget({6, 1, 0});
  GameObject& turret = test->CreateObject("Turret");
  turret.transform().set_position({0, 1, 0});
  turret.transform().set_eulerAngles({0, 90, 0});  // facing +x
  // A copy, because the player's handler holds the same pistol and would get the three pellets
  // too. The bank inside is still the shared one.
  auto gun = std::make_shared<WeaponSetup>(*pistol);
  gun->pellets = 3;
  // The turret has no hub, inventory or handler; a mounted shooter works from the weapon set here.
  auto* mounted = turret.AddComponent<Shooter>([&](Shooter& s) {
    s.mounted = true;
    s.weapon = gun;
  });
  test.Step();
  EXPECT_TRUE(mounted->RequestFire());
  EXPECT_FALSE(mounted->RequestFire()) << "its rate of fire holds";
  EXPECT_EQ(target->hits(), 2) << "three pellets of 20 against 40 health: the third finds it down";
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 12) << "the player's rounds are not used";
}

TEST_F(Range, TheInteractionRayLooksThroughTheLayersItsMaskLeavesOut) {
  std::vector<std::string> shown;
  hooks().showPrompt = [&](Interactable& i) { shown.push_back(i.InteractText); };
  // "Ignore Raycast" and "Water" in front, then layer 27, then layer 24, all within reach.
  AddSwitch({0, 1.6f, 0.8f}, layers::kIgnoreRaycast, "ignored");
  AddSwitch({0, 1.6f, 1.0f}, layers::kWater, "ignored");
  AddSwitch({0, 1.6f, 1.4f}, 27, "27");
  AddSwitch({0, 1.6f, 2.2f}, 24, "24");
  test.Step();
  ASSERT_FALSE(shown.empty());
  // All four switches lie on the line of sight. The ray passes those at 0.8 and 1.0 and stops at
  // the first one its mask includes, at 1.4.
  EXPECT_EQ(shown.back(), "27") << "by default only the engine's two see-through layers are passed";

  shown.clear();
  // Layer 27 is now left out as well, so the ray goes on to the switch at 2.2.
  interaction->rayMask = LayerMask::AllBut({layers::kIgnoreRaycast, layers::kWater, 27});
  test.Step();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "24");
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "ignored"), 0);
}

TEST_F(Range, PromptHooksRunWhenTheViewRestsAndLeavesAndUseRunsTheObject) {
  std::vector<std::string> calls;
  hooks().showPrompt = [&](Interactable& i) { calls.push_back("show " + i.InteractText); };
  hooks().hidePrompt = [&] { calls.push_back("hide"); };
  Interactable* lights = AddSwitch({0, 1.6f, 2}, 0);
  // 0.1 s is six frames: the three frames stepped first are too few, and the four after them make
  // seven.
  lights->DelayShowingText = 0.1f;
  int used = 0;
  lights->onInteract.AddListener([&] { ++used; });
  AddSwitch({0, 1.6f, 20}, 0, "far away");
  camera->SetLook({0, 90});  // look away first
  test.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide"}));

  calls.clear();
  camera->SetLook({0, 0});
  test.Step(3);
  EXPECT_TRUE(calls.empty()) << "resting for less than its delay shows nothing";
  test.Step(4);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "show Lights");

  EXPECT_TRUE(hub->Interact.TryStart());
  EXPECT_EQ(used, 1);
  // The object was used, yet the hub keeps nothing as the current interaction.
  EXPECT_FALSE(hub->Interactable.Get()) << "the base answers false: no interaction is held";

  calls.clear();
  camera->SetLook({-80, 0});  // up at the sky
  test.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide"}));
  calls.clear();
  lights->transform().set_position({0, 1.6f, 10});  // out of reach
  camera->SetLook({0, 0});
  // Ten frames outlast the six-frame delay, so a missing prompt is due to the distance and not to
  // the wait.
  test.Step(10);
  EXPECT_EQ(calls.back(), "hide") << "10 units off is out of its reach";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "show Lights"), 0);
}

TEST_F(Range, TriggerInteractablesAreSetOffByRecipientTagsAndOfferNoPrompt) {
  int shows = 0;
  hooks().showPrompt = [&](Interactable&) { ++shows; };
  Interactable* pad = AddSwitch({0, 1.6f, 2}, 0);
  // Set before the first Step, as the collider is turned into a trigger volume when the component
  // starts.
  pad->interactType = InteractType::Trigger;
  test.Step(2);
  EXPECT_TRUE(pad->GetComponent<Collider>()->isTrigger()) << "made a trigger volume at start";
  EXPECT_EQ(shows, 0) << "looking at a Trigger-type object never prompts";
  EXPECT_EQ(pad->RecipientTags, (std::vector<std::string>{"Player"}));
  int used = 0;
  pad->onInteract.AddListener([&] { ++used; });
  GameObject& stranger = test->CreateObject("Stranger");
  // The entry is reported by calling the handler directly, with no body moved. The stranger was
  // given no "Player" tag, so nothing is used.
  pad->OnTriggerEnter(*stranger.AddComponent<SphereCollider>());
  EXPECT_EQ(used, 0);
  pad->OnTriggerEnter(*player->AddComponent<SphereCollider>());
  EXPECT_EQ(used, 1);
  // The pad also takes note of the hub of the player who entered.
  EXPECT_EQ(pad->m_Player.get(), hub);
}

}  // namespace
}  // namespace sr::fps
