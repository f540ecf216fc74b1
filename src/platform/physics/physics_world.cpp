#include "platform/physics/physics_world.h"

#include "platform/physics/shape_overlap.h"
#include "platform/physics/world_impl.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sr::physics {

// ---- Impl: construction, slots ------------------------------------------------------------

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
  if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
  auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
  const bool staticA = objectA->isStaticObject(), staticB = objectB->isStaticObject();
  if (staticA && staticB) return false;
  // A kinematic body is never pushed and a static collider never moves: between the two
  // nothing happens, unless one is a trigger that reports the overlap.
  const bool triggers =
      !objectA->hasContactResponse() || !objectB->hasContactResponse();
  if (!triggers && ((staticA && objectB->isKinematicObject()) ||
                    (staticB && objectA->isKinematicObject()))) {
    return false;
  }
  // Nor do two kinematic bodies: neither can be pushed (hurt boxes round the player's capsule).
  if (!triggers && objectA->isKinematicObject() && objectB->isKinematicObject()) return false;
  return true;
}

// A trigger only needs to know whether it touches: for boxes, spheres and capsules our exact
// overlap test answers that, where Bullet would work out a full contact manifold (box clipping,
// GJK and EPA) for every collider standing in a volume, every step.
static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
  auto& ours = static_cast<Dispatcher&>(dispatcher);
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if ((a->hasContactResponse() && b->hasContactResponse()) ||
      !ours.owner->AnswerTriggerPair(*a, *b, dispatcher.needsCollision(a, b))) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }
}

PhysicsWorld::Impl::Impl(const WorldSettings& settings) {
  world.setGravity(ToBt(settings.gravity));
  dispatcher.owner = this;
  dispatcher.setNearCallback(&NearCallback);
  // Static colliders never move unless their owner moves them, and SetPose updates their
  // bounds then; refreshing 2,000 static boxes every step would be wasted work.
  world.setForceUpdateAllAabbs(false);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // Pairs of moved proxies are found once a step, tree against tree, not one proxy at a time
  // as each moves.
  broadphase.m_deferedcollide = true;
  std::fill(std::begin(matrix), std::end(matrix), kAllLayers);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world still points at our objects: take everything out before members die.
  for (auto& joint : joints) {
    if (joint.inWorld) world.removeConstraint(joint.constraint.get());
  }
  for (auto& slot : colliders) {
    if (slot.inBullet) world.removeRigidBody(slot.object.get());
  }
}

namespace {

template <class Slot>
std::uint32_t Allocate(std::vector<Slot>& slots, std::vector<std::uint32_t>& free) {
  if (!free.empty()) {
    std::uint32_t index = free.back();
    free.pop_back();
    return index;
  }
  slots.emplace_back();
  return std::uint32_t(slots.size() - 1);
}

template <class Slot>
void Release(std::vector<Slot>& slots, std::vector<std::uint32_t>& free, std::uint32_t index) {
  Slot& slot = slots[index];
  const std::uint32_t generation = slot.generation + 1;
  {
    // Members die in reverse order (a collider's object before its shape before its mesh).
    Slot retired = std::exchange(slot, Slot{});
  }
  slot.generation = generation == 0 ? 1 : generation;
  free.push_back(index);
}

template <class Slot, class Tag>
Slot* FindSlot(std::vector<Slot>& slots, Id<Tag> id) {
  if (id.index >= slots.size()) return nullptr;
  Slot& slot = slots[id.index];
  return slot.alive && slot.generation == id.generation ? &slot : nullptr;
}

ScaledShape Scale(const Shape& shape, glm::vec3 scale) {
  constexpr float kMin = 1e-4f;
  glm::vec3 s = glm::abs(scale);
  ScaledShape out;
  out.type = shape.type;
  out.offset = shape.center * scale;
  switch (shape.type) {
    case ShapeType::Box:
      out.halfExtents = glm::max(glm::abs(shape.size) * s * 0.5f, glm::vec3(kMin));
      break;
    case ShapeType::Sphere:
      out.radius = std::max(shape.radius * std::max({s.x, s.y, s.z}), kMin);
      break;
    case ShapeType::Capsule: {
      out.radius = std::max(shape.radius * std::max(s.x, s.z), kMin);
      float height = shape.height * s.y;
      out.halfSegment = std::max(height * 0.5f - out.radius, 0.0f);
      break;
    }
    case ShapeType::Mesh:
      out.meshScale = scale;
      break;
  }
  return out;
}

bool SameDimensions(const ScaledShape& a, const ScaledShape& b) {
  return a.type == b.type && a.offset == b.offset && a.halfExtents == b.halfExtents &&
         a.radius == b.radius && a.halfSegment == b.halfSegment && a.meshScale == b.meshScale;
}

btVector3 AxisFactor(Constraints c, int firstBit) {
  return {(c & (1 << firstBit)) ? 0.0f : 1.0f, (c & (1 << (firstBit + 1))) ? 0.0f : 1.0f,
          (c & (1 << (firstBit + 2))) ? 0.0f : 1.0f};
}

}  // namespace

ColliderSlot* PhysicsWorld::Impl::Find(ColliderId id) { return FindSlot(colliders, id); }
const ColliderSlot* PhysicsWorld::Impl::Find(ColliderId id) const {
  return FindSlot(const_cast<std::vector<ColliderSlot>&>(colliders), id);
}
ColliderSlot& PhysicsWorld::Impl::Get(ColliderId id) {
  ColliderSlot* slot = Find(id);
  assert(slot && "stale or empty ColliderId");
  return *slot;
}
const ColliderSlot& PhysicsWorld::Impl::Get(ColliderId id) const {
  const ColliderSlot* slot = Find(id);
  assert(slot && "stale or empty ColliderId");
  return *slot;
}
BodySlot& PhysicsWorld::Impl::Get(BodyId id) {
  BodySlot* slot = FindSlot(bodies, id);
  assert(slot && "stale or empty BodyId");
  return *slot;
}
const BodySlot& PhysicsWorld::Impl::Get(BodyId id) const {
  const BodySlot* slot = FindSlot(const_cast<std::vector<BodySlot>&>(bodies), id);
  assert(slot && "stale or empty BodyId");
  return *slot;
}

