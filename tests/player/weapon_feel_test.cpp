// The weapon in hand and the fight's feedback: a model per weapon that kicks, dips to reload and
// swaps on a switch; the muzzle flash; pooled impact marks; the hit marker; the damage flash's
// side; the low-health vignette.
#include "ai/health_script.h"
#include "crosshair_fixture.h"
#include "platform/engine/resources.h"
#include "platform/fps/ammo.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/ray_query.h"
#include "platform/fps/shooter.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_setup.h"
#include "player/combat_feedback.h"
#include "player/view_model.h"

namespace sr::testing {
namespace {

using player::CombatFeedback;
using player::HitSide;
using player::ViewModel;

class WeaponFeel : public CrosshairTest {
 protected:
  WeaponFeel() {
    inventory = player->AddComponent<fps::PlayerInventory>();
    weapons = player->AddComponent<fps::WeaponHandler>([&](fps::WeaponHandler& h) {
      h.weapons = {test->resources().Load<fps::WeaponSetup>("Pistol"), test->resources().Load<fps::WeaponSetup>("Rifle")};
    });
    player->AddComponent<fps::Reloader>();
    damage = player->AddComponent<fps::DamageHandler>([](fps::DamageHandler& d) { d.MaxHealth = 100; });
    shooter = player->AddComponent<fps::Shooter>();
    feedback = player->AddComponent<CombatFeedback>([](CombatFeedback& f) { f.maxMarks = 4; });
    view = camera->gameObject().AddComponent<ViewModel>();
    test.Step();
    inventory->GiveBank(*weapons->CurrentWeapon()->ammoBank);
    inventory->GiveUnits("PistolRound", 60);
    test.Step(40);
  }
  fps::PlayerInventory* inventory = nullptr;
  fps::WeaponHandler* weapons = nullptr;
  fps::DamageHandler* damage = nullptr;
  fps::Shooter* shooter = nullptr;
  CombatFeedback* feedback = nullptr;
  ViewModel* view = nullptr;
};

TEST_F(WeaponFeel, TheWeaponInHandKicksAtEachShotAndFlashes) {
  EXPECT_EQ(view->modelName(), "Pistol");
  ASSERT_NE(view->model(), nullptr);
  EXPECT_FALSE(view->flashVisible());
  const float rest = view->offset().z;
  ASSERT_TRUE(shooter->RequestFire());
  test.Step();
  EXPECT_TRUE(view->flashVisible());
  EXPECT_LT(view->offset().z, rest - 0.03f) << "kicked back";
  test.Step(30);
  EXPECT_FALSE(view->flashVisible());
  EXPECT_NEAR(view->offset().z, rest, 0.005f) << "settled";
}

TEST_F(WeaponFeel, ASwitchLowersTheOldModelAndRaisesTheNewOne) {
  hub->SwitchWeapon.TryStart(1);
  test.Step(5);
  EXPECT_EQ(view->modelName(), "Pistol") << "the pistol goes down first";
  EXPECT_LT(view->offset().y, -0.05f);
  test.Step(60);
  EXPECT_EQ(view->modelName(), "Rifle");
  EXPECT_GT(view->offset().y, -0.03f) << "raised again";
}

TEST_F(WeaponFeel, ReloadingDipsTheModel) {
  ASSERT_TRUE(shooter->RequestFire());  // a round short: there is something to reload
  test.Step(30);
  const float up = view->offset().y;
  ASSERT_TRUE(hub->Reload.TryStart());
  test.Step();
  EXPECT_LT(view->offset().y, up - 0.05f);
}

TEST_F(WeaponFeel, ImpactMarksArePooledAndTheOldestIsReused) {
  AddWall({0, kEye.y, 6}, {6, 4, 0.2f});
  for (int shot = 0; shot < 7; ++shot) {
    camera->SetLook({0, shot * 2.0f - 6.0f});
    test.Step(16);
    ASSERT_TRUE(shooter->RequestFire());
  }
  EXPECT_EQ(feedback->marksPlaced(), 7);
  EXPECT_EQ(feedback->marksAlive(), 4) << "never more than the pool";
  for (const auto& mark : feedback->marks()) {
    EXPECT_NEAR(mark->transform().position().z, 6 - 0.1f - 0.006f, 0.002f) << "flat on the wall's face";
  }
  EXPECT_FALSE(feedback->markerShowing()) << "walls are not enemies";
}

TEST_F(WeaponFeel, HitsOnEnemiesShowTheMarkerDistinctForTheHead) {
  struct Case {
    BodyPart part;
    bool head;
  };
  for (Case c : {Case{BodyPart::Chest, false}, Case{BodyPart::Head, true}}) {
    GameObject& enemy = AddEnemy({0, kEye.y, 8});
    enemy.AddComponent<HurtBox>([&](HurtBox& b) { b.bodyPart = c.part; });
    fps::RayHit hit;
    hit.collider = enemy.GetComponent<Collider>();
    hit.point = {0, kEye.y, 7.5f};
    hit.normal = {0, 0, -1};
    feedback->OnHit(hit);
    EXPECT_TRUE(feedback->markerShowing());
    EXPECT_EQ(feedback->markerIsHeadshot(), c.head);
    EXPECT_EQ(feedback->marksPlaced(), 0) << "no mark on an enemy";
    test.RunFor(0.25f);
    EXPECT_FALSE(feedback->markerShowing());
    test->Destroy(&enemy);
    test.Step();
  }
}

// The player looks along +z; a blow from each side lights that edge.
TEST_F(WeaponFeel, TheDamageFlashFacesWhereTheBlowCameFrom) {
  struct Case {
    glm::vec3 attacker;
    float yaw;
    HitSide side;
  };
  for (Case c : {Case{{0, 0, 3}, 0, HitSide::Ahead}, Case{{-3, 0, 0}, 0, HitSide::Left}, Case{{3, 0, 0}, 0, HitSide::Right},
                 Case{{0, 0, -3}, 0, HitSide::Behind}, Case{{3, 0, 0}, 90, HitSide::Ahead}}) {
    SCOPED_TRACE(::testing::Message() << c.attacker.x << "," << c.attacker.z << " yaw " << c.yaw);
    camera->SetLook({0, c.yaw});
    GameObject& attacker = test->CreateObject("Attacker");
    attacker.transform().set_position(c.attacker);
    player->SendMessage("Damage", fps::DamageInfo(1, Ref<Transform>(&attacker.transform()), fps::DamageType::Impact));
    EXPECT_EQ(feedback->flashSide(), c.side);
    test.RunFor(1.0f);
    EXPECT_EQ(feedback->flashSide(), HitSide::None) << "faded";
    test->Destroy(&attacker);
  }
}

// An enemy's blow names the player as its source; its push shows where it came from.
TEST_F(WeaponFeel, ABlowNamingThePlayerTakesItsSideFromThePush) {
  hub->ForceImpact.Send({-5, 0, 0});  // pushed toward -x: the attacker is on the right
  player->SendMessage("Damage", fps::DamageInfo(1, Ref<Transform>(&player->transform()), fps::DamageType::Impact));
  EXPECT_EQ(feedback->flashSide(), HitSide::Right);
}

TEST_F(WeaponFeel, TheVignetteShowsBelowAThirdOfHealthAndGrowsAsItFalls) {
  hub->Health.Set(50);
  EXPECT_EQ(feedback->vignetteStrength(), 0);
  hub->Health.Set(25);
  const float low = feedback->vignetteStrength();
  hub->Health.Set(5);
  const float lower = feedback->vignetteStrength();
  EXPECT_GT(low, 0);
  EXPECT_GT(lower, low);
}

}  // namespace
}  // namespace sr::testing
