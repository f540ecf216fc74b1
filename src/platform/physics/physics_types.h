#pragma once
// The value types of the physics world: masks, handles, poses, shapes, the
// descriptions colliders, bodies and joints are made from, query filters, hits and trigger
// pairs. Nothing here names Bullet.
//
// Units: world units (metres), seconds of game time, kilograms, degrees where stated.

#include "platform/engine/layers.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <compare>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace sr::physics {

// ---- Layers and masks ---------------------------------------------------------------------

// Layers and masks are the engine's (platform/engine/layers.h); the world knows no names.
using ::sr::kLayerCount;
using ::sr::LayerMask;
constexpr LayerMask LayerBit(int layer) { return LayerMask::Of({layer}); }
inline constexpr LayerMask kAllLayers = LayerMask::All();
// The engine's default set of ray-hit layers: every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastMask = ::sr::kDefaultRaycastLayers;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Handles ------------------------------------------------------------------------------

// A generation-checked id: the slot index and the generation the slot had when the object was
// made. Once the object is removed the slot's generation moves on, so an old id is refused
// (PhysicsWorld::IsValid answers false) instead of naming whatever reuses the slot.
// A default-constructed id names nothing.
template <class Tag>
struct Id {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0 only in the empty id

  bool IsNull() const { return generation == 0; }
  friend constexpr bool operator==(Id, Id) = default;
  friend constexpr auto operator<=>(Id, Id) = default;
};
using ColliderId = Id<struct ColliderTag>;
using BodyId = Id<struct BodyTag>;
using JointId = Id<struct JointTag>;

// ---- Poses, bounds, shapes ----------------------------------------------------------------

// Where an object stands: its transform's world position, rotation and (lossy) scale.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

// An axis-aligned box in world space.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Extents() const { return (max - min) * 0.5f; }  ///< half sizes
};

// A static triangle mesh in the object's local units. Shared by every collider made from it;
// the data must not change once a collider uses it.
struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  ///< three per triangle
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh };

// A collider's shape in the object's local frame, before the pose's scale. A box scales per
// axis, a sphere by its largest axis, a capsule's radius by the larger of x and z and its
// height by y (so shapes stay boxes, spheres and capsules); `center` is scaled per axis and
// rotated with the object.
struct Shape {
  ShapeType type = ShapeType::Box;
  glm::vec3 center{0.0f};  ///< offset of the shape from the object's origin, local units
  glm::vec3 size{1.0f};    ///< Box: edge lengths, local units. [Limit: > 0]
  float radius = 0.5f;     ///< Sphere, Capsule: local units. [Limit: > 0]
  float height = 2.0f;     ///< Capsule: end to end along local y, caps included. [Limit: >= 2 radius]
  std::shared_ptr<const TriangleMesh> mesh;  ///< Mesh only

  static Shape Box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    Shape s;
    s.type = ShapeType::Box;
    s.size = size;
    s.center = center;
    return s;
  }
  static Shape Sphere(float radius, glm::vec3 center = glm::vec3(0.0f)) {
    Shape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
  }
  static Shape Capsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f)) {
    Shape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    return s;
  }
  static Shape Mesh(std::shared_ptr<const TriangleMesh> mesh) {
    Shape s;
    s.type = ShapeType::Mesh;
    s.mesh = std::move(mesh);
    return s;
  }
};

// ---- Descriptions -------------------------------------------------------------------------

struct ColliderDesc {
  Shape shape;
  Pose pose;
  int layer = layers::kDefault;  ///< [Limit: 0..31]
  bool isTrigger = false;       ///< a volume that reports overlaps and stops nothing
  bool enabled = true;          ///< a disabled collider is out of the world: no hits, no pairs
  void* user = nullptr;         ///< the owner's (the collider component); handed back in hits
};

