/*
 * Ties a component's transform and settings to one agent of the engine's NavCrowd, which does the
 * path search and steering. Awake registers with the NavMeshSystem, and Join creates the crowd
 * agent once a crowd exists. Until then, setters only store their values, a destination waits in
 * pendingDestination_, and queries answer from that stored state. Each frame's exchange is
 * TakeTransform before the crowd moves and PlaceTransform after it. Both rely on placedPosition_
 * and placedRotation_ to tell the agent's own writes from game code's.
 */
#include "platform/nav/nav_agent.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/nav/nav_mesh_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr {
namespace {

// A designer or code value that must be finite and at least `low`; a bad one is reported.
bool Checked(float value, float low, const NavAgent& agent, const char* field) {
  // The finite test is needed besides the comparison, since infinity would pass `value >= low`.
  if (std::isfinite(value) && value >= low) return true;
  log::Error("NavAgent on '{}': {} must be a number of at least {} (was {})", agent.gameObject().name(), field, low,
             value);
  return false;
}

}  // namespace

SR_ENUM(NavAvoidance, {"None", 0}, {"Low", 1}, {"Medium", 2}, {"Good", 3}, {"High", 4});
SR_COMPONENT(NavAgent, Component) { NavAgent::Declare(type); }

void NavAgent::Declare(TypeBuilder<NavAgent>& type) {
  type.Field("speed", &NavAgent::speed_)
      .Field("acceleration", &NavAgent::acceleration_)
      .Field("angularSpeed", &NavAgent::angularSpeed_)
      .Field("stoppingDistance", &NavAgent::stoppingDistance_)
      .Field("radius", &NavAgent::radius_)
      .Field("height", &NavAgent::height_)
      .Field("updatePosition", &NavAgent::updatePosition)
      .Field("updateRotation", &NavAgent::updateRotation)
      .Field("obstacleAvoidance", &NavAgent::obstacleAvoidance)
      .Field("isStopped", &NavAgent::stopped_);
}

NavAgent::NavAgent() { ticks_ = false; }

NavAgent::~NavAgent() {
  // Must run while system_ is set, because crowd() goes through it. After OnDestroy this does
  // nothing, as id_ is already empty.
  Leave();
  if (system_) std::erase(system_->agents_, this);
}

NavAgentParams NavAgent::Params() const {
  NavAgentParams p;
  p.speed = speed_;
  p.acceleration = acceleration_;
  p.angularSpeed = angularSpeed_;
  p.stoppingDistance = stoppingDistance_;
  p.radius = radius_;
  p.height = height_;
  p.avoidance = obstacleAvoidance;
  return p;
}

// Null before Awake, before Join, after Leave and while the system has no crowd; callers treat all
// of these as "not joined".
NavCrowd* NavAgent::crowd() const { return system_ && id_ ? system_->crowd() : nullptr; }

void NavAgent::Awake() {
  // Declared fields are bound straight to the members and bypass the setters' checks, so they are
  // checked here, before Join hands them to the crowd. A bad value falls back to its default: an
  // acceleration of 0 is below 0.001 and becomes 8.
  if (!Checked(speed_, 0.0f, *this, "speed")) speed_ = 3.5f;
  if (!Checked(acceleration_, 1e-3f, *this, "acceleration")) acceleration_ = 8.0f;
  if (!Checked(angularSpeed_, 0.0f, *this, "angularSpeed")) angularSpeed_ = 120.0f;
  if (!Checked(stoppingDistance_, 0.0f, *this, "stoppingDistance")) stoppingDistance_ = 0.0f;
  if (!Checked(radius_, 1e-3f, *this, "radius")) radius_ = 0.5f;
  if (!Checked(height_, 1e-3f, *this, "height")) height_ = 2.0f;
  system_ = NavMeshSystem::Of(engine());
  if (!system_) return;
  system_->agents_.push_back(this);
  if (NavCrowd* c = system_->crowd()) Join(*c);
}

void NavAgent::Join(NavCrowd& c) {
  // A second Add would overwrite id_ and leave the first crowd agent with no owner.
  if (id_) return;
  id_ = c.Add(transform().position(), Params());
  c.SetStopped(id_, stopped_);
  c.SetFacing(id_, transform().forward());
  if (pendingDestination_) {
    c.SetDestination(id_, *pendingDestination_);
    // Dropped whether or not the crowd accepted it; a target with no mesh nearby is not tried
    // again.
    pendingDestination_.reset();
  }
  // Add creates agents enabled, so a component that is switched off must be taken out again.
  if (!isActiveAndEnabled()) c.SetEnabled(id_, false);
  // An agent stands on the mesh from the moment it joins.
  if (c.IsOnMesh(id_)) PlaceTransform();
  // Recorded even when PlaceTransform was skipped, or the next TakeTransform would mistake the
  // present pose for a move by game code.
  placedPosition_ = transform().position();
  placedRotation_ = transform().rotation();
}

void NavAgent::Leave() {
  if (NavCrowd* c = crowd()) {
    // Read before Remove, which invalidates the id. The destination survives only if the old crowd
    // still exists when Leave is called.
    if (c->HasDestination(id_)) pendingDestination_ = c->Destination(id_);
    c->Remove(id_);
  }
  id_ = {};
}

