#pragma once
// The component that plays an animation controller on its object. Designers name the
// controller (`controller: enemy` loads data/anim/enemy.yaml once and shares it); the
// AnimationSystem advances every enabled animator on an active object after the routines of
// each frame, by the scaled frame time, and delivers its clip events to the object's
// components.
//
//   - type: Animator
//     controller: enemy
//     speed: 1                 # multiplier of every state's rate, >= 0
//     applyRootMotion: false   # clips carry no root motion; true is refused with a warning
//     enabled: true
//
// Parameters are addressed by name or by the id ParameterId returns for this animator's
// controller (resolve it once, at start, and keep it). Without a controller every setter does
// nothing and every getter reads 0 / false.

#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_playback.h"
#include "platform/engine/component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class AnimationSystem;

class Animator final : public Component {
 public:
  Animator();
  ~Animator() override;

  // ---- Designer fields ----
  std::shared_ptr<const AnimatorController> controller;  ///< Read when the animator wakes; later, SetController.
  float speed = 1.0f;           ///< Rate multiplier, read at each update. [Limit: >= 0; below counts as 0]
  bool applyRootMotion = false; ///< Not supported: clips move no transform.

  // Replaces the controller at run time; parameters and states start from the new one's
  // defaults. Null leaves the animator without one.
  void SetController(std::shared_ptr<const AnimatorController> replacement);
  bool hasController() const { return playback_ != nullptr; }

  // ---- Parameters ----
  int ParameterId(std::string_view name) const;  ///< -1 when the controller has none of that name.

  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);

  // ---- Layers and states ----
  int layerCount() const;
  int GetLayerIndex(std::string_view name) const;  ///< -1 when none.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  // Jumps to a state at once (layer -1: the first layer that has it), at a normalized time.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  bool IsInTransition(int layer) const;
  // Empty without a controller.
  std::string CurrentStateName(int layer) const;
  float NormalizedTime(int layer) const;

  // The forms designer events bind to as "Play" and "SetTrigger" (one text argument).
  void PlayState(const std::string& state) { Play(state); }
  void SetTriggerByName(const std::string& name) { SetTrigger(name); }

  // The runtime underneath, for what the component does not forward; null without a controller.
  AnimatorPlayback* playback() { return playback_.get(); }
  const AnimatorPlayback* playback() const { return playback_.get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Animators of every engine that are enabled on active objects, in the order they became so.
  // Main thread only; the AnimationSystem keeps those of its own engine.
  static const std::vector<Animator*>& Live();

 private:
  friend class AnimationSystem;

  // Called by the system: advances the playback and hands its events to `system`.
  void Advance(float dt, AnimationSystem& system);

  std::shared_ptr<AnimatorPlayback> playback_;
  AnimationSystem* delivering_ = nullptr;  ///< Set only while Advance runs.
  // Per event function of the controller (ClipEvent::functionId): the system's id for its name,
  // resolved on the first event of `eventNamesFor_`.
  std::vector<int> eventNames_;
  const AnimatorController* eventNamesFor_ = nullptr;
};

}  // namespace sr
