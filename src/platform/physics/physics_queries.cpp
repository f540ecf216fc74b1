// Scene queries. Rays and sphere casts walk our query tree (query_tree.h), nearest node first,
// and stop descending once a node lies beyond the best hit so far; boxes, spheres and capsules
// are then tested exactly (shape_cast.h), meshes through Bullet. Overlaps take the colliders
// whose bounds meet the query shape's from the same tree and test them exactly
// (shape_overlap.h): a collider counts when it touches the shape to within a tenth of a
// millimetre. Capsule casts go through Bullet's own sweep.

#include "platform/physics/physics_world.h"

#include "platform/physics/shape_cast.h"
#include "platform/physics/shape_overlap.h"
#include "platform/physics/world_impl.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace sr::physics {

namespace {

bool AcceptsShape(const QueryShape& q, std::uint32_t index, const QueryFilter& filter) {
  if ((filter.mask & q.layerBit) == 0) return false;
  if (q.isTrigger && !filter.hitTriggers) return false;
  return !(filter.ignore.index == index && filter.ignore.generation == q.generation);
}

bool Accepts(const PhysicsWorld::Impl& w, std::uint32_t index, const QueryFilter& filter) {
  return AcceptsShape(w.queryShapes[index], index, filter);
}

// One collider's answer to a sweep.
struct LeafHit {
  cast::Outcome outcome = cast::Outcome::Miss;
  float t = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

// Bullet's sweep of a sphere or ray against a triangle mesh, between t0 and t1 of the sweep.
LeafHit MeshLeaf(const ColliderSlot& slot, const Sweep& s, float t0, float t1) {
  LeafHit hit;
  if (t1 - t0 < 1e-6f) return hit;
  const btVector3 from = ToBt(s.origin + s.direction * t0);
  const btVector3 to = ToBt(s.origin + s.direction * t1);
  btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  btCollisionObject* object = slot.object.get();
  float fraction = 1.0f;
  btVector3 normal, point;
  if (s.radius <= 0.0f) {
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    btCollisionWorld::rayTestSingle(fromT, toT, object, slot.btShape.get(),
                                    object->getWorldTransform(), callback);
    if (!callback.hasHit()) return hit;
    fraction = callback.m_closestHitFraction;
    normal = callback.m_hitNormalWorld;
    point = callback.m_hitPointWorld;
  } else {
    btSphereShape sphere(s.radius);
    btCollisionWorld::ClosestConvexResultCallback callback(from, to);
    btCollisionWorld::objectQuerySingle(&sphere, fromT, toT, object, slot.btShape.get(),
                                        object->getWorldTransform(), callback, 0.0f);
    if (!callback.hasHit()) return hit;
    fraction = callback.m_closestHitFraction;
    normal = callback.m_hitNormalWorld;
    point = callback.m_hitPointWorld;
  }
  glm::vec3 n = glm::normalize(ToGlm(normal));
  if (glm::dot(n, s.direction) > 0.0f) n = -n;
  hit.t = t0 + fraction * (t1 - t0);
  hit.outcome = (s.radius > 0.0f && hit.t <= 1e-5f) ? cast::Outcome::Overlap : cast::Outcome::Hit;
  hit.point = ToGlm(point);
  hit.normal = n;
  return hit;
}

LeafHit CastLeaf(const PhysicsWorld::Impl& w, std::uint32_t index, const Sweep& s, float tMax,
                 float leafEnter, float leafExit) {
  const QueryShape& q = w.queryShapes[index];
  if (q.type == ShapeType::Mesh) return MeshLeaf(w.colliders[index], s, leafEnter, leafExit);
  const glm::quat inverse = glm::conjugate(q.rotation);
  const glm::vec3 o = inverse * (s.origin - q.position);
  const glm::vec3 d = inverse * s.direction;
  const cast::Result r =
      q.type == ShapeType::Box ? cast::SphereVsBox(o, d, s.radius, tMax, q.dims)
                               : cast::SphereVsCapsule(o, d, s.radius, tMax, q.dims.y, q.dims.x);
  LeafHit hit;
  hit.outcome = r.outcome;
  if (r.outcome == cast::Outcome::Hit) {
    hit.t = r.t;
    hit.point = q.position + q.rotation * r.point;
    hit.normal = q.rotation * r.normal;
  }
  return hit;
}

RaycastHit MakeHit(const PhysicsWorld::Impl& w, std::uint32_t index, const LeafHit& leaf) {
  const QueryShape& q = w.queryShapes[index];
  return {leaf.t, leaf.point, leaf.normal, {index, q.generation}, q.user};
}

std::optional<RaycastHit> Nearest(const PhysicsWorld::Impl& w, const Sweep& s, float maxDistance,
                                  const QueryFilter& filter) {
  w.tree.Prepare();
  float best = maxDistance;
  std::optional<RaycastHit> result;
  w.tree.Traverse(s, best, [&](std::uint32_t index, float enter, float exit) {
    if (!AcceptsShape(w.queryShapes[index], index, filter)) return;
    const LeafHit leaf = CastLeaf(w, index, s, best, enter, exit);
    if (leaf.outcome != cast::Outcome::Hit || leaf.t > best) return;
    best = leaf.t;
    result = MakeHit(w, index, leaf);
  });
  return result;
}

// Filters Bullet's own queries the way ours are filtered.
struct FilteredContacts : btCollisionWorld::ContactResultCallback {
  FilteredContacts(const PhysicsWorld::Impl& world, const QueryFilter& f,
                   const btCollisionObject* s)
      : w(world), filter(f), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != self && Accepts(w, PhysicsWorld::Impl::SlotOf(object), filter);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (point.getDistance() > 0.0f) return 0.0f;  // closest points of separated shapes
    const bool selfIsA = a->getCollisionObject() == self;
    const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
    // normalWorldOnB points from B towards A.
    const glm::vec3 push = ToGlm(point.m_normalWorldOnB) * (selfIsA ? 1.0f : -1.0f);
    contacts.push_back({PhysicsWorld::Impl::SlotOf(other), push, -point.getDistance()});
    return 0.0f;
  }
  struct Contact {
    std::uint32_t index;
    glm::vec3 push;
    float depth;
  };
  const PhysicsWorld::Impl& w;
  const QueryFilter& filter;
  const btCollisionObject* self;
  std::vector<Contact> contacts;
};

btTransform CapsuleTransform(glm::vec3 point1, glm::vec3 point2) {
  const glm::vec3 middle = 0.5f * (point1 + point2);
  const glm::vec3 axis = point2 - point1;
  const float length = glm::length(axis);
  btQuaternion rotation = btQuaternion::getIdentity();
  if (length > 1e-6f) {
    rotation = shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length));
  }
  return btTransform(rotation, ToBt(middle));
}