void NavAgent::OnEnable() {
  NavCrowd* c = crowd();
  if (!c) return;
  c->SetEnabled(id_, true);
  TakeTransform();  // it may have been moved while switched off
}

void NavAgent::OnDisable() {
  if (NavCrowd* c = crowd()) c->SetEnabled(id_, false);
}

void NavAgent::OnDestroy() {
  Leave();
  // Has to follow Leave, which may just have stored the destination again.
  pendingDestination_.reset();
}

void NavAgent::TakeTransform() {
  NavCrowd* c = crowd();
  if (!c) return;
  const Transform& t = transform();
  if (t.position() != placedPosition_) {
    c->Warp(id_, t.position());
    // Updated even if the warp failed, so a transform far from the mesh is not looked up again
    // until it moves.
    placedPosition_ = t.position();
  }
  if (t.rotation() != placedRotation_) {
    c->SetFacing(id_, t.forward());
    placedRotation_ = t.rotation();
  }
}

void NavAgent::PlaceTransform() {
  NavCrowd* c = crowd();
  if (!c) return;
  Transform& t = transform();
  if (updatePosition) t.set_position(c->Position(id_));
  if (updateRotation) {
    const glm::vec3 facing = c->Facing(id_);
    // A facing with no horizontal part gives no direction to look in, so the old rotation stays.
    if (facing.x != 0.0f || facing.z != 0.0f) t.set_rotation(math::LookRotation(facing));
  }
  // Read back from the transform, not copied from the crowd: TakeTransform compares exactly, and
  // with updatePosition off the two positions differ.
  placedPosition_ = t.position();
  placedRotation_ = t.rotation();
}

void NavAgent::set_speed(float speed) {
  if (!Checked(speed, 0.0f, *this, "speed")) return;
  // Kept here as well as in the crowd, because Params() supplies it again at the next Join.
  speed_ = speed;
  if (NavCrowd* c = crowd()) c->SetSpeed(id_, speed);
}

void NavAgent::set_acceleration(float acceleration) {
  // The crowd caps speed near the path's end at sqrt(2 · acceleration · distance left): 8 with
  // 0.25 units left allows 2 units per second, while 0 would allow none.
  if (!Checked(acceleration, 1e-3f, *this, "acceleration")) return;
  acceleration_ = acceleration;
  if (NavCrowd* c = crowd()) c->SetAcceleration(id_, acceleration);
}

void NavAgent::set_angularSpeed(float degreesPerSecond) {
  if (!Checked(degreesPerSecond, 0.0f, *this, "angularSpeed")) return;
  angularSpeed_ = degreesPerSecond;
  if (NavCrowd* c = crowd()) c->SetAngularSpeed(id_, degreesPerSecond);
}

void NavAgent::set_stoppingDistance(float distance) {
  if (!Checked(distance, 0.0f, *this, "stoppingDistance")) return;
  stoppingDistance_ = distance;
  if (NavCrowd* c = crowd()) c->SetStoppingDistance(id_, distance);
}

glm::vec3 NavAgent::destination() const {
  if (NavCrowd* c = crowd()) return c->Destination(id_);
  return pendingDestination_.value_or(transform().position());
}

bool NavAgent::SetDestination(const glm::vec3& target) {
  // Refused before anything is stored, so a NaN can't wait in pendingDestination_ for Join.
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
  NavCrowd* c = crowd();
  if (!c) {
    pendingDestination_ = target;
    return false;
  }
  return c->SetDestination(id_, target);
}

void NavAgent::ResetPath() {
  pendingDestination_.reset();
  if (NavCrowd* c = crowd()) c->ResetPath(id_);
}

void NavAgent::set_isStopped(bool stopped) {
  stopped_ = stopped;
  if (NavCrowd* c = crowd()) c->SetStopped(id_, stopped);
}

glm::vec3 NavAgent::velocity() const {
  NavCrowd* c = crowd();
  return c ? c->Velocity(id_) : glm::vec3(0.0f);
}

float NavAgent::remainingDistance() const {
  if (NavCrowd* c = crowd()) return c->RemainingDistance(id_);
  // Infinity keeps a test such as `remainingDistance() <= stoppingDistance()` from reporting
  // arrival before the agent has joined.
  return pendingDestination_ ? std::numeric_limits<float>::infinity() : 0.0f;
}

bool NavAgent::pathPending() const {
  NavCrowd* c = crowd();
  return c ? c->PathPending(id_) : pendingDestination_.has_value();
}

bool NavAgent::hasPath() const {
  const NavAgentPath state = pathStatus();
  return state == NavAgentPath::Complete || state == NavAgentPath::Partial;
}

NavAgentPath NavAgent::pathStatus() const {
  NavCrowd* c = crowd();
  if (!c) return pendingDestination_ ? NavAgentPath::Pending : NavAgentPath::None;
  return c->PathState(id_);
}

bool NavAgent::isOnNavMesh() const {
  NavCrowd* c = crowd();
  return c && c->IsEnabled(id_) && c->IsOnMesh(id_);
}

bool NavAgent::Warp(const glm::vec3& position) {
  NavCrowd* c = crowd();
  if (!c || !c->Warp(id_, position)) return false;
  // Also records the new pose, so the next TakeTransform does not warp a second time.
  PlaceTransform();
  return true;
}

}  // namespace sr
