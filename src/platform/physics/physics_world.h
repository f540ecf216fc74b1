#pragma once
// The physics world: colliders, rigid bodies and joints over Bullet, the scene queries the
// game makes (rays, sphere and capsule casts, line tests, overlaps), and the trigger pairs found
// after each fixed step. The engine's collider and rigid-body components drive it; it knows
// nothing of game objects, only an opaque `user` pointer per collider that comes back in hits.
//
// Every collider is a Bullet collision object that stands still unless a body is attached to it
// (`AddBody`) — then it is dynamic (moved by the simulation) or kinematic (moved by its owner).
// A disabled collider is taken out of the world: queries never hit it and its trigger pairs end.
// Queries walk a tree of our own; Bullet simulates. A still collider that is no trigger joins
// Bullet's world only once a dynamic body comes near it, so that a level's thousands of walls
// and crates cost a step nothing until something can fall on them.
//
// Threading: single-threaded, main thread only. Nothing calls out of the world while it steps;
// trigger pairs are handed over as arrays after the step (Box2D's way).

#include "platform/physics/physics_types.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sr::physics {

struct WorldSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< world units per second²
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const WorldSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- Colliders --------------------------------------------------------------------------

  ColliderId AddCollider(const ColliderDesc& desc);
  // Ends the collider's trigger pairs (reported as exits after the next step), its body and
  // that body's joints. A stale id is ignored.
  void RemoveCollider(ColliderId id);
  bool IsValid(ColliderId id) const;
  int ColliderCount() const;

  // Teleports the collider (a body keeps its velocity). A change of scale rebuilds the shape.
  void SetPose(ColliderId id, const Pose& pose);
  // The owner's pose: for a dynamic body, where the last step left it.
  Pose GetPose(ColliderId id) const;
  glm::vec3 GetScale(ColliderId id) const;  ///< GetPose(id).scale, without reading the body
  void SetShape(ColliderId id, const Shape& shape);
  const Shape& GetShape(ColliderId id) const;
  // Disabling ends the collider's trigger pairs (exits after the next step).
  void SetEnabled(ColliderId id, bool enabled);
  bool IsEnabled(ColliderId id) const;
  void SetTrigger(ColliderId id, bool isTrigger);
  bool IsTrigger(ColliderId id) const;
  void SetLayer(ColliderId id, int layer);
  int GetLayer(ColliderId id) const;
  void SetUser(ColliderId id, void* user);
  void* GetUser(ColliderId id) const;
  // World-space bounds of the collider's shape (rotated shapes give their enclosing box).
  Aabb Bounds(ColliderId id) const;

  // ---- Layers -----------------------------------------------------------------------------

  // Whether colliders on layers a and b touch (bodies collide, triggers pair). All pairs do by
  // default. Queries do not read the matrix, only their own masks.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  LayerMask CollisionMask(int layer) const;  ///< the layers `layer` touches

  // ---- Rigid bodies -----------------------------------------------------------------------

  // Attaches a body to a collider (one body per collider; mesh colliders can only be
  // kinematic). The body's centre of mass is the centre of the collider's shape.
  BodyId AddBody(ColliderId collider, const BodyDesc& desc);
  // The collider stays, standing still; the body's joints go.
  void RemoveBody(BodyId id);
  bool IsValid(BodyId id) const;
  BodyId BodyOf(ColliderId collider) const;  ///< null when it has none
  ColliderId ColliderOf(BodyId body) const;

  // Dynamic → kinematic freezes the body where it is (velocities cleared); kinematic →
  // dynamic releases it to the simulation.
  void SetKinematic(BodyId id, bool isKinematic);
  bool IsKinematic(BodyId id) const;
  // A dynamic body that has rested for a while sleeps: the step leaves it out until a force,
  // an impulse, a new velocity, a body pushing it or a collider moved, changed or taken away
  // around it wakes it. Kinematic bodies never sleep.
  bool IsSleeping(BodyId id) const;
  void WakeUp(BodyId id);
  void SetMass(BodyId id, float mass);
  float GetMass(BodyId id) const;
  void SetUseGravity(BodyId id, bool useGravity);
  bool GetUseGravity(BodyId id) const;
  void SetConstraints(BodyId id, Constraints constraints);
  Constraints GetConstraints(BodyId id) const;
  void SetDrag(BodyId id, float drag, float angularDrag);
  void SetVelocity(BodyId id, glm::vec3 velocity);
  glm::vec3 GetVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, glm::vec3 angularVelocity);
  glm::vec3 GetAngularVelocity(BodyId id) const;
  void AddForce(BodyId id, glm::vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 worldPoint,
                          ForceMode mode = ForceMode::Force);
  // Moves a kinematic body to `pose` by the next step, with the velocity that takes it there,
  // so that it pushes what it meets (SetPose teleports instead). Scale is kept.
  void MoveKinematic(BodyId id, glm::vec3 position, glm::quat rotation);

  // ---- Joints -----------------------------------------------------------------------------

  JointId AddJoint(const JointDesc& desc);
  void RemoveJoint(JointId id);
  bool IsValid(JointId id) const;

  // ---- Simulation -------------------------------------------------------------------------

  // Advances the simulation by `seconds` of game time in one step (the engine passes its fixed
  // step, 0.02 s), then finds the trigger pairs that began and ended. Pairs are judged on the
  // poses at the start of the step. A trigger pairs with another collider when the matrix
  // lets their layers touch and at least one of the two has a body (dynamic or kinematic; a
  // character motor's capsule is a kinematic body): two colliders that both stand still never
  // pair, so a trigger volume resting on the floor reports nothing. `seconds` of 0 only finds
  // pairs.
  void Step(float seconds);
  // Pairs that began / ended in the last Step, ordered by collider. An exit caused by removing
  // or disabling a collider between steps is reported by the next Step, before its enters.
  std::span<const TriggerPair> TriggerEnters() const;
  std::span<const TriggerPair> TriggerExits() const;
  // Every pair overlapping after the last Step.
  std::span<const TriggerPair> TriggerOverlaps() const;

  void SetGravity(glm::vec3 gravity);
  glm::vec3 GetGravity() const;

  // ---- Queries ----------------------------------------------------------------------------
  // `direction` need not be unit length (it must not be zero). A ray or cast that starts
  // inside a collider does not hit it, except in SphereCastAll (below). Disabled colliders are
  // never hit; triangle meshes are hit from either side.

  // The nearest collider along the ray within `maxDistance`.
  std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                    float maxDistance = kInfinity,
                                    const QueryFilter& filter = {}) const;
  // The nearest collider between two points (the line test).
  std::optional<RaycastHit> Linecast(glm::vec3 start, glm::vec3 end,
                                     const QueryFilter& filter = {}) const;
  // The nearest collider a sphere of `radius` meets, swept from `origin` along `direction`.
  std::optional<RaycastHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                       float maxDistance = kInfinity,
                                       const QueryFilter& filter = {}) const;
  // Every collider the swept sphere meets, one hit each, nearest first. Colliders the sphere
  // overlaps at its start are included with distance 0, `point` = origin and `normal` =
  // -direction. Appends to `hits` (reuse one vector to keep the query free of allocation) and
  // answers how many it appended.
  int SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                    const QueryFilter& filter, std::vector<RaycastHit>& hits) const;
  std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                        float maxDistance = kInfinity,
                                        const QueryFilter& filter = {}) const;
  // What SphereCastAll answers for the one collider `id`, found without walking the world:
  // none when the sweep misses it, it is disabled, or `filter` turns it away.
  std::optional<RaycastHit> SphereCastOne(ColliderId id, glm::vec3 origin, float radius, glm::vec3 direction,
                                          float maxDistance = kInfinity, const QueryFilter& filter = {}) const;
  // The nearest collider a capsule meets, swept along `direction`; point1 and point2 are the
  // centres of its two end spheres. A capsule starting against a collider hits it at distance
  // 0 when it moves further in, and not when it moves along or away; surfaces it only grazes
  // are not hit.
  std::optional<RaycastHit> CapsuleCast(glm::vec3 point1, glm::vec3 point2, float radius,
                                        glm::vec3 direction, float maxDistance = kInfinity,
                                        const QueryFilter& filter = {}) const;
  // The colliders the filter accepts whose bounds meet `region`, gathered once for many short
  // casts inside it (a character's move sweeps its capsule several times in a small space).
  // Good until a collider is added, removed or moved.
  struct Nearby {
    std::vector<std::uint32_t> slots;
  };
  void GatherNearby(const Aabb& region, const QueryFilter& filter, Nearby& nearby) const;
  // CapsuleCast among the gathered colliders only: what lies outside the region the cast may
  // miss. `maxDistance` must be finite.
  std::optional<RaycastHit> CapsuleCast(glm::vec3 point1, glm::vec3 point2, float radius,
                                        glm::vec3 direction, float maxDistance,
                                        const Nearby& nearby) const;
  // Every collider touching or inside a box (centre, half sizes, rotation), ordered by id.
  // Touching counts to within a tenth of a millimetre (kTouchTolerance in shape_overlap.h):
  // a collider whose face lies on the box's face is in, one a millimetre away is not.
  std::vector<ColliderId> OverlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                     glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                     const QueryFilter& filter = {}) const;
  std::vector<ColliderId> OverlapSphere(glm::vec3 center, float radius,
                                        const QueryFilter& filter = {}) const;
  std::vector<ColliderId> OverlapCapsule(glm::vec3 point1, glm::vec3 point2, float radius,
                                         const QueryFilter& filter = {}) const;
  // Whether any collider touches or is inside the sphere (OverlapSphere without the list).
  bool CheckSphere(glm::vec3 center, float radius, const QueryFilter& filter = {}) const;

  // How a collider penetrates others now: for each, the direction to push the collider out
  // (unit) and the depth (world units, > 0). For depenetrating a character.
  struct Penetration {
    ColliderId other;
    glm::vec3 normal{0.0f};
    float depth = 0.0f;
  };
  std::vector<Penetration> Penetrations(ColliderId id, const QueryFilter& filter) const;

  struct Impl;  // Bullet's objects; see world_impl.h (private to this folder)

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sr::physics
