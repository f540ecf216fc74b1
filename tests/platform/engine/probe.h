#pragma once
// Components for engine tests: a probe that journals every hook it receives, and a component
// with one field of each kind the data loader reads.

#include "platform/engine/designer_event.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"

#include <string>
#include <vector>

namespace sr::testing {

// Every hook appends "label:Hook" here.
std::vector<std::string>& Journal();

class Probe : public Component {
 public:
  std::string label = "probe";
  int pings = 0;
  float damageTaken = 0;
  std::function<void(Probe&)> onUpdate;  ///< Runs inside Update, for mid-frame changes.

  void Ping() { ++pings; }
  void OnDamage(float amount) { damageTaken += amount; }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { Journal().push_back(label + ":" + hook); }
};

enum class Mood { Calm = 0, Alert = 1, Hostile = 2 };

class Tuning : public Component {
 public:
  float speed = 2.5f;  ///< World units per second.
  int count = 3;
  bool armed = false;
  std::string title = "none";
  glm::vec3 offset{0, 1, 0};
  Mood mood = Mood::Calm;
  LayerMask mask = kDefaultRaycastLayers;
  std::vector<int> waves;
  Ref<GameObject> target;
  Ref<Probe> probe;
  DesignerEvent onUse;
};

}  // namespace sr::testing
