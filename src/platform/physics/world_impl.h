#pragma once
// Private to src/platform/physics: the Bullet objects behind PhysicsWorld. Only this folder's
// .cpp files include it, so no header outside it names a Bullet type.

#ifdef BT_USE_DOUBLE_PRECISION
#error "Debian's Bullet is the single-precision build; never define BT_USE_DOUBLE_PRECISION"
#endif

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_world.h"
#include "platform/physics/query_tree.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

static_assert(sizeof(btScalar) == 4, "Bullet must be the single-precision build");

namespace sr::physics {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

// A dynamic body slower than these (m/s, rad/s) for Bullet's deactivation time (2 s) sleeps.
inline constexpr float kSleepLinearSpeed = 0.2f;
inline constexpr float kSleepAngularSpeed = 0.5f;

// A shape's dimensions after the pose's scale: what the exact query tests and Bullet use.
struct ScaledShape {
  ShapeType type = ShapeType::Box;
  glm::vec3 offset{0.0f};       ///< scaled `center`, in the object's rotated frame
  glm::vec3 halfExtents{0.5f};  ///< Box
  float radius = 0.5f;          ///< Sphere, Capsule
  float halfSegment = 0.0f;     ///< Capsule: half the distance between the cap centres
  glm::vec3 meshScale{1.0f};    ///< Mesh
};

// What a ray or sphere cast needs of one collider, kept apart from the slot and from Bullet's
// object so that a query touches one cache line per collider it meets (the leaf tests were
// dominated by misses on Bullet's 700-byte rigid bodies). SyncQueryShape keeps it, and the
// collider's bounds in the query tree, in step with Bullet wherever the transform, shape or
// flags change.
struct alignas(64) QueryShape {
  glm::vec3 position{0.0f};  ///< the shape's centre (pose and scaled offset)
  std::uint32_t generation = 0;
  LayerMask layerBit;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 dims{0.0f};  ///< Box: half extents; Sphere, Capsule: (radius, half segment, 0)
  ShapeType type = ShapeType::Box;
  bool isTrigger = false;
  void* user = nullptr;
};

struct ColliderSlot {
  std::uint32_t generation = 1;
  bool alive = false;
  bool enabled = true;
  bool isTrigger = false;
  bool inWorld = false;   ///< taking part: in the query tree, pairing, colliding
  bool inBullet = false;  ///< in Bullet's world (a still collider only once a body came near)
  int layer = 0;
  void* user = nullptr;
  std::uint32_t body = kNoSlot;
  Shape shape;
  Pose pose;
  ScaledShape scaled;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btCollisionShape> btShape;
  // Every collider is a rigid body to Bullet; without a body of ours it is a static one.
  std::unique_ptr<btRigidBody> object;
};

struct BodySlot {
  std::uint32_t generation = 1;
  bool alive = false;
  std::uint32_t collider = kNoSlot;
  BodyDesc desc;  ///< the settings as last set (velocities live in Bullet)
  std::vector<std::uint32_t> joints;
};

struct JointSlot {
  std::uint32_t generation = 1;
  bool alive = false;
  bool inWorld = false;
  bool enableCollision = false;
  std::uint32_t bodyA = kNoSlot;
  std::uint32_t bodyB = kNoSlot;
  std::unique_ptr<btTypedConstraint> constraint;
};

// Broadphase filter: layers per the collision matrix (group = the layer's bit, mask = the
// layers it touches); never two colliders that both stand still, nor a kinematic body and a
// still collider or another kinematic body when neither is a trigger.
struct LayerFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Bullet's dynamics world, but a sleeping body's motion is not predicted each step: Bullet damps
// and integrates every non-static body there, asleep or not, and a sleeping body has no motion.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
};

// Bullet's dispatcher, knowing whose world it serves, for the near callback that answers
// trigger pairs (physics_world.cpp).
struct Dispatcher final : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  PhysicsWorld::Impl* owner = nullptr;
};

