/*
 * Runs an enemy's current state from Update and from the slower Tick routine, and moves the enemy
 * and its head toward the target. Start finds the target, agent and animator; later code checks
 * each for null, so an enemy lacking one still runs. State changes go through TransitionToState,
 * which tests the same clock that CheckIfCountDownElapsed advances. Growls and the death cry share
 * one audio source.
 */
#include "ai/npc_controller.h"
#include "core/game_layers.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/fps/player_event_hub.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics_system.h"

#include <algorithm>

namespace sr {

void NPCController::TransitionToState(const std::shared_ptr<PluggableAI::State>& nextState) {
  if (nextState == currentState) return;
  const float minimum = currentState ? currentState->stateTime : 0.0f;
  if (!(stateTimeElapsed > minimum)) return;
  // The entry hook of the state being left runs, not of the one entered.
  if (currentState) currentState->OnEnterState(*this);
  currentState = nextState;
  stateTimeElapsed = 0;
}

void NPCController::Growl(const std::shared_ptr<const AudioClip>& clip, GrowlKind kind) {
  AudioSource& source = Source();
  if (source.isPlaying()) {
    // The growl under way plays out; the next one will be this clip.
    source.set_clip(clip);
    return;
  }
  source.set_clip(clip);
  if (!clip) return;
  source.PlayOneShot(clip);
  OnGrowl.Raise(*this, kind);
}

void NPCController::StartChase() { Growl(growlIDle, GrowlKind::Idle); }
void NPCController::Run() { Growl(growlChase, GrowlKind::Chase); }

void NPCController::Death() {
  AudioSource& source = Source();
  source.Stop();
  if (!growlDeath) return;
  source.PlayOneShot(growlDeath);
  OnGrowl.Raise(*this, GrowlKind::Death);
}

AudioSource& NPCController::Source() {
  if (!source_) {
    AudioSource* found = GetComponent<AudioSource>();
    source_ = Ref<AudioSource>(found ? found : gameObject().AddComponent<AudioSource>([](AudioSource& s) {
      s.set_playOnAwake(false);
    }));
  }
  return *source_;
}

glm::vec3 NPCController::chaseTarget() const {
  if (NavAgent* agent = navMeshAgent.get()) return agent->destination();
  return transform().position();
}

// Each call ages the state, so two calls in one frame of 0.02 s add 0.04 s and bring the next
// allowed transition closer.
bool NPCController::CheckIfCountDownElapsed(float duration) {
  stateTimeElapsed += time().deltaTime;
  return stateTimeElapsed >= duration;
}

glm::vec3 NPCController::TargetPosition() const {
  if (Transform* target = enemy.get()) return target->position();
  return transform().position();
}

void NPCController::Awake() {
  // Live enemies are kinematic hurt boxes steered by the crowd, which keeps them apart; their
  // parts touching one another would only cost contact pairs with no response.
  if (PhysicsSystem* physics = engine().GetSystem<PhysicsSystem>()) {
    physics->SetLayerCollision(game::layer::kEnemy, game::layer::kEnemy, false);
  }
}

void NPCController::Start() {
  if (!enemy) {
    if (fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) {
      enemy = Ref<Transform>(&player->transform());
    } else if (GameObject* tagged = engine().FindWithTag(game::tag::kPlayer)) {
      enemy = Ref<Transform>(&tagged->transform());
    }
  }
  anim = Ref<Animator>(GetComponent<Animator>());
  navMeshAgent = Ref<NavAgent>(GetComponent<NavAgent>());
  if (Animator* a = anim.get()) {
    speedParam_ = a->ParameterId("Speed");
    jumpCurveParam_ = a->ParameterId("JumpCurve");
  }
  StartRoutine("Tick", Tick());
  dist = distanceToFlank;
  AudioSource& source = Source();
  source.set_spatialBlend(1);
  // A looping sound would keep the source playing, and Growl would then only swap clips without
  // starting one.
  source.set_loop(false);
  source.set_playOnAwake(false);
}

// Only Start launches this routine. Once it has seen the controller disabled it ends, and enabling
// the controller again does not bring the ticks back.
Routine NPCController::Tick() {
  while (true) {
    if (!enabled()) co_return;
    // A dormant enemy still ticks, a frame later each time.
    if (!aiActive) co_await NextFrame{};
    if (currentState) currentState->TickUpdate(*this);
    co_await Seconds{interval};
  }
}

void NPCController::Update() {
  if (!aiActive || !currentState) return;
  const float dt = time().deltaTime;
  currentState->FullUpdate(*this);

  // The leap: the attack clip's "JumpCurve" lifts the enemy (metres this frame, not per
  // second) and, while rising, carries it toward the target.
  if (Animator* a = anim.get(); a && jumpCurveParam_ >= 0) {
    const float jump = a->GetFloat(jumpCurveParam_);
    if (jump != 0) {
      Transform& self = transform();
      glm::vec3 position = self.position();
      position.y += jump;
      const glm::vec3 target = TargetPosition();
      NavAgent* agent = navMeshAgent.get();
      const float stopping = agent ? agent->stoppingDistance() : 0.0f;
      // Distance is measured after the lift, and within the stopping distance the leap only rises.
      // With jump 0.1 and dt 0.02 the step is 0.1 × 2 × 0.02 = 0.004 of the way, or 0.02 units
      // from 5 units off. The clamp keeps a long frame from overshooting the target.
      if (jump > 0 && glm::distance(position, target) > stopping) {
        position = math::Lerp(position, target, std::clamp(jump * 2 * dt, 0.0f, 1.0f));
      }
      self.set_position(position);
    }
  }

  // The frame that checks adds no time. At 0.03 s a frame, timer reaches 0.12 after four frames
  // and the fifth one checks, so checks come every 0.15 s.
  if (timer < 0.1f) {
    timer += dt;
  } else {
    timer = 0;
    currentState->UpdateState(*this);
    if (Animator* a = anim.get()) {
      NavAgent* agent = navMeshAgent.get();
      a->SetFloat(speedParam_, agent ? glm::length(agent->velocity()) : 0.0f);
    }
  }
}

// HealthScript::Death clears aiActive and disables the agent, so the head of a ragdoll is no
// longer turned.
void NPCController::LateUpdate() {
  NavAgent* agent = navMeshAgent.get();
  if (!aiActive || simplified || !agent || !agent->enabled() || !headBone) return;
  TurnHead();
}

void NPCController::TurnHead() {
  Transform& self = transform();
  const glm::vec3 u = math::Normalize(TargetPosition() - self.position());
  const glm::vec3 flat(u.x, 0, u.z);
  const glm::vec3 forward = self.forward();
  const float lengths = glm::length(flat) * glm::length(forward);
  // Dividing by both lengths leaves only the direction to count, as flat is shorter than 1 when
  // the target is higher or lower. The clamp keeps rounding from taking the cosine outside the
  // range of acos.
  const float angle =
      lengths < 1e-15f ? 0.0f : std::acos(std::clamp(glm::dot(flat, forward) / lengths, -1.0f, 1.0f)) * math::kRadToDeg;
  // Behind the shoulder the head is left to the animation.
  if (angle >= 90.0f) return;
  // The enemy's right vector stands in for up, and the quarter turn about x goes with it; changing
  // one alone would make a different side of the bone face the target.
  headBone->set_rotation(math::LookRotation(flat, self.right()) * math::AngleAxis(90, math::kRight));
}

SR_COMPONENT(NPCController, EnemyAgent) {
  type.Field("currentState", &NPCController::currentState)
      .Field("alerted", &NPCController::alerted)
      .Field("distanceToRun", &NPCController::distanceToRun)
      .Field("mask", &NPCController::mask)
      .Field("headBone", &NPCController::headBone)
      .Field("enemy", &NPCController::enemy)
      .Field("remainState", &NPCController::remainState)
      .Field("attackDistance", &NPCController::attackDistance)
      .Field("interval", &NPCController::interval)
      .Field("simplified", &NPCController::simplified)
      .Field("flanking", &NPCController::flanking)
      .Field("distanceToFlank", &NPCController::distanceToFlank)
      .Field("staggerOdd", &NPCController::staggerOdd)
      .Field("growlIDle", &NPCController::growlIDle)
      .Field("growlChase", &NPCController::growlChase)
      .Field("growlDeath", &NPCController::growlDeath)
      .Operation("StartChase", &NPCController::StartChase)
      .Operation("Run", &NPCController::Run);
}

}  // namespace sr
