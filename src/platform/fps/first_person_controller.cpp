/*
 * Moves the player's capsule once a frame from the hub's input and activities. Hub callbacks
 * mostly just record state (a jump request, the crouched flag, a push), and Update turns it into
 * motion: it sums walking, vertical and push velocity into a single Move, then corrects the
 * vertical speed from what was hit. Capsule height and centre change together so that the object's
 * origin stays at the foot. While frozen, Update returns early and the stored speeds wait
 * unchanged.
 */
#include "platform/fps/first_person_controller.h"

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/fps/global_pause.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

namespace sr::fps {

CharacterController* FirstPersonController::Character() const { return GetComponent<CharacterController>(); }

bool FirstPersonController::Grounded() const {
  const CharacterController* cc = Character();
  return cc && cc->isGrounded();
}

float FirstPersonController::Height() const {
  const CharacterController* cc = Character();
  return cc ? cc->height() : standHeight;
}

void FirstPersonController::Awake() {
  if (CharacterController* cc = Character()) {
    cc->set_height(standHeight);
    // Centring at half the height puts the capsule's bottom at the origin: 1.8 high gives a centre
    // at 0.9.
    cc->set_center({0.0f, standHeight * 0.5f, 0.0f});
  }
}

bool FirstPersonController::Frozen() const {
  const PlayerEventHub* h = hub();
  return GlobalPause::IsPaused() || (h && h->Pause.Get());
}

void FirstPersonController::SetPosition(const glm::vec3& position) {
  transform().set_position(position);
  if (auto* system = PhysicsSystem::Of(engine())) system->SyncTransforms();
  planar_ = glm::vec3(0.0f);
  vertical_ = 0;
  push_ = glm::vec3(0.0f);
  velocity_ = glm::vec3(0.0f);
}

void FirstPersonController::SetRotation(const glm::vec2& pitchYaw) {
  // Whoever provides the hub's Rotation receives pitch and yaw; without a provider only the yaw is
  // applied, to the body itself.
  if (PlayerEventHub* h = hub(); h && h->Rotation.Provided()) {
    h->Rotation.Set(pitchYaw);
  } else {
    transform().set_rotation(math::QuatFromEuler(0.0f, pitchYaw.y, 0.0f));
  }
}

// Standing up needs room for the whole standing capsule above the foot: the controller
// refuses the taller capsule otherwise.
bool FirstPersonController::Stand() {
  CharacterController* cc = Character();
  // The height is tried first, so a refusal leaves the centre and crouched_ as they were and the
  // player stays consistently crouched.
  if (cc && !cc->set_height(standHeight)) return false;
  if (cc) cc->set_center({0.0f, standHeight * 0.5f, 0.0f});
  crouched_ = false;
  return true;
}

void FirstPersonController::BindToHub(PlayerEventHub& hub) {
  hub.Position.Provide(this, [this] { return transform().position(); }, [this](const glm::vec3& p) { SetPosition(p); });
  hub.ForceImpact.Listen(this, [this](glm::vec3 force) {
    // A NaN or infinite push would never fade, because the damping in Update only multiplies it.
    if (std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z)) AddForce(force);
  });
  hub.Run.AddStartCondition(this, [&hub] { return !hub.Crouch.Active() && !hub.Dead.Active(); });
  hub.Jump.AddStartCondition(this, [this, &hub] { return Grounded() && !hub.Dead.Active() && !Frozen(); });
  // Only a request is stored; Update applies the jump speed, so vertical_ changes in step with the
  // ground test and gravity.
  hub.Jump.AddStartCallback(this, [this] { jumpRequested_ = true; });
  hub.Crouch.AddStartCallback(this, [this, &hub] {
    // Run's start condition only blocks new runs, so one already going has to be stopped here.
    hub.Run.Stop();
    if (CharacterController* cc = Character()) {
      cc->set_height(crouchHeight);
      cc->set_center({0.0f, crouchHeight * 0.5f, 0.0f});
    }
    crouched_ = true;
  });
  hub.Crouch.AddStopCondition(this, [this] { return Stand(); });
  // The stop condition has already stood the player up and cleared crouched_, so this acts only
  // when crouch ends without that condition succeeding.
  hub.Crouch.AddStopCallback(this, [this] {
    if (crouched_) Stand();
  });
}

