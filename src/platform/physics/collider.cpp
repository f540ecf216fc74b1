/*
 * Keeps one shape in the physics world in step with a component. Awake creates the world collider
 * disabled, OnEnable brings its pose and layer up to date and switches it in, OnDisable switches
 * it out but keeps it, and OnDestroy or the destructor removes it. A null id_ means there is
 * nothing in the world, and the methods that touch the world check for it first. Derived classes
 * supply LocalShape, which mends bad sizes as it builds, and their setters store the value and
 * call ShapeChanged.
 */
#include "platform/physics/collider.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/structure_version.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sr {
namespace {

constexpr float kMinSize = 1e-3f;  // local units: the smallest shape dimension the world gets

// The scale travels with the pose, which is why LocalShape works in local units and does not apply
// it.
physics::Pose PoseOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

// A positive dimension from designer data or code; a bad one is reported and replaced.
float Positive(float value, float fallback, const Component& owner, const char* field) {
  if (std::isfinite(value) && value > 0.0f) return value;
  log::Error("{} on '{}': {} must be greater than 0 (was {}); using {}", owner.type() ? owner.type()->name : "Collider",
             owner.gameObject().name(), field, value, fallback);
  return fallback;
}

}  // namespace

SR_COMPONENT(Collider, Component) { Collider::DeclareBase(type); }
// Y is the one direction with a name; CapsuleCollider::Awake resets any other value to it.
SR_ENUM(CapsuleDirection, {"Y", 1});
SR_COMPONENT(BoxCollider, Collider) { BoxCollider::Declare(type); }
SR_COMPONENT(SphereCollider, Collider) { SphereCollider::Declare(type); }
SR_COMPONENT(CapsuleCollider, Collider) { CapsuleCollider::Declare(type); }
SR_COMPONENT(MeshCollider, Collider) { MeshCollider::Declare(type); }

void Collider::DeclareBase(TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger_).Field("navigationStatic", &Collider::navigationStatic_);
}

Collider::Collider() { ticks_ = false; }

// After OnDestroy id_ is already null and the world is not touched again. Virtual calls made from
// here reach Collider's own versions, so cleanup that needs an override has to happen in
// OnDestroy.
Collider::~Collider() { Release(); }

void Collider::set_isTrigger(bool isTrigger) {
  isTrigger_ = isTrigger;
  // Before Awake there is no world collider to tell; Create reads the stored flag later.
  if (system_ && !id_.IsNull()) system_->world().SetTrigger(id_, isTrigger);
}

int Collider::layer() const { return gameObject().layer(); }

Bounds Collider::bounds() const {
  // A disabled collider still has an id but counts as out of the world, so it answers default
  // bounds too.
  if (!inWorld()) return {};
  const physics::Aabb box = system_->world().Bounds(id_);
  return Bounds::FromMinMax(box.min, box.max);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Every hit a query answers asks this: the walk up the parents is done again only after some
  // object's components or parent changed.
  const std::uint64_t version = StructureVersion();
  if (attachedVersion_ != version) {
    // A null answer is cached as well, so a collider without a Rigidbody above it also walks the
    // parents once per structure version.
    attachedBody_ = gameObject().GetComponentInParent<Rigidbody>();
    attachedVersion_ = version;
  }
  return attachedBody_;
}

bool Collider::inWorld() const {
  return system_ && !id_.IsNull() && system_->world().IsValid(id_) && system_->world().IsEnabled(id_);
}

void Collider::Awake() { Create(); }

void Collider::Create() {
  // Makes a second call harmless: the collider already in the world is kept.
  if (!id_.IsNull()) return;
  system_ = PhysicsSystem::Of(engine());
  // Without a physics system id_ stays null, and the later enable, disable and shape calls return
  // early.
  if (!system_) return;
  physics::ColliderDesc desc;
  desc.shape = LocalShape();
  desc.pose = PoseOf(transform());
  desc.layer = layer();
  desc.isTrigger = isTrigger_;
  desc.enabled = false;  // OnEnable puts it in
  desc.user = this;
  id_ = CreateInWorld(system_->world(), desc);
  // Repeats desc.enabled because an override of CreateInWorld may not pass it on:
  // CharacterController's motor fills in a description of its own.
  system_->world().SetEnabled(id_, false);
  syncedPose_ = desc.pose;
  syncedLayer_ = desc.layer;
  // A body waiting for its collider (its component woke first) takes this one.
  if (Rigidbody* body = GetComponent<Rigidbody>(); body && body->system_ && !body->hasBody() &&
                                                  body->GetComponent<Collider>() == this) {
    // Only the collider that GetComponent answers is bound, so on an object with several of them
    // the body does not go to whichever wakes first.
    body->Bind(*this);
  }
}