// ---- Impl: shapes, flags, world membership ------------------------------------------------

void PhysicsWorld::Impl::BuildShape(ColliderSlot& slot) {
  const ScaledShape& s = slot.scaled;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  switch (s.type) {
    case ShapeType::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      // Bullet keeps the margin inside the box; thin boxes need a thinner one.
      float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::min(0.04f, smallest * 0.5f));
      shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      shape = std::make_unique<btSphereShape>(s.radius);
      break;
    case ShapeType::Capsule:
      shape = std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfSegment);
      break;
    case ShapeType::Mesh: {
      const TriangleMesh& mesh = *slot.shape.mesh;
      assert(!mesh.indices.empty() && mesh.indices.size() % 3 == 0);
      // Bullet only reads the arrays; each collider gets its own scaled view and tree.
      meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          int(mesh.indices.size() / 3),
          reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh.indices.data())),
          int(3 * sizeof(std::uint32_t)), int(mesh.vertices.size()),
          const_cast<float*>(&mesh.vertices[0].x), int(sizeof(glm::vec3)));
      meshInterface->setScaling(ToBt(s.meshScale));
      shape = std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true, true);
      break;
    }
  }
  if (slot.object) slot.object->setCollisionShape(shape.get());
  // The old shape goes before the mesh data it reads.
  slot.btShape = std::move(shape);
  slot.meshInterface = std::move(meshInterface);
}

btTransform PhysicsWorld::Impl::ShapeTransform(const ColliderSlot& slot) const {
  const glm::quat rotation = glm::normalize(slot.pose.rotation);
  return btTransform(ToBt(rotation), ToBt(slot.pose.position + rotation * slot.scaled.offset));
}

void PhysicsWorld::Impl::ApplyMassProps(BodySlot& body) {
  btRigidBody& object = *colliders[body.collider].object;
  const BodyDesc& d = body.desc;
  if (d.isKinematic) {
    object.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    object.getCollisionShape()->calculateLocalInertia(d.mass, inertia);
    object.setMassProps(d.mass, inertia);
  }
  object.updateInertiaTensor();
  object.setLinearFactor(AxisFactor(d.constraints, 0));
  object.setAngularFactor(AxisFactor(d.constraints, 3));
  object.setDamping(d.drag, d.angularDrag);
  int flags = object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!d.useGravity) flags |= BT_DISABLE_WORLD_GRAVITY;
  object.setFlags(flags);
  object.setGravity(d.useGravity ? world.getGravity() : btVector3(0, 0, 0));
  ApplyFlags(body.collider);  // setMassProps(0) marks the object static
}

void PhysicsWorld::Impl::Rebuild(std::uint32_t index) {
  ColliderSlot& slot = colliders[index];
  slot.scaled = Scale(slot.shape, slot.pose.scale);
  Extract(index);
  BuildShape(slot);
  if (slot.body != kNoSlot) ApplyMassProps(bodies[slot.body]);
  const btTransform t = ShapeTransform(slot);
  slot.object->setWorldTransform(t);
  slot.object->setInterpolationWorldTransform(t);
  Insert(index);  // which brings the query shape up to date
}

Aabb PhysicsWorld::Impl::SyncQueryShape(std::uint32_t index) {
  const ColliderSlot& slot = colliders[index];
  QueryShape& q = queryShapes[index];
  const btTransform& t = slot.object->getWorldTransform();
  q.position = ToGlm(t.getOrigin());
  q.rotation = ToGlm(t.getRotation());
  q.generation = slot.generation;
  q.layerBit = LayerBit(slot.layer);
  q.type = slot.scaled.type;
  q.isTrigger = slot.isTrigger;
  q.user = slot.user;
  const glm::mat3 basis = glm::mat3_cast(q.rotation);
  const glm::mat3 spread(glm::abs(basis[0]), glm::abs(basis[1]), glm::abs(basis[2]));
  glm::vec3 extent(0.0f);
  switch (slot.scaled.type) {
    case ShapeType::Box:
      q.dims = slot.scaled.halfExtents;
      extent = spread * q.dims;
      break;
    case ShapeType::Sphere:
    case ShapeType::Capsule: {
      const float halfSegment =
          slot.scaled.type == ShapeType::Capsule ? slot.scaled.halfSegment : 0.0f;
      q.dims = glm::vec3(slot.scaled.radius, halfSegment, 0.0f);
      extent = glm::abs(basis[1]) * halfSegment + slot.scaled.radius;
      break;
    }
    case ShapeType::Mesh:
      q.dims = glm::vec3(0.0f);
      break;
  }
  Aabb bounds{q.position - extent, q.position + extent};
  if (slot.scaled.type == ShapeType::Mesh) {
    btVector3 min, max;
    slot.btShape->getAabb(t, min, max);
    bounds = {ToGlm(min), ToGlm(max)};
  }
  // A hair wider, so that rounding never drops a hit on a face.
  bounds.min -= 1e-4f;
  bounds.max += 1e-4f;
  tree.Move(index, bounds, q.layerBit.value);
  return bounds;
}