// The shape an overlap query asks about, as the exact tests and (for meshes) Bullet see it.
struct Probe {
  enum class Kind { Box, Capsule } kind;
  overlap::Box box;
  overlap::Capsule capsule;
  Aabb bounds;

  static Probe MakeBox(glm::vec3 center, glm::vec3 half, glm::quat rotation) {
    Probe p{Kind::Box, {center, glm::mat3_cast(glm::normalize(rotation)), half}, {}, {}};
    const glm::mat3& m = p.box.axes;
    const glm::vec3 extent = glm::mat3(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2])) * half;
    p.bounds = {center - extent, center + extent};
    return p;
  }
  static Probe MakeCapsule(glm::vec3 a, glm::vec3 b, float radius) {
    Probe p{Kind::Capsule, {}, {a, b, radius}, {}};
    p.bounds = {glm::min(a, b) - radius, glm::max(a, b) + radius};
    return p;
  }
};

overlap::Capsule CapsuleOf(const QueryShape& q) {
  const glm::vec3 axis = q.rotation * glm::vec3(0.0f, q.dims.y, 0.0f);
  return {q.position - axis, q.position + axis, q.dims.x};
}

// Bullet's answer for a probe against one triangle mesh: whether any contact touches.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    touching = touching || point.getDistance() <= 0.0f;
    return 0.0f;
  }
  bool touching = false;
};

