// Scene queries. Rays and sphere casts walk our query tree (query_tree.h), nearest node first,
// and stop descending once a node lies beyond the best hit so far; boxes, spheres and capsules
// are then tested exactly (shape_cast.h), meshes through Bullet. Overlaps take the colliders
// whose bounds meet the query shape's from the same tree and test them exactly
// (shape_overlap.h): a collider counts when it touches the shape to within a tenth of a
// millimetre. Capsule casts and a capsule's penetrations are exact too, on the same tree.

#include "platform/physics/physics_world.h"

#include "platform/physics/shape_cast.h"
#include "platform/physics/shape_overlap.h"
#include "platform/physics/world_impl.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>

namespace sr::physics {

namespace {

// Tells whether the filter lets this collider through. The ignored collider must match in both
// index and generation, so a filter that names an earlier holder of the slot does not hide the
// collider that sits there now.
bool AcceptsShape(const QueryShape& q, std::uint32_t index, const QueryFilter& filter) {
  if (!filter.mask.Intersects(q.layerBit)) return false;
  if (q.isTrigger && !filter.hitTriggers) return false;
  return !(filter.ignore.index == index && filter.ignore.generation == q.generation);
}

// The same test for callers that know only the slot index, as Bullet's contact callback does.
bool Accepts(const PhysicsWorld::Impl& w, std::uint32_t index, const QueryFilter& filter) {
  return AcceptsShape(w.queryShapes[index], index, filter);
}

// One collider's answer to a sweep.
struct LeafHit {
  // The fields below describe a contact only when the outcome says so: CastLeaf reports an Overlap
  // with all of them zero, and the callers that keep overlaps fill them in themselves.
  cast::Outcome outcome = cast::Outcome::Miss;
  float t = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

// Bullet's sweep of a sphere or ray against a triangle mesh, between t0 and t1 of the sweep.
LeafHit MeshLeaf(const ColliderSlot& slot, const Sweep& s, float t0, float t1) {
  LeafHit hit;
  // A stretch of almost no length gives Bullet no direction to cast along, so it counts as a miss.
  if (t1 - t0 < 1e-6f) return hit;
  // Bullet gets only the stretch t0 to t1, so its fraction is a share of that stretch and is
  // mapped back below: with t0 = 4, t1 = 6 and a fraction of 0.25, hit.t is 4 + 0.25 * 2 = 4.5
  // from the sweep's start.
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
  // A triangle can be met from either side, so the normal is turned to face against the sweep;
  // callers may rely on dot(normal, direction) not being positive.
  if (glm::dot(n, s.direction) > 0.0f) n = -n;
  hit.t = t0 + fraction * (t1 - t0);
  // A sphere that meets the mesh at the very start of the whole sweep counts as overlapping it,
  // which Nearest drops and SphereCastAll keeps. The test uses t from the sweep's start, not from
  // t0. A ray has no volume to overlap with and stays a Hit.
  hit.outcome = (s.radius > 0.0f && hit.t <= 1e-5f) ? cast::Outcome::Overlap : cast::Outcome::Hit;
  hit.point = ToGlm(point);
  hit.normal = n;
  return hit;
}

// Whether the sweep stays clear of the ball around a solid shape up to tMax: most of what a
// wide sweep's bounds test lets through (the far corners of a turned limb's box) is answered
// here, before the shape's own frame is worked out. Conservative: a shape it passes may still
// be missed by the exact test.
bool SweepPassesBy(const QueryShape& q, const Sweep& s, float tMax) {
  // Radius of a ball around the shape's centre that holds all of it. A box takes the length of its
  // half extents, so (2, 3, 6) gives 7; a round shape adds its radius to half its segment, so
  // radius 0.5 and half length 1 give 1.5.
  const float ball = q.type == ShapeType::Box ? glm::length(q.dims) : q.dims.x + q.dims.y;
  const float reach = ball + s.radius;
  const glm::vec3 toCentre = q.position - s.origin;
  // This is a distance only because the direction has unit length; the Pythagoras step below needs
  // that too.
  const float along = glm::dot(toCentre, s.direction);
  // For example, a centre 10 ahead with a reach of 1.5 is first touched at 8.5 at the earliest, so
  // a sweep limited to 8 passes it by.
  if (along - reach > tMax) return true;  // the first touch would lie beyond tMax
  // Nearest approach of the swept centre, which starts at the origin and only moves forward.
  const float nearest = along > 0.0f ? glm::dot(toCentre, toCentre) - along * along
                                     : glm::dot(toCentre, toCentre);
  // Both sides are squared, which saves a root. With toCentre (3, 0, 4) and a sweep along z, along
  // is 4 and nearest is 25 - 16 = 9; a reach of 2 gives 4, so the sweep passes by.
  return nearest > reach * reach;
}

// Meets one collider with a ray or sphere. leafEnter and leafExit bound the cast for meshes only;
// solid shapes are solved over the sweep from its start to tMax.
LeafHit CastLeaf(const PhysicsWorld::Impl& w, std::uint32_t index, const Sweep& s, float tMax,
                 float leafEnter, float leafExit) {
  const QueryShape& q = w.queryShapes[index];
  if (q.type == ShapeType::Mesh) return MeshLeaf(w.colliders[index], s, leafEnter, leafExit);
  // The sweep is moved into the shape's own frame, where a box is axis-aligned and a capsule lies
  // along y. The conjugate is the inverse only for a unit quaternion, so q.rotation must be
  // normalized.
  const glm::quat inverse = glm::conjugate(q.rotation);
  const glm::vec3 o = inverse * (s.origin - q.position);
  // A crowd around the player overlaps a wide sweep's start with many parts: those are told
  // before the rest of the work (a shape the sweep passes wide of never overlaps it).
  const bool inside = q.type == ShapeType::Box ? cast::StartsInBox(o, s.radius, q.dims)
                                               : cast::StartsInCapsule(o, s.radius, q.dims.y, q.dims.x);
  if (inside) return {cast::Outcome::Overlap};
  if (SweepPassesBy(q, s, tMax)) return {};
  const glm::vec3 d = inverse * s.direction;
  // Rotating and shifting keep lengths, so r.t holds in the world as it is. The point needs both
  // the rotation and the position put back, the normal only the rotation. The capsule test takes
  // half length before radius, hence dims.y before dims.x.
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

// Pairs the slot index with the shape's current generation, which makes the id refer to this
// collider and not to a later one in the same slot.
RaycastHit MakeHit(const PhysicsWorld::Impl& w, std::uint32_t index, const LeafHit& leaf) {
  const QueryShape& q = w.queryShapes[index];
  return {leaf.t, leaf.point, leaf.normal, {index, q.generation}, q.user};
}

// The nearest accepted hit along the sweep's bounds; castLeaf(index, best, enter, exit) meets
// one collider exactly with the shape being swept.
template <typename CastLeafFn>
std::optional<RaycastHit> Nearest(const PhysicsWorld::Impl& w, const Sweep& s, float maxDistance,
                                  const QueryFilter& filter, CastLeafFn castLeaf) {
  // The tree is prepared before it is walked; the other tree walks in these queries keep the same
  // order.
  w.tree.Prepare();
  // Shrinks with each hit taken, and the traversal and the leaf tests both work against it. With a
  // limit of 10 and leaves at 7, 4 and 5 in that order, best goes 10, 7, 4 and the hit at 5 is
  // dropped.
  float best = maxDistance;
  std::optional<RaycastHit> result;
  w.tree.Traverse(s, best, [&](std::uint32_t index, float enter, float exit) {
    if (!AcceptsShape(w.queryShapes[index], index, filter)) return;
    const LeafHit leaf = castLeaf(index, best, enter, exit);
    // Only a Hit counts, so a collider the sweep already overlaps at its start is left out and
    // what lies behind it can still be found. At equal distances the collider visited later
    // replaces the earlier one.
    if (leaf.outcome != cast::Outcome::Hit || leaf.t > best) return;
    best = leaf.t;
    result = MakeHit(w, index, leaf);
  }, filter.mask.value);
  return result;
}

std::optional<RaycastHit> Nearest(const PhysicsWorld::Impl& w, const Sweep& s, float maxDistance,
                                  const QueryFilter& filter) {
  return Nearest(w, s, maxDistance, filter,
                 [&](std::uint32_t index, float best, float enter, float exit) {
                   return CastLeaf(w, index, s, best, enter, exit);
                 });
}

// Filters Bullet's own queries the way ours are filtered.
struct FilteredContacts : btCollisionWorld::ContactResultCallback {
  // Keeps references to the world and the filter, so both must outlive this object.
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
    // Bullet may hand over the pair in either order, so the side of `self` is looked up for each
    // point; the sign below then makes push the direction that moves `self` out of the other
    // collider.
    const bool selfIsA = a->getCollisionObject() == self;
    const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
    // normalWorldOnB points from B towards A.
    const glm::vec3 push = ToGlm(point.m_normalWorldOnB) * (selfIsA ? 1.0f : -1.0f);
    // Bullet gives penetration as a negative distance, so -0.02 is stored as a depth of 0.02.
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

// Places a Bullet capsule, whose axis is local y, so that its end-sphere centres fall on the two
// points. The points must be as far apart as the shape's own height for that to hold.
btTransform CapsuleTransform(glm::vec3 point1, glm::vec3 point2) {
  const glm::vec3 middle = 0.5f * (point1 + point2);
  const glm::vec3 axis = point2 - point1;
  const float length = glm::length(axis);
  btQuaternion rotation = btQuaternion::getIdentity();
  // Coinciding points have no axis to divide by; the identity rotation serves, since such a
  // capsule is a sphere.
  if (length > 1e-6f) {
    rotation = shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length));
  }
  return btTransform(rotation, ToBt(middle));
}

// The shape an overlap query asks about, as the exact tests and (for meshes) Bullet see it.
struct Probe {
  // Says which of box and capsule is filled in; the other one stays zeroed. The bounds are set for
  // both kinds.
  enum class Kind { Box, Capsule } kind;
  overlap::Box box;
  overlap::Capsule capsule;
  Aabb bounds;

