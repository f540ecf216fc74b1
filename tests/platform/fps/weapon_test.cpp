/*
 * Checks how weapon set-ups are read and how a player wields, empties and reloads weapons. The
 * parsing tests feed in short texts and look at the defaults or at the reported error. The
 * fixture's tests start activities on the player's hub, let frames pass and read the results from
 * the hub and the handler, while the inventory holds the loaded banks and the spares. The last two
 * tests take the inventory and the random choice of sounds alone.
 */
#include "platform/engine/resources.h"
#include "platform/fps/ammo.h"
#include "platform/fps/audio_utility.h"
#include "platform/fps/framework_hooks.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_setup.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <set>

namespace sr::fps {
namespace {

using sr::testing::TestEngine;

TEST(WeaponSetupData, TheShippedPistolAndRifleLoad) {
  TestEngine test;
  auto pistol = test->resources().Load<WeaponSetup>("Pistol");
  auto rifle = test->resources().Load<WeaponSetup>("Rifle");
  ASSERT_TRUE(pistol && rifle) << test.logs().Contains("error");
  EXPECT_EQ(pistol->name, "Pistol");
  EXPECT_EQ(pistol->animationKind, WeaponAnimationKind::Firearm);
  ASSERT_TRUE(pistol->ammoBank);
  EXPECT_EQ(pistol->ammoBank->unitType, "PistolRound");
  EXPECT_EQ(rifle->ammoBank->capacity, 30);
  EXPECT_TRUE(rifle->ammoBank->reloadable);
  // The interval is the time between two shots, so the larger one belongs to the slower gun.
  EXPECT_GT(pistol->shotInterval, rifle->shotInterval) << "the rifle fires faster";
  ASSERT_TRUE(rifle->muzzleFlash);
  EXPECT_GT(rifle->muzzleFlash->range, 0.0f);
  EXPECT_EQ(rifle->fireSounds.size(), 3u);
}

TEST(WeaponSetupData, DefaultsAndKinds) {
  LoadContext context(nullptr, "weapons/Knife.yaml");
  // The kind may be given by its number; fields left out, such as pellets, keep their defaults.
  auto knife = WeaponSetup::Parse("animationKind: 2\ndamage: 35\n", "Knife", context);
  ASSERT_TRUE(knife);
  EXPECT_EQ(knife->animationKind, WeaponAnimationKind::Melee);
  EXPECT_EQ(knife->pellets, 1);
  EXPECT_FALSE(knife->ammoBank);
  // A bank that names only its unit type gets a capacity of 10, can be reloaded and stays when
  // empty.
  auto bank = WeaponSetup::Parse("ammoBank: {unitType: Shell}\n", "Shotgun", context);
  ASSERT_TRUE(bank && bank->ammoBank);
  EXPECT_EQ(bank->ammoBank->capacity, 10);
  EXPECT_TRUE(bank->ammoBank->reloadable);
  EXPECT_FALSE(bank->ammoBank->removeWhenEmpty);
}

TEST(WeaponSetupData, BadValuesNameTheFileLineAndField) {
  struct Case {
    const char* text;
    const char* field;
    int line;
    const char* fragment;
  };
  const Case cases[] = {
      {"damage: 5\nshotInterval: 0\n", "shotInterval", 2, "above 0"},
      {"pellets: 100000\n", "pellets", 1, "between 1 and 32"},
      {"pellets: 0\n", "pellets", 1, "between 1 and 32"},
      {"spread: -1\n", "spread", 1, "between 0 and 90"},
      {"range: 0\n", "range", 1, "above 0"},
      {"recoil: [1, -2]\n", "recoil", 1, "0 or more"},
      {"animationKind: Laser\n", "animationKind", 1, "unknown value"},
      {"damage: lots\n", "damage", 1, "expected a number"},
      {"rateOfFire: 3\n", "", 1, "unknown field 'rateOfFire'"},
      {"muzzleFlash: {duration: -1}\n", "muzzleFlash", 1, "0 or more"},
      {"- not a map\n", "", 1, "expected a weapon set-up"},
  };
  for (const Case& c : cases) {
    // A new context for each case, so the first error in it comes from this text.
    LoadContext context(nullptr, "weapons/Bad.yaml");
    EXPECT_FALSE(WeaponSetup::Parse(c.text, "Bad", context)) << c.text;
    ASSERT_FALSE(context.errors().empty()) << c.text;
    const DataError& error = context.errors().front();
    EXPECT_EQ(error.file, "weapons/Bad.yaml");
    EXPECT_EQ(error.line, c.line) << c.text;
    // The reported field only has to contain the name, which leaves room for a longer path into a
    // nested map.
    EXPECT_NE(error.field.find(c.field), std::string::npos) << c.text << " → " << error.ToString();
    EXPECT_NE(error.ToString().find(c.fragment), std::string::npos) << error.ToString();
  }
}

// A player with a hub, an inventory, a weapon handler holding a pistol and a rifle, and a
// reloader; the set-ups are given in the test so their numbers are plain to see.
class Armed : public ::testing::Test {
 protected:
  Armed() {
    pistol = Setup("PistolRound", 12, 0.25f, 1.0f);
    rifle = Setup("RifleRound", 30, 0.1f, 2.0f);
    GameObject& player = test->CreateObject("Player");
    hub = player.AddComponent<PlayerEventHub>();
    inventory = player.AddComponent<PlayerInventory>();
    // The order sets the indices used in the tests: the pistol is 0, the rifle 1.
    handler = player.AddComponent<WeaponHandler>([&](WeaponHandler& h) { h.weapons = {pistol, rifle}; });
    reloader = player.AddComponent<Reloader>();
    // The handler starts and wields the pistol in this frame, while the inventory is still empty.
    // The banks given afterwards must still show up on the hub.
    test.Step();
    inventory->GiveBank(*pistol->ammoBank);
    inventory->GiveUnits("PistolRound", 20);
    inventory->GiveBank(*rifle->ammoBank);
    inventory->GiveUnits("RifleRound", 500);
  }
  static std::shared_ptr<WeaponSetup> Setup(const char* unit, int capacity, float interval, float reload) {
    auto s = std::make_shared<WeaponSetup>();
    // The two flags are reloadable and removeWhenEmpty: these banks can be refilled and stay when
    // empty.
    s->ammoBank = std::make_shared<AmmoBankType>(AmmoBankType{unit, capacity, true, false});
    s->shotInterval = interval;
    s->reloadDuration = reload;
    return s;
  }
  // Takes rounds straight from the handler, past the rate of fire, so no frames are needed in
  // between. A failed ASSERT_TRUE leaves only this helper, and the calling test goes on.
  void Fire(int shots) {
    for (int i = 0; i < shots; ++i) ASSERT_TRUE(handler->ConsumeRound());
  }