bool ProbeTouchesMesh(const PhysicsWorld::Impl& w, const Probe& p, const ColliderSlot& slot) {
  btCollisionObject probe;
  btBoxShape box(ToBt(p.box.half));
  btCapsuleShape capsule(p.capsule.radius, glm::length(p.capsule.b - p.capsule.a));
  btSphereShape sphere(p.capsule.radius);
  if (p.kind == Probe::Kind::Box) {
    const glm::vec3& h = p.box.half;
    box.setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
    probe.setCollisionShape(&box);
    probe.setWorldTransform(
        btTransform(ToBt(glm::quat_cast(p.box.axes)), ToBt(p.box.center)));
  } else {
    const bool round = p.capsule.a == p.capsule.b;
    probe.setCollisionShape(round ? static_cast<btCollisionShape*>(&sphere) : &capsule);
    probe.setWorldTransform(CapsuleTransform(p.capsule.a, p.capsule.b));
  }
  TouchCallback callback;
  const_cast<btDiscreteDynamicsWorld&>(w.world).contactPairTest(&probe, slot.object.get(),
                                                                callback);
  return callback.touching;
}

bool ProbeTouches(const PhysicsWorld::Impl& w, const Probe& p, std::uint32_t index) {
  const QueryShape& q = w.queryShapes[index];
  if (q.type == ShapeType::Mesh) return ProbeTouchesMesh(w, p, w.colliders[index]);
  if (q.type == ShapeType::Box) {
    const overlap::Box box{q.position, glm::mat3_cast(q.rotation), q.dims};
    return p.kind == Probe::Kind::Box ? overlap::Overlaps(p.box, box)
                                      : overlap::Overlaps(p.capsule, box);
  }
  const overlap::Capsule capsule = CapsuleOf(q);
  return p.kind == Probe::Kind::Box ? overlap::Overlaps(capsule, p.box)
                                    : overlap::Overlaps(p.capsule, capsule);
}

// Visits the accepted colliders touching the probe until `visit` answers false.
template <class Visit>
void ForEachTouching(const PhysicsWorld::Impl& w, const Probe& p, const QueryFilter& filter,
                     Visit&& visit) {
  w.tree.Prepare();
  Aabb bounds = p.bounds;
  bounds.min -= overlap::kTouchTolerance;
  bounds.max += overlap::kTouchTolerance;
  bool going = true;
  w.tree.ForEachOverlapping(bounds, [&](std::uint32_t index) {
    if (going && AcceptsShape(w.queryShapes[index], index, filter) && ProbeTouches(w, p, index)) {
      going = visit(index);
    }
  });
}

std::vector<ColliderId> Overlap(const PhysicsWorld::Impl& w, const Probe& p,
                                const QueryFilter& filter) {
  std::vector<ColliderId> ids;
  ForEachTouching(w, p, filter, [&](std::uint32_t index) {
    ids.push_back(w.IdOf(index));
    return true;
  });
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance,
                                                const QueryFilter& filter) const {
  return Nearest(*impl_, MakeSweep(origin, direction, 0.0f), maxDistance, filter);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(glm::vec3 start, glm::vec3 end,
                                                 const QueryFilter& filter) const {
  const glm::vec3 delta = end - start;
  const float length = glm::length(delta);
  if (length <= 0.0f) return std::nullopt;
  return Nearest(*impl_, MakeSweep(start, delta, 0.0f), length, filter);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(glm::vec3 origin, float radius,
                                                   glm::vec3 direction, float maxDistance,
                                                   const QueryFilter& filter) const {
  assert(radius > 0.0f);
  return Nearest(*impl_, MakeSweep(origin, direction, radius), maxDistance, filter);
}

int PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                float maxDistance, const QueryFilter& filter,
                                std::vector<RaycastHit>& hits) const {
  assert(radius > 0.0f);
  const Impl& w = *impl_;
  const Sweep s = MakeSweep(origin, direction, radius);
  const std::size_t first = hits.size();
  w.tree.Prepare();
  float reach = maxDistance;  // never lowered: every hit counts
  w.tree.Traverse(s, reach, [&](std::uint32_t index, float enter, float exit) {
    if (!AcceptsShape(w.queryShapes[index], index, filter)) return;
    LeafHit leaf = CastLeaf(w, index, s, maxDistance, enter, exit);
    if (leaf.outcome == cast::Outcome::Miss) return;
    if (leaf.outcome == cast::Outcome::Overlap) {
      leaf.t = 0.0f;
      leaf.point = s.origin;
      leaf.normal = -s.direction;
    }
    hits.push_back(MakeHit(w, index, leaf));
  });
  std::sort(hits.begin() + std::ptrdiff_t(first), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) {
              return a.distance < b.distance ||
                     (a.distance == b.distance && a.collider < b.collider);
            });
  return int(hits.size() - first);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius,
                                                    glm::vec3 direction, float maxDistance,
                                                    const QueryFilter& filter) const {
  std::vector<RaycastHit> hits;
  SphereCastAll(origin, radius, direction, maxDistance, filter, hits);
  return hits;
}

