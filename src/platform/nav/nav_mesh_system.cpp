#include "platform/nav/nav_mesh_system.h"

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/primitive_mesh.h"

#include <glm/gtc/matrix_transform.hpp>

namespace sr {
namespace {

void AddPrimitive(NavGeometry& geometry, PrimitiveMesh kind, const glm::mat4& toWorld) {
  const MeshData& data = PrimitiveMeshData(kind);
  geometry.AddMesh(data.positions, data.indices, toWorld);
}

void AddCollider(NavGeometry& geometry, const Collider& collider) {
  const glm::mat4 toWorld = collider.transform().localToWorldMatrix();
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    geometry.AddBox(glm::translate(toWorld, box->center()), glm::abs(box->size()) * 0.5f);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    // The primitive sphere has radius 0.5.
    const glm::mat4 placed = glm::scale(glm::translate(toWorld, sphere->center()), glm::vec3(sphere->radius() * 2.0f));
    AddPrimitive(geometry, PrimitiveMesh::Sphere, placed);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    // The primitive capsule has radius 0.5 and height 2.
    const float d = capsule->radius() * 2.0f;
    const glm::mat4 placed =
        glm::scale(glm::translate(toWorld, capsule->center()), glm::vec3(d, capsule->height() * 0.5f, d));
    AddPrimitive(geometry, PrimitiveMesh::Capsule, placed);
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
    AddPrimitive(geometry, mesh->meshKind(), toWorld);
  }
}

}  // namespace

NavMeshSystem::NavMeshSystem(NavMeshSettings settings, NavCrowd::Settings crowd)
    : settings_(settings), crowdSettings_(crowd) {}

NavMeshSystem::~NavMeshSystem() {
  for (NavAgent* agent : agents_) {
    agent->id_ = {};
    agent->system_ = nullptr;
  }
}

NavMeshSystem* NavMeshSystem::Of(const Engine& engine) {
  NavMeshSystem* system = engine.GetSystem<NavMeshSystem>();
  if (!system) {
    static const Engine* warned = nullptr;
    if (warned != &engine) {
      warned = &engine;
      log::Error("this engine has no NavMeshSystem: navigation agents stay where they are");
    }
  }
  return system;
}

NavGeometry NavMeshSystem::CollectGeometry(const Engine& engine) {
  NavGeometry geometry;
  engine.ForEachObject([&](GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const Collider* collider : object.GetComponents<Collider>()) {
      if (collider->navigationStatic() && collider->isActiveAndEnabled() && !collider->isTrigger()) {
        AddCollider(geometry, *collider);
      }
    }
  });
  return geometry;
}

void NavMeshSystem::Drop() {
  for (NavAgent* agent : agents_) agent->Leave();
  crowd_.reset();
  mesh_.reset();
}

void NavMeshSystem::Rebuild(Engine& engine) {
  Drop();
  const NavGeometry geometry = CollectGeometry(engine);
  if (geometry.Empty()) return;  // a scene without walkable ground: a menu, say
  if (!cache_) cache_ = std::make_unique<NavMeshCache>(engine.application().persistentDataPath() / "navcache");
  NavMeshLoad load = cache_->LoadOrBuild(geometry, settings_);
  lastSource_ = load.source;
  if (!load.mesh) {
    log::Error("navigation mesh of scene '{}' could not be built: {}", engine.activeScene().name(), load.error);
    return;
  }
  mesh_ = std::move(load.mesh);
  crowd_ = std::make_unique<NavCrowd>(mesh_, crowdSettings_);
  for (NavAgent* agent : agents_) agent->Join(*crowd_);
}

void NavMeshSystem::SceneLoaded(Engine& engine, Scene&) { Rebuild(engine); }

void NavMeshSystem::SceneUnloading(Engine&, Scene&) { Drop(); }

void NavMeshSystem::Navigate(Engine&, float seconds) {
  if (!crowd_) return;
  for (NavAgent* agent : agents_) {
    if (agent->isActiveAndEnabled()) agent->TakeTransform();
  }
  crowd_->Update(seconds);
  for (NavAgent* agent : agents_) {
    if (agent->isActiveAndEnabled()) agent->PlaceTransform();
  }
}

}  // namespace sr
