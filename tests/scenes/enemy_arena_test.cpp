// The enemy arena played headless with the real templates, AI graphs and animation: a walker
// woken as a trigger would wake it comes round the middle wall from the side, strikes the
// player, is shot and dies into a ragdoll that freezes and is removed.
#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "ai/wake_zone.h"
#include "core/game_manager.h"
#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/math.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_source.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

using sr::testing::SourceDir;
using sr::testing::TestEngine;

// Takes one walker in the EnemyArena scene from waking to removal, stepping the engine frame by
// frame. The constructor adds the systems, loads the scene and finds the player's hub and camera;
// the test then wakes the walker, watches it until the player's health drops, and shoots it
// through scripted input. Each stage starts from the state the one before left.
class EnemyArena : public ::testing::Test {
 protected:
  EnemyArena() {
    auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
    inputs.input().AddSource(script);
    test->AddSystem<PhysicsSystem>();
    test->AddSystem<NavMeshSystem>();
    test->AddSystem<AnimationSystem>();
    test->AddSystem<AudioSystem>(nullptr);
    EXPECT_TRUE(test.LoadScene("EnemyArena"));
    player = test->FindWithTag("Player");
    hub = player->GetComponent<fps::PlayerEventHub>();
    camera = player->GetComponentInChildren<fps::PlayerCamera>();
    test.Step(30);
  }

  // Pitch comes back as 0 to 360 and is folded to a signed angle, so 350 becomes -10. The angle is
  // taken from the camera, not the player's foot.
  void AimAt(const glm::vec3& point) {
    const glm::vec3 look = math::EulerAngles(math::LookRotation(point - camera->transform().position()));
    hub->Rotation.Set({look.x > 180 ? look.x - 360 : look.x, look.y});
  }

  // Declared before `test` so that it is destroyed after the engine whose input system it was
  // added to.
  input::ScriptedInputSource script;
  TestEngine test;
  GameObject* player = nullptr;
  fps::PlayerEventHub* hub = nullptr;
  fps::PlayerCamera* camera = nullptr;
};

TEST_F(EnemyArena, AWokenWalkerFlanksRoundTheWallStrikesIsShotAndBecomesARagdoll) {
  GameManager* gm = GameManager::Instance();
  ASSERT_TRUE(gm && hub && camera);
  auto* walker = test->Find("Enemies/WalkerA")->GetComponent<NPCController>();
  auto* health = walker->GetComponent<HealthScript>();
  auto* agent = walker->GetComponent<NavAgent>();
  ASSERT_TRUE(walker && health && agent);
  for (auto* npc : test->FindObjectsOfType<NPCController>()) EXPECT_FALSE(npc->aiActive) << "dormant at the start";

  WakeEnemy(*walker);
  EXPECT_EQ(gm->enemies.size(), 1u);
  const glm::vec3 wall(0, 0, 0);  // the middle wall spans x -5..5 at z 0
  bool flanked = false;
  bool wentRound = false;
  float closest = 1e9f;
  const float startHealth = hub->Health.Get();
  int frame = 0;
  // Stops at the first loss of health or after 1800 frames, which is 30 s at 60 a second.
  for (; frame < 60 * 30 && hub->Health.Get() >= startHealth; ++frame) {
    test.Step();
    const glm::vec3 at = walker->transform().position();
    const glm::vec3 foot = player->transform().position();
    closest = std::min(closest, glm::distance(at, foot));
    // Counts only a crossing beyond the wall's ends: x 5.8 at z 0.3 does, x 4 at z 0.3 does not.
    if (std::abs(at.z - wall.z) < 0.6f && std::abs(at.x) > 5) wentRound = true;
    // Inside distanceToFlank the destination stands beside the player, not on it.
    const float toPlayer = glm::distance(walker->chaseTarget(), foot);
    if (glm::distance(at, foot) <= walker->distanceToFlank && toPlayer > 1.5f) flanked = true;
  }
  EXPECT_TRUE(wentRound) << "the wall stands between them";
  EXPECT_TRUE(flanked) << "the last metres come from the side";
  ASSERT_LT(hub->Health.Get(), startHealth) << "the walker struck within 30 s; closest " << closest;
  // The loop ended on the frame health first fell, so this measures a single hit.
  EXPECT_NEAR(startHealth - hub->Health.Get(), 10, 1e-3f) << "one swipe of the walker";
  EXPECT_EQ(walker->currentState->name, "WalkerAttack");

  // Shoot it in the chest until it falls.
  Transform& chest = *walker->transform().Find("Body/Chest");
  // Each round aims afresh because the walker may have moved, and gives the new view a frame
  // before firing.
  for (int shot = 0; shot < 6 && !health->dead; ++shot) {
    AimAt(chest.position() + glm::vec3(0, 0.25f, 0));
    test.Step();
    script.Next().PressButton("Fire1");
    test.Step(16);
  }
  ASSERT_TRUE(health->dead);
  EXPECT_TRUE(gm->enemies.empty());
  std::vector<Rigidbody*> bodies = walker->gameObject().GetComponentsInChildren<Rigidbody>();
  ASSERT_EQ(bodies.size(), 7u);
  const float standing = chest.position().y;
  // The waits add up to 1.6, 3.6, 5.7, 6.7 and 11.7 s, each check falling just past the 1.5, 5.5
  // or 10.5 s mark it tests or well between them. Death may come up to 16 frames before this clock
  // starts.
  test.RunFor(1.6f);
  EXPECT_EQ(gm->killCount, 1);
  EXPECT_FALSE(bodies[1]->isKinematic()) << "a ragdoll at +1.5 s";
  test.RunFor(2.0f);
  EXPECT_LT(chest.position().y, standing - 0.4f) << "it fell";
  test.RunFor(2.1f);
  EXPECT_TRUE(bodies[1]->isKinematic()) << "frozen at +5.5 s";
  const glm::vec3 lying = chest.position();
  test.RunFor(1.0f);
  EXPECT_NEAR(glm::distance(chest.position(), lying), 0, 1e-4f);
  // Turns false once the object is destroyed. The raw pointers and `chest` must not be used after
  // the next wait.
  Ref<GameObject> body(&walker->gameObject());
  test.RunFor(5.0f);
  EXPECT_FALSE(body) << "removed at +10.5 s";
}

}  // namespace
}  // namespace sr
