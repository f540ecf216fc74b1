#pragma once
// Scene queries for game code, over the physics world of the current engine: rays, line tests,
// sphere casts, overlaps, all with layer masks. Hits name our components, never the world's
// types. Pointers in a hit are good for the frame they were taken in; keep a Ref beyond it.
//
//   if (auto hit = Physics::Raycast(camera.position(), camera.forward(), 100.0f)) {
//     hit->collider->gameObject().SendMessage("Damage", 10.0f);
//   }
//
// Queries see colliders where the last physics step (or SyncTransforms) put them; a collider
// switched off, or on an inactive object, is never hit. Without a PhysicsSystem in the engine
// every query misses (and an error is logged once).

#include "platform/engine/layers.h"
#include "platform/physics/physics_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>
#include <optional>
#include <vector>

namespace sr {

class Collider;
class Rigidbody;
class Transform;

// Whether a query hits trigger volumes.
enum class QueryTriggers {
  UseGlobal,  ///< as PhysicsSystem::queriesHitTriggers says (true unless changed)
  Ignore,
  Collide,
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  ///< the collider's attached body, or null
  Transform* transform = nullptr;  ///< the collider's own transform (its object)
  glm::vec3 point{0.0f};           ///< world position where the ray or sphere touched
  glm::vec3 normal{0.0f};          ///< surface normal there, unit, facing the query
  float distance = 0.0f;           ///< world units from the origin along the direction
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest collider along a ray. `direction` need not be unit length; a zero direction
  // hits nothing. A ray starting inside a collider does not hit that collider.
  static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every collider along a ray, one hit each, nearest first.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::UseGlobal);
  // The nearest collider between two points.
  static std::optional<RaycastHit> Linecast(const glm::vec3& start, const glm::vec3& end,
                                            LayerMask mask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::UseGlobal);
  // The nearest collider a sphere of `radius` (world units, > 0) meets when swept along the
  // direction. Colliders the sphere overlaps at its start are not hit.
  static std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                              float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every collider the swept sphere meets, one hit each, nearest first. Colliders it overlaps
  // at its start come first, at distance 0 with the origin as point.
  static std::vector<RaycastHit> SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                               QueryTriggers triggers = QueryTriggers::UseGlobal);
  // SphereCastAll's hit on `collider` alone (none when it is not among them), without walking
  // the world: for a probe that cares about a few colliders it already knows.
  static std::optional<RaycastHit> SphereCastAgainst(const Collider& collider, const glm::vec3& origin, float radius,
                                                     const glm::vec3& direction, float maxDistance = kInfinity,
                                                     LayerMask mask = kDefaultRaycastLayers,
                                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Colliders touching or inside a box (centre, half sizes, rotation) or a sphere.
  static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                           LayerMask mask = LayerMask::All(),
                                           QueryTriggers triggers = QueryTriggers::UseGlobal);
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              LayerMask mask = LayerMask::All(),
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool CheckSphere(const glm::vec3& center, float radius, LayerMask mask = LayerMask::All(),
                          QueryTriggers triggers = QueryTriggers::UseGlobal);

  // The layer collision matrix of the current engine's world.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  static glm::vec3 gravity();
  static void set_gravity(const glm::vec3& gravity);

  // Pushes transforms moved since the last physics step to the world now.
  static void SyncTransforms();
};

}  // namespace sr
