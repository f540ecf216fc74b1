/*
 * Builds the engine, player and camera that crosshair tests share, so that a derived test adds
 * only its targets and the component under test before it steps. Options travel through one
 * settings object that the test and the game manager both hold, so a test can change them at any
 * time. Look steering is static state, so the fixture resets it before and after each test.
 */
#pragma once
// A player standing at the origin with its eye at 1.6 looking along +z (hub and first-person
// camera, no body), a game manager holding the options, physics, and helpers to place enemies
// (layer "Enemy") and cover.

#include "core/game_layers.h"
#include "core/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/render/camera.h"
#include "player/look_steering.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace sr::testing {

inline constexpr glm::vec3 kEye{0.0f, 1.6f, 0.0f};

class CrosshairTest : public ::testing::Test {
 protected:
  CrosshairTest() {
    test->AddSystem<PhysicsSystem>();
    // The manager shares ownership of the test's settings rather than copying them, so a later
    // write through gss is seen by whatever reads the manager.
    test->CreateObject("Game").AddComponent<GameManager>([this](GameManager& g) { g.gss = gss; });
    player = &test->CreateObject("Player");
    player->set_tag("Player");
    hub = player->AddComponent<fps::PlayerEventHub>();
    GameObject& eye = test->CreateObject("Eye", &player->transform());
    eye.transform().set_localPosition(kEye);
    eye.AddComponent<Camera>();
    camera = eye.AddComponent<fps::PlayerCamera>();
    player::LookSteering::Reset();
  }
  // Tests may assign LookSteering::smoothed directly; without this reset the value would leak into
  // the next test in the same process.
  ~CrosshairTest() override { player::LookSteering::Reset(); }

  GameObject& AddEnemy(glm::vec3 at, float radius = 0.5f, int layer = game::layer::kEnemy) {
    GameObject& enemy = test->CreateObject("Enemy");
    enemy.set_layer(layer);
    enemy.transform().set_position(at);
    enemy.AddComponent<SphereCollider>([radius](SphereCollider& s) { s.set_radius(radius); });
    // Passes the new position to physics at once, so the object does not have to wait for a step.
    Physics::SyncTransforms();
    return enemy;
  }
  GameObject& AddWall(glm::vec3 at, glm::vec3 size = {4, 4, 0.2f}) {
    GameObject& wall = test->CreateObject("Wall");
    // No layer is set, unlike in AddEnemy, so a wall keeps a new object's default layer and does
    // not count as an enemy.
    wall.transform().set_position(at);
    wall.AddComponent<BoxCollider>([size](BoxCollider& b) { b.set_size(size); });
    Physics::SyncTransforms();
    return wall;
  }
  float yaw() const { return camera->yaw(); }

  TestEngine test;
  std::shared_ptr<GlobalGameSetting> gss = std::make_shared<GlobalGameSetting>();
  GameObject* player = nullptr;
  fps::PlayerEventHub* hub = nullptr;
  fps::PlayerCamera* camera = nullptr;
};

}  // namespace sr::testing
