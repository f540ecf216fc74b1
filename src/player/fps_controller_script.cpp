/*
 * Drives a first-person body from input in three passes. Update handles the cursor, gun slots,
 * animation requests, crouching and field of view, and latches a jump press. FixedUpdate turns the
 * held keys into a velocity on the camera's heading, passes it through Obstacles, settles the
 * vertical speed and writes the result to the rigidbody. LateUpdate applies the mouse to the
 * camera. Start has to run first, since it fetches the rigidbody and records the standing capsule
 * and camera height that crouching is measured from.
 */
#include "player/fps_controller_script.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

#include <cmath>

namespace sr::player {

// The time folds back and forth over `length`: with length 0.25, time 0.3 becomes 0.2 and lands
// 0.8 of the way to value1. A zero or negative length cannot be divided by, so it gives value0.
float PingPongCurve::Evaluate(float time) const {
  if (length <= 0) return value0;
  const float t = math::PingPong(time, length) / length;
  return value0 + (value1 - value0) * t;
}

// Expects angles from 0 to 360, where 0 to 80 looks down and 280 to 360 looks up. So 95 comes back
// as 80 and 270 as 280.
float FpsControllerScript::ClampPitch(float p) {
  if (p > 80 && p < 180) return 80;
  if (p > 180 && p < 280) return 280;
  return p;
}

void FpsControllerScript::Start() {
  if (input::Input* in = input::InputSystem::Of(engine())) in->SetCursorLocked(true);
  ActivateSlot(CurrentGun);
  // The bob swings around a local height of 0.5: an amount of 0.02 gives 0.49 to 0.51. Later
  // changes to the amounts or speeds do not reach the curves.
  IdleCurve = {0.5f - IdleHeadBobAmount * 0.5f, 0.5f + IdleHeadBobAmount * 0.5f, IdleHeadBobSpeed};
  WalkingHeadBobCurve = {0.5f - WalkingHeadBobAmount * 0.5f, 0.5f + WalkingHeadBobAmount * 0.5f, WalkingHeadBobSpeed};
  if (auto* body = GetComponent<Rigidbody>()) {
    rgbdy = Ref<Rigidbody>(body);
    body->set_constraints(RigidbodyConstraints::FreezeRotation);
  }
  if (const auto* capsule = GetComponent<CapsuleCollider>()) {
    standHeight_ = capsule->height();
    standCenter_ = capsule->center();
  }
  if (FpsCam) camRest_ = FpsCam->localPosition().y;
}

// The sphere's lowest point ends 0.08 below the feet: for height 2 and radius 0.5 it has radius
// 0.45 and travels 0.63, reaching 1.08 under the centre. Without a capsule there is no ground, and
// so no jump.
std::optional<RaycastHit> FpsControllerScript::Ground() const {
  const auto* capsule = GetComponent<CapsuleCollider>();
  if (!capsule) return std::nullopt;
  const glm::vec3 centre = transform().TransformPoint(capsule->center());
  const float radius = capsule->radius() * 0.9f;
  const float reach = capsule->height() * 0.5f - radius + 0.08f;
  return Physics::SphereCast(centre, radius, -math::kUp, reach, kDefaultRaycastLayers, QueryTriggers::Ignore);
}

bool FpsControllerScript::Grounded() const { return Ground().has_value(); }

// `move` is a velocity, so length * step is the distance covered, and the result is a velocity
// again. It may also lift the body through rgbdy, which the caller has already checked.
glm::vec3 FpsControllerScript::Obstacles(glm::vec3 move, float step) {
  const auto* capsule = GetComponent<CapsuleCollider>();
  const float length = glm::length(move);
  if (!capsule || length < 1e-5f) return move;
  const glm::vec3 dir = move / length;
  const float radius = capsule->radius();
  const glm::vec3 centre = transform().TransformPoint(capsule->center());
  const float feet = centre.y - capsule->height() * 0.5f;
  // The lower sphere of the capsule, lifted off the floor so the floor itself is not met.
  const glm::vec3 low{centre.x, feet + radius + 0.04f, centre.z};
  const auto wall = Physics::SphereCast(low, radius * 0.95f, dir, length * step + 0.08f, kDefaultRaycastLayers,
                                        QueryTriggers::Ignore);
  if (!wall || wall->normal.y >= kWalkable) return move;
  // A step: a walkable top no higher than StepOffset just past the face, with room above it.
  const glm::vec3 over = glm::vec3(wall->point.x, feet + StepOffset + 0.02f, wall->point.z) + dir * 0.06f;
  // The ray drops from 0.02 above StepOffset down to foot level. Hits within 0.01 of the feet
  // count as the floor itself, and the Grounded test keeps a body in the air from being lifted.
  if (const auto top = Physics::Raycast(over, -math::kUp, StepOffset + 0.02f, kDefaultRaycastLayers, QueryTriggers::Ignore);
      top && top->normal.y >= kWalkable && top->point.y > feet + 0.01f && Grounded()) {
    const float rise = top->point.y - feet + 0.01f;
    const glm::vec3 head = centre + glm::vec3(0, capsule->height() * 0.5f - radius, 0);
    if (!Physics::SphereCast(head, radius * 0.95f, math::kUp, rise, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
      rgbdy->MovePosition(transform().position() + glm::vec3(0, rise, 0));
      return move;
    }
  }
  // A wall: keep only the part of the move along it, so the body slides and does not press
  // against it (pressing would hold a jump back by friction).
  glm::vec3 normal{wall->normal.x, 0.0f, wall->normal.z};
  if (glm::length(normal) < 1e-4f) return move;
  normal = glm::normalize(normal);
  // Negative when the move heads into the wall. With move (3, 0, 4) and normal (-1, 0, 0) it is
  // -3, and removing that part leaves (0, 0, 4).
  const float into = glm::dot(move, normal);
  return into < 0 ? move - normal * into : move;
}

// Update calls this on each unpaused frame with the state of the keys. When headroom is lacking it
// returns with crouching_ still true, so the next call tries again.
void FpsControllerScript::SetCrouched(bool crouched) {
  auto* capsule = GetComponent<CapsuleCollider>();
  if (!capsule || crouched == crouching_) return;
  const float drop = standHeight_ - CrouchHeight;
  if (!crouched) {
    // Headroom: nothing above the crouched capsule up to where the standing one would reach.
    const glm::vec3 top = transform().TransformPoint(capsule->center() + glm::vec3(0, CrouchHeight * 0.5f - capsule->radius(), 0));
    if (Physics::SphereCast(top, capsule->radius() * 0.95f, math::kUp, drop, kDefaultRaycastLayers, QueryTriggers::Ignore)) return;
  }
  crouching_ = crouched;
  capsule->set_height(crouched ? CrouchHeight : standHeight_);
  // Lowering the centre by half the lost height keeps the feet still: from 2 to 1.1 the centre
  // sinks 0.45 and the half height shrinks by the same 0.45.
  capsule->set_center(crouched ? standCenter_ - glm::vec3(0, drop * 0.5f, 0) : standCenter_);
}

void FpsControllerScript::ActivateSlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(GunSlots.size())) return;
  if (GunSlots[static_cast<std::size_t>(slot)]) GunSlots[static_cast<std::size_t>(slot)]->SetActive(true);
}