void PhysicsWorld::Impl::ApplyFlags(std::uint32_t index) {
  ColliderSlot& slot = colliders[index];
  int flags = slot.object->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (slot.body == kNoSlot) {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  } else if (bodies[slot.body].desc.isKinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  if (slot.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  slot.object->setCollisionFlags(flags);
}

void PhysicsWorld::Impl::Insert(std::uint32_t index) {
  ColliderSlot& slot = colliders[index];
  if (slot.inWorld || !slot.enabled) return;
  slot.inWorld = true;
  const Aabb bounds = SyncQueryShape(index);
  tree.Insert(index, bounds, queryShapes[index].layerBit.value);
  if (slot.isTrigger) triggers.push_back(index);
  // A still collider or a kinematic body that is no trigger matters to Bullet only where a
  // dynamic body comes near it: the step brings it in then (BringInAround). Until then the
  // step finds the triggers such a body touches itself (FindLazyTriggerPairs).
  if (!WaitsForBullet(index)) AddToBullet(index);
  if (slot.body == kNoSlot) {
    slot.object->forceActivationState(ISLAND_SLEEPING);
  } else {
    if (bodies[slot.body].desc.isKinematic) {
      // Its owner moves it: it must stay awake to carry its velocity into the step.
      slot.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      // A dynamic body sleeps once it has rested for a while (Bullet's islands decide); its
      // contacts and trigger pairs stay as they were while it sleeps.
      slot.object->forceActivationState(ACTIVE_TAG);
      slot.object->setDeactivationTime(0.0f);
      slot.object->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    }
    UpdateJointsInWorld(slot.body);
  }
}

namespace {

overlap::Box BoxOf(const btTransform& t, glm::vec3 half) {
  const btMatrix3x3& m = t.getBasis();
  const glm::mat3 axes(ToGlm(m.getColumn(0)), ToGlm(m.getColumn(1)), ToGlm(m.getColumn(2)));
  return {ToGlm(t.getOrigin()), axes, half};
}

// Capsules stand along their local y; a sphere is a capsule of no length.
overlap::Capsule CapsuleOf(const btTransform& t, float radius, float halfSegment) {
  const glm::vec3 centre = ToGlm(t.getOrigin());
  const glm::vec3 axis = ToGlm(t.getBasis().getColumn(1)) * halfSegment;
  return {centre - axis, centre + axis, radius};
}

bool Inside(const overlap::Box& box, const btTransform& t) {
  const glm::vec3 local = glm::transpose(box.axes) * (ToGlm(t.getOrigin()) - box.center);
  return glm::all(glm::lessThanEqual(glm::abs(local), box.half));
}

bool SolidsTouch(const ColliderSlot& x, const btTransform& tx, const ColliderSlot& y,
                 const btTransform& ty) {
  const ScaledShape& sx = x.scaled;
  const ScaledShape& sy = y.scaled;
  const float segmentX = sx.type == ShapeType::Capsule ? sx.halfSegment : 0.0f;
  const float segmentY = sy.type == ShapeType::Capsule ? sy.halfSegment : 0.0f;
  // A solid whose centre lies inside a box touches it: so stand most hurt boxes in a volume.
  if (sx.type == ShapeType::Box && sy.type == ShapeType::Box) {
    const overlap::Box bx = BoxOf(tx, sx.halfExtents), by = BoxOf(ty, sy.halfExtents);
    return Inside(bx, ty) || Inside(by, tx) || overlap::Overlaps(bx, by);
  }
  if (sx.type == ShapeType::Box) {
    const overlap::Box bx = BoxOf(tx, sx.halfExtents);
    return Inside(bx, ty) || overlap::Overlaps(CapsuleOf(ty, sy.radius, segmentY), bx);
  }
  if (sy.type == ShapeType::Box) {
    const overlap::Box by = BoxOf(ty, sy.halfExtents);
    return Inside(by, tx) || overlap::Overlaps(CapsuleOf(tx, sx.radius, segmentX), by);
  }
  return overlap::Overlaps(CapsuleOf(tx, sx.radius, segmentX), CapsuleOf(ty, sy.radius, segmentY));
}

}  // namespace

bool PhysicsWorld::Impl::WaitsForBullet(std::uint32_t index) const {
  const ColliderSlot& slot = colliders[index];
  if (slot.isTrigger) return false;
  if (slot.body == kNoSlot) return true;
  // A kinematic mesh stays in: the step's own trigger test knows no meshes.
  return bodies[slot.body].desc.isKinematic && slot.scaled.type != ShapeType::Mesh;
}

void PhysicsWorld::Impl::AddToBullet(std::uint32_t index) {
  ColliderSlot& slot = colliders[index];
  if (slot.inBullet) return;
  world.addRigidBody(slot.object.get(), int(LayerBit(slot.layer).value), int(matrix[slot.layer].value));
  slot.inBullet = true;
  if (slot.body == kNoSlot) {
    slot.object->forceActivationState(ISLAND_SLEEPING);
  } else {
    UpdateJointsInWorld(slot.body);  // joints wait for both their bodies
  }
}

void PhysicsWorld::Impl::BringInAround(std::uint32_t index, float seconds, bool stills,
                                       bool bodies) {
  const ColliderSlot& slot = colliders[index];
  // Where the body may reach in the step, with room for Bullet's contact margins.
  const float reach = slot.object->getLinearVelocity().length() * seconds * 2.0f + 0.3f;
  Aabb region = tree.BoundsOf(index);
  region.min -= reach;
  region.max += reach;
  const LayerMask touches = matrix[slot.layer];
  tree.ForEachOverlapping(region, [this, touches, stills, bodies](std::uint32_t other) {
    const ColliderSlot& near = colliders[other];
    if (near.inBullet || !touches.Intersects(queryShapes[other].layerBit)) return;
    if (near.body == kNoSlot ? stills : bodies) AddToBullet(other);
  });
}

void PhysicsWorld::Impl::FindLazyTriggerPairs() {
  for (const std::uint32_t t : triggers) {
    const ColliderSlot& trigger = colliders[t];
    if (!trigger.inBullet || !trigger.isTrigger) continue;
    const LayerMask touches = matrix[trigger.layer];
    const LayerMask bit = LayerBit(trigger.layer);
    const bool mesh = trigger.scaled.type == ShapeType::Mesh;
    tree.ForEachOverlapping(tree.BoundsOf(t), [&](std::uint32_t other) {
      const ColliderSlot& near = colliders[other];
      if (near.inBullet || near.body == kNoSlot || !touches.Intersects(LayerBit(near.layer)) ||
          !matrix[near.layer].Intersects(bit)) {
        return;
      }
      if (mesh) {
        AddToBullet(other);  // Bullet answers meshes
        return;
      }
      if (SolidsTouch(trigger, trigger.object->getWorldTransform(), near,
                      near.object->getWorldTransform())) {
        touchingTriggers.push_back({IdOf(t), IdOf(other), trigger.user, near.user});
      }
    });
  }
}

void PhysicsWorld::Impl::Wake(std::uint32_t index) {
  ColliderSlot& slot = colliders[index];
  if (slot.body == kNoSlot || bodies[slot.body].desc.isKinematic) return;
  slot.object->activate(true);
}

void PhysicsWorld::Impl::WakeAround(const Aabb& bounds) {
  tree.Prepare();
  tree.ForEachOverlapping(bounds, [this](std::uint32_t index) {
    const ColliderSlot& slot = colliders[index];
    if (slot.body != kNoSlot && !slot.object->isActive()) Wake(index);
  });
}

void PhysicsWorld::Impl::Extract(std::uint32_t index) {
  ColliderSlot& slot = colliders[index];
  if (!slot.inWorld) return;
  slot.inWorld = false;
  tree.Erase(index);
  std::erase(triggers, index);  // whatever it is now: SetTrigger changes the flag first
  // What rested on it or against it must not hang in the air.
  WakeAround(tree.BoundsOf(index));
  if (slot.body != kNoSlot) UpdateJointsInWorld(slot.body);  // joints leave before the body
  if (slot.inBullet) world.removeRigidBody(slot.object.get());
  slot.inBullet = false;
}

void PhysicsWorld::Impl::Reinsert(std::uint32_t index) {
  Extract(index);
  Insert(index);
}

void PhysicsWorld::Impl::UpdateJointsInWorld(std::uint32_t bodyIndex) {
  for (std::uint32_t j : bodies[bodyIndex].joints) {
    JointSlot& joint = joints[j];
    auto in = [this](std::uint32_t body) {
      const ColliderSlot& slot = colliders[bodies[body].collider];
      return slot.inWorld && slot.inBullet;
    };
    bool want = in(joint.bodyA) && (joint.bodyB == kNoSlot || in(joint.bodyB));
    if (want == joint.inWorld) continue;
    if (want) {
      world.addConstraint(joint.constraint.get(), !joint.enableCollision);
    } else {
      world.removeConstraint(joint.constraint.get());
    }
    joint.inWorld = want;
  }
}

void PhysicsWorld::Impl::DestroyJoint(std::uint32_t index) {
  JointSlot& joint = joints[index];
  if (joint.inWorld) world.removeConstraint(joint.constraint.get());
  for (std::uint32_t b : {joint.bodyA, joint.bodyB}) {
    if (b == kNoSlot) continue;
    std::erase(bodies[b].joints, index);
    Wake(bodies[b].collider);  // what the joint held may now fall
  }
  Release(joints, freeJoints, index);
}

void PhysicsWorld::Impl::EndPairsOf(std::uint32_t index, bool removed) {
  auto involved = [index](const TriggerPair& p) {
    return p.trigger.index == index || p.other.index == index;
  };
  if (removed) {
    // An exit still waiting for the next step may name this collider too (both sides of a pair
    // go when a scene unloads): its owner is gone.
    for (TriggerPair& pending : pendingExits) {
      if (pending.trigger.index == index) pending.triggerUser = nullptr;
      if (pending.other.index == index) pending.otherUser = nullptr;
    }
  }
  for (const TriggerPair& pair : overlaps) {
    if (!involved(pair)) continue;
    TriggerPair exit = pair;
    exit.triggerUser = colliders[pair.trigger.index].user;
    exit.otherUser = colliders[pair.other.index].user;
    if (removed) (pair.trigger.index == index ? exit.triggerUser : exit.otherUser) = nullptr;
    pendingExits.push_back(exit);
  }
  std::erase_if(overlaps, involved);
}


bool PhysicsWorld::Impl::WasOverlapping(std::uint32_t a, std::uint32_t b) const {
  if (!colliders[a].isTrigger || (colliders[b].isTrigger && b < a)) std::swap(a, b);
  const TriggerPair key{IdOf(a), IdOf(b), nullptr, nullptr};
  return std::binary_search(overlaps.begin(), overlaps.end(), key,
                            [](const TriggerPair& x, const TriggerPair& y) {
                              return std::tie(x.trigger, x.other) < std::tie(y.trigger, y.other);
                            });
}

bool PhysicsWorld::Impl::AnswerTriggerPair(const btCollisionObject& a, const btCollisionObject& b,
                                           bool needsCollision) {
  const std::uint32_t ia = SlotOf(&a), ib = SlotOf(&b);
  const ColliderSlot& slotA = colliders[ia];
  const ColliderSlot& slotB = colliders[ib];
  if (slotA.scaled.type == ShapeType::Mesh || slotB.scaled.type == ShapeType::Mesh) return false;
  // Two sleeping sides did not move: the pair stays as it was, as Bullet keeps a manifold.
  const bool touching = needsCollision
                            ? SolidsTouch(slotA, a.getWorldTransform(), slotB, b.getWorldTransform())
                            : WasOverlapping(ia, ib);
  if (touching) {
    std::uint32_t trigger = ia, other = ib;
    if (!slotA.isTrigger || (slotB.isTrigger && ib < ia)) std::swap(trigger, other);
    touchingTriggers.push_back({IdOf(trigger), IdOf(other), colliders[trigger].user,
                                colliders[other].user});
  }
  return true;
}

void PhysicsWorld::Impl::FindTriggerPairs() {
  std::vector<TriggerPair>& found = foundPairs;
  found.assign(touchingTriggers.begin(), touchingTriggers.end());
  touchingTriggers.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    std::uint32_t a = SlotOf(m->getBody0());
    std::uint32_t b = SlotOf(m->getBody1());
    const ColliderSlot& slotA = colliders[a];
    const ColliderSlot& slotB = colliders[b];
    if (!slotA.isTrigger && !slotB.isTrigger) continue;
    bool touching = false;
    for (int p = 0; p < m->getNumContacts() && !touching; ++p) {
      touching = m->getContactPoint(p).getDistance() <= 0.0f;
    }
    if (!touching) continue;
    if (!slotA.isTrigger || (slotB.isTrigger && b < a)) std::swap(a, b);
    found.push_back({IdOf(a), IdOf(b), colliders[a].user, colliders[b].user});
  }
  auto less = [](const TriggerPair& x, const TriggerPair& y) {
    return std::tie(x.trigger, x.other) < std::tie(y.trigger, y.other);
  };
  std::sort(found.begin(), found.end(), less);
  found.erase(std::unique(found.begin(), found.end(),
                          [](const TriggerPair& x, const TriggerPair& y) {
                            return x.trigger == y.trigger && x.other == y.other;
                          }),
              found.end());

  // Both lists are sorted: one merge gives what began and what ended.
  auto oldIt = overlaps.begin();
  auto newIt = found.begin();
  while (oldIt != overlaps.end() || newIt != found.end()) {
    if (newIt == found.end() || (oldIt != overlaps.end() && less(*oldIt, *newIt))) {
      TriggerPair exit = *oldIt++;
      exit.triggerUser = colliders[exit.trigger.index].user;
      exit.otherUser = colliders[exit.other.index].user;
      exits.push_back(exit);
    } else if (oldIt == overlaps.end() || less(*newIt, *oldIt)) {
      enters.push_back(*newIt++);
    } else {
      ++oldIt;
      ++newIt;
    }
  }
  overlaps.swap(found);
}

// ---- PhysicsWorld: colliders --------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const WorldSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc) {
  assert(desc.layer >= 0 && desc.layer < kLayerCount);
  assert(desc.shape.type != ShapeType::Mesh || desc.shape.mesh);
  Impl& w = *impl_;
  const std::uint32_t index = Allocate(w.colliders, w.freeColliders);
  w.queryShapes.resize(w.colliders.size());
  ColliderSlot& slot = w.colliders[index];
  slot.alive = true;
  slot.enabled = desc.enabled;
  slot.isTrigger = desc.isTrigger;
  slot.layer = desc.layer;
  slot.user = desc.user;
  slot.shape = desc.shape;
  slot.pose = desc.pose;
  slot.scaled = Scale(slot.shape, slot.pose.scale);
  w.BuildShape(slot);
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, slot.btShape.get());
  info.m_startWorldTransform = w.ShapeTransform(slot);
  slot.object = std::make_unique<btRigidBody>(info);
  slot.object->setUserIndex(int(index));
  w.ApplyFlags(index);
  w.Insert(index);
  ++w.colliderCount;
  return w.IdOf(index);
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  Impl& w = *impl_;
  ColliderSlot* slot = w.Find(id);
  if (!slot) return;
  if (slot->body != kNoSlot) RemoveBody({slot->body, w.bodies[slot->body].generation});
  w.EndPairsOf(id.index, true);
  w.Extract(id.index);
  Release(w.colliders, w.freeColliders, id.index);
  --w.colliderCount;
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->Find(id) != nullptr; }
int PhysicsWorld::ColliderCount() const { return impl_->colliderCount; }

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose) {
  Impl& w = *impl_;
  ColliderSlot& slot = w.Get(id);
  slot.pose = pose;
  if (!SameDimensions(Scale(slot.shape, pose.scale), slot.scaled)) {
    w.Rebuild(id.index);  // which wakes what the old shape touched
    if (slot.inWorld) w.WakeAround(w.tree.BoundsOf(id.index));
    return;
  }
  const Aabb before = w.tree.BoundsOf(id.index);
  const btTransform t = w.ShapeTransform(slot);
  slot.object->setWorldTransform(t);
  slot.object->setInterpolationWorldTransform(t);
  const Aabb after = w.SyncQueryShape(id.index);
  if (slot.inWorld) {
    if (slot.inBullet) w.world.updateSingleAabb(slot.object.get());
    // Sleeping bodies it left or came up against take notice; so does a body teleported.
    w.WakeAround(before);
    w.WakeAround(after);
    w.Wake(id.index);
  }
}

