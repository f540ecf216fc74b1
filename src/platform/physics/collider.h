#pragma once
// Colliders: the shapes game objects have in their engine's physics world (PhysicsSystem).
//
//   - type: BoxCollider
//     center: [0, 1, 0]        # local units, offset from the object's origin
//     size: [2, 2, 2]          # local units; the object's scale applies on top
//     isTrigger: false
//     navigationStatic: true   # part of the navigation mesh built at scene load
//     enabled: true
//
// A collider is in the world while it is enabled and its object is active; disabling either
// takes it out at once (no hits, its trigger overlaps end) and enabling puts it back where its
// transform stands. The collider's layer is its object's layer. Poses, scales and layers are
// pushed to the world before each physics step (PhysicsSystem::SyncTransforms does it at once
// for code that moves an object and queries in the same step).
//
// Scale: a box scales per axis, a sphere by the largest axis, a capsule's radius by the larger
// of x and z and its height by y, so shapes stay boxes, spheres and capsules.

#include "platform/engine/component.h"
#include "platform/physics/physics_types.h"
#include "platform/render/bounds.h"
#include "platform/render/primitive_mesh.h"

#include <glm/glm.hpp>

#include <optional>

namespace sr::physics {
class PhysicsWorld;
}

namespace sr {

class PhysicsSystem;
class Rigidbody;
template <class T> class TypeBuilder;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool isTrigger);
  // Whether the navigation mesh is built from this collider (read at scene load).
  bool navigationStatic() const { return navigationStatic_; }
  void set_navigationStatic(bool value) { navigationStatic_ = value; }

  int layer() const;  ///< its object's layer
  // World-space box around the shape as the world last placed it; empty (zero) while the
  // collider is out of the world.
  Bounds bounds() const;
  // The rigid body this collider moves with: the one on its object, else the nearest one on a
  // parent; null for none.
  Rigidbody* attachedRigidbody() const;

  // The shape in the object's local frame, before scale.
  virtual physics::Shape LocalShape() const = 0;

  // True while the collider takes part in the world (enabled, object active, system present).
  bool inWorld() const;
  physics::ColliderId worldId() const { return id_; }
  PhysicsSystem* system() const { return system_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void DeclareBase(TypeBuilder<Collider>& type);

 protected:
  Collider();
  // Pushes LocalShape() to the world after a change of a shape field.
  void ShapeChanged();
  // Makes the world collider again (a change CreateInWorld must see), keeping whether it is in
  // the world and its body.
  void Recreate();
  // The transform was placed by this component to where the world has it: no move to push.
  void MarkSynced();
  // The world collider behind this component. The character controller makes its own (its
  // motor's capsule); every other collider is made from its description.
  virtual physics::ColliderId CreateInWorld(physics::PhysicsWorld& world, const physics::ColliderDesc& desc);
  virtual void RemoveFromWorld(physics::PhysicsWorld& world);
  // Places the world collider where the transform now stands: `teleport` when it comes back
  // into the world, else because the transform moved.
  virtual void PushPose(physics::PhysicsWorld& world, const physics::Pose& pose, bool teleport);

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;

  void Create();
  void Release();

  bool isTrigger_ = false;
  bool navigationStatic_ = false;
  PhysicsSystem* system_ = nullptr;
  int systemSlot_ = -1;         ///< index in the system's collider list
  physics::ColliderId id_;
  physics::Pose syncedPose_;    ///< the transform's pose as last pushed or written back
  std::uint32_t syncedVersion_ = 0;  ///< the transform's pose version last compared (0: none)
  int syncedLayer_ = 0;
  mutable Rigidbody* attachedBody_ = nullptr;  ///< attachedRigidbody() as last worked out
  mutable std::uint64_t attachedVersion_ = 0;  ///< the structure version it was worked out at
};

class BoxCollider final : public Collider {
 public:
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);
  const glm::vec3& size() const { return size_; }
  void set_size(const glm::vec3& size);  ///< local units, each > 0

  physics::Shape LocalShape() const override;
  static void Declare(TypeBuilder<BoxCollider>& type);

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
 public:
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);
  float radius() const { return radius_; }
  void set_radius(float radius);  ///< local units, > 0

  physics::Shape LocalShape() const override;
  static void Declare(TypeBuilder<SphereCollider>& type);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

// The axis a capsule stands along. Only the object's own y axis is supported: a capsule lying
// down is an object turned on its side.
enum class CapsuleDirection { Y = 1 };

class CapsuleCollider final : public Collider {
 public:
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);
  float radius() const { return radius_; }
  void set_radius(float radius);  ///< local units, > 0
  float height() const { return height_; }
  void set_height(float height);  ///< local units end to end, caps included; at least 2 radius

  physics::Shape LocalShape() const override;
  void Awake() override;
  static void Declare(TypeBuilder<CapsuleCollider>& type);

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

// A static triangle mesh: a primitive mesh by name, or the mesh of the object's MeshRenderer
// when none is named. A rigid body on it can only be kinematic.
class MeshCollider final : public Collider {
 public:
  // The mesh in use: the named one, else the renderer's, else a box.
  PrimitiveMesh meshKind() const;
  void set_mesh(PrimitiveMesh mesh);

  physics::Shape LocalShape() const override;
  static void Declare(TypeBuilder<MeshCollider>& type);

 private:
  std::optional<PrimitiveMesh> mesh_;
};

// The collision triangles of a primitive mesh (shared, made on first use).
std::shared_ptr<const physics::TriangleMesh> PrimitiveTriangles(PrimitiveMesh mesh);

}  // namespace sr