void Collider::Release() {
  if (systemSlot_ >= 0 && system_) PhysicsSystem::Delist(system_->colliders_, systemSlot_);
  if (!system_ || id_.IsNull()) return;
  // The body holds a pointer to this collider, so it lets go before the collider leaves the world;
  // otherwise it would keep a pointer to a freed component.
  if (Rigidbody* body = GetComponent<Rigidbody>(); body && body->collider_ == this) body->Unbind();
  RemoveFromWorld(system_->world());
  id_ = {};
}

physics::ColliderId Collider::CreateInWorld(physics::PhysicsWorld& world, const physics::ColliderDesc& desc) {
  return world.AddCollider(desc);
}

void Collider::RemoveFromWorld(physics::PhysicsWorld& world) { world.RemoveCollider(id_); }

void Collider::PushPose(physics::PhysicsWorld& world, const physics::Pose& pose, bool teleport) {
  const physics::BodyId body = world.BodyOf(id_);
  // A kinematic body travels to its new pose during the step, pushing what it meets; a change
  // of scale, a static collider or a dynamic body is simply put there.
  if (!teleport && !body.IsNull() && world.IsKinematic(body) && pose.scale == world.GetScale(id_)) {
    world.MoveKinematic(body, pose.position, pose.rotation);
  } else {
    world.SetPose(id_, pose);
  }
}

void Collider::OnEnable() {
  if (!system_ || id_.IsNull()) return;
  physics::PhysicsWorld& world = system_->world();
  PhysicsSystem::Enlist(system_->colliders_, static_cast<Collider&>(*this), systemSlot_);
  // The object may have moved or changed layer while it was out of the world.
  syncedPose_ = PoseOf(transform());
  // Passed as a teleport: a kinematic body would otherwise travel from the pose it had when
  // disabled and push whatever lies between.
  PushPose(world, syncedPose_, true);
  syncedLayer_ = layer();
  world.SetLayer(id_, syncedLayer_);
  // Comes last, so the collider enters at its present pose and layer and not at those it had when
  // it was switched off.
  world.SetEnabled(id_, true);
}

void Collider::OnDisable() {
  if (systemSlot_ >= 0 && system_) PhysicsSystem::Delist(system_->colliders_, systemSlot_);
  if (!system_ || id_.IsNull()) return;
  // The collider stays in the world's keeping and id_ stays valid, so enabling again needs no new
  // shape and no new binding of the body.
  system_->world().SetEnabled(id_, false);
}

void Collider::OnDestroy() { Release(); }

// Replaces the world collider for changes that cannot be made in place. Whether it was in the
// world and whether it held the body are noted first, because removal loses both. The new collider
// gets a new id, so a copy of the old one must not be kept across this call.
void Collider::Recreate() {
  if (!system_ || id_.IsNull()) return;
  const bool wasIn = inWorld();
  Rigidbody* body = GetComponent<Rigidbody>();
  const bool hadBody = body && body->collider_ == this;
  if (hadBody) body->Unbind();
  RemoveFromWorld(system_->world());
  id_ = {};
  Create();  // binds the body again
  // Create binds only the collider GetComponent answers; this covers a body that had been bound to
  // another collider of the object.
  if (hadBody && !body->hasBody()) body->Bind(*this);
  // Create leaves the collider disabled, and OnEnable does not run again here, so a collider that
  // was in the world is switched back on by hand.
  if (wasIn && !id_.IsNull()) {
    syncedPose_ = PoseOf(transform());
    PushPose(system_->world(), syncedPose_, true);
    system_->world().SetEnabled(id_, true);
  }
}

// For a caller that has already moved both the transform and the world's collider, as
// CharacterController::PlaceTransform does.
void Collider::MarkSynced() { syncedPose_ = PoseOf(transform()); }

// Swaps the shape under the same id_, so the body stays bound. Before Awake it does nothing, and
// Create then builds the shape from the stored fields.
void Collider::ShapeChanged() {
  if (system_ && !id_.IsNull()) system_->world().SetShape(id_, LocalShape());
}

// ---- Box ----------------------------------------------------------------------------------

void BoxCollider::Declare(TypeBuilder<BoxCollider>& type) {
  // Sizes are repaired at run time (with a logged error), so a scene still plays; check-data
  // reports them.
  type.Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_).Above(0).Lenient();
}

