#pragma once
// A headless engine with a PhysicsSystem and one scene of the given objects, and a component
// that records the trigger contacts its object hears of.

#include "platform/engine/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr::testing {

// Records "enter:<other collider's object>" and "exit:<...>" as contacts arrive.
class TriggerRecorder final : public Component {
 public:
  std::vector<std::string> heard;
  void OnTriggerEnter(Collider& other) override { heard.push_back("enter:" + other.gameObject().name()); }
  void OnTriggerExit(Collider& other) override { heard.push_back("exit:" + other.gameObject().name()); }
};

class PhysicsSceneTest : public ::testing::Test {
 protected:
  // `objects` is the YAML list under `objects:` of a scene named "S".
  void Load(const std::string& objects) {
    test.AddData("build.yaml", "scenes: [S]");
    test.AddData("scenes/S.yaml", "objects:\n" + objects);
    physics = &test->AddSystem<PhysicsSystem>();
    ASSERT_TRUE(test.LoadScene("S"));
    for (const log::Line& line : test.logs().Lines()) {
      EXPECT_NE(line.level, log::Level::Error) << line.text;
    }
  }

  // An object by its (unique) name, active or not.
  GameObject& Object(const std::string& name) {
    GameObject* found = nullptr;
    test->ForEachObject([&](GameObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    if (!found) ADD_FAILURE() << "no object " << name;
    return *found;
  }
  template <class T>
  T& Get(const std::string& name) {
    T* component = Object(name).GetComponent<T>();
    if (!component) ADD_FAILURE() << name << " has no such component";
    return *component;
  }

  TestEngine test;
  PhysicsSystem* physics = nullptr;
};

}  // namespace sr::testing
