#pragma once
// NPCController: the enemy's brain. It runs the shared state assets (ai/state.h) on this
// enemy's navigation agent and animator at three cadences:
//   every frame                the state clock (stateTimeElapsed) and the leap;
//   at most every 0.1 s        the transition check, and "Speed" refreshed from the agent;
//   every `interval` seconds   the current state's actions, from the Tick routine.
// After all updates it turns the head bone toward the target. It plays the enemy's growls on
// one 3D audio source of its object.
//
// An enemy is dormant until something sets aiActive (a wake volume, a hit); whoever wakes it
// also adds it to GameManager's enemies. While dormant nothing runs but the action tick (one
// frame late), so a chase does nothing and an attack state keeps facing the target.
//
//   - type: NPCController
//     currentState: WalkerIdle   # a State of data/ai
//     attackDistance: 1.6        # world units: DistanceDecision's threshold
//     distanceToFlank: 8         # world units: inside it the chase comes from the side
//     interval: 0.2              # seconds of game time between action ticks
//     headBone: Body/Head        # turned toward the target (optional)
//     growlIDle: zombie_idle     # clips of assets/sounds (optional)

#include "ai/state.h"
#include "core/enemy_agent.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/event.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"

#include <glm/glm.hpp>

#include <memory>

namespace sr {

class Animator;
class AudioSource;
class NavAgent;
class Transform;

// What an enemy's growl says, for captions.
enum class GrowlKind { Idle, Chase, Death };

class NPCController final : public EnemyAgent {
 public:
  // Raised as a growl starts to sound (not when it only queues behind one under way), with the
  // enemy and what kind of growl it is; the HUD captions them.
  static inline Event<const NPCController&, GrowlKind> OnGrowl;

  // ---- Designer fields, in declared order (aiActive comes from EnemyAgent) ----
  std::shared_ptr<PluggableAI::State> currentState;  ///< The running state; the initial one from data.
  Ref<NavAgent> navMeshAgent;  ///< Taken from this object at start.
  Ref<Animator> anim;          ///< Taken from this object at start.
  bool alerted = false;        ///< Answered by ConditionalExit.
  float distanceToRun = 7;     ///< World units: runs inside, walks outside. 100 once hurt awake.
  LayerMask mask;              ///< Kept for designers; nothing reads it.
  Ref<Transform> headBone;     ///< Turned toward the target after animation; may be empty.
  Ref<Transform> enemy;        ///< The target; the local player when left empty.
  float stateTimeElapsed = 0;  ///< Seconds of game time in the current state.
  std::shared_ptr<PluggableAI::State> remainState;  ///< Kept for designers; nothing reads it.
  float attackDistance = 1.5f;  ///< World units.
  float dist = 0;               ///< World units: the flank offset; distanceToFlank at start.
  float dec = 0;                ///< World units the flank offset shrinks by per tick.
  float interval = 0.2f;        ///< Seconds of game time between action ticks. [Limit: > 0]
  bool simplified = false;      ///< Direct chase: no flank and no head turn.
  bool flanking = false;        ///< Kept for designers; nothing reads it.
  float distanceToFlank = 8;    ///< World units.
  float staggerOdd = 0;         ///< Kept for designers; nothing reads it.
  std::shared_ptr<const AudioClip> growlIDle;   ///< On leaving a chase state.
  std::shared_ptr<const AudioClip> growlChase;  ///< While running.
  std::shared_ptr<const AudioClip> growlDeath;  ///< The death cry.
  float timer = 0;  ///< Seconds of game time since the last transition check.

  // The switch rule: nothing for the current state or before its stateTime has passed (the
  // request is then forgotten); otherwise the leaving state's entry hook runs and the next
  // state becomes current with its clock at 0. The only way states change.
  void TransitionToState(const std::shared_ptr<PluggableAI::State>& nextState);
  // Growls: replace the clip of a playing source without restarting it, else play once.
  void StartChase();
  void Run();
  // Stops the source and plays the death cry.
  void Death();
  // The enemy's audio source, added to its object when it has none.
  AudioSource& Source();
  // Where the agent is heading.
  glm::vec3 chaseTarget() const;
  // Utility for actions: adds the frame time to the state clock and answers whether it reached
  // `duration`.
  bool CheckIfCountDownElapsed(float duration);
  void OnExitState() { stateTimeElapsed = 0; }

  // The target's position, or this enemy's own when there is none.
  glm::vec3 TargetPosition() const;

  // Cached animator parameter ids (-1 when the controller lacks one).
  int speedParam() const { return speedParam_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  Routine Tick();
  void Growl(const std::shared_ptr<const AudioClip>& clip, GrowlKind kind);
  void TurnHead();

  Ref<AudioSource> source_;
  int speedParam_ = -1;
  int jumpCurveParam_ = -1;
};

}  // namespace sr