  static Probe MakeBox(glm::vec3 center, glm::vec3 half, glm::quat rotation) {
    // The rotation is normalized first because a quaternion of another length would give axes that
    // are not orthonormal, and the tests take the transpose of these axes as their inverse.
    Probe p{Kind::Box, {center, glm::mat3_cast(glm::normalize(rotation)), half}, {}, {}};
    const glm::mat3& m = p.box.axes;
    // World-aligned half extents of the turned box: each axis adds the absolute value of its
    // share. Half extents (1, 1, 1) turned 45 degrees about y give about 1.414 in x and z and 1 in
    // y.
    const glm::vec3 extent = glm::mat3(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2])) * half;
    p.bounds = {center - extent, center + extent};
    return p;
  }
  // Equal end points make a sphere, which is how the sphere queries use it.
  static Probe MakeCapsule(glm::vec3 a, glm::vec3 b, float radius) {
    Probe p{Kind::Capsule, {}, {a, b, radius}, {}};
    p.bounds = {glm::min(a, b) - radius, glm::max(a, b) + radius};
    return p;
  }
};

// World-space form of a round query shape: dims.x is the radius and dims.y half the distance
// between the end centres. An upright shape with radius 0.5 and dims.y = 1 has its centres 1 above
// and 1 below its position and stands 3 tall in all.
overlap::Capsule CapsuleOf(const QueryShape& q) {
  const glm::vec3 axis = q.rotation * glm::vec3(0.0f, q.dims.y, 0.0f);
  return {q.position - axis, q.position + axis, q.dims.x};
}

// Bullet's answer for a probe against one triangle mesh: whether any contact touches.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet calls this once per contact point, so the answer is gathered over all of them; a
    // distance of exactly zero counts as touching.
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
    // Bullet's box margin lies inside its half extents, so it has to stay smaller than the
    // thinnest of them. A half extent of 0.01 gives a margin of 0.005, while a large box gets
    // 0.04.
    box.setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
    probe.setCollisionShape(&box);
    probe.setWorldTransform(
        btTransform(ToBt(glm::quat_cast(p.box.axes)), ToBt(p.box.center)));
  } else {
    // Exact comparison is enough here, because the sphere queries pass the same centre twice.
    const bool round = p.capsule.a == p.capsule.b;
    probe.setCollisionShape(round ? static_cast<btCollisionShape*>(&sphere) : &capsule);
    probe.setWorldTransform(CapsuleTransform(p.capsule.a, p.capsule.b));
  }
  TouchCallback callback;
  // contactPairTest is not a const method, while the overlap queries are; hence the cast.
  const_cast<DynamicsWorld&>(w.world).contactPairTest(&probe, slot.object.get(),
                                                                callback);
  return callback.touching;
}

