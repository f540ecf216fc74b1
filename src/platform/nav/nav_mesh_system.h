#pragma once
// The navigation of an engine: at each scene load it builds the navigation mesh from the
// colliders marked navigation-static (or reads it from the cache in the persistent data
// folder's "navcache", keyed by the geometry), and owns the crowd the scene's NavAgents walk
// in. With builds ahead on (the windowed game), a scene loaded in the background has its mesh
// built on a worker thread before it becomes active, while the loading screen shows, unless
// the cache holds it already. Off (the default, headless runs), the mesh is built in the frame
// that activates the scene, so that a run's frames never depend on a thread's timing. Once a frame, in the navigation phase, it puts agents whose transforms game code moved
// back on the mesh, moves the crowd by the frame's game time and writes the agents' positions
// and facings to their transforms.
//
//   engine.AddSystem<NavMeshSystem>();   // after the PhysicsSystem
//
// Geometry: boxes are added as boxes, meshes as their triangles (a triangle is walked on only
// from its upward face), spheres and capsules as their primitive meshes; triggers, disabled
// colliders and inactive objects are left out.

#include "platform/engine/engine.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_cache.h"

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace sr {

class NavAgent;

class NavMeshSystem final : public EngineSystem {
 public:
  explicit NavMeshSystem(NavMeshSettings settings = {}, NavCrowd::Settings crowd = {});
  ~NavMeshSystem() override;

  // The mesh of the active scene; null when it has no navigation-static colliders or the
  // build failed.
  const NavMesh* mesh() const { return mesh_.get(); }
  const std::shared_ptr<const NavMesh>& sharedMesh() const { return mesh_; }
  NavCrowd* crowd() const { return crowd_.get(); }
  const NavMeshSettings& settings() const { return settings_; }
  // Agents the crowd takes at one time (data/navigation.yaml's maxAgents in the game).
  int maxAgents() const { return crowdSettings_.maxAgents; }
  // Where the last scene's mesh came from (null before the first load).
  std::optional<NavMeshSource> lastSource() const { return lastSource_; }
  // The cache, with its build and load counters (null before the first load).
  const NavMeshCache* cache() const { return cache_.get(); }

  void SetBuildsAhead(bool on) { buildsAhead_ = on; }
  bool buildsAhead() const { return buildsAhead_; }
  // Meshes built ahead of their scene's activation and used by it.
  int builtAhead() const { return builtAhead_; }

  // Builds (or loads) the mesh again from the colliders as they are now; agents rejoin.
  void Rebuild(Engine& engine);
  // The triangles of every navigation-static collider of the engine's active objects.
  static NavGeometry CollectGeometry(const Engine& engine);

  bool ScenePrepared(Engine& engine, std::span<const std::unique_ptr<GameObject>> roots) override;
  void SceneLoaded(Engine& engine, Scene& scene) override;
  void SceneUnloading(Engine& engine, Scene& scene) override;
  void Navigate(Engine& engine, float seconds) override;

  // The system of `engine`, or null (with an error logged once per engine).
  static NavMeshSystem* Of(const Engine& engine);

 private:
  friend class NavAgent;

  void Drop();
  NavMeshCache& Cache(Engine& engine);

  // A mesh being built for a scene that is still loading.
  struct Preparation {
    const GameObject* firstRoot = nullptr;  ///< Which load it is for.
    std::uint64_t key = 0;                  ///< The cache key of the geometry it is built from.
    std::future<NavMeshLoad> load;
  };

  NavMeshSettings settings_;
  NavCrowd::Settings crowdSettings_;
  std::unique_ptr<NavMeshCache> cache_;
  std::shared_ptr<const NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;
  std::optional<NavMeshSource> lastSource_;
  std::vector<NavAgent*> agents_;  ///< every awake agent, enabled or not
  std::unique_ptr<Preparation> preparation_;
  bool buildsAhead_ = false;
  int builtAhead_ = 0;
};

}  // namespace sr