Pose PhysicsWorld::GetPose(ColliderId id) const {
  const ColliderSlot& slot = impl_->Get(id);
  if (slot.body == kNoSlot) return slot.pose;
  // A body moves itself: derive the owner's pose from where Bullet has it.
  const btTransform& t = slot.object->getWorldTransform();
  Pose pose = slot.pose;
  pose.rotation = ToGlm(t.getRotation());
  pose.position = ToGlm(t.getOrigin()) - pose.rotation * slot.scaled.offset;
  return pose;
}

glm::vec3 PhysicsWorld::GetScale(ColliderId id) const { return impl_->Get(id).pose.scale; }

void PhysicsWorld::SetShape(ColliderId id, const Shape& shape) {
  assert(shape.type != ShapeType::Mesh || shape.mesh);
  Impl& w = *impl_;
  ColliderSlot& slot = w.Get(id);
  assert(shape.type != ShapeType::Mesh || slot.body == kNoSlot ||
         w.bodies[slot.body].desc.isKinematic);
  if (slot.body != kNoSlot) slot.pose = GetPose(id);  // a body stays where it has got to
  slot.shape = shape;
  w.Rebuild(id.index);
}

const Shape& PhysicsWorld::GetShape(ColliderId id) const { return impl_->Get(id).shape; }

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Impl& w = *impl_;
  ColliderSlot& slot = w.Get(id);
  if (slot.enabled == enabled) return;
  slot.enabled = enabled;
  if (enabled) {
    w.Insert(id.index);
  } else {
    w.EndPairsOf(id.index, false);
    w.Extract(id.index);
  }
}