bool ProbeTouches(const PhysicsWorld::Impl& w, const Probe& p, std::uint32_t index) {
  const QueryShape& q = w.queryShapes[index];
  if (q.type == ShapeType::Mesh) return ProbeTouchesMesh(w, p, w.colliders[index]);
  // A solid shape whose centre lies inside the probe touches it: most of a wide probe's
  // colliders are answered so.
  if (p.kind == Probe::Kind::Box) {
    // The axes are orthonormal, so the transpose takes the offset into the probe's frame, where
    // the test is a comparison with the half extents.
    const glm::vec3 local = glm::transpose(p.box.axes) * (q.position - p.box.center);
    if (glm::all(glm::lessThanEqual(glm::abs(local), p.box.half))) return true;
  } else {
    float s = 0.0f, t = 0.0f;
    // Giving the shape's centre as both ends turns the second segment into a point, so s marks the
    // place on the probe's axis nearest to that centre.
    overlap::ClosestOnSegments(p.capsule.a, p.capsule.b, q.position, q.position, s, t);
    const glm::vec3 gap = p.capsule.a + (p.capsule.b - p.capsule.a) * s - q.position;
    if (glm::dot(gap, gap) <= p.capsule.radius * p.capsule.radius) return true;
  }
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
  // The exact tests accept a small gap, so the bounds grow by the same tolerance; otherwise the
  // tree could drop a collider that those tests would still count as touching.
  bounds.min -= overlap::kTouchTolerance;
  bounds.max += overlap::kTouchTolerance;
  // The callback returns nothing to the tree and so cannot end the walk. Once visit answers false,
  // this flag makes the remaining colliders skip the filter and the exact test.
  bool going = true;
  w.tree.ForEachOverlapping(bounds, [&](std::uint32_t index) {
    if (going && AcceptsShape(w.queryShapes[index], index, filter) && ProbeTouches(w, p, index)) {
      going = visit(index);
    }
  }, filter.mask.value);
}