  TestEngine test;
  // Shared with the handler, so a test can change a value here and the handler sees it.
  std::shared_ptr<WeaponSetup> pistol, rifle;
  PlayerEventHub* hub = nullptr;
  PlayerInventory* inventory = nullptr;
  WeaponHandler* handler = nullptr;
  Reloader* reloader = nullptr;
};

TEST_F(Armed, WieldUnwieldPreviousAndNext) {
  EXPECT_EQ(handler->CurrentIndex(), 0) << "the start weapon is wielded at start";
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 12);
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), 20);

  // With no argument the switch goes to the next weapon: from 0 to 1, and then from the last back
  // to 0.
  EXPECT_TRUE(hub->SwitchWeapon.TryStart());
  EXPECT_EQ(handler->CurrentIndex(), 1);
  EXPECT_FALSE(hub->SwitchWeapon.Active()) << "a switch without a wield time ends at once";
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 30);
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), 500);
  EXPECT_TRUE(hub->SwitchWeapon.TryStart());
  EXPECT_EQ(handler->CurrentIndex(), 0) << "next wraps around";
  EXPECT_TRUE(hub->SwitchWeapon.TryStart(1));
  EXPECT_EQ(handler->CurrentIndex(), 1) << "an index argument picks that weapon";

  handler->Unwield();
  EXPECT_EQ(handler->CurrentIndex(), -1);
  // With nothing in hand the hub shows no rounds, although the rifle's bank is still in the
  // inventory.
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 0);
  EXPECT_FALSE(hub->Attack.TryStart()) << "nothing to attack with";
  // Goes back to the weapon held before the unwield, the rifle.
  EXPECT_TRUE(handler->WieldPrevious());
  EXPECT_EQ(handler->CurrentIndex(), 1);
  // There are two weapons, so 2 and -1 are out of range; a refused wield leaves the current weapon
  // in hand.
  EXPECT_FALSE(handler->Wield(2));
  EXPECT_FALSE(handler->Wield(-1));
  EXPECT_EQ(handler->CurrentIndex(), 1);
}