bool PhysicsWorld::IsEnabled(ColliderId id) const { return impl_->Get(id).enabled; }

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
  ColliderSlot& slot = impl_->Get(id);
  if (slot.isTrigger == isTrigger) return;
  slot.isTrigger = isTrigger;
  impl_->ApplyFlags(id.index);
  impl_->SyncQueryShape(id.index);
  impl_->Reinsert(id.index);  // the broadphase filter looks at triggers: re-filter its pairs
}

bool PhysicsWorld::IsTrigger(ColliderId id) const { return impl_->Get(id).isTrigger; }

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  assert(layer >= 0 && layer < kLayerCount);
  ColliderSlot& slot = impl_->Get(id);
  if (slot.layer == layer) return;
  slot.layer = layer;
  impl_->Reinsert(id.index);  // the broadphase re-filters its pairs
}

int PhysicsWorld::GetLayer(ColliderId id) const { return impl_->Get(id).layer; }
void PhysicsWorld::SetUser(ColliderId id, void* user) {
  impl_->Get(id).user = user;
  impl_->SyncQueryShape(id.index);
}
void* PhysicsWorld::GetUser(ColliderId id) const { return impl_->Get(id).user; }

Aabb PhysicsWorld::Bounds(ColliderId id) const {
  const ColliderSlot& slot = impl_->Get(id);
  btVector3 min, max;
  slot.btShape->getAabb(slot.object->getWorldTransform(), min, max);
  return {ToGlm(min), ToGlm(max)};
}