std::vector<ColliderId> Overlap(const PhysicsWorld::Impl& w, const Probe& p,
                                const QueryFilter& filter) {
  std::vector<ColliderId> ids;
  ForEachTouching(w, p, filter, [&](std::uint32_t index) {
    ids.push_back(w.IdOf(index));
    return true;
  });
  // Sorting by id keeps the result independent of the order in which the tree visits its nodes.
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
  // Equal ends give no direction to cast along, so the answer is no hit, even if the point lies
  // inside a collider.
  if (length <= 0.0f) return std::nullopt;
  return Nearest(*impl_, MakeSweep(start, delta, 0.0f), length, filter);
}

// Colliders that the sphere already overlaps at the origin are not reported, because Nearest takes
// only true hits; SphereCastAll and SphereCastOne do report them.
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
  // Hits are appended after whatever the caller's vector already holds. Only the new part is
  // sorted and counted: with 3 entries present and 2 found, entries 3 and 4 are sorted and 2 is
  // returned.
  const std::size_t first = hits.size();
  w.tree.Prepare();
  float reach = maxDistance;  // never lowered: every hit counts
  w.tree.Traverse(s, reach, [&](std::uint32_t index, float enter, float exit) {
    if (!AcceptsShape(w.queryShapes[index], index, filter)) return;
    LeafHit leaf = CastLeaf(w, index, s, maxDistance, enter, exit);
    if (leaf.outcome == cast::Outcome::Miss) return;
    if (leaf.outcome == cast::Outcome::Overlap) {
      // An overlap at the start has no first contact point, so it is reported at distance 0, at
      // the sphere's starting centre, with a normal facing back along the sweep.
      leaf.t = 0.0f;
      leaf.point = s.origin;
      leaf.normal = -s.direction;
    }
    hits.push_back(MakeHit(w, index, leaf));
  }, filter.mask.value);
  std::sort(hits.begin() + std::ptrdiff_t(first), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) {
              // Several overlaps can share distance 0, so ties are settled by collider id to give
              // a fixed order.
              return a.distance < b.distance ||
                     (a.distance == b.distance && a.collider < b.collider);
            });
  return int(hits.size() - first);
}

