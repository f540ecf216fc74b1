/*
 * Sends damage, death and healing through a player's event hub and checks the health that results.
 * The fixture's player carries a hub and a handler with a maximum of 50, and counts how often the
 * Dead activity starts. Damage arrives as object messages or hub events, passes the handler's
 * optional hooks and lowers the health kept in the hub; reaching zero starts Dead, and stopping
 * Dead brings the health back. The powerup test heals through the same hub.
 */
#include "platform/fps/audio_utility.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/framework_hooks.h"
#include "platform/fps/health_powerup.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr::fps {
namespace {

using sr::testing::TestEngine;

class Damaged : public ::testing::Test {
 protected:
  Damaged() : player(test->CreateObject("Player")) {
    player.set_tag("Player");
    hub = player.AddComponent<PlayerEventHub>();
    // The callback sets the maximum early enough for the starting health to be taken from it.
    health = player.AddComponent<DamageHandler>([](DamageHandler& d) { d.MaxHealth = 50; });
    hub->Dead.AddStartCallback(this, [this] { ++deaths; });
  }
  TestEngine test;
  GameObject& player;
  PlayerEventHub* hub = nullptr;
  DamageHandler* health = nullptr;
  int deaths = 0;
};

TEST_F(Damaged, DamageToZeroStartsDeadOnceAndStoppingItRevives) {
  EXPECT_FLOAT_EQ(hub->Health.Get(), 50.0f) << "starts at the maximum";
  // Damage comes in four forms, as a float, a DamageInfo, an int and a hub event: 50 - 20 - 10 - 5
  // - 5 leaves 10.
  player.SendMessage("Damage", 20.0f, SendMessageOptions::RequireReceiver);
  player.SendMessage("Damage", DamageInfo(10, Ref<Transform>(&player.transform()), DamageType::Bullet));
  player.SendMessage("Damage", 5);  // a whole number, as the revive blast sends it
  hub->Damage.Send(5.0f);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 10.0f);
  EXPECT_EQ(deaths, 0);
  EXPECT_FALSE(test.logs().Contains(log::Level::Error, "Damage"));

  // 25 against the remaining 10 stops at 0 and does not go to -15.
  player.SendMessage("Damage", 25.0f);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 0.0f);
  EXPECT_TRUE(hub->Dead.Active());
  // A message, a damage record and a direct Die all reach a player who is already dead, and none
  // of them may start Dead again.
  player.SendMessage("Damage", 25.0f);
  hub->DamageRecord.Send(DamageInfo(5, {}, DamageType::Fall));
  health->Die();
  EXPECT_EQ(deaths, 1) << "dead starts once";

  EXPECT_TRUE(hub->Dead.TryStop());
  EXPECT_FLOAT_EQ(hub->Health.Get(), 50.0f) << "a revive gives the health back";
  player.SendMessage("Damage", 60.0f);
  EXPECT_EQ(deaths, 2) << "alive again, so it can die again";
}

TEST_F(Damaged, TheHookBeforeDamageCanRefuseIt) {
  bool cheat = true;
  std::vector<DamageType> seen;
  // Returning true lets the damage through. The flag is captured by reference, so changing it
  // later affects the next hit without setting the hook again.
  health->beforeDamage = [&](const DamageInfo& info) {
    seen.push_back(info.Type);
    return !cheat;
  };
  player.SendMessage("Damage", DamageInfo(100, {}, DamageType::Explosion));
  // A bare number reaches the hook as a DamageInfo of type Unknown.
  player.SendMessage("Damage", 100.0f);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 50.0f);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(seen, (std::vector<DamageType>{DamageType::Explosion, DamageType::Unknown}));
  cheat = false;
  player.SendMessage("Damage", 1.0f);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 49.0f);
}

TEST_F(Damaged, TheDeathHookRunsBeforeDeadStarts) {
  std::vector<std::string> order;
  health->beforeDeath = [&](DamageHandler& d) {
    // Reads the activity's state at the moment of the call, so the recorded text shows on which
    // side of the start the hook ran.
    order.push_back(hub->Dead.Active() ? "hook after" : "hook before");
    EXPECT_EQ(&d, health);
  };
  hub->Dead.AddStartCallback(&order, [&] { order.push_back("dead"); });
  player.SendMessage("Damage", 80.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"hook before", "dead"}));
}

TEST_F(Damaged, NonsenseAmountsAreIgnored) {
  // Zero, negative, NaN and infinite amounts all leave the health at 50: a negative amount does
  // not heal and infinity does not kill.
  for (float amount : {0.0f, -10.0f, std::nanf(""), INFINITY}) player.SendMessage("Damage", amount);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 50.0f);
  // Health and maximum written through the hub (the level start adds to the maximum).
  hub->MaxHealth.Set(54.0f);
  // The maximum is raised first because the health is then read from it; in the other order it
  // would be set to 50.
  hub->Health.Set(hub->MaxHealth.Get());
  EXPECT_FLOAT_EQ(health->CurrentHealth, 54.0f);
}

TEST_F(Damaged, HealthPowerupGivesUpToTheMaximumAndRespawns) {
  std::vector<std::string> sounds;
  // Pickup sounds go through this hook, so the test collects clip names in a list.
  fps::FrameworkHooks::Of(test.engine()).playSound = [&](GameObject&, const std::string& clip, float) { sounds.push_back(clip); };
  GameObject& pickup = test->CreateObject("Medkit");
  GameObject& model = test->CreateObject("Model", &pickup.transform());
  auto* powerup = pickup.AddComponent<HealthPowerup>([](HealthPowerup& p) {
    p.Health = 25;
    p.RespawnDuration = 2;
    p.PickupSound = "pickup";
  });
  GameObject& stranger = test->CreateObject("Crate");
  test.Step();

  powerup->Contact(player);
  EXPECT_TRUE(powerup->Available()) << "refused at full health: it stays";

  hub->Health.Set(40);
  powerup->Contact(stranger);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 40.0f) << "not a recipient";
  powerup->Contact(player);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 50.0f) << "40 + 25 capped at 50";
  EXPECT_FALSE(powerup->Available());
  // Taking the pickup hides its child model, which comes back with the respawn.
  EXPECT_FALSE(model.activeSelf());
  EXPECT_EQ(sounds, std::vector<std::string>{"pickup"});

  hub->Health.Set(10);
  powerup->Contact(player);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 10.0f) << "taken: nothing more until it respawns";
  // Just past the 2 s RespawnDuration. The next contact gives the full amount, 10 + 25 = 35, since
  // that stays below the maximum.
  test.RunFor(2.1f);
  EXPECT_TRUE(powerup->Available());
  EXPECT_TRUE(model.activeSelf());
  powerup->Contact(player);
  EXPECT_FLOAT_EQ(hub->Health.Get(), 35.0f);

  hub->Health.Set(-1);
  // Makes the pickup available again, so the refusal below comes from the player's health and not
  // from an empty pickup.
  powerup->Respawn();
  EXPECT_FALSE(powerup->TryGive(*hub)) << "a player below 0 gets nothing";
  }

}  // namespace
}  // namespace sr::fps
