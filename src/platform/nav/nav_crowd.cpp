#include "platform/nav/nav_crowd.h"

#include "platform/engine/log.h"
#include "platform/nav/nav_mesh_impl.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <vector>

namespace sr {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// An agent this close to the end of its path (world units) has arrived even with a stopping
// distance of 0; dtCrowd itself stops steering within 0.01.
constexpr float kArriveEpsilon = 0.02f;
// A new destination within this distance (world units) of the current one bends the existing
// path; farther ones search again.
constexpr float kRetargetDistance = 6.0f;
// A path bent by retargeting is searched again from scratch this often (seconds), so that a
// target that walked round a building does not leave the agent on the long way. Update starts
// these searches, a few a frame.
constexpr float kFullReplanInterval = 2.0f;
// Periodic replans started in one update, at most: agents that began chasing together would
// otherwise all search in the same frame.
constexpr int kMaxReplansPerUpdate = 4;
// Destinations closer than this (world units) are the same for the path search.
constexpr float kSameDestination = 0.05f;
// A destination that cannot be reached is searched again at most this often (seconds).
constexpr float kPartialReplanInterval = 0.5f;
// Below this speed (world units per second) the facing no longer follows the motion.
constexpr float kTurnMinSpeed = 0.05f;
// Corners looked ahead when the remaining distance must be exact.
constexpr int kMaxCorners = 64;
// A warp at most this far (world units, horizontal) that the mesh surface allows is a move
// (a leap, a push) that keeps path and velocity; anything else is a jump.
constexpr float kShortWarp = 1.0f;

struct CrowdDeleter {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

glm::vec3 Horizontal(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

void ZeroVelocity(dtCrowdAgent& ag) {
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
}

bool Searching(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct NavCrowd::Impl {
  struct Agent {
    std::uint32_t generation = 1;
    bool live = false;
    int crowdIndex = -1;  // dtCrowd slot; -1 while disabled or off the mesh
    NavAgentParams params;
    bool enabled = true;
    bool stopped = false;
    bool hasDestination = false;
    bool retargetLater = false;  // a destination arrived while a search ran; apply it after
    glm::vec3 destination{0.0f};
    glm::vec3 searched{0.0f};  // the destination of the last search from scratch
    glm::vec3 position{0.0f};  // where the agent stands while outside the crowd
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
    glm::vec3 held{0.0f};      // where a stopped agent is kept during an update
    float remaining = kInfinity;
    bool remainingExact = true;  // false: `remaining` is a lower bound from the corners ahead
    float sinceFullPlan = 0.0f;  // seconds since the path was last searched from scratch
    bool bent = false;           // the path was bent by retargeting since that search
  };

  std::shared_ptr<const NavMesh> mesh;
  Settings settings;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  std::vector<Agent> agents;
  std::vector<std::uint32_t> freeSlots;
  int count = 0;

  dtNavMeshQuery* query() const { return mesh->impl().query.get(); }
  const dtQueryFilter* filter() const { return crowd->getFilter(0); }
  dtCrowdAgent& Crowd(const Agent& a) const { return *crowd->getEditableAgent(a.crowdIndex); }

  Agent* Find(NavAgentId id) {
    if (id.index >= agents.size()) return nullptr;
    Agent& a = agents[id.index];
    return a.live && a.generation == id.generation ? &a : nullptr;
  }

  // The last point looked up and its answer: a crowd chasing one target asks for the same
  // point once per agent, and the mesh never changes.
  mutable glm::vec3 lastPoint{std::numeric_limits<float>::quiet_NaN()};
  mutable glm::vec3 lastNearest{0.0f};
  mutable dtPolyRef lastRef = 0;

  dtPolyRef Nearest(glm::vec3 point, glm::vec3& nearest) const {
    if (point != lastPoint) {
      lastRef = 0;
      query()->findNearestPoly(Ptr(point), Ptr(settings.searchExtents), filter(), &lastRef, Ptr(lastNearest));
      lastPoint = point;
    }
    nearest = lastNearest;
    return lastRef;
  }

  void ApplyParams(const Agent& a, float maxSpeed) const {
    const NavAgentParams& p = a.params;
    dtCrowdAgentParams cp{};
    cp.radius = p.radius;
    cp.height = p.height;
    cp.maxAcceleration = p.acceleration;
    cp.maxSpeed = maxSpeed;
    cp.collisionQueryRange = p.radius * 6.0f;
    cp.pathOptimizationRange = p.radius * 30.0f;
    cp.separationWeight = 2.0f;
    cp.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidance != NavAvoidance::None) {
      cp.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      cp.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(p.avoidance) - 1);
    }
    crowd->updateAgentParameters(a.crowdIndex, &cp);
  }

  // Searches the path to the destination from scratch. `steady` keeps following the current
  // corridor while the search runs (a periodic replan, not a new goal).
  bool RequestFullPath(Agent& a, bool steady) {
    glm::vec3 target{0.0f};
    const dtPolyRef ref = Nearest(a.destination, target);
    if (!ref || !crowd->requestMoveTarget(a.crowdIndex, ref, Ptr(target))) return false;
    dtCrowdAgent& ag = Crowd(a);
    ag.targetReplan = steady;
    a.searched = a.destination;
    a.sinceFullPlan = 0.0f;
    a.bent = false;
    a.retargetLater = false;
    if (!steady) {
      a.remaining = kInfinity;
      a.remainingExact = true;
    }
    return true;
  }

  // Moves the end of a complete path to the destination along the mesh; false when the move
  // does not reach it (a wall between, or too far), and a search is needed.
  bool BendPath(Agent& a) {
    dtCrowdAgent& ag = Crowd(a);
    if (ag.state != DT_CROWDAGENT_STATE_WALKING || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    if (ag.corridor.getLastPoly() != ag.targetRef) return false;  // partial: search again
    if (glm::distance(Vec(ag.targetPos), a.destination) > kRetargetDistance) return false;
    if (!ag.corridor.moveTargetPosition(Ptr(a.destination), query(), filter())) return false;
    if (dtVdist2DSqr(ag.corridor.getTarget(), Ptr(a.destination)) > 1e-6f) return false;
    ag.targetRef = ag.corridor.getLastPoly();
    dtVcopy(ag.targetPos, ag.corridor.getTarget());
    a.bent = true;
    return true;
  }

  void Retarget(Agent& a) {
    if (BendPath(a)) return;
    const dtCrowdAgent& ag = Crowd(a);
    // One search at a time: a destination that comes while one runs waits for its result.
    // A partial path (the destination cannot be reached) cannot be bent, and searching it again
    // every frame would explore the same region every frame: it waits a while too.
    const bool partial = ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.corridor.getLastPoly() != ag.targetRef;
    if (partial && glm::distance(a.destination, a.searched) < kSameDestination) return;
    if (Searching(ag) || (partial && a.sinceFullPlan < kPartialReplanInterval)) {
      a.retargetLater = true;
      return;
    }
    RequestFullPath(a, false);
  }

  void Join(Agent& a) {
    glm::vec3 nearest{0.0f};
    if (!Nearest(a.position, nearest)) return;  // stays off the mesh
    dtCrowdAgentParams cp{};
    cp.radius = a.params.radius;
    cp.height = a.params.height;
    const int index = crowd->addAgent(Ptr(nearest), &cp);
    if (index < 0) {
      log::Warning("navigation crowd full ({} agents): an agent stays off the mesh", settings.maxAgents);
      return;
    }
    a.crowdIndex = index;
    a.position = nearest;
    ApplyParams(a, a.params.speed);
    if (a.hasDestination) RequestFullPath(a, false);
  }

  void Leave(Agent& a) {
    if (a.crowdIndex < 0) return;
    a.position = Vec(Crowd(a).npos);
    crowd->removeAgent(a.crowdIndex);
    a.crowdIndex = -1;
    a.remaining = a.hasDestination ? kInfinity : 0.0f;
    a.remainingExact = true;
  }

  // World units along the path from the agent to its end. dtCrowd keeps only the next few
  // corners; when they do not reach the end, their length is a lower bound, and `exact` walks
  // the corridor further.
  float PathDistance(Agent& a, bool exact, bool* isExact) const {
    *isExact = true;
    dtCrowdAgent& ag = Crowd(a);
    if (ag.targetState == DT_CROWDAGENT_TARGET_NONE) return a.hasDestination ? kInfinity : 0.0f;
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return kInfinity;
    if (ag.ncorners == 0) return dtVdist(ag.npos, ag.corridor.getTarget());
    float sum = dtVdist(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i) sum += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) return sum;
    if (!exact) {
      *isExact = false;
      return sum;
    }

    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = ag.corridor.findCorners(verts, flags, polys, kMaxCorners, query(), filter());
    if (n == 0) return dtVdist(ag.npos, ag.corridor.getTarget());
    sum = dtVdist(ag.npos, &verts[0]);
    for (int i = 1; i < n; ++i) sum += dtVdist(&verts[(i - 1) * 3], &verts[i * 3]);
    if (!(flags[n - 1] & DT_STRAIGHTPATH_END)) sum += dtVdist(&verts[(n - 1) * 3], ag.corridor.getTarget());
    return sum;
  }

  void Turn(Agent& a, glm::vec3 velocity, float dt) const {
    const glm::vec3 want = Horizontal(velocity);
    const float speed = glm::length(want);
    if (speed < kTurnMinSpeed) return;
    const glm::vec3 dir = want / speed;
    const float have = std::atan2(a.facing.x, a.facing.z);
    const float target = std::atan2(dir.x, dir.z);
    float delta = std::remainder(target - have, glm::two_pi<float>());
    const float step = glm::radians(std::max(a.params.angularSpeed, 0.0f)) * dt;
    if (std::abs(delta) <= step) {
      a.facing = dir;
      return;
    }
    delta = std::copysign(step, delta);
    a.facing = {std::sin(have + delta), 0.0f, std::cos(have + delta)};
  }
};

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, Settings settings) : impl_(std::make_unique<Impl>()) {
  assert(mesh && "a crowd walks a mesh");
  impl_->mesh = std::move(mesh);
  impl_->settings = settings;
  impl_->crowd.reset(dtAllocCrowd());
  // dtCrowd only searches the mesh it is given; it never changes it.
  auto* nav = const_cast<dtNavMesh*>(impl_->mesh->impl().mesh.get());
  if (!impl_->crowd ||
      !impl_->crowd->init(std::max(1, settings.maxAgents), std::max(settings.maxAgentRadius, 0.01f), nav)) {
    log::Error("navigation crowd could not be created");
    std::abort();
  }
  impl_->crowd->getEditableFilter(0)->setIncludeFlags(kNavPolyWalkable);
  impl_->crowd->getEditableFilter(0)->setExcludeFlags(0);

  // The avoidance qualities of Recast's demo: Low, Medium, Good, High.
  struct Quality {
    unsigned char divs, rings, depth;
  };
  constexpr Quality kQualities[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  dtObstacleAvoidanceParams params = *impl_->crowd->getObstacleAvoidanceParams(0);
  for (int i = 0; i < 4; ++i) {
    params.velBias = 0.5f;
    params.adaptiveDivs = kQualities[i].divs;
    params.adaptiveRings = kQualities[i].rings;
    params.adaptiveDepth = kQualities[i].depth;
    impl_->crowd->setObstacleAvoidanceParams(i, &params);
  }
}

NavCrowd::~NavCrowd() = default;

const NavMesh& NavCrowd::mesh() const { return *impl_->mesh; }
int NavCrowd::Count() const { return impl_->count; }

NavAgentId NavCrowd::Add(glm::vec3 position, const NavAgentParams& params) {
  std::uint32_t index;
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(impl_->agents.size());
    impl_->agents.emplace_back();
  }
  Impl::Agent& a = impl_->agents[index];
  const std::uint32_t generation = a.generation;
  a = Impl::Agent{};
  a.generation = generation;
  a.live = true;
  a.params = params;
  a.position = position;
  a.remaining = 0.0f;
  impl_->Join(a);
  ++impl_->count;
  return {index, generation};
}

void NavCrowd::Remove(NavAgentId id) {
  Impl::Agent* a = impl_->Find(id);
  assert(a && "removing an agent that is not there");
  if (!a) return;
  impl_->Leave(*a);
  a->live = false;
  if (++a->generation == 0) a->generation = 1;
  impl_->freeSlots.push_back(id.index);
  --impl_->count;
}

bool NavCrowd::Contains(NavAgentId id) const { return impl_->Find(id) != nullptr; }

#define SR_NAV_AGENT(id, fallback)                            \
  Impl::Agent* agent = impl_->Find(id);                       \
  assert(agent && "no such navigation agent (removed?)");     \
  if (!agent) return fallback;                                \
  Impl::Agent& a = *agent

const NavAgentParams& NavCrowd::Params(NavAgentId id) const {
  static const NavAgentParams kNone{};
  SR_NAV_AGENT(id, kNone);
  return a.params;
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  SR_NAV_AGENT(id, );
  a.params = params;
  if (a.crowdIndex >= 0) impl_->ApplyParams(a, a.stopped ? 0.0f : params.speed);
}

void NavCrowd::SetSpeed(NavAgentId id, float speed) {
  SR_NAV_AGENT(id, );
  a.params.speed = std::max(speed, 0.0f);
}

void NavCrowd::SetAcceleration(NavAgentId id, float acceleration) {
  SR_NAV_AGENT(id, );
  a.params.acceleration = std::max(acceleration, 0.0f);
}

void NavCrowd::SetAngularSpeed(NavAgentId id, float degreesPerSecond) {
  SR_NAV_AGENT(id, );
  a.params.angularSpeed = degreesPerSecond;
}

void NavCrowd::SetStoppingDistance(NavAgentId id, float distance) {
  SR_NAV_AGENT(id, );
  a.params.stoppingDistance = std::max(distance, 0.0f);
}

bool NavCrowd::SetDestination(NavAgentId id, glm::vec3 target) {
  SR_NAV_AGENT(id, false);
  glm::vec3 nearest{0.0f};
  if (!impl_->Nearest(target, nearest)) return false;
  const bool first = !a.hasDestination;
  a.destination = nearest;
  a.hasDestination = true;
  if (a.crowdIndex < 0) return true;  // searched when the agent joins the crowd
  if (first) {
    impl_->RequestFullPath(a, false);
  } else {
    impl_->Retarget(a);
  }
  return true;
}

glm::vec3 NavCrowd::Destination(NavAgentId id) const {
  SR_NAV_AGENT(id, glm::vec3(0.0f));
  return a.hasDestination ? a.destination : Position(id);
}

bool NavCrowd::HasDestination(NavAgentId id) const {
  SR_NAV_AGENT(id, false);
  return a.hasDestination;
}

void NavCrowd::ResetPath(NavAgentId id) {
  SR_NAV_AGENT(id, );
  a.hasDestination = false;
  a.retargetLater = false;
  a.remaining = 0.0f;
  a.remainingExact = true;
  if (a.crowdIndex >= 0) impl_->crowd->resetMoveTarget(a.crowdIndex);
}

NavAgentPath NavCrowd::PathState(NavAgentId id) const {
  SR_NAV_AGENT(id, NavAgentPath::Invalid);
  if (!a.hasDestination) return NavAgentPath::None;
  if (a.crowdIndex < 0) return NavAgentPath::Invalid;
  const dtCrowdAgent& ag = impl_->Crowd(a);
  if (ag.state != DT_CROWDAGENT_STATE_WALKING) return NavAgentPath::Invalid;
  if (Searching(ag)) return NavAgentPath::Pending;
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return NavAgentPath::Invalid;
  return ag.corridor.getLastPoly() == ag.targetRef ? NavAgentPath::Complete : NavAgentPath::Partial;
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
  SR_NAV_AGENT(id, kInfinity);
  // Update measures only as far as it needs for braking; the whole way is measured on request.
  if (!a.remainingExact && a.crowdIndex >= 0) {
    a.remaining = impl_->PathDistance(a, true, &a.remainingExact);
  }
  return a.remaining;
}

void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
  SR_NAV_AGENT(id, );
  a.stopped = stopped;
  if (stopped && a.crowdIndex >= 0) ZeroVelocity(impl_->Crowd(a));
}