// ---- Layers -------------------------------------------------------------------------------

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount);
  Impl& w = *impl_;
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    w.matrix[a] |= LayerBit(b);
    w.matrix[b] |= LayerBit(a);
  } else {
    w.matrix[a] &= ~LayerBit(b);
    w.matrix[b] &= ~LayerBit(a);
  }
  for (std::uint32_t i = 0; i < w.colliders.size(); ++i) {
    const ColliderSlot& slot = w.colliders[i];
    if (slot.alive && slot.inWorld && (slot.layer == a || slot.layer == b)) w.Reinsert(i);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return impl_->matrix[a].Contains(b);
}

LayerMask PhysicsWorld::CollisionMask(int layer) const { return impl_->matrix[layer]; }

// ---- Rigid bodies -------------------------------------------------------------------------

BodyId PhysicsWorld::AddBody(ColliderId collider, const BodyDesc& desc) {
  Impl& w = *impl_;
  [[maybe_unused]] const ColliderSlot& slot = w.Get(collider);
  assert(slot.body == kNoSlot && "one body per collider");
  assert((slot.shape.type != ShapeType::Mesh || desc.isKinematic) &&
         "a mesh collider's body can only be kinematic");
  assert(desc.mass > 0.0f);
  const std::uint32_t index = Allocate(w.bodies, w.freeBodies);
  BodySlot& body = w.bodies[index];
  body.alive = true;
  body.collider = collider.index;
  body.desc = desc;
  w.Extract(collider.index);
  w.colliders[collider.index].body = index;
  w.ApplyMassProps(body);
  btRigidBody& object = *w.colliders[collider.index].object;
  object.setLinearVelocity(desc.isKinematic ? btVector3(0, 0, 0) : ToBt(desc.velocity));
  object.setAngularVelocity(desc.isKinematic ? btVector3(0, 0, 0)
                                             : ToBt(desc.angularVelocity));
  w.Insert(collider.index);
  return {index, body.generation};
}

void PhysicsWorld::RemoveBody(BodyId id) {
  Impl& w = *impl_;
  BodySlot* body = FindSlot(w.bodies, id);
  if (!body) return;
  while (!body->joints.empty()) w.DestroyJoint(body->joints.back());
  const std::uint32_t c = body->collider;
  ColliderSlot& slot = w.colliders[c];
  slot.pose = GetPose(w.IdOf(c));
  w.Extract(c);
  slot.body = kNoSlot;
  slot.object->setMassProps(0.0f, btVector3(0, 0, 0));
  slot.object->setLinearVelocity(btVector3(0, 0, 0));
  slot.object->setAngularVelocity(btVector3(0, 0, 0));
  w.ApplyFlags(c);
  Release(w.bodies, w.freeBodies, id.index);
  w.Insert(c);
}

bool PhysicsWorld::IsValid(BodyId id) const {
  return FindSlot(impl_->bodies, id) != nullptr;
}

BodyId PhysicsWorld::BodyOf(ColliderId collider) const {
  const ColliderSlot& slot = impl_->Get(collider);
  if (slot.body == kNoSlot) return {};
  return {slot.body, impl_->bodies[slot.body].generation};
}

ColliderId PhysicsWorld::ColliderOf(BodyId body) const {
  return impl_->IdOf(impl_->Get(body).collider);
}

void PhysicsWorld::SetKinematic(BodyId id, bool isKinematic) {
  Impl& w = *impl_;
  BodySlot& body = w.Get(id);
  if (body.desc.isKinematic == isKinematic) return;
  assert((isKinematic || w.colliders[body.collider].shape.type != ShapeType::Mesh) &&
         "a mesh collider's body can only be kinematic");
  body.desc.isKinematic = isKinematic;
  btRigidBody& object = *w.colliders[body.collider].object;
  w.Extract(body.collider);
  object.setLinearVelocity(btVector3(0, 0, 0));
  object.setAngularVelocity(btVector3(0, 0, 0));
  object.clearForces();
  // No velocity inferred from where the body was a step ago: it stays put.
  object.setInterpolationWorldTransform(object.getWorldTransform());
  w.ApplyMassProps(body);
  w.Insert(body.collider);
}