TEST_F(Armed, AWieldTimeHoldsTheAttackBack) {
  rifle->wieldDuration = 0.5f;
  hub->SwitchWeapon.TryStart(1);
  EXPECT_TRUE(hub->SwitchWeapon.Active());
  EXPECT_FALSE(hub->Attack.TryStart());
  // 0.5 s is 30 frames, and one more carries the time past the end.
  test.Step(31);
  EXPECT_FALSE(hub->SwitchWeapon.Active());
  EXPECT_TRUE(hub->Attack.TryStart());
}

TEST_F(Armed, ReloadTakesItsDurationAndRefillsFromSpares) {
  Fire(5);
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 7);
  ASSERT_TRUE(hub->Reload.TryStart());
  EXPECT_FALSE(hub->Attack.TryStart()) << "no attack while reloading";
  test.Step(54);  // 0.9 s of the pistol's 1 s
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 7);
  // 61 frames in all, just over the 1 s reload. Five rounds were missing, so the spares go from 20
  // to 15.
  test.Step(7);
  EXPECT_FALSE(hub->Reload.Active());
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 12);
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), 15);

  // The spares run short: the bank takes what is left.
  inventory->TakeUnits("PistolRound", 12);
  // The spares are down to 15 - 12 = 3 and the bank to 12 - 10 = 2, so the reload ends with 5
  // rounds and no spares.
  Fire(10);
  ASSERT_TRUE(hub->Reload.TryStart());
  test.Step(61);
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 5);
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), 0);
}

TEST_F(Armed, ReloadIsRefusedWhenThereIsNothingToReload) {
  EXPECT_FALSE(hub->Reload.TryStart()) << "the bank is full";
  // A round is now missing, so the next refusal cannot come from a full bank.
  Fire(1);
  inventory->TakeUnits("PistolRound", 1000);
  EXPECT_FALSE(hub->Reload.TryStart()) << "no spares";
  inventory->GiveUnits("PistolRound", 3);
  pistol->ammoBank->reloadable = false;
  // Giving the bank again makes the changed flag count. The false keeps it from being filled,
  // since a full bank would be refused for another reason.
  inventory->GiveBank(*pistol->ammoBank, false);
  EXPECT_FALSE(hub->Reload.TryStart()) << "the bank is not reloadable";
  // Makes the bank reloadable again, so that death is the only reason left to refuse.
  pistol->ammoBank->reloadable = true;
  inventory->GiveBank(*pistol->ammoBank, false);
  hub->Dead.TryStart();
  EXPECT_FALSE(hub->Reload.TryStart()) << "dead";
}

TEST_F(Armed, EmptyingTheBankAsksTheAutomaticReloadQuestion) {
  int asked = 0;
  // Counts the question and passes it on to the default rule, so the reload itself still happens.
  handler->autoReloadRule = [&](WeaponHandler& h) {
    ++asked;
    return h.DefaultAutoReload();
  };
  // Leaves one round in the bank of 12; the question is put only when the last one goes.
  Fire(11);
  EXPECT_EQ(asked, 0);
  Fire(1);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(hub->Reload.Active());
  EXPECT_FALSE(handler->ConsumeRound()) << "an empty bank fires nothing";

  // With no rule set, the decision falls back to the handler's own flag, which is switched off
  // next.
  handler->autoReloadRule = nullptr;
  handler->ReloadAutomatically = false;
  // Ends the reload started above, so that an active one further down could only be new.
  hub->Reload.Stop();
  EXPECT_FALSE(handler->AttemptAutoReload());
  EXPECT_FALSE(hub->Reload.Active());
}

TEST_F(Armed, DeathCutsAReloadShortUnwieldsAndSwitchesTheInventoryOff) {
  Fire(4);
  ASSERT_TRUE(hub->Reload.TryStart());
  // Half of the 1 s reload: it is under way but has moved no rounds yet.
  test.Step(30);
  hub->Dead.TryStart();
  EXPECT_FALSE(hub->Reload.Active());
  EXPECT_EQ(handler->CurrentIndex(), -1);
  EXPECT_FALSE(inventory->enabled());
  EXPECT_FALSE(inventory->GiveBank(*rifle->ammoBank)) << "an inventory that is off refuses";
  // The return value is the number of spares held, here the unchanged 20.
  EXPECT_EQ(inventory->GiveUnits("PistolRound", 5), 20);

  hub->Dead.TryStop();
  // The test switches the inventory on again itself before it wields.
  inventory->set_enabled(true);
  EXPECT_TRUE(handler->WieldPrevious());
  EXPECT_EQ(hub->CurrentWeaponAmmo.Get(), 8) << "the cut reload refilled nothing";
  EXPECT_EQ(hub->CurrentWeaponSpareAmmo.Get(), 20);
}