bool NavCrowd::IsStopped(NavAgentId id) const {
  SR_NAV_AGENT(id, false);
  return a.stopped;
}

void NavCrowd::SetEnabled(NavAgentId id, bool enabled) {
  SR_NAV_AGENT(id, );
  if (a.enabled == enabled) return;
  a.enabled = enabled;
  if (enabled) {
    impl_->Join(a);
  } else {
    impl_->Leave(a);
  }
}

bool NavCrowd::IsEnabled(NavAgentId id) const {
  SR_NAV_AGENT(id, false);
  return a.enabled;
}

glm::vec3 NavCrowd::Position(NavAgentId id) const {
  SR_NAV_AGENT(id, glm::vec3(0.0f));
  return a.crowdIndex >= 0 ? Vec(impl_->Crowd(a).npos) : a.position;
}

glm::vec3 NavCrowd::Velocity(NavAgentId id) const {
  SR_NAV_AGENT(id, glm::vec3(0.0f));
  return a.crowdIndex >= 0 ? Vec(impl_->Crowd(a).vel) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Facing(NavAgentId id) const {
  SR_NAV_AGENT(id, glm::vec3(0.0f, 0.0f, 1.0f));
  return a.facing;
}

void NavCrowd::SetFacing(NavAgentId id, glm::vec3 forward) {
  SR_NAV_AGENT(id, );
  const glm::vec3 flat = Horizontal(forward);
  const float length = glm::length(flat);
  if (length > 1e-6f) a.facing = flat / length;
}

bool NavCrowd::IsOnMesh(NavAgentId id) const {
  SR_NAV_AGENT(id, false);
  return a.crowdIndex >= 0 && impl_->Crowd(a).state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavCrowd::Warp(NavAgentId id, glm::vec3 position) {
  SR_NAV_AGENT(id, false);
  glm::vec3 nearest{0.0f};
  const dtPolyRef ref = impl_->Nearest(position, nearest);
  if (!ref) return false;
  if (a.crowdIndex < 0) {
    a.position = nearest;
    if (a.enabled) impl_->Join(a);
    return true;
  }
  dtCrowdAgent& ag = impl_->Crowd(a);
  if (ag.state == DT_CROWDAGENT_STATE_WALKING && dtVdist2D(ag.npos, Ptr(nearest)) <= kShortWarp) {
    // A short move along the surface (a leap, a push): the corridor follows, the path stays.
    // When the move falls short, the reset below puts the corridor right.
    if (ag.corridor.movePosition(Ptr(nearest), impl_->query(), impl_->filter()) &&
        dtVdist2DSqr(ag.corridor.getPos(), Ptr(nearest)) < 1e-4f) {
      dtVcopy(ag.npos, ag.corridor.getPos());
      return true;
    }
  }
  // A jump (a spawn point, through a wall): start again from the new place, as addAgent does.
  ag.corridor.reset(ref, Ptr(nearest));
  ag.boundary.reset();
  dtVcopy(ag.npos, Ptr(nearest));
  ZeroVelocity(ag);
  ag.state = DT_CROWDAGENT_STATE_WALKING;
  ag.topologyOptTime = 0.0f;
  ag.targetReplanTime = 0.0f;
  ag.nneis = 0;
  ag.ncorners = 0;
  if (a.hasDestination) {
    impl_->RequestFullPath(a, false);
  } else {
    impl_->crowd->resetMoveTarget(a.crowdIndex);
  }
  return true;
}

void NavCrowd::Update(float dt) {
  if (!(dt > 0.0f)) return;
  Impl& m = *impl_;

  // 1. Speeds. dtCrowd knows a top speed only: stopped agents get none, and agents near the
  //    end of their path get the speed from which they can still brake within their stopping
  //    distance at their acceleration (v² = 2·a·d).
  for (Impl::Agent& a : m.agents) {
    if (!a.live || a.crowdIndex < 0) continue;
    dtCrowdAgent& ag = m.Crowd(a);
    float speed = a.params.speed;
    if (a.stopped) {
      speed = 0.0f;
      ZeroVelocity(ag);
      a.held = Vec(ag.npos);
    } else if (a.hasDestination && std::isfinite(a.remaining)) {
      const float slack = a.remaining - std::max(a.params.stoppingDistance, kArriveEpsilon);
      speed = slack <= 0.0f ? 0.0f : std::min(speed, std::sqrt(2.0f * a.params.acceleration * slack));
    }
    m.ApplyParams(a, speed);
  }

  // 2. The crowd: path requests, steering, avoidance, integration, collisions between agents.
  m.crowd->update(dt, nullptr);

  // 3. Read back: stopped agents return to where they stood (the collision pass pushes
  //    everyone), arrival, the remaining distance, the facing, destinations that waited.
  int replans = 0;
  for (Impl::Agent& a : m.agents) {
    if (!a.live || a.crowdIndex < 0) continue;
    dtCrowdAgent& ag = m.Crowd(a);
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
    if (a.stopped) {
      if (dtVdist2DSqr(ag.npos, Ptr(a.held)) > 0.0f) {
        ag.corridor.movePosition(Ptr(a.held), m.query(), m.filter());
        dtVcopy(ag.npos, ag.corridor.getPos());
      }
      ZeroVelocity(ag);
    }
    if (!a.hasDestination) {
      a.remaining = 0.0f;
      a.remainingExact = true;
    } else {
      const float stopAt = std::max(a.params.stoppingDistance, kArriveEpsilon);
      const float brakeRange =
          a.params.speed * a.params.speed / (2.0f * std::max(a.params.acceleration, 1e-3f)) + stopAt;
      // Far from the end the corners ahead are enough for braking; near it, measure it all.
      a.remaining = m.PathDistance(a, false, &a.remainingExact);
      if (!a.remainingExact && a.remaining < brakeRange) a.remaining = m.PathDistance(a, true, &a.remainingExact);
      // Arrived: stop dead. Braking has brought the speed near zero already.
      if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && a.remaining <= stopAt) ZeroVelocity(ag);
      a.sinceFullPlan += dt;
      if (a.retargetLater && !Searching(ag)) {
        a.retargetLater = false;
        m.Retarget(a);
      } else if (a.bent && a.sinceFullPlan > kFullReplanInterval && ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
                 replans < kMaxReplansPerUpdate) {
        ++replans;
        m.RequestFullPath(a, true);
      }
    }
    m.Turn(a, Vec(ag.vel), dt);
  }
}

#undef SR_NAV_AGENT

}  // namespace sr
