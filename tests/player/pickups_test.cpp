// Pickups and the weapon helpers: health above the maximum, gold bars by level, ammunition for
// the weapon in hand, automatic reloads never for melee, the impact effect following the aim.
#include "core/level.h"
#include "core/level_tally.h"
#include "crosshair_fixture.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/template.h"
#include "platform/fps/ammo.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_setup.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "player/pickups.h"
#include "player/weapon_helpers.h"

namespace sr::testing {
namespace {

using namespace sr::player;

// A concrete tally with nothing of its own, so a test can read the score that LevelTally keeps.
class TestTally final : public LevelTally {};
SR_COMPONENT(TestTally, LevelTally) {}

// Gives the player a collider and a maximum health of 100, so a tenth is 10 points. Most tests
// hand that collider to OnTriggerEnter themselves, which leaves physics timing out of the result.
class Pickups : public CrosshairTest {
 protected:
  Pickups() {
    body = player->AddComponent<SphereCollider>();
    hub->MaxHealth.Set(100);
    test.Step();
  }
  template <class T>
  T& Place(const char* name) {
    GameObject& pickup = test->CreateObject(name);
    // Added as an ordinary collider. The health test later finds it to be a trigger, so the pickup
    // makes that change itself.
    pickup.AddComponent<SphereCollider>();
    auto* component = pickup.AddComponent<T>();
    test.Step();
    return *component;
  }
  GameManager& gm() { return *GameManager::Instance(); }
  SphereCollider* body = nullptr;
};

TEST_F(Pickups, HealthHealsAtLeastATenthEvenAtFullHealthAndIsTakenOnce) {
  // From 100 the result must lie between 110 and 200, above the maximum; from 5 it must lie
  // between 15 and 105.
  for (float start : {100.0f, 80.0f, 5.0f}) {
    SCOPED_TRACE(start);
    hub->Health.Set(start);
    auto& pickup = Place<PickHealth>("Health");
    EXPECT_TRUE(pickup.GetComponent<Collider>()->isTrigger());
    // The Ref turns false once the object is destroyed, which lets the test ask about it after the
    // step, when the pickup reference may no longer be used.
    Ref<GameObject> object(&pickup.gameObject());
    pickup.OnTriggerEnter(*body);
    EXPECT_GE(hub->Health.Get(), start + 10.0f);
    EXPECT_LE(hub->Health.Get(), start + 100.0f);
    const float after = hub->Health.Get();
    // A second entry before the next step: the object still exists here, so the pickup itself has
    // to remember that it was taken.
    pickup.OnTriggerEnter(*body);
    EXPECT_EQ(hub->Health.Get(), after) << "taken once";
    test.Step();
    EXPECT_FALSE(object) << "destroyed";
  }
}

TEST_F(Pickups, OnlyThePlayerTakesAPickup) {
  hub->Health.Set(50);
  auto& pickup = Place<PickHealth>("Health");
  GameObject& crate = test->CreateObject("Crate");
  auto* other = crate.AddComponent<SphereCollider>();
  pickup.OnTriggerEnter(*other);
  EXPECT_EQ(hub->Health.Get(), 50);
  EXPECT_TRUE(pickup.gameObject().activeSelf());
}

TEST_F(Pickups, AGoldBarIsWorthMoreEveryTenLevels) {
  struct Case {
    int index, low, high;
  };
  // The base range of 50 to 74 is multiplied by index / 10 + 1 in whole numbers. Index 9 gives 1,
  // index 10 gives 2, and index 25 gives 3, hence 150 to 222.
  for (Case c : {Case{0, 50, 74}, Case{9, 50, 74}, Case{10, 100, 148}, Case{25, 150, 222}}) {
    SCOPED_TRACE(c.index);
    int seenLow = 1 << 30, seenHigh = 0;
    // Both ends of the range must turn up exactly. If the 25 base values are equally likely, 400
    // draws miss a given one about once in 12 million runs.
    for (int draw = 0; draw < 400; ++draw) {
      const int value = PickGoldbar::DrawValue(c.index);
      seenLow = std::min(seenLow, value);
      seenHigh = std::max(seenHigh, value);
    }
    EXPECT_EQ(seenLow, c.low);
    EXPECT_EQ(seenHigh, c.high);
  }
}

TEST_F(Pickups, AGoldBarPaysTheLevelAndThePlayerTheSameAmountWithOneRefresh) {
  auto level = std::make_shared<Level>();
  // Index 10 is the first level of the second band, so the bar is worth 100 to 148.
  level->index = 10;
  gm().currentLevel = level;
  gm().score = 1000;
  auto* tally = test->CreateObject("Tally").AddComponent<TestTally>();
  LevelTally::SetInstance(tally);
  int refreshes = 0;
  auto subscription = GameManager::UpdateScoreUI.Subscribe([&] { ++refreshes; });
  auto& bar = Place<PickGoldbar>("Bar");
  bar.OnTriggerEnter(*body);
  EXPECT_GE(bar.value, 100);
  EXPECT_LE(bar.value, 148);
  EXPECT_EQ(tally->score, bar.value);
  EXPECT_EQ(gm().score, 1000 + bar.value);
  // The level's tally and the player's score both change, yet listeners are told once.
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(bar.gameObject().activeSelf());
  // The instance is static while the tally belongs to this test's engine, so it is cleared before
  // that engine goes away.
  LevelTally::SetInstance(nullptr);
}

// The drops a killed enemy may leave are pickups the player takes by walking into them.
TEST_F(Pickups, TheShippedDropsArePickupsThePlayerWalksInto) {
  hub->Health.Set(50);
  // Here the trigger entries come from running the engine, so the player needs a physics body.
  // Kinematic keeps it at the origin, where the drops are placed.
  player->AddComponent<Rigidbody>([](Rigidbody& r) { r.set_isKinematic(true); });
  for (const char* name : {"DropHealth", "DropGoldbar", "DropCurrency", "DropAmmo"}) {
    SCOPED_TRACE(name);
    auto source = test->resources().LoadTemplate(name);
    ASSERT_NE(source, nullptr);
    GameObject* drop = test->Instantiate(*source, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(drop, nullptr);
    // DropCurrency has no component type of its own in this list, so it too must carry one of the
    // three.
    const bool pickup = drop->GetComponent<PickHealth>() || drop->GetComponent<PickGoldbar>() || drop->GetComponent<PickAmmo>();
    EXPECT_TRUE(pickup);
  }
  const int score = GameManager::Instance()->score;
  test.RunFor(0.2f);  // the player's body at the origin touches them all
  EXPECT_GT(hub->Health.Get(), 50);
  // Two payments of at least 50 each, the lowest value a bar can have, make 100.
  EXPECT_GE(GameManager::Instance()->score, score + 100) << "a bar and a bundle";
  EXPECT_EQ(test->Find("DropHealth"), nullptr);
  EXPECT_EQ(test->Find("DropGoldbar"), nullptr);
  EXPECT_NE(test->Find("DropAmmo"), nullptr) << "nothing in hand to load: it stays";
}

// A player holding the shipped pistol. The base constructor has already added the collider and set
// the health when this one runs.
class Armed : public Pickups {
 protected:
  Armed() {
    inventory = player->AddComponent<fps::PlayerInventory>();
    weapons = player->AddComponent<fps::WeaponHandler>([&](fps::WeaponHandler& h) {
      h.weapons = {test->resources().Load<fps::WeaponSetup>("Pistol")};
    });
    player->AddComponent<AutoReloadRule>();
    // Gives the handler time to bring the pistol into hand; the tests below use CurrentWeapon and
    // the spare ammunition at once.
    test.Step(30);
  }
  fps::PlayerInventory* inventory = nullptr;
  fps::WeaponHandler* weapons = nullptr;
};

TEST_F(Armed, AmmunitionGoesToTheWeaponInHand) {
  const std::string unit = weapons->CurrentWeapon()->ammoBank->unitType;
  const int before = weapons->CurrentSpareAmmo();
  auto& box = Place<PickAmmo>("Ammo");
  box.Amount = 24;
  box.OnTriggerEnter(*body);
  EXPECT_EQ(weapons->CurrentSpareAmmo(), before + 24);
  EXPECT_FALSE(box.gameObject().activeSelf());
}

TEST_F(Armed, EmptyWeaponsReloadByThemselvesExceptMeleeOnesOrWhenSwitchedOff) {
  struct Case {
    fps::WeaponAnimationKind kind;
    bool allowed;
    bool reloads;
  };
  // The cast edits the loaded setup itself, so the weapon in hand sees each kind without being
  // wielded again. The designed kind is kept and put back after the loop, since the resource is
  // shared.
  auto setup = std::const_pointer_cast<fps::WeaponSetup>(test->resources().Load<fps::WeaponSetup>("Pistol"));
  const auto kept = setup->animationKind;
  for (Case c : {Case{fps::WeaponAnimationKind::Firearm, true, true}, Case{fps::WeaponAnimationKind::Melee, true, false},
                 Case{fps::WeaponAnimationKind::Firearm, false, false}, Case{fps::WeaponAnimationKind::Thrown, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Ends a reload started by the previous case. Without it the melee case would still find the
    // firearm's reload active.
    hub->Reload.Stop();
    setup->animationKind = c.kind;
    weapons->ReloadAutomatically = c.allowed;
    EXPECT_EQ(weapons->AttemptAutoReload(), c.reloads);
    EXPECT_EQ(hub->Reload.Active(), c.reloads);
  }
  setup->animationKind = kept;
  weapons->Unwield();
  weapons->ReloadAutomatically = true;
  EXPECT_FALSE(AutoReload(*weapons)) << "nothing in hand";
}

TEST_F(Pickups, TheImpactEffectFollowsTheObjectHitAndParksAtTheOriginOverSky) {
  // With playOnAwake off the effect starts empty, so the particle count below comes from Emitt
  // alone.
  test.AddData("templates/TestImpact.yaml", "name: TestImpact\ncomponents:\n  - type: ParticleSystem\n    playOnAwake: false\n");
  auto manager = player->AddComponent<ParticleManager>([&](ParticleManager& m) {
    m.particleImapct = test->resources().LoadTemplate("TestImpact");
  });
  GameObject& wall = AddWall({1, 3, 8});
  test.Step(2);
  ASSERT_NE(manager->effect(), nullptr);
  EXPECT_EQ(manager->effect()->transform().position(), wall.transform().position()) << "the object's origin, not the point hit";
  manager->Emitt();
  EXPECT_EQ(manager->effect()->particleCount(), ParticleManager::kBurst);
  // Half a turn points the camera away from the wall, so the aim meets nothing.
  camera->SetLook({0, 180});
  test.Step();
  EXPECT_EQ(manager->effect()->transform().position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace sr::testing