namespace {

// Bullet's closest-hit sweep, filtered like our queries; hits on surfaces the shape moves
// along or away from are not hits (a sweep that starts touching a wall can leave it).
struct FilteredSweep : btCollisionWorld::ClosestConvexResultCallback {
  FilteredSweep(const PhysicsWorld::Impl& world, const QueryFilter& f, const btVector3& from,
                const btVector3& to)
      : ClosestConvexResultCallback(from, to), w(world), filter(f), direction((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return Accepts(w, PhysicsWorld::Impl::SlotOf(object), filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorldSpace) override {
    const btVector3 normal = normalInWorldSpace
                                 ? result.m_hitNormalLocal
                                 : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                       result.m_hitNormalLocal;
    if (normal.dot(direction) >= -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  const PhysicsWorld::Impl& w;
  const QueryFilter& filter;
  btVector3 direction;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(glm::vec3 point1, glm::vec3 point2,
                                                    float radius, glm::vec3 direction,
                                                    float maxDistance,
                                                    const QueryFilter& filter) const {
  assert(radius > 0.0f);
  const Impl& w = *impl_;
  const float length = glm::length(direction);
  assert(length > 0.0f);
  const glm::vec3 d = direction / length;
  const float reach = std::min(maxDistance, 1.0e4f);  // Bullet sweeps need an end
  btCapsuleShape capsule(radius, glm::length(point2 - point1));
  const btTransform from = CapsuleTransform(point1, point2);
  btTransform to = from;
  to.setOrigin(from.getOrigin() + ToBt(d * reach));
  FilteredSweep callback(w, filter, from.getOrigin(), to.getOrigin());
  w.world.convexSweepTest(&capsule, from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  const std::uint32_t index = Impl::SlotOf(callback.m_hitCollisionObject);
  RaycastHit hit;
  hit.distance = callback.m_closestHitFraction * reach;
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
  hit.collider = w.IdOf(index);
  hit.user = w.colliders[index].user;
  return hit;
}

std::vector<ColliderId> PhysicsWorld::OverlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                                 glm::quat rotation,
                                                 const QueryFilter& filter) const {
  return Overlap(*impl_, Probe::MakeBox(center, halfExtents, rotation), filter);
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius,
                                                    const QueryFilter& filter) const {
  return Overlap(*impl_, Probe::MakeCapsule(center, center, radius), filter);
}

std::vector<ColliderId> PhysicsWorld::OverlapCapsule(glm::vec3 point1, glm::vec3 point2,
                                                     float radius,
                                                     const QueryFilter& filter) const {
  return Overlap(*impl_, Probe::MakeCapsule(point1, point2, radius), filter);
}

bool PhysicsWorld::CheckSphere(glm::vec3 center, float radius, const QueryFilter& filter) const {
  bool any = false;
  ForEachTouching(*impl_, Probe::MakeCapsule(center, center, radius), filter, [&](std::uint32_t) {
    any = true;
    return false;
  });
  return any;
}

std::vector<PhysicsWorld::Penetration> PhysicsWorld::Penetrations(
    ColliderId id, const QueryFilter& filter) const {
  const Impl& w = *impl_;
  const ColliderSlot& slot = w.Get(id);
  FilteredContacts callback(w, filter, slot.object.get());
  const_cast<btDiscreteDynamicsWorld&>(w.world).contactTest(slot.object.get(), callback);
  // The deepest contact with each other collider.
  std::vector<Penetration> out;
  for (const auto& c : callback.contacts) {
    if (c.depth <= 0.0f) continue;
    const ColliderId other = w.IdOf(c.index);
    auto it = std::find_if(out.begin(), out.end(),
                           [other](const Penetration& p) { return p.other == other; });
    if (it == out.end()) {
      out.push_back({other, glm::normalize(c.push), c.depth});
    } else if (c.depth > it->depth) {
      *it = {other, glm::normalize(c.push), c.depth};
    }
  }
  return out;
}

}  // namespace sr::physics