// Per-axis freezes of a body, in world axes.
enum Constraint : std::uint8_t {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 0,
  kFreezePositionY = 1 << 1,
  kFreezePositionZ = 1 << 2,
  kFreezeRotationX = 1 << 3,
  kFreezeRotationY = 1 << 4,
  kFreezeRotationZ = 1 << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};
using Constraints = std::uint8_t;

struct BodyDesc {
  float mass = 1.0f;            ///< kilograms. [Limit: > 0]
  bool isKinematic = false;     ///< moved by its owner only; pushes dynamic bodies, is not pushed
  bool useGravity = true;
  float drag = 0.0f;            ///< linear damping, fraction of velocity lost per second. [0..1]
  float angularDrag = 0.05f;    ///< angular damping, fraction per second. [0..1]
  Constraints constraints = kFreezeNone;
  glm::vec3 velocity{0.0f};         ///< world units per second
  glm::vec3 angularVelocity{0.0f};  ///< radians per second, world axes
};

enum class ForceMode : std::uint8_t {
  Force,           ///< newtons, applied over the next step
  Acceleration,    ///< world units per second², over the next step, whatever the mass
  Impulse,         ///< newton-seconds, at once
  VelocityChange,  ///< world units per second, at once, whatever the mass
};

enum class JointType : std::uint8_t {
  Point,      ///< ball and socket without limits
  Hinge,      ///< one rotation axis, limited to [lowLimit, highLimit]
  ConeTwist,  ///< twist about `axis` within [lowLimit, highLimit], swing within two cone angles
};

// A joint between two bodies, or a body and the world when `bodyB` is null. Anchor and axes
// are given in world space at creation; the bodies' current poses are the joint's rest pose.
struct JointDesc {
  JointType type = JointType::Point;
  BodyId bodyA;
  BodyId bodyB;                      ///< null: bodyA is held to the world
  glm::vec3 anchor{0.0f};            ///< world position of the joint
  glm::vec3 axis{1.0f, 0.0f, 0.0f};  ///< hinge axis, or twist axis of a cone-twist (world)
  glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};  ///< ConeTwist: axis of swing1 (world, not along axis)
  float lowLimit = -20.0f;   ///< degrees: hinge angle or twist, lower bound. [-180..0]
  float highLimit = 70.0f;   ///< degrees: hinge angle or twist, upper bound. [0..180]
  float swing1Limit = 40.0f; ///< ConeTwist: degrees about swingAxis. [0..180]
  float swing2Limit = 40.0f; ///< ConeTwist: degrees about the third axis. [0..180]
  bool enableCollision = false;  ///< whether the two joined bodies collide with each other
};

// ---- Queries ------------------------------------------------------------------------------

// What a query may hit. Queries read only the mask, never the collision matrix.
struct QueryFilter {
  LayerMask mask = kDefaultRaycastMask;
  bool hitTriggers = true;  ///< trigger volumes are hit (the interaction ray needs them)
  ColliderId ignore;        ///< one collider left out, such as a character's own capsule
};

struct RaycastHit {
  float distance = 0.0f;    ///< along the query's direction from its origin, world units
  glm::vec3 point{0.0f};    ///< where the ray or swept shape touches the collider
  glm::vec3 normal{0.0f};   ///< surface normal at `point`, unit length, facing the query
  ColliderId collider;
  void* user = nullptr;     ///< the collider's owner
};

// One overlap of a trigger volume with another collider. When both are triggers, `trigger` is
// the one with the lower id index. A side whose collider was removed carries a stale id and a
// null `user`.
struct TriggerPair {
  ColliderId trigger;
  ColliderId other;
  void* triggerUser = nullptr;
  void* otherUser = nullptr;
};

// ---- The character motor's contacts -------------------------------------------------------

enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return CollisionFlags(std::uint8_t(a) | std::uint8_t(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool Has(CollisionFlags set, CollisionFlags flag) {
  return (std::uint8_t(set) & std::uint8_t(flag)) != 0;
}

}  // namespace sr::physics