bool PhysicsWorld::IsKinematic(BodyId id) const { return impl_->Get(id).desc.isKinematic; }

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const BodySlot& body = impl_->Get(id);
  const ColliderSlot& slot = impl_->colliders[body.collider];
  return !body.desc.isKinematic && slot.inWorld && !slot.object->isActive();
}

void PhysicsWorld::WakeUp(BodyId id) { impl_->Wake(impl_->Get(id).collider); }

void PhysicsWorld::SetMass(BodyId id, float mass) {
  assert(mass > 0.0f);
  BodySlot& body = impl_->Get(id);
  body.desc.mass = mass;
  impl_->ApplyMassProps(body);
  impl_->Wake(body.collider);
}

float PhysicsWorld::GetMass(BodyId id) const { return impl_->Get(id).desc.mass; }

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  BodySlot& body = impl_->Get(id);
  body.desc.useGravity = useGravity;
  impl_->ApplyMassProps(body);
  impl_->Wake(body.collider);
}

bool PhysicsWorld::GetUseGravity(BodyId id) const { return impl_->Get(id).desc.useGravity; }

void PhysicsWorld::SetConstraints(BodyId id, Constraints constraints) {
  BodySlot& body = impl_->Get(id);
  body.desc.constraints = constraints;
  impl_->ApplyMassProps(body);
  impl_->Wake(body.collider);
}

Constraints PhysicsWorld::GetConstraints(BodyId id) const {
  return impl_->Get(id).desc.constraints;
}

void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
  BodySlot& body = impl_->Get(id);
  body.desc.drag = drag;
  body.desc.angularDrag = angularDrag;
  impl_->ApplyMassProps(body);
}

void PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
  const BodySlot& body = impl_->Get(id);
  if (body.desc.isKinematic) return;
  impl_->colliders[body.collider].object->setLinearVelocity(ToBt(velocity));
  impl_->Wake(body.collider);
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const {
  return ToGlm(impl_->colliders[impl_->Get(id).collider].object->getLinearVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 angularVelocity) {
  const BodySlot& body = impl_->Get(id);
  if (body.desc.isKinematic) return;
  impl_->colliders[body.collider].object->setAngularVelocity(ToBt(angularVelocity));
  impl_->Wake(body.collider);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
  return ToGlm(impl_->colliders[impl_->Get(id).collider].object->getAngularVelocity());
}

void PhysicsWorld::AddForce(BodyId id, glm::vec3 force, ForceMode mode) {
  const BodySlot& body = impl_->Get(id);
  const btRigidBody& object = *impl_->colliders[body.collider].object;
  AddForceAtPosition(id, force, ToGlm(object.getCenterOfMassPosition()), mode);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 worldPoint,
                                      ForceMode mode) {
  const BodySlot& body = impl_->Get(id);
  if (body.desc.isKinematic) return;
  btRigidBody& object = *impl_->colliders[body.collider].object;
  // Accelerations and velocity changes ignore the mass: scale them up by it.
  const bool massless = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  const btVector3 f = ToBt(force) * (massless ? body.desc.mass : 1.0f);
  const btVector3 arm = ToBt(worldPoint) - object.getCenterOfMassPosition();
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    object.applyForce(f, arm);  // over the next step
  } else {
    object.applyImpulse(f, arm);  // at once
  }
  impl_->Wake(body.collider);  // a hit wakes a sleeping body
}

void PhysicsWorld::MoveKinematic(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl& w = *impl_;
  const BodySlot& body = w.Get(id);
  assert(body.desc.isKinematic);
  ColliderSlot& slot = w.colliders[body.collider];
  slot.pose.position = position;
  slot.pose.rotation = rotation;
  // Only the world transform moves: the step derives the velocity from the interpolation
  // transform it saved last time. Outside Bullet's world nothing saves it: the last move
  // stands in, so that a body joining the world brings a velocity of its own speed.
  if (!slot.inBullet) slot.object->setInterpolationWorldTransform(slot.object->getWorldTransform());
  slot.object->setWorldTransform(w.ShapeTransform(slot));
  w.SyncQueryShape(body.collider);
  // Bullet's bounds wait for the step: a kinematic body never sleeps, so the step refreshes
  // them once, however often the body was moved since, and nothing reads them before.
}

// ---- Joints -------------------------------------------------------------------------------

namespace {

// A frame at `anchor` whose column `axisColumn` is `axis` and whose next column follows
// `secondary` as closely as it can.
btTransform JointFrame(glm::vec3 anchor, glm::vec3 axis, glm::vec3 secondary, int axisColumn) {
  glm::vec3 a = glm::normalize(axis);
  glm::vec3 s = secondary - a * glm::dot(secondary, a);
  if (glm::length(s) < 1e-4f) {
    s = std::abs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    s -= a * glm::dot(s, a);
  }
  s = glm::normalize(s);
  glm::vec3 columns[3];
  if (axisColumn == 0) {  // x = axis, z = secondary, y = z × x
    columns[0] = a;
    columns[2] = s;
    columns[1] = glm::cross(s, a);
  } else {  // z = axis, x = secondary, y = z × x
    columns[2] = a;
    columns[0] = s;
    columns[1] = glm::cross(a, s);
  }
  btMatrix3x3 basis(columns[0].x, columns[1].x, columns[2].x, columns[0].y, columns[1].y,
                    columns[2].y, columns[0].z, columns[1].z, columns[2].z);
  return btTransform(basis, ToBt(anchor));
}

}  // namespace