void FpsControllerScript::PlayAction(const std::string& action) {
  if (CurrentGun < 0 || CurrentGun >= static_cast<int>(GunSlots.size())) return;
  GameObject* gun = GunSlots[static_cast<std::size_t>(CurrentGun)].get();
  if (!gun) return;
  const std::string state = gun->name() + action;
  played_.push_back(state);
  if (auto* animator = gun->GetComponent<Animator>()) animator->Play(state, -1, 0);
  if (HandRig) {
    if (auto* animator = HandRig->GetComponent<Animator>()) animator->Play(state, -1, 0);
  }
}

void FpsControllerScript::Update() {
  played_.clear();
  input::Input* in = input::InputSystem::Of(engine());
  if (!in) return;
  // Paused, the cursor is the menu's; the controller takes it back on resuming.
  const bool paused = fps::GlobalPause::IsPaused();
  if (paused != pausedCursor_) {
    pausedCursor_ = paused;
    in->SetCursorLocked(!paused);
  }
  if (paused) return;
  int slot = CurrentGun;
  const input::Key keys[] = {Gun1, Gun2, Gun3, Gun4};
  for (int i = 0; i < 4; ++i) {
    if (in->GetKeyDown(keys[i])) slot = i;
  }
  if (slot != CurrentGun && slot < static_cast<int>(GunSlots.size())) {
    for (auto& gun : GunSlots) {
      if (gun) gun->SetActive(false);
    }
    // Set before PlayAction, which names its state after the gun in CurrentGun.
    CurrentGun = slot;
    ActivateSlot(slot);
    PlayAction("Draw");
  }
  if (in->GetKeyDown(Fire)) PlayAction("HipFire");
  if (in->GetKeyDown(Ads)) PlayAction("AdsUp");
  if (in->GetKeyUp(Ads)) PlayAction("AdsDown");
  if (in->GetKeyDown(Fire) && in->GetKey(Ads)) PlayAction("AdsFire");
  if (in->GetKeyDown(Reload)) PlayAction("Reload");
  if (in->GetKeyDown(input::Key::Q)) PlayAction("DisplayKey");
  // A key-down lasts one frame and FixedUpdate may not run in it, so the press is kept until the
  // next physics step.
  if (in->GetKeyDown(Jump)) jumpQueued_ = true;
  SetCrouched(in->GetKey(Crouch) || in->GetKey(input::Key::LeftControl));

  if (FpsCam) {
    if (auto* camera = FpsCam->gameObject().GetComponent<Camera>()) {
      const float target = in->GetKey(Ads) ? 30.0f : 60.0f;
      // Each frame closes half the remaining gap: from 60 towards 30 it goes 45, 37.5, 33.75.
      camera->fieldOfView += (target - camera->fieldOfView) * 0.5f;
    }
  }
}

