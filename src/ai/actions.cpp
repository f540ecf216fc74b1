/*
 * Carries out what an enemy's AI states decide and do: settle, strike facing the target, or chase
 * it. Nearly all working state lives in the NPCController passed in, including the side offset
 * `dist`, which each full chase tick reads and writes back for the next. ChaseAction::Act leaves
 * the geometry to ComputeFlankStep, which touches neither agent nor controller, then applies the
 * speed and destination it returns.
 */
#include "ai/actions.h"

#include "ai/decisions.h"
#include "ai/npc_controller.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/nav/nav_agent.h"

#include <cmath>

namespace sr::PluggableAI {

bool ConditionalExit::Decide(NPCController& controller) { return controller.alerted; }

bool DistanceDecision::Decide(NPCController& controller) {
  // Refreshed on each call, so the controller's own attackDistance decides; a target at exactly
  // that distance does not count.
  distCheck = controller.attackDistance;
  return glm::distance(controller.transform().position(), controller.TargetPosition()) < distCheck;
}

void IdleAction::Act(NPCController& controller) {
  // Writes only while the value is above 0, so a settled enemy costs just a read.
  if (Animator* anim = controller.anim.get(); anim && anim->GetFloat(controller.speedParam()) > 0) {
    anim->SetFloat(controller.speedParam(), 0);
  }
}

void AttackAction::Act(NPCController& controller) {
  if (Animator* anim = controller.anim.get()) anim->SetBool(attackParam, true);
  if (NavAgent* agent = controller.navMeshAgent.get()) agent->set_isStopped(true);
  Transform& self = controller.transform();
  // Height is dropped after normalising, so a target straight overhead also leaves almost no
  // direction and the facing is kept.
  glm::vec3 look = math::Normalize(controller.TargetPosition() - self.position());
  look.y = 0;
  // Standing on the target: keep the facing rather than snap to a default.
  if (glm::dot(look, look) > 1e-12f) self.set_rotation(math::LookRotation(look, self.up()));
}

void AttackAction::OnEnter(NPCController&) { log::Info("On Enter {}", name); }

void ChaseAction::OnEnter(NPCController& controller) { controller.StartChase(); }

FlankStep ComputeFlankStep(const glm::vec3& enemy, const glm::vec3& target, const glm::vec3& targetForward,
                           const glm::vec3& targetRight, float dist, float distanceToFlank, float distanceToRun,
                           float speed, float interval) {
  FlankStep step;
  // The offset changes only in the flank branch below. For dist 4, speed 2 and interval 0.5, dec
  // is 0.5 * 2 * 6 / 4 = 1.5, leaving 2.5.
  step.dist = dist;
  // The shrink grows as the offset shrinks, so the last metres close quickly.
  step.dec = dist != 0 ? interval * speed * 6.0f / dist : 0.0f;

  const glm::vec3 toTarget = target - enemy;
  const float lengths = glm::length(toTarget) * glm::length(targetForward);
  float angle = 0;
  // Guards the division when the enemy stands on the target; the clamp keeps rounding from giving
  // acos a value outside its range, which would be NaN.
  if (lengths >= 1e-15f) {
    angle = std::acos(std::clamp(glm::dot(toTarget, targetForward) / lengths, -1.0f, 1.0f)) * math::kRadToDeg;
  }
  // With the target facing +z and its right at +x, an enemy at -x gives a cross product pointing
  // up, so theta is +90.
  const float sign = glm::dot(glm::cross(targetForward, toTarget), math::kUp) >= 0 ? 1.0f : -1.0f;
  const float theta = angle * sign;

  // Positive: the enemy is on the target's left (or straight in front); it keeps to that side.
  glm::vec3 flank = theta > 0 ? target - targetRight * dist : target + targetRight * dist;
  // One large shrink can take dist below 1, even below 0; from then on the enemy heads for the
  // target itself and dist stays put.
  if (dist < 1) flank = target;

  const float d = glm::distance(enemy, target);
  step.run = d <= distanceToRun;
  if (d > distanceToFlank) {
    step.destination = target;
  } else {
    step.destination = flank;
    if (dist > 1) step.dist = dist - step.dec;
  }
  return step;
}

void ChaseAction::Act(NPCController& controller) {
  NavAgent* agent = controller.navMeshAgent.get();
  if (!controller.aiActive || !agent) return;
  if (Animator* anim = controller.anim.get()) {
    // Undoes an attack before moving: the flags drop here and the agent, stopped by AttackAction,
    // is released below.
    anim->SetBool("Attack", false);
    anim->SetBool("Attack2", false);
  }
  agent->set_isStopped(false);
  const glm::vec3 self = controller.transform().position();
  const glm::vec3 target = controller.TargetPosition();

  // The simplified chase never flanks and leaves dist and dec untouched.
  if (controller.simplified) {
    agent->SetDestination(target);
    if (glm::distance(self, target) <= controller.distanceToRun) {
      agent->set_speed(4);
      controller.Run();
    } else {
      agent->set_speed(2);
    }
    return;
  }

  glm::vec3 forward = math::kForward;
  glm::vec3 right = math::kRight;
  if (Transform* t = controller.enemy.get()) {
    forward = t->forward();
    right = t->right();
  }
  // The agent's speed is read before it is set below, so the shrink follows the previous tick's
  // pace.
  const FlankStep step = ComputeFlankStep(self, target, forward, right, controller.dist, controller.distanceToFlank,
                                          controller.distanceToRun, agent->speed(), controller.interval);
  controller.dec = step.dec;
  if (step.run) {
    agent->set_speed(4);
    controller.Run();
  } else {
    agent->set_speed(2);
  }
  agent->SetDestination(step.destination);
  controller.dist = step.dist;
}

}  // namespace sr::PluggableAI