JointId PhysicsWorld::AddJoint(const JointDesc& desc) {
  Impl& w = *impl_;
  const std::uint32_t a = desc.bodyA.index;
  w.Get(desc.bodyA);
  const bool toWorld = desc.bodyB.IsNull();
  const std::uint32_t b = toWorld ? kNoSlot : desc.bodyB.index;
  if (!toWorld) w.Get(desc.bodyB);
  btRigidBody& rbA = *w.colliders[w.bodies[a].collider].object;
  btRigidBody* rbB = toWorld ? nullptr : w.colliders[w.bodies[b].collider].object.get();

  const float toRadians = glm::pi<float>() / 180.0f;
  const btTransform world = JointFrame(desc.anchor, desc.axis, desc.swingAxis,
                                       desc.type == JointType::Hinge ? 2 : 0);
  btTransform frameA = rbA.getWorldTransform().inverse() * world;
  btTransform frameB = rbB ? rbB->getWorldTransform().inverse() * world : world;

  std::unique_ptr<btTypedConstraint> constraint;
  switch (desc.type) {
    case JointType::Point:
      if (rbB) {
        constraint = std::make_unique<btPoint2PointConstraint>(rbA, *rbB, frameA.getOrigin(),
                                                               frameB.getOrigin());
      } else {
        constraint = std::make_unique<btPoint2PointConstraint>(rbA, frameA.getOrigin());
      }
      break;
    case JointType::Hinge: {
      auto hinge = rbB ? std::make_unique<btHingeConstraint>(rbA, *rbB, frameA, frameB)
                       : std::make_unique<btHingeConstraint>(rbA, frameA);
      hinge->setLimit(desc.lowLimit * toRadians, desc.highLimit * toRadians);
      constraint = std::move(hinge);
      break;
    }
    case JointType::ConeTwist: {
      // Bullet's twist limit is symmetric: centre the frame on the middle of [low, high].
      const float middle = 0.5f * (desc.lowLimit + desc.highLimit) * toRadians;
      frameA = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), middle));
      auto cone = rbB ? std::make_unique<btConeTwistConstraint>(rbA, *rbB, frameA, frameB)
                      : std::make_unique<btConeTwistConstraint>(rbA, frameA);
      cone->setLimit(desc.swing1Limit * toRadians, desc.swing2Limit * toRadians,
                     0.5f * (desc.highLimit - desc.lowLimit) * toRadians);
      constraint = std::move(cone);
      break;
    }
  }

  const std::uint32_t index = Allocate(w.joints, w.freeJoints);
  JointSlot& joint = w.joints[index];
  joint.alive = true;
  joint.enableCollision = desc.enableCollision;
  joint.bodyA = a;
  joint.bodyB = b;
  joint.constraint = std::move(constraint);
  w.bodies[a].joints.push_back(index);
  if (b != kNoSlot) w.bodies[b].joints.push_back(index);
  w.UpdateJointsInWorld(a);
  w.Wake(w.bodies[a].collider);
  if (b != kNoSlot) w.Wake(w.bodies[b].collider);
  return {index, joint.generation};
}

void PhysicsWorld::RemoveJoint(JointId id) {
  if (FindSlot(impl_->joints, id)) impl_->DestroyJoint(id.index);
}

bool PhysicsWorld::IsValid(JointId id) const {
  return FindSlot(impl_->joints, id) != nullptr;
}

// ---- Simulation ---------------------------------------------------------------------------

void PhysicsWorld::Step(float seconds) {
  Impl& w = *impl_;
  w.enters.clear();
  w.exits.clear();
  w.exits.swap(w.pendingExits);
  w.touchingTriggers.clear();
  // Still colliders near awake dynamic bodies and kinematic triggers join Bullet's world
  // before it steps (the others meet nothing there that matters); they stay in it from then
  // on. Kinematic bodies that are no triggers wait outside too, until a dynamic body, awake
  // or asleep, is near enough to be pushed or woken by one; the triggers they touch meanwhile
  // are found here. A sleeping body brings in no still collider.
  w.tree.Prepare();
  for (const BodySlot& body : w.bodies) {
    if (!body.alive) continue;
    const ColliderSlot& slot = w.colliders[body.collider];
    if (!slot.inWorld || (body.desc.isKinematic && !slot.isTrigger)) continue;
    const bool awake = slot.object->isActive();
    if (body.desc.isKinematic) {
      if (awake) w.BringInAround(body.collider, seconds, true, false);
    } else {
      w.BringInAround(body.collider, seconds, awake, true);
    }
  }
  w.FindLazyTriggerPairs();
  if (seconds > 0.0f) {
    w.world.stepSimulation(seconds, 0);  // one step of exactly `seconds`
    // A sleeping body did not move: its query shape stands.
    for (const BodySlot& body : w.bodies) {
      if (!body.alive || body.desc.isKinematic) continue;
      const ColliderSlot& slot = w.colliders[body.collider];
      if (slot.inWorld && slot.object->isActive()) w.SyncQueryShape(body.collider);
    }
  } else {
    w.world.performDiscreteCollisionDetection();
  }
  w.FindTriggerPairs();
}

std::span<const TriggerPair> PhysicsWorld::TriggerEnters() const { return impl_->enters; }
std::span<const TriggerPair> PhysicsWorld::TriggerExits() const { return impl_->exits; }
std::span<const TriggerPair> PhysicsWorld::TriggerOverlaps() const { return impl_->overlaps; }

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  Impl& w = *impl_;
  w.world.setGravity(ToBt(gravity));
  for (BodySlot& body : w.bodies) {
    if (!body.alive) continue;
    w.ApplyMassProps(body);
    w.Wake(body.collider);
  }
}

glm::vec3 PhysicsWorld::GetGravity() const { return ToGlm(impl_->world.getGravity()); }

}  // namespace sr::physics