void FpsControllerScript::LateUpdate() {
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in || !FpsCam || fps::GlobalPause::IsPaused()) return;
  FpsCam->Rotate(math::kUp, in->GetAxis("Mouse X") * MouseSensitivity, Space::World);
  glm::vec3 euler = FpsCam->localEulerAngles();
  // Adding 360 before the remainder keeps the angle in the range ClampPitch expects: 10 minus 12
  // becomes 358, a slight upward look, instead of -2.
  float pitch = std::fmod(euler.x - in->GetAxis("Mouse Y") * MouseSensitivity + 360.0f, 360.0f);
  euler.x = ClampPitch(pitch);
  FpsCam->set_localEulerAngles(euler);
}

void FpsControllerScript::FixedUpdate() {
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in || !rgbdy) return;
  glm::vec3 keys{0.0f};
  if (in->GetKey(Left)) keys.x -= 1;
  if (in->GetKey(Right)) keys.x += 1;
  if (in->GetKey(Forward)) keys.z += 1;
  if (in->GetKey(Backward)) keys.z -= 1;
  glm::vec3 direction = FpsCam ? FpsCam->rotation() * keys : keys;
  direction.y = 0;
  const float length = glm::length(direction);
  direction = length > 1e-5f ? direction / length : glm::vec3(0.0f);
  const bool sprinting = in->GetKey(input::Key::LeftShift) && !in->GetMouseButton(1);
  const float speed = crouching_ ? CrouchSpeed : sprinting ? SprintSpeed : MoveSpeed;
  const float step = time().fixedDeltaTime;
  const float drop = crouching_ ? standHeight_ - CrouchHeight : 0.0f;
  if (FpsCam) {
    glm::vec3 local = FpsCam->localPosition();
    if (HeadBob) {
      // While bobbing, the curve sets the whole height and camRest_ plays no part; the crouch drop
      // comes off either way.
      local.y = IdleCurve.Evaluate(time().time);
      if (length > 1e-5f) local.y = WalkingHeadBobCurve.Evaluate(time().time);
      local.y -= drop;
    } else {
      local.y = camRest_ - drop;
    }
    FpsCam->set_localPosition(local);
  }
  glm::vec3 velocity = rgbdy->velocity();
  const std::optional<RaycastHit> ground = Ground();
  const bool jumped = jumpQueued_ && ground;
  // Cleared whether or not the jump happened, so a press in mid-air is not saved for the landing.
  jumpQueued_ = false;
  if (jumped) velocity.y = JumpSpeed;
  // The speeds are scaled by the step before use as a velocity: 250 at a step of 0.02 s is 5 units
  // per second.
  const glm::vec3 move = Obstacles(direction * speed * step, step);
  // On a slope the body follows its surface rather than pushing into it or leaving it.
  if (!jumped && ground && ground->normal.y >= kWalkable && ground->normal.y < 0.999f && glm::length(move) > 1e-5f) {
    // Solves for the vertical speed that keeps the velocity in the surface plane: on normal (-0.6,
    // 0.8, 0) a move of 4 along x needs 3 upward. kWalkable keeps the divisor away from zero, and
    // a jump is left out so that it keeps JumpSpeed.
    velocity.y = -(ground->normal.x * move.x + ground->normal.z * move.z) / ground->normal.y;
  }
  rgbdy->set_velocity({move.x, velocity.y, move.z});
}