struct PhysicsWorld::Impl {
  explicit Impl(const WorldSettings& settings);
  ~Impl();

  // Bullet's pieces, in construction order (destroyed in reverse).
  LayerFilter filter;
  btDefaultCollisionConfiguration configuration;
  Dispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  std::vector<ColliderSlot> colliders;
  std::vector<QueryShape> queryShapes;  ///< parallel to colliders
  mutable QueryTree tree;               ///< what queries walk; Prepare()d by each query
  std::vector<BodySlot> bodies;
  std::vector<JointSlot> joints;
  std::vector<std::uint32_t> freeColliders, freeBodies, freeJoints;
  int colliderCount = 0;
  LayerMask matrix[kLayerCount];

  std::vector<TriggerPair> overlaps;  ///< sorted by (trigger, other)
  std::vector<TriggerPair> enters, exits, pendingExits;
  std::vector<TriggerPair> foundPairs;  ///< scratch of FindTriggerPairs
  // Trigger pairs of solid shapes found touching by the near callback during this step's
  // collision detection; FindTriggerPairs merges them with the manifolds' (meshes).
  std::vector<TriggerPair> touchingTriggers;
  std::vector<std::uint32_t> triggers;  ///< the trigger colliders in the world

  // ---- slots ----
  ColliderSlot* Find(ColliderId id);
  const ColliderSlot* Find(ColliderId id) const;
  ColliderSlot& Get(ColliderId id);  ///< asserts the id is valid
  const ColliderSlot& Get(ColliderId id) const;
  BodySlot& Get(BodyId id);
  const BodySlot& Get(BodyId id) const;
  ColliderId IdOf(std::uint32_t index) const { return {index, colliders[index].generation}; }
  static std::uint32_t SlotOf(const btCollisionObject* object) {
    return std::uint32_t(object->getUserIndex());
  }

  // ---- world membership ----
  void Insert(std::uint32_t index);   ///< into Bullet's world, if enabled and not yet in
  void Extract(std::uint32_t index);  ///< out of Bullet's world, if in
  void Reinsert(std::uint32_t index); ///< after a change of flags, layer or shape
  void ApplyFlags(std::uint32_t index);
  void UpdateJointsInWorld(std::uint32_t bodyIndex);
  void EndPairsOf(std::uint32_t index, bool removed);
  void DestroyJoint(std::uint32_t index);
  void AddToBullet(std::uint32_t index);
  // Still colliders and kinematic bodies that are no triggers wait outside Bullet's world.
  bool WaitsForBullet(std::uint32_t index) const;
  // Brings into Bullet's world what a body may meet in a step: the waiting still colliders
  // and (for a dynamic body, which kinematic ones push and wake) the waiting bodies.
  void BringInAround(std::uint32_t index, float seconds, bool stills, bool bodies);
  // The trigger pairs of waiting kinematic bodies, which Bullet does not see.
  void FindLazyTriggerPairs();
  void Wake(std::uint32_t index);            ///< a sleeping dynamic body, to the simulation
  void WakeAround(const Aabb& bounds);       ///< every sleeping body whose bounds meet these

  // ---- shapes and transforms ----
  void BuildShape(ColliderSlot& slot);
  void Rebuild(std::uint32_t index);  ///< new shape from slot.shape and slot.pose, placed
  btTransform ShapeTransform(const ColliderSlot& slot) const;  ///< pose with the shape offset
  Aabb SyncQueryShape(std::uint32_t index);  ///< after any change of transform, shape or flags
  void ApplyMassProps(BodySlot& body);  ///< mass, inertia, factors, damping, gravity, flags

  void FindTriggerPairs();
  // A broadphase pair with a trigger on a side: false when it is left to Bullet (a mesh).
  bool AnswerTriggerPair(const btCollisionObject& a, const btCollisionObject& b,
                         bool needsCollision);
  bool WasOverlapping(std::uint32_t a, std::uint32_t b) const;
};

}  // namespace sr::physics