std::optional<RaycastHit> PhysicsWorld::SphereCastOne(ColliderId id, glm::vec3 origin, float radius,
                                                      glm::vec3 direction, float maxDistance,
                                                      const QueryFilter& filter) const {
  assert(radius > 0.0f);
  const Impl& w = *impl_;
  const ColliderSlot* slot = w.Find(id);
  // The order matters: the slot must be found and in the world before its query shape is read. A
  // stale id thus ends as no hit.
  if (!slot || !slot->inWorld || !AcceptsShape(w.queryShapes[id.index], id.index, filter)) return std::nullopt;
  const Sweep s = MakeSweep(origin, direction, radius);
  // Where the sweep can meet the collider at all: a mesh is cast over that stretch only.
  const Aabb box = w.tree.BoundsOf(id.index);
  // No point of the box is farther from the origin than its centre's distance plus half its
  // diagonal, and the sphere adds its radius. A centre 10 away, a diagonal of 4 and a radius of
  // 0.5 give 12.5, so a mesh is cast over 12.5 even when maxDistance is 100 or infinite.
  const float reach = glm::length(box.Center() - s.origin) + glm::length(box.max - box.min) * 0.5f + radius;
  LeafHit leaf = CastLeaf(w, id.index, s, maxDistance, 0.0f, std::min(maxDistance, reach));
  if (leaf.outcome == cast::Outcome::Miss) return std::nullopt;
  if (leaf.outcome == cast::Outcome::Overlap) {
    leaf.t = 0.0f;
    leaf.point = s.origin;
    leaf.normal = -s.direction;
  }
  return MakeHit(w, id.index, leaf);
}

// Starts from an empty vector, so the result holds this sweep's hits alone.
std::vector<RaycastHit> PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius,
                                                    glm::vec3 direction, float maxDistance,
                                                    const QueryFilter& filter) const {
  std::vector<RaycastHit> hits;
  SphereCastAll(origin, radius, direction, maxDistance, filter, hits);
  return hits;
}

