#pragma once
// The actions designers name in data/ai.

#include "ai/state.h"

#include <glm/glm.hpp>

#include <string>

namespace sr::PluggableAI {

// Lets the locomotion settle: "Speed" goes to 0.
class IdleAction final : public Action {
 public:
  void Act(NPCController& controller) override;
  void OnEnter(NPCController&) override {}
};

// Raises the attack flag `attackParam`, stops the agent and faces the target at once.
class AttackAction final : public Action {
 public:
  std::string attackParam;  ///< A bool parameter of the enemy's animation controller.
  void Act(NPCController& controller) override;
  void OnEnter(NPCController& controller) override;
};

// Heads for the target: straight when far, from the side (a flank point beside the target on
// the enemy's own side, closing in tick by tick) inside distanceToFlank; runs inside
// distanceToRun, walks outside it.
class ChaseAction final : public Action {
 public:
  void Act(NPCController& controller) override;
  void OnEnter(NPCController& controller) override;
};

// The geometry of one full-chase tick, apart from the agent, for the chase and its tests.
struct FlankStep {
  glm::vec3 destination{0.0f};
  float dist = 0;  ///< The side offset after the tick.
  float dec = 0;   ///< What the tick computed as the shrink.
  bool run = false;
};
// `targetForward`/`targetRight` are the target's directions; `speed` the agent's speed before
// the tick; `interval` the action period in seconds.
FlankStep ComputeFlankStep(const glm::vec3& enemy, const glm::vec3& target, const glm::vec3& targetForward,
                           const glm::vec3& targetRight, float dist, float distanceToFlank, float distanceToRun,
                           float speed, float interval);

}  // namespace sr::PluggableAI
