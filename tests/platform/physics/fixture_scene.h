#pragma once
// A small scene for the query tests: one collider of each kind on the layers the game uses.
//
//   floor          box 40 × 1 × 40, top at y = 0                      layer 0
//   wall           box 1 × 4 × 10 at x 9.5..10.5, z −5..5, y 0..4      layer 0
//   enemy          upright capsule r 0.5, h 2, centre (5, 1, 0)        layer 25 "Enemy"
//   deadEnemy      capsule lying along x, centre (5, 0.5, 4)           layer 20
//   attackBox      trigger box 1³ at (3, 1, −4)                        layer 24
//   triggerVolume  trigger box 2³ at (−5, 1, 0)                        layer 27
//   ignoreRaycast  box 1 × 2 × 1 at (0, 1, 5)                          layer 2
//   ball           sphere r 1 at (2, 1, −5)                            layer 0
//   crate          box 1³ turned 45° about y, at (0, 0.5, −10)         layer 0
//   disabledBox    box 1³ at (−3, 1, 0), disabled                      layer 0
//   ramp           mesh quad rising towards −x: y 0 at x −11, 2 at −15 layer 0

#include "platform/physics/physics_world.h"
#include "test_layers.h"

#include <glm/gtc/constants.hpp>

#include <map>
#include <string>

namespace sr::physics::testing {

class FixtureScene {
 public:
  FixtureScene() {
    Add("floor", Shape::Box({40, 1, 40}), {0, -0.5f, 0});
    Add("wall", Shape::Box({1, 4, 10}), {10, 2, 0});
    Add("enemy", Shape::Capsule(0.5f, 2.0f), {5, 1, 0}, layer::kEnemy);
    Add("deadEnemy", Shape::Capsule(0.5f, 2.0f), {5, 0.5f, 4}, layer::kDeadEnemy, false, true,
        glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1)));
    Add("attackBox", Shape::Box({1, 1, 1}), {3, 1, -4}, layer::kEnemyAttack, true);
    Add("triggerVolume", Shape::Box({2, 2, 2}), {-5, 1, 0}, layer::kTriggerVolume, true);
    Add("ignoreRaycast", Shape::Box({1, 2, 1}), {0, 1, 5}, layer::kIgnoreRaycast);
    Add("ball", Shape::Sphere(1.0f), {2, 1, -5});
    Add("crate", Shape::Box({1, 1, 1}), {0, 0.5f, -10}, layer::kDefault, false, true,
        glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 1, 0)));
    Add("disabledBox", Shape::Box({1, 1, 1}), {-3, 1, 0}, layer::kDefault, false, false);
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-11, 0, -5}, {-11, 0, 5}, {-15, 2, 5}, {-15, 2, -5}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    Add("ramp", Shape::Mesh(mesh), {0, 0, 0});
  }

  ColliderId Add(const std::string& name, const Shape& shape, glm::vec3 position,
                 int layer = layer::kDefault, bool trigger = false, bool enabled = true,
                 glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    ColliderDesc desc;
    desc.shape = shape;
    desc.pose.position = position;
    desc.pose.rotation = rotation;
    desc.layer = layer;
    desc.isTrigger = trigger;
    desc.enabled = enabled;
    desc.user = &names_[name];  // a stand-in for the owning component
    *static_cast<std::string*>(desc.user) = name;
    ColliderId id = world.AddCollider(desc);
    ids_[name] = id;
    return id;
  }

  ColliderId operator[](const std::string& name) const { return ids_.at(name); }
  // The name of the collider `id`, or "" for none.
  std::string NameOf(ColliderId id) const {
    for (const auto& [name, value] : ids_) {
      if (value == id) return name;
    }
    return "";
  }

  PhysicsWorld world;

 private:
  std::map<std::string, ColliderId> ids_;
  std::map<std::string, std::string> names_;
};

}  // namespace sr::physics::testing