namespace {

// Bullet's closest-hit sweep; hits on surfaces the shape moves along or away from are not
// hits (a sweep that starts touching a wall can leave it).
struct SlidingSweep : btCollisionWorld::ClosestConvexResultCallback {
  // The two ends must differ, or the direction cannot be normalized; MeshCapsuleLeaf turns away
  // stretches that are too short before it builds this.
  SlidingSweep(const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), direction((to - from).normalized()) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorldSpace) override {
    const btVector3 normal = normalInWorldSpace
                                 ? result.m_hitNormalLocal
                                 : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                       result.m_hitNormalLocal;
    // Returning the closest fraction unchanged leaves the search as it was, so a triangle that the
    // capsule slides along does not hide one farther on that it runs into.
    if (normal.dot(direction) >= -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  btVector3 direction;
};

// A capsule cast: the end-sphere centres, radius and unit direction.
struct CapsuleSweep {
  glm::vec3 a, b;
  float radius;
  glm::vec3 direction;
};

// A capsule moving level over a floor with normal (0, 1, 0) has a product of 0, which is above the
// limit, so the floor does not stop it. SlidingSweep uses the same value for meshes.
constexpr float kSliding = -1e-4f;  // normal · direction above this: moving along or away

// Unlike MeshLeaf, this reports contact at the very start as a Hit, so a capsule pressed against a
// mesh and moving into it is stopped at once.
LeafHit MeshCapsuleLeaf(const ColliderSlot& slot, const CapsuleSweep& c, float t0, float t1) {
  LeafHit hit;
  if (t1 - t0 < 1e-6f) return hit;
  // Bullet's capsule height is the distance between the end centres, without the caps: centres 1
  // apart with radius 0.5 make a capsule 2 tall in all.
  btCapsuleShape capsule(c.radius, glm::length(c.b - c.a));
  btTransform from = CapsuleTransform(c.a, c.b), to = from;
  // Only the origins move; the capsule keeps its rotation throughout the cast.
  from.setOrigin(from.getOrigin() + ToBt(c.direction * t0));
  to.setOrigin(to.getOrigin() + ToBt(c.direction * t1));
  SlidingSweep callback(from.getOrigin(), to.getOrigin());
  btCollisionObject* object = slot.object.get();
  btCollisionWorld::objectQuerySingle(&capsule, from, to, object, slot.btShape.get(),
                                      object->getWorldTransform(), callback, 0.0f);
  if (!callback.hasHit()) return hit;
  hit.outcome = cast::Outcome::Hit;
  hit.t = t0 + callback.m_closestHitFraction * (t1 - t0);
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
  return hit;
}

// The capsule counterpart of CastLeaf. It returns a Hit or a Miss and no Overlap: a touching start
// becomes a hit at 0 or is dropped.
LeafHit CapsuleLeaf(const PhysicsWorld::Impl& w, std::uint32_t index, const CapsuleSweep& c,
                    float tMax, float leafEnter, float leafExit) {
  const QueryShape& q = w.queryShapes[index];
  if (q.type == ShapeType::Mesh) return MeshCapsuleLeaf(w.colliders[index], c, leafEnter, leafExit);
  const glm::quat inverse = glm::conjugate(q.rotation);
  const glm::vec3 a = inverse * (c.a - q.position);
  const glm::vec3 b = inverse * (c.b - q.position);
  const glm::vec3 d = inverse * c.direction;
  const cast::Result r =
      q.type == ShapeType::Box
          ? cast::CapsuleVsBox(a, b, d, c.radius, tMax, q.dims)
          : cast::CapsuleVsCapsule(a, b, d, c.radius, tMax, q.dims.y, q.dims.x);
  LeafHit hit;
  // Starting against a collider, the capsule meets it at once if it moves further in; one
  // whose segment already passes through the collider is inside it and does not hit it.
  const bool blocked = r.outcome == cast::Outcome::Hit ||
                       (r.outcome == cast::Outcome::Overlap && r.normal != glm::vec3(0.0f));
  // Normal and direction are both in the shape's frame here, and their product is the same as in
  // the world. This test covers contacts met along the way as well as those at the start.
  if (!blocked || glm::dot(r.normal, d) >= kSliding) return hit;
  hit.outcome = cast::Outcome::Hit;
  hit.t = r.outcome == cast::Outcome::Hit ? r.t : 0.0f;
  hit.point = q.position + q.rotation * r.point;
  hit.normal = q.rotation * r.normal;
  return hit;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(glm::vec3 point1, glm::vec3 point2,
                                                    float radius, glm::vec3 direction,
                                                    float maxDistance,
                                                    const QueryFilter& filter) const {
  assert(radius > 0.0f);
  const Impl& w = *impl_;
  const float length = glm::length(direction);
  assert(length > 0.0f);
  const CapsuleSweep c{point1, point2, radius, direction / length};
  // The tree is walked with a box around the capsule, while the leaves test the capsule itself.
  // Points (0, 0, 0) and (0, 1, 0) with radius 0.5 give a box centred at (0, 0.5, 0) with half
  // extents (0.5, 1, 0.5).
  const Sweep s =
      MakeBoxSweep(0.5f * (point1 + point2), c.direction, 0.5f * glm::abs(point2 - point1) + radius);
  return Nearest(w, s, maxDistance, filter,
                 [&](std::uint32_t index, float best, float enter, float exit) {
                   return CapsuleLeaf(w, index, c, best, enter, exit);
                 });
}

// Collects candidates once so that several capsule casts can share them without walking the tree
// again. The filter is applied here and not by those casts. The list holds bare slot indices
// without generations, so it must be gathered anew when colliders are removed or replaced, and the
// region must cover the whole path of each cast that uses it.
void PhysicsWorld::GatherNearby(const Aabb& region, const QueryFilter& filter,
                                Nearby& nearby) const {
  const Impl& w = *impl_;
  nearby.slots.clear();
  w.tree.Prepare();
  w.tree.ForEachOverlapping(region, [&](std::uint32_t index) {
    if (AcceptsShape(w.queryShapes[index], index, filter)) nearby.slots.push_back(index);
  }, filter.mask.value);
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(glm::vec3 point1, glm::vec3 point2,
                                                    float radius, glm::vec3 direction,
                                                    float maxDistance,
                                                    const Nearby& nearby) const {
  // The distance must be finite because a mesh in the list is cast over the full stretch from 0 to
  // best, with no tree to give a nearer end, and Bullet needs a finite end point.
  assert(radius > 0.0f && std::isfinite(maxDistance));
  const Impl& w = *impl_;
  const float length = glm::length(direction);
  assert(length > 0.0f);
  const CapsuleSweep c{point1, point2, radius, direction / length};
  float best = maxDistance;
  std::optional<RaycastHit> result;
  // The list is in no order of distance, so every candidate is tested; each hit taken shortens the
  // cast for those after it.
  for (const std::uint32_t index : nearby.slots) {
    const LeafHit leaf = CapsuleLeaf(w, index, c, best, 0.0f, best);
    if (leaf.outcome != cast::Outcome::Hit || leaf.t > best) continue;
    best = leaf.t;
    result = MakeHit(w, index, leaf);
  }
  return result;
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
    // One touching collider settles the answer, so the exact tests stop here.
    return false;
  });
  return any;
}

namespace {

// How deep the capsule or sphere `self` is in a box, sphere or capsule, exactly: false when
// there is no clean answer (the one's core passes through the other's) and Bullet must judge.
bool ExactPenetration(const QueryShape& self, const QueryShape& other, glm::vec3& push,
                      float& depth) {
  // A true result with a depth of zero or less means the shapes are apart, and push is then left
  // unset. Callers must look at depth before they use push.
  const overlap::Capsule c = CapsuleOf(self);
  if (other.type == ShapeType::Box) {
    const glm::quat inverse = glm::conjugate(other.rotation);
    const glm::vec3 a = inverse * (c.a - other.position), b = inverse * (c.b - other.position);
    float along = 0.0f;
    const float distance = std::sqrt(overlap::SegmentBoxDistanceSquared(a, b, other.dims, along));
    depth = c.radius - distance;
    if (depth <= 0.0f) return true;
    // With the segment on or inside the box, the offset is too short to give a direction, so the
    // caller has to ask Bullet.
    if (distance < 1e-5f) return false;
    const glm::vec3 p = a + (b - a) * along;
    // The offset from the nearest point of the box to the segment has length `distance`, so
    // dividing makes it a unit vector. For half extents (1, 1, 1) and p = (0, 1.3, 0) the offset
    // is (0, 0.3, 0) and push is straight up; a radius of 0.5 gives a depth of 0.2.
    push = other.rotation * ((p - glm::clamp(p, -other.dims, other.dims)) / distance);
    return true;
  }
  const overlap::Capsule o = CapsuleOf(other);
  float s = 0.0f, t = 0.0f;
  overlap::ClosestOnSegments(c.a, c.b, o.a, o.b, s, t);
  // Runs from the other shape's axis to self's, so push moves self away. Radii of 0.5 and 0.3 with
  // axes 0.6 apart give a depth of 0.2.
  const glm::vec3 gap = (c.a + (c.b - c.a) * s) - (o.a + (o.b - o.a) * t);
  const float distance = glm::length(gap);
  depth = c.radius + o.radius - distance;
  if (depth <= 0.0f) return true;
  if (distance < 1e-5f) return false;
  push = gap / distance;
  return true;
}

}  // namespace

std::vector<PhysicsWorld::Penetration> PhysicsWorld::Penetrations(
    ColliderId id, const QueryFilter& filter) const {
  const Impl& w = *impl_;
  const ColliderSlot& slot = w.Get(id);
  const QueryShape& self = w.queryShapes[id.index];
  const bool round = self.type == ShapeType::Sphere || self.type == ShapeType::Capsule;
  std::vector<Penetration> out;
  // One callback serves all pairs, so its contacts are cleared before each of them.
  FilteredContacts bullet(w, filter, slot.object.get());
  w.tree.Prepare();
  Aabb bounds = w.tree.BoundsOf(id.index);
  // Solid shapes search with bounds worked out from their present query shape; a mesh keeps the
  // bounds the tree holds for it.
  if (round) {
    const overlap::Capsule c = CapsuleOf(self);
    bounds = {glm::min(c.a, c.b) - c.radius, glm::max(c.a, c.b) + c.radius};
  } else if (self.type == ShapeType::Box) {
    const glm::mat3 m = glm::mat3_cast(self.rotation);
    const glm::vec3 extent = glm::mat3(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2])) * self.dims;
    bounds = {self.position - extent, self.position + extent};
  }
  w.tree.ForEachOverlapping(bounds, [&](std::uint32_t index) {
    if (index == id.index || !AcceptsShape(w.queryShapes[index], index, filter)) return;
    const QueryShape& other = w.queryShapes[index];
    glm::vec3 push(0.0f);
    float depth = 0.0f;
    // Exact answers exist only for a round self against a solid shape. Boxes, meshes and pairs
    // whose cores cross fall through to Bullet, and whatever was written to push and depth is then
    // ignored.
    if (round && other.type != ShapeType::Mesh && ExactPenetration(self, other, push, depth)) {
      if (depth > 0.0f) out.push_back({w.IdOf(index), push, depth});
      return;
    }
    // Bullet's contact for this pair alone; the deepest point counts.
    bullet.contacts.clear();
    const_cast<DynamicsWorld&>(w.world).contactPairTest(
        slot.object.get(), w.colliders[index].object.get(), bullet);
    Penetration deepest{w.IdOf(index), glm::vec3(0.0f), 0.0f};
    for (const auto& c : bullet.contacts) {
      // Starting from depth 0 leaves out mere touches, and a push of zero length is skipped
      // because it cannot be normalized. Depths of 0.01, 0.03 and 0.02 leave the contact at 0.03.
      if (c.depth > deepest.depth && glm::length(c.push) > 0.0f) {
        deepest.normal = glm::normalize(c.push);
        deepest.depth = c.depth;
      }
    }
    if (deepest.depth > 0.0f) out.push_back(deepest);
  }, filter.mask.value);
  // Each other collider gives at most one entry, and sorting by its id makes the order independent
  // of the tree walk.
  std::sort(out.begin(), out.end(),
            [](const Penetration& a, const Penetration& b) { return a.other < b.other; });
  return out;
}

}  // namespace sr::physics