void FirstPersonController::Update() {
  CharacterController* cc = Character();
  const float dt = time().deltaTime;
  // A zero dt must not get past here, since the measured velocity below divides by it.
  if (!cc || Frozen() || dt <= 0) return;
  const PlayerEventHub* h = hub();

  // The wished walk, in the body's frame.
  glm::vec2 move = h && !h->Dead.Active() ? h->InputMoveVector.Get() : glm::vec2(0.0f);
  // Diagonal input (1, 1) shrinks to about (0.71, 0.71), so it is no faster than straight ahead;
  // shorter input keeps its length for slow walking.
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  const float speed = crouched_ ? crouchSpeed : (h && h->Run.Active() ? runSpeed : walkSpeed);
  if (move.y < 0) move.y *= backwardScale;
  glm::vec3 forward = transform().forward();
  forward.y = 0;
  forward = math::Normalize(forward);
  // The flat forward turned a quarter: facing +z gives +x as right.
  const glm::vec3 right(forward.z, 0.0f, -forward.x);
  const glm::vec3 wish = (right * move.x + forward * move.y) * speed;

  const bool grounded = cc->isGrounded();
  // With the defaults this is 40 on the ground and 40 * 0.3 = 12 in the air.
  const float accel = acceleration * (grounded ? 1.0f : airControl);
  planar_ = math::MoveTowards(planar_, wish, accel * dt);

  if (grounded && vertical_ < 0) vertical_ = -1.0f;  // keeps the capsule pressed to slopes and steps down
  // The request is cleared even when off the ground, so it cannot fire on a later landing. It
  // comes after the downward press above, which would otherwise overwrite nothing but a stale
  // speed.
  if (jumpRequested_) {
    jumpRequested_ = false;
    if (grounded) {
      vertical_ = jumpSpeed;
      ++jumps_;
    }
  }
  vertical_ -= gravity * dt;

  const glm::vec3 motion = (planar_ + push_ + glm::vec3(0.0f, vertical_, 0.0f)) * dt;
  const glm::vec3 before = transform().position();
  const physics::CollisionFlags flags = cc->Move(motion);
  // Landing drops the built-up fall speed, and hitting a ceiling ends the rise at once instead of
  // hanging there until gravity uses it up.
  if (physics::Has(flags, physics::CollisionFlags::Below) && vertical_ < 0) vertical_ = -1.0f;
  if (physics::Has(flags, physics::CollisionFlags::Above) && vertical_ > 0) vertical_ = 0;
  // Measured from the distance really covered, so walking against a wall does not report the
  // wished speed.
  velocity_ = (transform().position() - before) / dt;

  // Exponential decay gives the same fade at any frame rate: with damping 4, about 37% is left
  // after 0.25 s. Below 0.01 units/s the push is cut to zero.
  push_ *= std::exp(-pushDamping * dt);
  if (glm::dot(push_, push_) < 1e-4f) push_ = glm::vec3(0.0f);
}

SR_COMPONENT(FirstPersonController, PlayerComponent) {
  type.Field("walkSpeed", &FirstPersonController::walkSpeed).AtLeast(0)
      .Field("runSpeed", &FirstPersonController::runSpeed).AtLeast(0)
      .Field("crouchSpeed", &FirstPersonController::crouchSpeed).AtLeast(0)
      .Field("backwardScale", &FirstPersonController::backwardScale).Range(0, 1)
      .Field("acceleration", &FirstPersonController::acceleration).AtLeast(0)
      .Field("airControl", &FirstPersonController::airControl).Range(0, 1)
      .Field("jumpSpeed", &FirstPersonController::jumpSpeed).AtLeast(0)
      .Field("gravity", &FirstPersonController::gravity)
      .Field("standHeight", &FirstPersonController::standHeight).Above(0)
      .Field("crouchHeight", &FirstPersonController::crouchHeight).Above(0)
      .Field("pushDamping", &FirstPersonController::pushDamping).AtLeast(0);
}

}  // namespace sr::fps