void BoxCollider::set_center(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::set_size(const glm::vec3& size) {
  size_ = size;
  ShapeChanged();
}

physics::Shape BoxCollider::LocalShape() const {
  glm::vec3 size = size_;
  for (int axis = 0; axis < 3; ++axis) {
    if (!(std::isfinite(size[axis]) && size[axis] >= kMinSize)) {
      log::Error("BoxCollider on '{}': size must be greater than 0 on every axis (was [{}, {}, {}])",
                 gameObject().name(), size_.x, size_.y, size_.z);
      // Mends all three axes at once, hence the break after a single error. Small or negative
      // sizes become kMinSize and non-finite ones become 1: [2, 0, NaN] gives [2, 0.001, 1]. size_
      // keeps the bad value, so the error is logged each time the shape is built.
      size = glm::max(glm::vec3(kMinSize), glm::vec3(std::isfinite(size.x) ? size.x : 1.0f,
                                                     std::isfinite(size.y) ? size.y : 1.0f,
                                                     std::isfinite(size.z) ? size.z : 1.0f));
      break;
    }
  }
  return physics::Shape::Box(size, center_);
}

// ---- Sphere -------------------------------------------------------------------------------

void SphereCollider::Declare(TypeBuilder<SphereCollider>& type) {
  type.Field("center", &SphereCollider::center_).Field("radius", &SphereCollider::radius_).Above(0).Lenient();
}

void SphereCollider::set_center(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

physics::Shape SphereCollider::LocalShape() const {
  // The fallback goes into the shape only; radius_ keeps what was set, and radius() and the world
  // can differ until a good value arrives.
  return physics::Shape::Sphere(Positive(radius_, 0.5f, *this, "radius"), center_);
}

// ---- Capsule ------------------------------------------------------------------------------

void CapsuleCollider::Declare(TypeBuilder<CapsuleCollider>& type) {
  type.Field("center", &CapsuleCollider::center_)
      .Field("radius", &CapsuleCollider::radius_).Above(0).Lenient()
      .Field("height", &CapsuleCollider::height_).AtLeast(0).Lenient()
      .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::Awake() {
  if (direction_ != CapsuleDirection::Y) {
    log::Error("CapsuleCollider on '{}': direction must be Y (1); turn the object to lay a capsule down",
               gameObject().name());
    // Repaired before Collider::Awake so that the field agrees with the upright capsule LocalShape
    // builds, whatever the scene asked for.
    direction_ = CapsuleDirection::Y;
  }
  Collider::Awake();
}

void CapsuleCollider::set_center(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::set_height(float height) {
  height_ = height;
  ShapeChanged();
}

physics::Shape CapsuleCollider::LocalShape() const {
  const float radius = Positive(radius_, 0.5f, *this, "radius");
  // A capsule shorter than its two caps is a sphere-like capsule with no middle.
  const float height = std::isfinite(height_) ? std::max(height_, 2.0f * radius) : 2.0f * radius;
  return physics::Shape::Capsule(radius, height, center_);
}

// ---- Mesh ---------------------------------------------------------------------------------

std::shared_ptr<const physics::TriangleMesh> PrimitiveTriangles(PrimitiveMesh mesh) {
  static std::array<std::shared_ptr<const physics::TriangleMesh>, kPrimitiveMeshCount> meshes;
  const auto index = static_cast<std::size_t>(mesh);
  // An unknown kind falls back to the box, whose index is in range, so the call goes only one
  // level deep.
  if (index >= meshes.size()) return PrimitiveTriangles(PrimitiveMesh::Box);
  // Triangles are copied from the render mesh on the first request for a kind and kept for the
  // rest of the program; later colliders of that kind share them.
  if (!meshes[index]) {
    const MeshData& data = PrimitiveMeshData(mesh);
    auto triangles = std::make_shared<physics::TriangleMesh>();
    triangles->vertices = data.positions;
    triangles->indices = data.indices;
    meshes[index] = std::move(triangles);
  }
  return meshes[index];
}

void MeshCollider::Declare(TypeBuilder<MeshCollider>& type) { type.Field("mesh", &MeshCollider::mesh_); }

// A mesh set on the collider wins, then the one its MeshRenderer draws, then a box. The renderer
// is asked when the shape is built, not when its mesh changes.
PrimitiveMesh MeshCollider::meshKind() const {
  if (mesh_) return *mesh_;
  if (const MeshRenderer* renderer = GetComponent<MeshRenderer>()) return renderer->mesh;
  return PrimitiveMesh::Box;
}

void MeshCollider::set_mesh(PrimitiveMesh mesh) {
  mesh_ = mesh;
  ShapeChanged();
}

physics::Shape MeshCollider::LocalShape() const { return physics::Shape::Mesh(PrimitiveTriangles(meshKind())); }

}  // namespace sr