TEST(Inventory, BanksAndUnits) {
  TestEngine test;
  auto* inventory = test->CreateObject("P").AddComponent<PlayerInventory>();
  const AmmoBankType grenades{"Grenade", 1, false, true};
  EXPECT_FALSE(inventory->GiveBank(AmmoBankType{"", 5}));
  EXPECT_TRUE(inventory->GiveBank(grenades));
  // Returns the new total of spares; the round in the bank is not part of it.
  EXPECT_EQ(inventory->GiveUnits("Grenade", 2), 2);
  // A negative amount changes nothing, so giving cannot be used to take.
  EXPECT_EQ(inventory->GiveUnits("Grenade", -5), 2);
  EXPECT_EQ(inventory->Refill("Grenade"), 0) << "not reloadable";
  // The bank's only round. Using it empties the bank, which is then removed, so the next use fails
  // although two spares are left.
  EXPECT_TRUE(inventory->UseUnit("Grenade"));
  EXPECT_EQ(inventory->FindBank("Grenade"), nullptr) << "removed when empty";
  EXPECT_FALSE(inventory->UseUnit("Grenade"));
  // Returns how many were taken: 5 asked for, 2 held.
  EXPECT_EQ(inventory->TakeUnits("Grenade", 5), 2);
  EXPECT_EQ(inventory->GiveUnits("Grenade", 2147483647), 2147483647);
  // The total stops at the largest int instead of overflowing.
  EXPECT_EQ(inventory->GiveUnits("Grenade", 10), 2147483647) << "saturates";
  // With false a new bank arrives empty; without the argument it arrives full.
  EXPECT_TRUE(inventory->GiveBank(AmmoBankType{"Shell", 8}, false));
  EXPECT_EQ(inventory->BankCount("Shell"), 0);
  EXPECT_TRUE(inventory->GiveBank(AmmoBankType{"Shell", 8}));
  EXPECT_EQ(inventory->BankCount("Shell"), 8);
}

TEST(RandomSound, DrawsAClipAndPitchesItWithTheTimeScale) {
  TestEngine test;
  GameObject& source = test->CreateObject("Gun");
  std::vector<std::pair<std::string, float>> played;
  fps::FrameworkHooks::Of(test.engine()).playSound = [&](GameObject&, const std::string& clip, float pitch) { played.emplace_back(clip, pitch); };
  const std::vector<std::string> clips = {"a", "b", "c"};
  test->time().timeScale = 0.1f;
  std::set<int> drawn;
  // With even odds, the chance that 60 draws miss one of the three clips is below one in ten
  // billion.
  for (int i = 0; i < 60; ++i) {
    auto index = AudioUtility::PlayRandomSound(source, clips);
    // Tests whether there is an index, so a drawn index of 0 passes as well.
    ASSERT_TRUE(index);
    drawn.insert(*index);
  }
  EXPECT_EQ(drawn.size(), 3u) << "every clip can be drawn";
  for (const auto& [clip, pitch] : played) EXPECT_FLOAT_EQ(pitch, 0.1f);
  played.clear();
  // The pitch is drawn between 0.5 and 0.8 and then multiplied by the time scale of 0.1, which
  // gives 0.05 to 0.08.
  AudioUtility::PlayRandomSound(source, clips, {0.5f, 0.8f});
  ASSERT_EQ(played.size(), 1u);
  EXPECT_GE(played[0].second, 0.05f);
  EXPECT_LE(played[0].second, 0.08f);
  // With nothing to draw from, no index comes back.
  EXPECT_FALSE(AudioUtility::PlayRandomSound(source, std::vector<std::string>{}));
  EXPECT_FALSE(AudioUtility::PlayRandomSound(source, std::vector<std::string>{""}));
  EXPECT_FALSE(AudioUtility::PlayRandomSound(nullptr, std::vector<std::shared_ptr<const AudioClip>>{}));
  }

}  // namespace
}  // namespace sr::fps
