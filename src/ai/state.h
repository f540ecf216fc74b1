#pragma once
// The designer-assembled AI of the enemies, in data/ai/NAME.yaml, one asset a file:
//
//   type: State                 # data/ai/WalkerChase.yaml
//   stateTime: 0.5              # seconds of game time in the state before any transition out
//   actions: [Chase]            # Action assets, run in order at every action tick
//   transitions:                # checked in order at every transition check, no early exit
//     - {decision: InAttackRange, trueState: WalkerAttack, falseState: WalkerChase}
//
//   type: DistanceDecision      # data/ai/InAttackRange.yaml (any Decision kind)
//   type: AttackAction          # data/ai/Strike.yaml
//   attackParam: Attack
//
// Assets are shared by every enemy that names them and hold no per-enemy state: the clock,
// the chase offsets and the current state live in the NPCController. States may name each
// other in cycles. A transition must name both targets (naming its own state means "stay");
// a name that is not a file of data/ai is an error of the file, line and field that names it.
// A transition without a decision, or an empty entry of `actions`, is skipped with one warning
// per state.

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace sr {
class NPCController;
}

namespace sr::PluggableAI {

class State;

// One step of behaviour, run at the controller's action tick.
class Action {
 public:
  virtual ~Action() = default;
  virtual void Act(NPCController& controller) = 0;
  virtual void OnEnter(NPCController& controller) = 0;
  std::string name;  ///< The asset's name (its file name), for the log.
};

// A yes/no question about the enemy and its target.
class Decision {
 public:
  virtual ~Decision() = default;
  virtual bool Decide(NPCController& controller) = 0;
  std::string name;  ///< The asset's name, for the log.
};

// The targets do not own their states: states name each other in cycles, so the resource
// cache (and the controllers running them) own the states and a transition only points.
struct Transition {
  std::shared_ptr<Decision> decision;
  std::weak_ptr<State> trueState;   ///< Where to go when the decision answers true.
  std::weak_ptr<State> falseState;  ///< Where to go when it answers false.
};

class State {
 public:
  float stateTime = 0;  ///< Seconds of game time before a transition out may switch.
  std::vector<std::shared_ptr<Action>> actions;
  std::vector<Transition> transitions;
  glm::vec4 sceneGizmoColor{0.5f, 0.5f, 0.5f, 1.0f};  ///< Editor display only.
  std::string name;  ///< The asset's name, for the log.

  // Every frame: the state clock advances by the scaled frame time.
  void FullUpdate(NPCController& controller);
  // At most every 0.1 s: every transition asks its decision and requests its target.
  void UpdateState(NPCController& controller);
  // Every `interval`: the actions, in order.
  void TickUpdate(NPCController& controller);
  // Zeroes the clock and calls each action's entry hook. The switch rule runs it on the state
  // being left.
  void OnEnterState(NPCController& controller);
  void OnExitState() {}

 private:
  void WarnMissing(const char* what) const;
  mutable bool warnedMissing_ = false;
};

}  // namespace sr::PluggableAI