// The two curves stay unregistered, as Start derives them from the amounts and speeds.
SR_COMPONENT(FpsControllerScript, Component) {
  type.Field("CurrentGun", &FpsControllerScript::CurrentGun);
  type.Field("HandRig", &FpsControllerScript::HandRig);
  type.Field("GunSlots", &FpsControllerScript::GunSlots);
  type.Field("MouseSensitivity", &FpsControllerScript::MouseSensitivity);
  type.Field("MoveSpeed", &FpsControllerScript::MoveSpeed);
  type.Field("SprintSpeed", &FpsControllerScript::SprintSpeed);
  type.Field("HeadBob", &FpsControllerScript::HeadBob);
  type.Field("FpsCam", &FpsControllerScript::FpsCam);
  type.Field("Gun1", &FpsControllerScript::Gun1);
  type.Field("Gun2", &FpsControllerScript::Gun2);
  type.Field("Gun3", &FpsControllerScript::Gun3);
  type.Field("Gun4", &FpsControllerScript::Gun4);
  type.Field("Forward", &FpsControllerScript::Forward);
  type.Field("Backward", &FpsControllerScript::Backward);
  type.Field("Left", &FpsControllerScript::Left);
  type.Field("Right", &FpsControllerScript::Right);
  type.Field("Fire", &FpsControllerScript::Fire);
  type.Field("Ads", &FpsControllerScript::Ads);
  type.Field("Reload", &FpsControllerScript::Reload);
  type.Field("Sprint", &FpsControllerScript::Sprint);
  type.Field("IdleHeadBobAmount", &FpsControllerScript::IdleHeadBobAmount);
  type.Field("IdleHeadBobSpeed", &FpsControllerScript::IdleHeadBobSpeed);
  type.Field("WalkingHeadBobAmount", &FpsControllerScript::WalkingHeadBobAmount);
  type.Field("WalkingHeadBobSpeed", &FpsControllerScript::WalkingHeadBobSpeed);
  type.Field("Jump", &FpsControllerScript::Jump);
  type.Field("Crouch", &FpsControllerScript::Crouch);
  type.Field("JumpSpeed", &FpsControllerScript::JumpSpeed);
  type.Field("CrouchHeight", &FpsControllerScript::CrouchHeight);
  type.Field("CrouchSpeed", &FpsControllerScript::CrouchSpeed);
  type.Field("StepOffset", &FpsControllerScript::StepOffset);
}

}  // namespace sr::player
