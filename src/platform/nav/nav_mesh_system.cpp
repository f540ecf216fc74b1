#include "platform/nav/nav_mesh_system.h"

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/primitive_mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <filesystem>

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

namespace {

// `awake`: the object is in the running scene; otherwise it belongs to a scene still loading,
// whose components are not live yet and count as they will be once it is active.
void AddObject(NavGeometry& geometry, const GameObject& object, bool awake = true) {
  if (!object.activeInHierarchy()) return;
  for (const Collider* collider : object.GetComponents<Collider>()) {
    const bool on = awake ? collider->isActiveAndEnabled() : collider->enabled();
    if (collider->navigationStatic() && on && !collider->isTrigger()) AddCollider(geometry, *collider);
  }
}

void AddLoadingTree(NavGeometry& geometry, const GameObject& object) {
  AddObject(geometry, object, false);
  const Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) AddLoadingTree(geometry, transform.GetChild(i).gameObject());
}

}  // namespace

NavGeometry NavMeshSystem::CollectGeometry(const Engine& engine) {
  NavGeometry geometry;
  engine.ForEachObject([&](GameObject& object) { AddObject(geometry, object); });
  return geometry;
}

NavMeshCache& NavMeshSystem::Cache(Engine& engine) {
  if (!cache_) cache_ = std::make_unique<NavMeshCache>(engine.application().persistentDataPath() / "navcache");
  return *cache_;
}

bool NavMeshSystem::ScenePrepared(Engine& engine, std::span<const std::unique_ptr<GameObject>> roots) {
  if (!buildsAhead_ || roots.empty()) return true;
  if (!preparation_ || preparation_->firstRoot != roots.front().get()) {
    if (preparation_) preparation_->load.wait();  // an abandoned load's build; its file is still of use
    preparation_.reset();
    NavGeometry geometry;
    for (const auto& root : roots) AddLoadingTree(geometry, *root);
    if (geometry.Empty()) return true;
    const std::uint64_t key = NavMeshCache::Key(geometry, settings_);
    std::error_code error;
    if (std::filesystem::exists(Cache(engine).FileFor(key), error)) return true;  // read at activation
    // Built on a worker and handed over at activation. The cache is the worker's alone until
    // then: everything else that uses it waits for the preparation first.
    preparation_ = std::make_unique<Preparation>();
    preparation_->firstRoot = roots.front().get();
    preparation_->key = key;
    preparation_->load = std::async(std::launch::async, [cache = cache_.get(), settings = settings_,
                                                         geometry = std::move(geometry)] {
      return cache->LoadOrBuild(geometry, settings);
    });
  }
  return preparation_->load.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void NavMeshSystem::Drop() {
  for (NavAgent* agent : agents_) agent->Leave();
  crowd_.reset();
  mesh_.reset();
}

void NavMeshSystem::Rebuild(Engine& engine) {
  Drop();
  const NavGeometry geometry = CollectGeometry(engine);
  const std::unique_ptr<Preparation> prepared = std::move(preparation_);
  if (prepared) prepared->load.wait();  // never two builds writing one file
  if (geometry.Empty()) return;  // a scene without walkable ground: a menu, say
  // The mesh built while the scene loaded, when waking the scene changed none of its geometry.
  const bool ahead = prepared && prepared->key == NavMeshCache::Key(geometry, settings_);
  NavMeshLoad load = ahead ? prepared->load.get() : Cache(engine).LoadOrBuild(geometry, settings_);
  if (ahead) ++builtAhead_;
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
